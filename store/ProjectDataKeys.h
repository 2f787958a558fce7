#pragma once
// The keys of a project window's run-time dictionary ProjectData.
#include <QString>

namespace ProjectDataKeys {
inline const QString FilePath = QStringLiteral("FilePath");
inline const QString FileName = QStringLiteral("FileName");
}  // namespace ProjectDataKeys
