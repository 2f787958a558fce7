#pragma once
// The keys of a project window's search parameters ProjectSearch; the search
// reads each missing key with its own default.
#include <QString>

namespace ProjectSearchKeys {
inline const QString QuickSearch = QStringLiteral("QuickSearch");
inline const QString SearchType = QStringLiteral("SearchType");
inline const QString CaseSensitive = QStringLiteral("CaseSensitive");
inline const QString WholeWord = QStringLiteral("WholeWord");
inline const QString FilterIndex = QStringLiteral("FilterIndex");
inline const QString FilterRecordContents = QStringLiteral("FilterRecordContents");
inline const QString FilterAttachments = QStringLiteral("FilterAttachments");
inline const QString FilterHyperlinks = QStringLiteral("FilterHyperlinks");
inline const QString SelectRecords = QStringLiteral("SelectRecords");
inline const QString ReplacementTarget = QStringLiteral("ReplacementTarget");
}  // namespace ProjectSearchKeys
