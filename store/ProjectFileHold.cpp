#include "store/ProjectFileHold.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <mutex>

namespace ProjectFileHold {

namespace {

struct FileState {
    int copies = 0;       // backup copies running
    int waiting = 0;      // holds waiting for their turn
    bool held = false;
};

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::condition_variable& changed()
{
    static std::condition_variable c;
    return c;
}

QHash<QString, FileState>& files()
{
    static QHash<QString, FileState> f;
    return f;
}

QString keyOf(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void forgetIfIdle(const QString& key)
{
    auto it = files().find(key);
    if (it != files().end() && it->copies == 0 && it->waiting == 0 && !it->held)
        files().erase(it);
}

}  // namespace

QString BackupFilePath(const QString& temporaryFolder, const QString& fileName,
                       const QString& extension, int generation)
{
    return QDir(temporaryFolder)
        .filePath(fileName + QLatin1Char('.') + extension + QStringLiteral(".backup")
                  + QString::number(generation));
}

Hold::Hold(const QString& projectPath) : m_key(keyOf(projectPath))
{
    std::unique_lock<std::mutex> guard(lock());
    ++files()[m_key].waiting;
    changed().wait(guard, [this] {
        const FileState& state = files()[m_key];
        return !state.held && state.copies == 0;
    });
    FileState& state = files()[m_key];
    --state.waiting;
    state.held = true;
}

Hold::~Hold()
{
    {
        std::lock_guard<std::mutex> guard(lock());
        files()[m_key].held = false;
        forgetIfIdle(m_key);
    }
    changed().notify_all();
}

CopyTicket::CopyTicket(const QString& projectPath) : m_key(keyOf(projectPath))
{
    std::lock_guard<std::mutex> guard(lock());
    FileState& state = files()[m_key];
    m_granted = !state.held && state.waiting == 0;
    if (m_granted)
        ++state.copies;
    else
        forgetIfIdle(m_key);
}

CopyTicket::~CopyTicket()
{
    if (!m_granted)
        return;
    {
        std::lock_guard<std::mutex> guard(lock());
        --files()[m_key].copies;
        forgetIfIdle(m_key);
    }
    changed().notify_all();
}

bool IsHeld(const QString& projectPath)
{
    std::lock_guard<std::mutex> guard(lock());
    const auto it = files().constFind(keyOf(projectPath));
    return it != files().constEnd() && (it->held || it->waiting > 0);
}

}  // namespace ProjectFileHold
