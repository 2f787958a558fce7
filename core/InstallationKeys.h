#pragma once
// The keys of the installation record (MyIdentity::InstallationLoad), the
// one row of table Installation of the settings database; they are also the
// names of its columns.
#include <QString>

namespace InstallationKeys {
inline const QString AppInitialExecutionDate = QStringLiteral("AppInitialExecutionDate");
inline const QString LastUpdateSearchDate = QStringLiteral("LastUpdateSearchDate");
}  // namespace InstallationKeys
