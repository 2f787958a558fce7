/*
 * Keeps the open project files as one QStringList value in App.DataExchange and judges which paths
 * name the same file. A change reads the whole list, edits that copy and stores it back. Lookup
 * and removal both compare through SameProjectPath, so an entry is found under another spelling of
 * its path. Without an App object the list reads as empty and changes are dropped.
 */
#include "core/OpenProjects.h"
#include "core/DataExchangeKeys.h"

#include "core/App.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
const QString& kOpenProjectFiles = DataExchangeKeys::OpenProjectFiles;
}  // namespace

namespace OpenProjects {

QString CanonicalProjectPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo fi(path);
    if (fi.exists()) {
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    // A missing file has no canonical path, so its folder is resolved instead: if /link points to
    // /data, a missing /link/new.x gives /data/new.x.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return QDir::cleanPath(folder + QLatin1Char('/') + fi.fileName());
    // With the folder missing too, only the text is tidied and symlinks stay unresolved.
    return QDir::cleanPath(fi.absoluteFilePath());
}

bool SameProjectPath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    if (CanonicalProjectPath(a).compare(CanonicalProjectPath(b), Qt::CaseInsensitive) == 0)
        return true;
    // Two names of one file (a hard link): two windows on it would each
    // write their own index over the other's.
    std::error_code code;
    // A file system error, such as a missing file, counts as "not the same" and does not throw.
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                       std::filesystem::path(QFile::encodeName(b).toStdString()), code)
           && !code;
}

QStringList OpenProjectFiles()
{
    App* app = App::instance();
    if (!app)
        return {};
    return app->DataExchange.Lookup(kOpenProjectFiles, QStringList()).toStringList();
}

bool IsProjectFileOpen(const QString& path)
{
    const QStringList open = OpenProjectFiles();
    for (const QString& entry : open) {
        if (SameProjectPath(entry, path))
            return true;
    }
    return false;
}

void AddOpenProjectFile(const QString& path)
{
    App* app = App::instance();
    if (!app)
        return;
    QStringList open = OpenProjectFiles();
    // Duplicates are kept: a path added twice needs two withdrawals.
    open.append(path);
    app->DataExchange.SetValue(kOpenProjectFiles, open);
}

void WithdrawOpenProjectFile(const QString& path)
{
    App* app = App::instance();
    if (!app)
        return;
    QStringList open = OpenProjectFiles();
    for (int i = 0; i < open.size(); ++i) {
        if (SameProjectPath(open.at(i), path)) {
            open.removeAt(i);
            app->DataExchange.SetValue(kOpenProjectFiles, open);
            return;
        }
    }
}

}  // namespace OpenProjects
