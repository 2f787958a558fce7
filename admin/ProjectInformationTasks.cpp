/*
 * Saves a project's description and password protection, and compacts its file, each over a
 * Database object made for that call. SaveDatabaseSettings checks that the project row can be
 * read, re-keys the file if asked, writes the row, closes the connection and then hands the
 * backups to RekeyBackup. The key in its result changes only once a re-key has been proven. A
 * failed save is logged through failedSave, while CleanupProject only returns its failure text.
 */
#include "admin/ProjectInformationTasks.h"

#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/SqlDate.h"
#include "framework/Transaction.h"
#include "store/ProjectFileHold.h"

#include <QFile>
#include <QFileInfo>

namespace ProjectInformationTasks {

namespace {

const QString kSaveWhere = QStringLiteral("WProjectInformation.BBSave.Action");

QString engineText(const Database& db)
{
    return QStringLiteral("%1: %2").arg(db.ErrorCode()).arg(db.ErrorMessage());
}

// Querying a table of the project proves more than the connect alone. The probe is closed before
// the answer is returned, so no connection of its own stays on the file.
bool opensWith(const QString& path, const QString& key)
{
    Database probe;
    probe.DatabaseFile = path;
    probe.EncryptionKey = key;
    const bool opens = probe.Connect() && probe.SQLSelect(QStringLiteral("SELECT count(*) FROM ProjectInfo"));
    probe.Close();
    return opens;
}

// Works on a copy of the result, so key and keyChanged survive into a failure. A caller has to
// heed them even at status 99, since the row may fail after the re-key took.
SaveResult failedSave(SaveResult result, const QString& failure)
{
    result.status = 99;
    result.failure = failure;
    MyLog::AddEntry(QStringLiteral("Error"), failure, true);
    return result;
}

}  // namespace

bool IsOwnPassword(const QString& key)
{
    return !key.isEmpty() && key != ShippedSettings::DefaultProjectKey();
}

SaveResult SaveDatabaseSettings(const SaveRequest& request)
{
    SaveResult result;
    result.key = request.currentKey;

    Database db;
    db.DatabaseFile = request.filePath;
    db.EncryptionKey = request.currentKey;
    if (!db.Connect())
        return failedSave(result, kSaveWhere + QStringLiteral(": DB engine error... ") + engineText(db));
    {
        // Reads the row before anything is changed, so a file without one is left as it was. The
        // block ends the record set before the re-key begins.
        auto rs = db.SQLSelect(QStringLiteral("SELECT * FROM ProjectInfo"));
        if (!rs)
            return failedSave(result, kSaveWhere + QStringLiteral(": DB engine error... ") + engineText(db));
        if (rs->EOF_()) {
            return failedSave(result, QStringLiteral("%1: Error in project file; cannot read data from "
                                                     "table 'ProjectInfo'.")
                                          .arg(kSaveWhere));
        }
    }

    if (request.rekey) {
        // Taking the protection off is a re-key as well, back to the default project key.
        const QString newKey = request.protect ? request.password : ShippedSettings::DefaultProjectKey();
        if (newKey.isEmpty())
            return failedSave(result, kSaveWhere + QStringLiteral(": An empty password is refused."));
        // Encrypt proves the key by connecting afresh; a second, separate
        // connection makes sure that the file on disk, not a cache, took it.
        if (!db.Encrypt(newKey) || !opensWith(request.filePath, newKey)) {
            if (!db.IsConnected()) {
                db.EncryptionKey = request.currentKey;
                db.Connect();
            }
            return failedSave(result, kSaveWhere + QStringLiteral(": DB engine error... ") + engineText(db));
        }
        // Saving the same password again leaves this false, and the backups are then not touched.
        result.keyChanged = newKey != request.currentKey;
        result.key = newKey;
    }

    bool written = false;
    QString failure;
    {
        auto rs = db.SQLSelect(QStringLiteral("SELECT * FROM ProjectInfo"));
        Transaction guard(db);
        if (rs && !rs->EOF_() && rs->Edit()) {
            rs->SetField(QStringLiteral("ProjectDescription"), request.description);
            // Goes by the key in effect, not by request.protect, so the flag is also right for a
            // save without a re-key.
            rs->SetField(QStringLiteral("PasswordFlag"),
                         IsOwnPassword(result.key) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            // Never the password itself: the key is the only copy of it.
            rs->SetField(QStringLiteral("Password"), QString());
            rs->SetField(QStringLiteral("UpdateDate"), SqlDate::SQLDateTime());
            written = rs->Update() && guard.Commit();
        }
        // The engine's text is fetched while the connection is still open, before the Close below.
        if (!written)
            failure = kSaveWhere + QStringLiteral(": DB engine error... ") + engineText(db);
    }
    db.Close();

    // Runs even if the row was not written: the project file has its new key by then, and backups
    // under the old one would no longer match it.
    if (result.keyChanged) {
        for (const QString& backup : request.backupFiles)
            RekeyBackup(backup, request.currentKey, result.key);
    }
    if (!written)
        return failedSave(result, failure);
    result.status = 200;
    return result;
}

bool RekeyBackup(const QString& backupPath, const QString& oldKey, const QString& newKey)
{
    // A backup that does not exist counts as done, without a warning.
    if (!QFileInfo::exists(backupPath))
        return true;
    Database db;
    db.DatabaseFile = backupPath;
    db.EncryptionKey = oldKey;
    bool ok = db.Connect() && db.Encrypt(newKey);
    // Closed first, so that the proof below reads the file over a new connection.
    db.Close();
    ok = ok && opensWith(backupPath, newKey);
    if (!ok) {
        // A backup that no longer opens with the project's key would only
        // mislead; nor may it keep the old key, which the user gave up.
        QFile::remove(backupPath);
        // SQLite keeps its rollback journal under this name. Left behind, it could be played back
        // into a later backup of the same name.
        QFile::remove(backupPath + QStringLiteral("-journal"));
        MyLog::AddEntry(QStringLiteral("Warning"),
                        QStringLiteral("WProjectInformation.ThreadSaveDatabaseSettings: The backup '%1' "
                                       "could not be given the new key and was removed.")
                            .arg(QFileInfo(backupPath).fileName()),
                        false);
    }
    return ok;
}

CleanupResult CleanupProject(const QString& filePath, const QString& key)
{
    CleanupResult result;
    // Declared before db and so destroyed after it: on every return the file stays held until the
    // connection object is gone.
    const ProjectFileHold::Hold hold(filePath);
    Database db;
    db.DatabaseFile = filePath;
    db.EncryptionKey = key;
    if (!db.Connect()) {
        result.failure = QStringLiteral("connect: ") + engineText(db);
        return result;
    }
    if (!db.SQLExecute(QStringLiteral("ANALYZE"))) {
        result.failure = QStringLiteral("ANALYZE: ") + engineText(db);
        db.Rollback();
        db.Close();
        return result;
    }
    // SQLite refuses VACUUM inside an open transaction, so the work of ANALYZE is committed first.
    // Whether that succeeded is read from Error().
    db.Commit();
    if (db.Error()) {
        result.failure = QStringLiteral("COMMIT: ") + engineText(db);
        db.Close();
        return result;
    }
    if (!db.SQLExecute(QStringLiteral("VACUUM"))) {
        result.failure = QStringLiteral("VACUUM: ") + engineText(db);
        db.Close();
        return result;
    }
    db.Close();
    result.ok = true;
    return result;
}

}  // namespace ProjectInformationTasks
