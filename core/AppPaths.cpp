/*
 * Derives the application's paths from one application folder, which is the executable's own
 * unless SetApplicationFolder stored another. Nothing is cached: a path is put together on each
 * call, so a changed application folder shows in the next one. The helpers below make or narrow
 * folders, and EnsureSystemFolder records which System folder it created so that
 * SystemFolderCreatedThisRun can compare it with the current one.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {
QString& overriddenFolder()
{
    static QString folder;
    return folder;
}

// The System folder that this run created, if any.
QString& createdSystemFolder()
{
    static QString folder;
    return folder;
}

QMutex& createdMutex()
{
    static QMutex m;
    return m;
}
}  // namespace

namespace AppPaths {
QString ApplicationFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return QCoreApplication::applicationDirPath();
}
// An empty folder stays empty through cleanPath and so brings back the executable's own folder.
void SetApplicationFolder(const QString& folder) { overriddenFolder() = QDir::cleanPath(folder); }
QString SystemFolder() { return ApplicationFolder() + QStringLiteral("/System"); }
QString WorkspaceFolder() { return ApplicationFolder() + QStringLiteral("/Workspace"); }
QString TemporaryFolder() { return WorkspaceFolder() + QStringLiteral("/Temporary"); }
QString ResourcesFolder() { return ApplicationFolder() + QStringLiteral("/Resources"); }
QString SettingsDatabasePath() { return SystemFolder() + QStringLiteral("/AppSettings.db"); }
QString LogFilePath(int generation)
{
    if (generation <= 0)
        return SystemFolder() + QStringLiteral("/AppLog.dat");
    return SystemFolder() + QStringLiteral("/AppLog%1.dat").arg(generation);
}

QString ExecutablePath()
{
    const QString real = QCoreApplication::applicationFilePath();
    if (overriddenFolder().isEmpty())
        return real;
    return ApplicationFolder() + QLatin1Char('/') + QFileInfo(real).fileName();
}

bool MakeOwnerOnlyFolder(const QString& path)
{
    QDir dir;
    if (dir.exists(path))
        return true;
    // mkdir makes only the last level, so the parent must exist.
    return dir.mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool NarrowToOwner(const QString& path)
{
    const QFileInfo item(path);
    // setPermissions follows a link and would change its target, so links are turned away first.
    if (item.isSymLink() || !item.exists())
        return false;
    const QFile::Permissions owner = item.isDir()
        ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        : QFile::ReadOwner | QFile::WriteOwner;
    return QFile::setPermissions(path, owner);
}

bool EnsureSystemFolder()
{
    const QString folder = SystemFolder();
    // Returns before the record is touched, so a second call in the same run leaves the first
    // one's answer standing.
    if (QFileInfo(folder).isDir())
        return true;
    if (!MakeOwnerOnlyFolder(folder))
        return false;
    QMutexLocker lock(&createdMutex());
    createdSystemFolder() = folder;
    return true;
}

bool SystemFolderCreatedThisRun()
{
    QMutexLocker lock(&createdMutex());
    return !createdSystemFolder().isEmpty() && createdSystemFolder() == SystemFolder();
}
}  // namespace AppPaths
