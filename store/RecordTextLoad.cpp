#include "store/RecordTextLoad.h"

#include "framework/Rtf.h"

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {
std::atomic<int> g_running{0};

std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_held = false;

void waitWhileHeld(const std::atomic_bool& stop)
{
    std::unique_lock lock(g_holdMutex);
    g_holdChanged.wait(lock, [&stop] { return !g_held || stop.load(); });
}
}  // namespace

struct RecordTextLoad::Shared {
    std::atomic_bool stop{false};
    Done done;
    Row row;
};

namespace {
// What the worker reads: the row, then its text into a new document.
RecordTextLoad::Row readRow(const QString& file, const QString& key, qint64 rowid, const QString& idTag,
                            const std::atomic_bool& stop)
{
    RecordTextLoad::Row row;
    Database db;
    db.DatabaseFile = file;
    db.EncryptionKey = key;
    if (!db.Connect())
        return row;
    std::unique_ptr<RecordSet> rs = db.SQLSelect(
        QStringLiteral("SELECT IDTag,Text,BinaryData,Hyperlinks FROM Data WHERE rowid = ?"), {rowid});
    // The row must still be the record's (it was found by its IDTag).
    if (!rs || rs->EOF_() || rs->Field(QStringLiteral("IDTag")).StringValue() != idTag) {
        rs.reset();
        db.Close();
        return row;
    }
    row.idTag = idTag;
    const QString rtf = rs->Field(QStringLiteral("Text")).StringValue();
    row.binary = rs->Field(QStringLiteral("BinaryData"));
    row.hyperlinks = rs->Field(QStringLiteral("Hyperlinks")).StringValue();
    rs.reset();
    db.Close();
    if (stop.load())
        return row;
    // Created here, so that it belongs to this thread while it is filled.
    row.doc = std::make_unique<QTextDocument>();
    if (!rtf.isEmpty())
        Rtf::Read(rtf, *row.doc, &stop);
    row.read = !stop.load();
    return row;
}
}  // namespace

RecordTextLoad::RecordTextLoad(const QString& file, const QString& key, qint64 rowid, const QString& idTag,
                               QObject* receiver, Done done)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->done = std::move(done);
    QThread* home = receiver->thread();
    std::shared_ptr<Shared> shared = m_shared;
    ++g_running;
    m_thread = QThread::create([shared, file, key, rowid, idTag, receiver, home] {
        Row row = readRow(file, key, rowid, idTag, shared->stop);
        waitWhileHeld(shared->stop);
        if (!shared->stop.load()) {
            // Pushed to the receiver's thread before anyone there sees it.
            if (row.doc)
                row.doc->moveToThread(home);
            shared->row = std::move(row);
            // The receiver lives until this thread has been waited for; an
            // event still queued when it goes is dropped with it.
            QMetaObject::invokeMethod(
                receiver,
                [shared] {
                    if (shared->stop.load())
                        return;
                    shared->done(std::move(shared->row));
                },
                Qt::QueuedConnection);
        }
        --g_running;
    });
    m_thread->setObjectName(QStringLiteral("RecordTextLoad"));
    m_thread->start();
}

RecordTextLoad::~RecordTextLoad()
{
    Abandon();
    m_thread->wait();
    delete m_thread;
    // A document read but never handed over goes here, on the thread it
    // was moved to.
    m_shared->row.doc.reset();
}

void RecordTextLoad::Abandon()
{
    {
        // Under the lock, so that a worker about to wait sees it.
        const std::lock_guard lock(g_holdMutex);
        m_shared->stop.store(true);
    }
    g_holdChanged.notify_all();
}

void RecordTextLoad::HoldForTests(bool hold)
{
    {
        const std::lock_guard lock(g_holdMutex);
        g_held = hold;
    }
    g_holdChanged.notify_all();
}

int RecordTextLoad::Running() { return g_running.load(); }
