#pragma once
// The keys of the settings that the option sheets return (UserSettings) and
// the output operations and the sort take.
#include <QString>

namespace OutputSettingsKeys {
inline const QString SuccessFlag = QStringLiteral("SuccessFlag");
inline const QString OutputFormat = QStringLiteral("OutputFormat");
inline const QString ShowHeadlines = QStringLiteral("ShowHeadlines");
inline const QString IncludeAttachments = QStringLiteral("IncludeAttachments");
inline const QString IncludeHyperlinks = QStringLiteral("IncludeHyperlinks");
// The sort options sheet's choice.
inline const QString SortScheme = QStringLiteral("SortScheme");
}  // namespace OutputSettingsKeys
