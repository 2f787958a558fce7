/*
 * Clears the remains of unfinished project creations out of folders and logs the names of what was
 * removed. RemoveInKnownFolders passes each folder of KnownFolders to RemoveIn, which leaves the
 * removal itself to CreationFile and stays silent when nothing was found. The folder list is put
 * together anew on each call.
 */
#include "core/CreationLeftovers.h"

#include "core/App.h"
#include "core/ConfigKeys.h"
#include "core/MyLog.h"
#include "core/StartFolders.h"
#include "framework/CreationFile.h"

#include <QFileInfo>

namespace CreationLeftovers {

void RemoveIn(const QString& folder)
{
    const QStringList removed = CreationFile::RemoveLeftovers(folder);
    if (removed.isEmpty())
        return;
    MyLog::AddEntry(QStringLiteral("Info"),
                    QStringLiteral("Removed what an unfinished project creation left in '%1': %2")
                        .arg(folder, removed.join(QStringLiteral(", "))));
}

QStringList KnownFolders()
{
    QStringList candidates;
    if (App* app = App::instance()) {
        const QStringList recent =
            app->ConfigDetails.Lookup(ConfigKeys::RecentProjectFiles, QString()).toString().split(QLatin1Char('\t'));
        // The setting holds the paths in one text, separated by tabs; blank parts are skipped, so
        // an empty setting adds no folder.
        for (const QString& path : recent) {
            if (!path.trimmed().isEmpty())
                candidates.append(QFileInfo(path).absolutePath());
        }
    }
    candidates << StartFolders::Home() << StartFolders::Desktop();

    QStringList folders;
    for (const QString& candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        if (!info.isDir())
            continue;
        const QString folder = info.absoluteFilePath();
        // Compared as text once the path is absolute: two recent projects in one folder give one
        // entry, while a symbolic link to that folder counts as another.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

void RemoveInKnownFolders()
{
    for (const QString& folder : KnownFolders())
        RemoveIn(folder);
}

}  // namespace CreationLeftovers
