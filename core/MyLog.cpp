/*
 * Writes time-stamped lines to the log file, shifts the older generations and hands chosen
 * messages to a window. AddEntry and Rotate hold the same mutex while they touch the files; the
 * reading functions take no lock. Showing starts after the mutex is released, directly on the main
 * thread or through its event queue from another one. Both writers swallow exceptions, so error
 * paths can log without a handler of their own.
 */
#include "core/MyLog.h"

#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "framework/SqlDate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {
// A static inside a function is constructed on first use, so code that logs early still finds a
// ready mutex.
QMutex& logMutex()
{
    static QMutex m;
    return m;
}

// Set while this thread hands a message to the window: a window that logs
// while it shows itself must not show again, or the two would recurse.
thread_local bool t_showing = false;

QByteArray lineOf(const QString& level, const QString& message)
{
    return (SqlDate::SQLDateTime() + QStringLiteral(" | ") + level + QStringLiteral(" | ") +
            message + QLatin1Char(MyLog::LineEnd))
        .toUtf8();
}

// Appends bytes in one write; false on any failure.
bool appendTo(const QString& path, const QByteArray& bytes, bool create)
{
    QFile f(path);
    // Read before opening, because opening creates the file and would hide that it is new.
    const bool existed = f.exists();
    if (!create && !existed)
        return false;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The log tells what the user worked on: only the owner may read it.
    if (!existed)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

// Takes no lock, as Rotate calls it with the mutex held. AddEntry could not be used there: the
// mutex is not recursive, and the thread would wait for itself.
void createWithFirstLine(const QString& path, const QString& text)
{
    appendTo(path, (SqlDate::SQLDateTime() + QStringLiteral(" | ") + text +
                    QLatin1Char(MyLog::LineEnd)).toUtf8(),
             true);
}

void showOnMainThread(const QString& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The message is copied because a queued call runs later. The flag is tested again inside,
    // since a window with its own event loop can let a queued message arrive while it is showing;
    // that message is then not shown.
    auto deliver = [message] {
        if (t_showing)
            return;
        t_showing = true;
        // Catching here ensures the flag is reset; left set, it would suppress further messages on
        // this thread.
        try {
            if (const auto& show = CoreSeams::hooks().ShowLogMessage)
                show(message);
        } catch (...) {
        }
        t_showing = false;
    };
    if (QThread::currentThread() == app->thread() && !t_showing)
        deliver();
    else if (QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
}
}  // namespace

namespace MyLog {

bool Rotate()
{
    try {
        QMutexLocker lock(&logMutex());
        AppPaths::EnsureSystemFolder();
        const QString plain = QStringLiteral("Info | MyLog.Rotate: Just created this log file.");
        for (int generation = 0; generation <= 3; ++generation) {
            const QString path = AppPaths::LogFilePath(generation);
            if (QFileInfo::exists(path))
                continue;
            if (generation == 0 && AppPaths::SystemFolderCreatedThisRun())
                createWithFirstLine(path, QStringLiteral("Info | MyLog.Rotate: Just created this log file") +
                                              QStringLiteral(" (and ./System folder)."));
            else
                createWithFirstLine(path, plain);
        }
        for (int generation = 0; generation <= 3; ++generation)
            AppPaths::NarrowToOwner(AppPaths::LogFilePath(generation));
        // A file of exactly 102400 bytes stays, one of 102401 moves. The oldest goes first because
        // QFile::rename does not overwrite: 3 is deleted, 2 becomes 3, 1 becomes 2, 0 becomes 1,
        // and a fresh 0 is started.
        if (QFileInfo(AppPaths::LogFilePath(0)).size() > RotationSize) {
            QFile::remove(AppPaths::LogFilePath(3));
            QFile::rename(AppPaths::LogFilePath(2), AppPaths::LogFilePath(3));
            QFile::rename(AppPaths::LogFilePath(1), AppPaths::LogFilePath(2));
            QFile::rename(AppPaths::LogFilePath(0), AppPaths::LogFilePath(1));
            createWithFirstLine(AppPaths::LogFilePath(0), plain);
        }
    } catch (...) {
        // A log that cannot be prepared must never take the program down.
    }
    return true;
}

bool AddEntry(const QString& level, const QString& message, bool show)
{
    try {
        const QByteArray line = lineOf(level, message);
        {
            // The inner block frees the mutex before showing; a window that logs on this thread
            // would otherwise block on it.
            QMutexLocker lock(&logMutex());
            appendTo(AppPaths::LogFilePath(), line, true);
        }
        if (show)
            showOnMainThread(message);
    } catch (...) {
        // A log that cannot be written must never take the program down.
    }
    return true;
}

std::unique_ptr<QFile> ReadStream(int index)
{
    if (index < 1 || index > 3)
        index = 0;
    auto file = std::make_unique<QFile>(AppPaths::LogFilePath(index));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

QString ReadText(int index, bool* ok)
{
    auto file = ReadStream(index);
    // Tells an unopened file from an empty one, as both give an empty text.
    if (ok)
        *ok = file != nullptr;
    if (!file)
        return QString();
    return QString::fromUtf8(file->readAll());
}

}  // namespace MyLog
