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
    std::unique_ptr<QTextDocument> doc;
};

RecordTextLoad::RecordTextLoad(const QString& rtf, QObject* receiver, Done done)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->done = std::move(done);
    QThread* home = receiver->thread();
    std::shared_ptr<Shared> shared = m_shared;
    ++g_running;
    m_thread = QThread::create([shared, rtf, receiver, home] {
        // Created here, so that it belongs to this thread while it is filled;
        // pushed to the receiver's thread before anyone there sees it.
        auto doc = std::make_unique<QTextDocument>();
        Rtf::Read(rtf, *doc, &shared->stop);
        waitWhileHeld(shared->stop);
        if (!shared->stop.load()) {
            doc->moveToThread(home);
            shared->doc = std::move(doc);
            // The receiver lives until this thread has been waited for; an
            // event still queued when it goes is dropped with it.
            QMetaObject::invokeMethod(
                receiver,
                [shared] {
                    if (shared->stop.load() || !shared->doc)
                        return;
                    shared->done(std::move(shared->doc));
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
    m_shared->doc.reset();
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
