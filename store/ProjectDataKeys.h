#pragma once
// The keys of a project window's run-time dictionary ProjectData. Spelling a
// key anywhere else would compile and silently read a default.
#include <QString>

namespace ProjectDataKeys {
inline const QString FileName = QStringLiteral("FileName");
inline const QString FilePath = QStringLiteral("FilePath");
inline const QString Description = QStringLiteral("Description");
inline const QString CurrentRecordIDTag = QStringLiteral("CurrentRecordIDTag");
inline const QString CurrentRecordIndexPosition = QStringLiteral("CurrentRecordIndexPosition");
inline const QString CurrentRecordModifiedFlag = QStringLiteral("CurrentRecordModifiedFlag");
inline const QString CurrentRecordAttachmentsModifiedFlag = QStringLiteral("CurrentRecordAttachmentsModifiedFlag");
inline const QString SaveRecordIDTag = QStringLiteral("SaveRecordIDTag");
inline const QString RecordEditFlag = QStringLiteral("RecordEditFlag");
inline const QString SavingInProgress = QStringLiteral("SavingInProgress");
inline const QString LoadingInProgress = QStringLiteral("LoadingInProgress");
inline const QString BackupFileNameExtension = QStringLiteral("BackupFileNameExtension");
inline const QString LastSearchFoundRecords = QStringLiteral("LastSearchFoundRecords");
}  // namespace ProjectDataKeys
