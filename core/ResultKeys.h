#pragma once
// The keys of the result dictionaries that operations hand back through the
// core's seams (creating a project, an update search).
#include <QString>

namespace ResultKeys {
inline const QString Status = QStringLiteral("Status");
inline const QString FilePath = QStringLiteral("FilePath");
inline const QString UpdateAvailable = QStringLiteral("UpdateAvailable");
}  // namespace ResultKeys
