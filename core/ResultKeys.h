#pragma once
// The keys of the result dictionaries that operations hand back through the
// core's seams (creating a project, an update search).
#include <QString>

namespace ResultKeys {
inline const QString Status = QStringLiteral("Status");
inline const QString FilePath = QStringLiteral("FilePath");

// The update check result (MyIdentity::UpdatesCheck). The application object
// reads UpdateAvailable (Boolean) after the automatic search; the update
// window reads UpdateAvailable, Error and DownloadFile.
inline const QString UpdateAvailable = QStringLiteral("UpdateAvailable");
inline const QString Error = QStringLiteral("Error");
inline const QString SoftwarePackage = QStringLiteral("SoftwarePackage");
inline const QString CurrentSoftwareRelease = QStringLiteral("CurrentSoftwareRelease");
inline const QString CurrentSoftwareTitleShort = QStringLiteral("CurrentSoftwareTitleShort");
inline const QString CurrentSoftwareReleaseNumber = QStringLiteral("CurrentSoftwareReleaseNumber");
inline const QString LatestSoftwareRelease = QStringLiteral("LatestSoftwareRelease");
inline const QString DownloadFile = QStringLiteral("DownloadFile");
// The values of Error.
inline const QString ErrorSuccess = QStringLiteral("Success");
inline const QString ErrorNetwork = QStringLiteral("Network");
inline const QString ErrorContents = QStringLiteral("Contents");
}  // namespace ResultKeys
