/*
 * Looks the name up in a static table before reading the file; only pictures that loaded are
 * entered, so a failed name stays a miss.
 */
#include "projectwindow/ProjectWindowPictures.h"

#include "core/AppPaths.h"

#include <QHash>

namespace ProjectWindowPictures {
QPixmap Arrow(const QString& fileName)
{
    static QHash<QString, QPixmap> kept;
    const auto found = kept.constFind(fileName);
    if (found != kept.constEnd())
        return *found;
    QPixmap picture(AppPaths::ResourcesFolder() + QLatin1Char('/') + fileName);
    if (!picture.isNull())
        kept.insert(fileName, picture);
    return picture;
}
}  // namespace ProjectWindowPictures
