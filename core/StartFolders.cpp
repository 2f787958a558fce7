/*
 * Picks a folder by falling through candidates; the configured one and the Desktop count only if
 * they are directories on disk.
 */
#include "core/StartFolders.h"

#include "core/App.h"
#include "core/ConfigKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace StartFolders {
QString Home()
{
    QString home;
    if (App* app = App::instance())
        home = app->ConfigDetails.Lookup(ConfigKeys::DefaultHomeDirectory, QString()).toString();
    // A relative setting is made absolute against the current directory; an unset one falls
    // through.
    if (!home.isEmpty() && QFileInfo(home).isDir())
        return QFileInfo(home).absoluteFilePath();
    return Desktop();
}

QString Desktop()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}
}  // namespace StartFolders
