/*
 * Names the configuration keys once as shared strings, so that code such as ConfigCheck compares
 * against constants instead of repeating the text. Changing a text cuts off values already saved
 * under the old label.
 */
#pragma once
// The keys of the configuration App.ConfigDetails; they are also the labels
// of the settings database's Configuration rows.
#include <QString>

namespace ConfigKeys {
inline const QString ID = QStringLiteral("ID");
inline const QString UpdateAutoSearch = QStringLiteral("UpdateAutoSearch");
// A key without a branch in IsValidValue, like this one, has only its length checked.
inline const QString DefaultFont = QStringLiteral("DefaultFont");
inline const QString DefaultFontSize = QStringLiteral("DefaultFontSize");
inline const QString DefaultTextColour = QStringLiteral("DefaultTextColour");
inline const QString DefaultRecordSeparatorID = QStringLiteral("DefaultRecordSeparatorID");
inline const QString DefaultRecordSeparatorLine = QStringLiteral("DefaultRecordSeparatorLine");
inline const QString DefaultExportFont = QStringLiteral("DefaultExportFont");
inline const QString DefaultExportFontSize = QStringLiteral("DefaultExportFontSize");
inline const QString DefaultExportTextColour = QStringLiteral("DefaultExportTextColour");
inline const QString CurrentSoftwareLocation = QStringLiteral("CurrentSoftwareLocation");
inline const QString DefaultHomeDirectory = QStringLiteral("DefaultHomeDirectory");
inline const QString AutoProjectBackup = QStringLiteral("AutoProjectBackup");
// One string carries the whole list; ConfigCheck splits it at TABs and accepts an empty string as
// an empty list.
inline const QString RecentProjectFiles = QStringLiteral("RecentProjectFiles");
}  // namespace ConfigKeys
