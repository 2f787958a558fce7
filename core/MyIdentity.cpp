/*
 * Moves settings between the live configuration in App::ConfigDetails and rows of an encrypted
 * database, and decides from a stored date whether an update search is due. The database routines
 * share one shape: connectOrLog opens the file, the work runs on a local Database, and commitOrLog
 * ends a write. No connection is kept between calls, so ConfigReset closes its own before it calls
 * ConfigSave. Booleans and integers are stored as text and come back as text, so readers of the
 * configuration have to accept both forms.
 */
#include "core/MyIdentity.h"
#include "framework/Transaction.h"
#include "core/ConfigKeys.h"

#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ConfigCheck.h"
#include "core/CoreSeams.h"
#include "core/InstallationKeys.h"
#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/SqlDate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Takes the error code and text from the connection itself, so callers log before they roll back
// or close. The final true also hands the message to the log window.
void logEngineError(const QString& routine, const Database& db)
{
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("MyIdentity.") + routine + QStringLiteral(": DB engine error... ") +
                        QString::number(db.ErrorCode()) + QStringLiteral(": ") + db.ErrorMessage(),
                    true);
}

// Path and key have to be in place before Connect or CreateDatabaseFile, which take no arguments
// of their own.
void setUp(Database& db, const QString& path)
{
    db.DatabaseFile = path;
    db.EncryptionKey = ShippedSettings::SettingsKey();
}

// Connects to the settings file; a failure is logged under the routine's name.
bool connectOrLog(Database& db, const QString& routine)
{
    setUp(db, AppPaths::SettingsDatabasePath());
    if (db.Connect())
        return true;
    logEngineError(routine, db);
    db.Close();
    return false;
}

// Commits what the routine wrote. Any error, before or in the commit, is
// logged under the routine's name, the changes are rolled back and the
// connection is closed.
bool commitOrLog(Database& db, Transaction& tx, const QString& routine)
{
    // The write routines do not look at the results of their single statements and rely on this
    // one check. After true the connection is still open and the caller closes it; after false it
    // is closed already.
    if (tx.Commit())
        return true;
    logEngineError(routine, db);
    tx.Rollback();
    db.Close();
    return false;
}

// Reports nothing itself, so it belongs inside a transaction that commitOrLog ends.
void insertRow(Database& db, const QString& label, const QString& value)
{
    DatabaseRecord row;
    row.Column(QStringLiteral("Label"), label);
    row.Column(QStringLiteral("Value"), value);
    db.InsertRecord(QStringLiteral("Configuration"), row);
}

}  // namespace

namespace MyIdentity {

QString ProductID() { return QStringLiteral("PELLOR Mindloft"); }

QString ValueAsText(const QVariant& value)
{
    // QVariant would turn a Boolean into "true"; the explicit case gives "True". An int 42 becomes
    // "42". A text, such as a value ConfigLoad put back, takes the default branch unchanged, so
    // saving loaded values again does not alter them.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

bool DatabaseCreate()
{
    App* app = App::instance();
    if (!app)
        return false;
    const QString target = AppPaths::SettingsDatabasePath();
    // The new file is built beside the old one and takes its place only once
    // it is complete, so a failed creation leaves no half-made file behind.
    const QString building = target + QStringLiteral(".new");
    // A leftover from an interrupted creation would otherwise be in the way of the new file.
    QFile::remove(building);

    Database db;
    setUp(db, building);
    if (!db.CreateDatabaseFile()) {
        logEngineError(QStringLiteral("DatabaseCreate"), db);
        db.Close();
        QFile::remove(building);
        return false;
    }
    Transaction tx(db);
    db.SQLExecute(QStringLiteral(
        "CREATE TABLE Installation (AppInitialExecutionDate VARCHAR, LastUpdateSearchDate VARCHAR)"));
    db.SQLExecute(QStringLiteral("CREATE TABLE Configuration (Label VARCHAR PRIMARYKEY, Value VARCHAR)"));

    // One time stamp serves both columns, so with days = 7 the first automatic search comes due a
    // week after the file was made.
    const QString now = SqlDate::SQLDateTime();
    DatabaseRecord installation;
    installation.Column(InstallationKeys::AppInitialExecutionDate, now);
    installation.Column(InstallationKeys::LastUpdateSearchDate, now);
    db.InsertRecord(QStringLiteral("Installation"), installation);

    // The ID comes from ProductID(), not from the live configuration; an ID key found there is
    // skipped below, whatever its letter case.
    insertRow(db, ConfigKeys::ID, ProductID());
    const Dictionary& config = app->ConfigDetails;
    const QStringList keys = config.Keys();
    for (const QString& key : keys) {
        if (key.compare(ConfigKeys::ID, Qt::CaseInsensitive) == 0)
            continue;   // written above, once
        insertRow(db, key, ValueAsText(config.Value(key)));
    }

    // On failure commitOrLog has already closed the connection, so the unfinished file can be
    // deleted here.
    if (!commitOrLog(db, tx, QStringLiteral("DatabaseCreate"))) {
        QFile::remove(building);
        return false;
    }
    db.Close();

    // QFile::rename does not overwrite an existing file, so the old settings have to go first. By
    // now the replacement is committed and closed.
    QFile::remove(target);
    if (!QFile::rename(building, target)) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("MyIdentity.DatabaseCreate: cannot store the new file AppSettings.db."),
                        true);
        QFile::remove(building);
        return false;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("AppSettings.db successfully created."));
    return true;
}

bool ConfigLoad()
{
    App* app = App::instance();
    if (!app)
        return false;
    Database db;
    if (!connectOrLog(db, QStringLiteral("ConfigLoad")))
        return false;
    auto rows = db.SQLSelect(QStringLiteral("SELECT * FROM Configuration"));
    if (!rows) {
        logEngineError(QStringLiteral("ConfigLoad"), db);
        db.Close();
        return false;
    }
    while (!rows->EOF_()) {
        const QString label = rows->Field(QStringLiteral("Label")).StringValue();
        QString value = rows->Field(QStringLiteral("Value")).StringValue();
        // A stored value that is not of its key's form (a file edited or
        // imported from elsewhere) must not reach the windows and tasks
        // that read it; the key's factory value stands in.
        if (ConfigCheck::IsKnownKey(label))
            value = ConfigCheck::CheckedValue(label, value);
        // Setting key by key, instead of replacing the dictionary, leaves live keys without a
        // stored row at their present value. Labels unknown to ConfigCheck are taken over as
        // stored.
        app->ConfigDetails.SetValue(label, value);
        rows->MoveNext();
    }
    rows->Close();
    db.Close();
    MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("Software configuration loaded successfully."));
    return true;
}

bool ConfigSave(bool quiet)
{
    App* app = App::instance();
    if (!app)
        return false;
    Database db;
    if (!connectOrLog(db, QStringLiteral("ConfigSave")))
        return false;
    Transaction tx(db);
    // The deletion and the inserts share one transaction, so a failure midway brings the previous
    // rows back instead of leaving a partial set. Deleting first also drops rows whose keys are no
    // longer in the live configuration.
    db.SQLExecute(QStringLiteral("DELETE FROM Configuration"));
    const Dictionary& config = app->ConfigDetails;
    const QStringList keys = config.Keys();
    for (const QString& key : keys)
        insertRow(db, key, ValueAsText(config.Value(key)));
    if (!commitOrLog(db, tx, QStringLiteral("ConfigSave")))
        return false;
    // SQLite refuses VACUUM inside a transaction, so it follows the commit. It rewrites the file
    // without the pages the deletion freed; its result does not affect the return value, as the
    // rows are stored by then.
    db.SQLExecute(QStringLiteral("VACUUM"));
    db.Close();
    if (!quiet) {
        MyLog::AddEntry(QStringLiteral("Info"), QStringLiteral("Software configuration saved successfully (") +
                                                    QString::number(keys.size()) +
                                                    QStringLiteral(" records)."));
    }
    return true;
}

bool ConfigReset()
{
    App* app = App::instance();
    if (!app)
        return false;
    {
        // The enclosing block ends this connection and its transaction before ConfigSave opens the
        // same file again.
        Database db;
        if (!connectOrLog(db, QStringLiteral("ConfigReset")))
            return false;
        Transaction tx(db);
        db.SQLExecute(QStringLiteral("DELETE FROM Configuration"));
        if (!commitOrLog(db, tx, QStringLiteral("ConfigReset")))
            return false;
        db.Close();
    }
    // The ID row marks the file as this product's settings; without it a file
    // exported after the reset could never be imported again.
    QString id = app->ConfigDetails.Lookup(ConfigKeys::ID, QString()).toString();
    if (id.isEmpty())
        id = ProductID();
    // This replaces the whole dictionary, which is why the ID had to be read above. A failure
    // before this point leaves the live configuration untouched; after it the factory values are
    // live even when saving them fails.
    app->ConfigDetails = App::BuildConfiguration();
    app->ConfigDetails.SetValue(ConfigKeys::ID, id);
    // The stored rows are gone by now; a save that fails leaves them gone,
    // and that is no reset to report as done (the save showed its error).
    if (!ConfigSave(false))
        return false;
    MyLog::AddEntry(QStringLiteral("Info"),
                    QStringLiteral("Software configuration has been set back to factory defaults."));
    return true;
}

std::optional<Dictionary> InstallationLoad()
{
    Database db;
    if (!connectOrLog(db, QStringLiteral("InstallationLoad")))
        return std::nullopt;
    auto rows = db.SQLSelect(
        QStringLiteral("SELECT AppInitialExecutionDate, LastUpdateSearchDate FROM Installation"));
    // A failed query and an empty table lead to the same entry. The null test comes first, so EOF_
    // is not called without a result.
    if (!rows || rows->EOF_()) {
        if (rows)
            rows->Close();
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("MyIdentity.InstallationLoad: Error in settings file; cannot read "
                                       "data from table 'Installation'."),
                        true);
        db.Close();
        return std::nullopt;
    }
    Dictionary record;
    record.SetValue(InstallationKeys::AppInitialExecutionDate,
                    rows->Field(InstallationKeys::AppInitialExecutionDate).StringValue());
    record.SetValue(InstallationKeys::LastUpdateSearchDate,
                    rows->Field(InstallationKeys::LastUpdateSearchDate).StringValue());
    rows->Close();
    db.Close();
    return record;
}

bool InstallationSave(const Dictionary& record)
{
    Database db;
    if (!connectOrLog(db, QStringLiteral("InstallationSave")))
        return false;
    Transaction tx(db);
    // No WHERE clause is needed, as DatabaseCreate writes a single row. Other keys in the record
    // are ignored.
    db.SQLExecute(QStringLiteral("UPDATE Installation SET LastUpdateSearchDate = ?"),
                  {record.Lookup(InstallationKeys::LastUpdateSearchDate, QString()).toString()});
    if (!commitOrLog(db, tx, QStringLiteral("InstallationSave")))
        return false;
    db.Close();
    return true;
}

bool UpdatesDue(const QString& lastSearch, int days, const QDateTime& now)
{
    const QDateTime last = SqlDate::FromSQLDateTime(lastSearch);
    if (!last.isValid())
        return false;
    // With days = 7, a search made on 1 March at 10:00 is due from 8 March at 10:00 on; at 09:59
    // that day the answer is still false.
    return last.addDays(days) <= now;
}

bool UpdatesScheduler(int days)
{
    App* app = App::instance();
    if (!app)
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<Dictionary> record = InstallationLoad();
    if (!record)
        return false;
    if (!UpdatesDue(record->Lookup(InstallationKeys::LastUpdateSearchDate, QString()).toString(), days,
                    now))
        return false;
    // The live value is a Boolean or, after ConfigLoad, the text "True"; ValueAsText brings both
    // to one form. A missing key counts as off.
    const QString autoSearch =
        ValueAsText(app->ConfigDetails.Lookup(ConfigKeys::UpdateAutoSearch, false));
    return autoSearch.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

Dictionary UpdatesCheck()
{
    // Without a hook the result is an empty dictionary, so a caller has to cope with absent keys.
    if (const auto& check = CoreSeams::hooks().UpdatesCheck)
        return check();
    return Dictionary();
}

}  // namespace MyIdentity
