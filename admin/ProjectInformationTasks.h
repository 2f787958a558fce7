#pragma once
// The work behind the project information window, without a window: the
// save of the description and the password protection (with the re-key of
// the project file and of the window's backups) and the clean-up. Both run
// on a worker thread over a connection of their own and on values captured
// on the main thread; neither touches a widget.
//
// The key decides whether a project is protected: a file keyed with the
// default project key is not, any other key is its own password. The
// password itself is never written into the file (ProjectInfo.Password is
// kept empty) nor logged.
#include <QString>
#include <QStringList>

namespace ProjectInformationTasks {

// True when the key is a password of the project's own (not the default
// project key).
bool IsOwnPassword(const QString& key);

// What a save needs, captured when Save was pressed.
struct SaveRequest {
    QString filePath;            // the project file
    QString currentKey;          // the key the window's connection opened it with
    QString description;         // TFProjectDescription
    bool protect = false;        // CBEncryption ticked
    QString password;            // TFProjectPassword
    bool rekey = false;          // PasswordChangedFlag
    // The window's own backups, re-keyed with the file (empty: none).
    QStringList backupFiles;
};

struct SaveResult {
    int status = 99;             // 200 done, 99 failed
    // The key that now opens the file (the current one unless a re-key took).
    QString key;
    bool keyChanged = false;
    QString failure;             // why it failed, for the log (no key in it)
};

// Runs the save. The caller holds the file (ProjectFileHold) from before
// the call until the window's own connection has the key of the result, so
// that no backup copy runs meanwhile. Order: the re-key first (proven by opening the file afresh with the new
// key), then the row with a PasswordFlag that matches the key now in
// effect, then the backups. So a failed re-key changes nothing, and a kill
// at any moment leaves a file that opens with the old or the new key.
SaveResult SaveDatabaseSettings(const SaveRequest& request);

// Re-keys one backup file from oldKey to newKey and proves it by opening
// it afresh; a backup that does not take is removed (a Warning logged).
// False when it was removed.
bool RekeyBackup(const QString& backupPath, const QString& oldKey, const QString& newKey);

struct CleanupResult {
    bool ok = false;
    QString failure;             // the statement that failed, with the engine's text
};

// ANALYZE, commit, VACUUM over a connection of its own.
CleanupResult CleanupProject(const QString& filePath, const QString& key);

}  // namespace ProjectInformationTasks
