#pragma once
// The keys of a project window's search parameters ProjectSearch, and the
// values the search windows write; the search reads each missing key with
// its own default.
#include <QString>

namespace ProjectSearchKeys {
// True: the window's quick search (all areas, case ignored, no options).
inline const QString QuickSearch = QStringLiteral("QuickSearch");
// SearchTypeRegEx or SearchTypeString.
inline const QString SearchType = QStringLiteral("SearchType");
inline const QString SearchTypeRegEx = QStringLiteral("RegEx");
inline const QString SearchTypeString = QStringLiteral("String");
inline const QString CaseSensitive = QStringLiteral("CaseSensitive");
inline const QString WholeWord = QStringLiteral("WholeWord");
// The areas of an advanced search.
inline const QString FilterIndex = QStringLiteral("FilterIndex");
inline const QString FilterRecordContents = QStringLiteral("FilterRecordContents");
inline const QString FilterAttachments = QStringLiteral("FilterAttachments");
inline const QString FilterHyperlinks = QStringLiteral("FilterHyperlinks");
// True: the found rows end up selected, and only they.
inline const QString SelectRecords = QStringLiteral("SelectRecords");
// The records a replace works on: one of the three targets below.
inline const QString ReplacementTarget = QStringLiteral("ReplacementTarget");
inline const QString TargetCurrent = QStringLiteral("current");
inline const QString TargetMarked = QStringLiteral("marked");
inline const QString TargetAll = QStringLiteral("all");
}  // namespace ProjectSearchKeys
