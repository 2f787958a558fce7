/*
 * Checks the encrypted settings database and the MyIdentity functions that create, load, save and
 * reset it, together with the installation record that decides when an update search is due. Most
 * tests call Start() to run the program's start, then compare two sides: the live values in
 * app->ConfigDetails and the rows that DbReader reads from the file. Tests that need a damaged or
 * edited file change it through a connection or file of their own, before Start(), between Stop()
 * and a second Start(), or under the running program. Reported errors collect in shown, which is
 * often cleared first so that the next step's messages can be counted alone.
 */
#include "CoreTest.h"

#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "framework/Database.h"
#include "framework/SqlDate.h"
#include "support/DbReader.h"
#include "support/SmallDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {
QString dbPath() { return AppPaths::SettingsDatabasePath(); }
QString key() { return ShippedSettings::SettingsKey(); }

// Keeps one value for a label, so a duplicate row would go unnoticed here. Tests therefore compare
// configurationCount() as well.
QMap<QString, QString> configurationRows()
{
    QMap<QString, QString> rows;
    for (const QVariantMap& row :
         DbReader::Rows(dbPath(), key(), QStringLiteral("SELECT Label, Value FROM Configuration")))
        rows.insert(row.value(QStringLiteral("Label")).toString(), row.value(QStringLiteral("Value")).toString());
    return rows;
}

int configurationCount()
{
    return DbReader::Value(dbPath(), key(), QStringLiteral("SELECT COUNT(*) FROM Configuration")).toInt();
}

// From now on the settings file refuses to take a DefaultFont row, as a
// full disk would refuse a write.
bool refuseDefaultFontRows()
{
    // The fixture's reader writes what the program's guard would refuse.
    auto db = DbReader::Open(dbPath(), key());
    if (!db)
        return false;
    // The trigger is part of the file's schema, so it also binds the connections that the program
    // opens later. It fires on inserts of this one label, while deletes and other labels pass, so
    // a save fails partway through.
    const bool made = db->SQLExecute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Configuration WHEN NEW.Label = 'DefaultFont' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Until the commit, other connections would not see the trigger.
    db->Commit();
    return made;
}

// A settings file that opens only with another key.
void writeForeignSettingsFile(const QString& path)
{
    // The table carries the names that a load asks for, so a failure to load comes from the key
    // and not from a missing table.
    ASSERT_TRUE(DbReader::MakeFile(path, QStringLiteral("Xy7Zq2Lm9Pw4Rt6Vb1"),
                                   QStringLiteral("CREATE TABLE Configuration (Label VARCHAR, Value VARCHAR)")));
}
}  // namespace

class SettingsDatabaseTest : public CoreTest {};

TEST_F(SettingsDatabaseTest, NewDatabaseHoldsFourteenRowsAndTheInstallationDates)
{
    Start();
    const auto rows = configurationRows();
    // The thirteen factory values and the ID row.
    EXPECT_EQ(configurationCount(), 14);
    EXPECT_EQ(rows.value(QStringLiteral("ID")), QStringLiteral("PELLOR Mindloft"));
    EXPECT_EQ(rows.value(QStringLiteral("UpdateAutoSearch")), QStringLiteral("False"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultFont")), QStringLiteral("Helvetica"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultTextColour")), QStringLiteral("0|0|0"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultRecordSeparatorID")), QStringLiteral("0"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultRecordSeparatorLine")), QString(70, QLatin1Char('-')));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultExportFontSize")), QStringLiteral("11"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultExportFont")), QStringLiteral("Courier New"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultExportTextColour")), QStringLiteral("0|0|0"));
    EXPECT_EQ(rows.value(QStringLiteral("CurrentSoftwareLocation")), AppPaths::ExecutablePath());
    EXPECT_EQ(rows.value(QStringLiteral("AutoProjectBackup")), QStringLiteral("False"));
    // value() also gives an empty string for a missing label, so the row's presence has to be
    // proved first.
    ASSERT_TRUE(rows.contains(QStringLiteral("RecentProjectFiles")));
    EXPECT_EQ(rows.value(QStringLiteral("RecentProjectFiles")), QString());
    // The value is the desktop folder of the machine running the test, so only its presence is
    // checked here.
    EXPECT_TRUE(rows.contains(QStringLiteral("DefaultHomeDirectory")));

    const auto installation = DbReader::Rows(dbPath(), key(), QStringLiteral("SELECT * FROM Installation"));
    ASSERT_EQ(installation.size(), 1);
    const QString first = installation[0].value(QStringLiteral("AppInitialExecutionDate")).toString();
    // Both dates are equal at creation: the first start counts as an update search, and the
    // waiting time runs from there.
    EXPECT_EQ(first, installation[0].value(QStringLiteral("LastUpdateSearchDate")).toString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(first).hasMatch())
        << first.toStdString();
}

// A disk with no room for the new settings file: the failure is reported,
// nothing claims success, no half-made file stays, and the run goes on with
// the factory configuration. The next start with room creates the file.
TEST_F(SettingsDatabaseTest, ASettingsFileThatCannotBeCreatedIsReportedAndTheRunGoesOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // Covers the System folder with a small file system that can really be filled, so the engine
    // meets a true write error.
    ibtest::SmallDisk disk(AppPaths::SystemFolder());
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    MyLog::Rotate();   // the log files have their room before the disk is full
    ASSERT_TRUE(disk.Fill());
    Start();

    const QString created = QStringLiteral("AppSettings.db successfully created.");
    const QString prefix = QStringLiteral("MyIdentity.DatabaseCreate: DB engine error... ");
    EXPECT_TRUE(LogContains(prefix, QStringLiteral("Error")));
    EXPECT_FALSE(LogContains(created));
    // Only the start of the message is compared, because the engine's own text follows it.
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(),
                            [&prefix](const QString& m) { return m.startsWith(prefix); }))
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(LogContains(QStringLiteral("Software configuration loaded successfully.")));
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    // The pattern also finds side files that SQLite names after the database, such as a journal,
    // and the filter includes hidden entries.
    EXPECT_EQ(QDir(AppPaths::SystemFolder()).entryList({QStringLiteral("AppSettings*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    // Thirteen instead of fourteen: the ID comes from the file, and there is none.
    EXPECT_EQ(app->ConfigDetails.Count(), 13);
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFontSize")).toString(), QStringLiteral("12"));
    EXPECT_EQ(defaultViews, 1);
    Stop();

    ASSERT_TRUE(disk.Free());
    shown.clear();
    Start();
    // Skips the first entry of the run and takes the next two, so the order of the two lines is
    // checked too. The first of them shows that the failed attempt left no file to be found.
    EXPECT_EQ(EntriesOfLastRun().mid(1, 2),
              (QStringList{QStringLiteral("Info | Database AppSettings.db does not exist; creating a new one."),
                           QStringLiteral("Info | AppSettings.db successfully created.")}));
    EXPECT_EQ(configurationCount(), 14);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsDatabaseTest, FileOpensOnlyWithTheSettingsKey)
{
    Start();
    EXPECT_TRUE(DbReader::OpensWith(dbPath(), key()));
    EXPECT_FALSE(DbReader::OpensWith(dbPath(), QStringLiteral("Xy7Zq2Lm9Pw4Rt6Vb1")));
    // Without any key the engine sees no database at all.
    sqlite3* raw = nullptr;
    // Opening succeeds even for an unreadable file, because SQLite does not read the content until
    // the first statement. The check therefore needs the query that follows.
    ASSERT_EQ(sqlite3_open_v2(dbPath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(raw, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // Without the key the encrypted header does not look like a SQLite header, which the engine
    // reports as code 26.
    EXPECT_EQ(rc, SQLITE_NOTADB);
    // The key is never written to the log.
    EXPECT_FALSE(ReadAll(AppPaths::LogFilePath()).contains(key()));
}

TEST_F(SettingsDatabaseTest, FileMadeWithAnotherKeyIsReportedAndFactoryValuesStay)
{
    ASSERT_TRUE(AppPaths::EnsureSystemFolder());
    // Must be there before Start(), so that the program finds a file and tries to load it instead
    // of creating one.
    writeForeignSettingsFile(dbPath());
    Start();
    // 26 is SQLITE_NOTADB, the engine's answer to a wrong key.
    const QString prefix = QStringLiteral("MyIdentity.ConfigLoad: DB engine error... 26: ");
    EXPECT_TRUE(LogContains(prefix, QStringLiteral("Error")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
    // Factory configuration: typed values, no ID.
    EXPECT_EQ(app->ConfigDetails.Count(), 13);
    // A value read from the file would be text, so the Bool type shows that the factory value is
    // still in place.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("UpdateAutoSearch")).typeId(), QMetaType::Bool);
    EXPECT_FALSE(app->ConfigDetails.HasKey(QStringLiteral("ID")));
    // Nothing was changed in the foreign file.
    EXPECT_TRUE(DbReader::OpensWith(dbPath(), QStringLiteral("Xy7Zq2Lm9Pw4Rt6Vb1")));
}

TEST_F(SettingsDatabaseTest, SaveReplacesTheRowsAndCountsThem)
{
    Start();
    app->ConfigDetails.SetValue(QStringLiteral("DefaultFontSize"), 14);
    app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), true);
    // The argument is the quiet switch: false writes the success line to the log, true leaves it
    // out.
    EXPECT_TRUE(MyIdentity::ConfigSave(false));
    EXPECT_EQ(Entries().last(), QStringLiteral("Info | Software configuration saved successfully (14 records)."));
    const auto rows = configurationRows();
    // Still fourteen, so the save replaced the old rows instead of adding to them.
    EXPECT_EQ(configurationCount(), 14);
    EXPECT_EQ(rows.value(QStringLiteral("DefaultFontSize")), QStringLiteral("14"));
    // Values are stored as text, and a bool as the word "True" or "False".
    EXPECT_EQ(rows.value(QStringLiteral("UpdateAutoSearch")), QStringLiteral("True"));

    const qsizetype before = Entries().size();
    EXPECT_TRUE(MyIdentity::ConfigSave(true));
    EXPECT_EQ(Entries().size(), before);   // quiet
}

TEST_F(SettingsDatabaseTest, ResetKeepsTheIdRowAndLogsBothLines)
{
    Start();
    app->ConfigDetails.SetValue(QStringLiteral("DefaultFont"), QStringLiteral("Times"));
    EXPECT_TRUE(MyIdentity::ConfigSave(true));
    EXPECT_TRUE(MyIdentity::ConfigReset());
    const QStringList all = Entries();
    // The reset saves through the same path as ConfigSave, with its success line, and logs its own
    // line after that.
    EXPECT_EQ(all.mid(all.size() - 2),
              (QStringList{QStringLiteral("Info | Software configuration saved successfully (14 records)."),
                           QStringLiteral("Info | Software configuration has been set back to factory defaults.")}));
    const auto rows = configurationRows();
    EXPECT_EQ(configurationCount(), 14);
    EXPECT_EQ(rows.value(QStringLiteral("ID")), QStringLiteral("PELLOR Mindloft"));
    EXPECT_EQ(rows.value(QStringLiteral("DefaultFont")), QStringLiteral("Helvetica"));
    // The live configuration holds typed factory values again.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFontSize")).typeId(), QMetaType::Int);
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFont")).toString(), QStringLiteral("Helvetica"));
}

TEST_F(SettingsDatabaseTest, ResetOfAnUnopenableFileChangesNothing)
{
    Start();
    app->ConfigDetails.SetValue(QStringLiteral("DefaultFont"), QStringLiteral("Times"));
    // Exchanges the file under the running program, so the reset and the save below meet a file
    // they cannot read.
    ASSERT_TRUE(QFile::remove(dbPath()));
    writeForeignSettingsFile(dbPath());
    shown.clear();
    EXPECT_FALSE(MyIdentity::ConfigReset());
    ASSERT_EQ(shown.size(), 1);
    // The error carries the name of ConfigReset, so the reset gave up before it reached its save.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyIdentity.ConfigReset: DB engine error... ")));
    // The live values are changed only once the file could be opened; otherwise "Helvetica" would
    // stand here.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFont")).toString(), QStringLiteral("Times"));
    EXPECT_FALSE(MyIdentity::ConfigSave(true));   // a quiet save still reports the failure
    // One message for the failed reset and one for the failed save.
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(SettingsDatabaseTest, LoadTakesTheLastOfTwoRowsAndKeepsFactoryValuesOfMissingRows)
{
    Start();
    Stop();
    {
        // This block closes its connection before the next Start() opens the file.
        Database db;
        db.DatabaseFile = dbPath();
        db.EncryptionKey = key();
        ASSERT_TRUE(db.Connect());
        db.SQLExecute(QStringLiteral("DELETE FROM Configuration WHERE Label = ?"), {QStringLiteral("AutoProjectBackup")});
        // Adds a second DefaultFont row beside the stored "Helvetica", so the load has to choose
        // between them.
        db.SQLExecute(QStringLiteral("INSERT INTO Configuration (Label, Value) VALUES (?, ?)"),
                      {QStringLiteral("DefaultFont"), QStringLiteral("Palatino")});
        ASSERT_FALSE(db.Error());
        db.Commit();
        db.Close();
    }
    Start();
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFont")).toString(), QStringLiteral("Palatino"));
    // No row was left to overwrite it, so the typed factory value remains.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("AutoProjectBackup")).typeId(), QMetaType::Bool);
    // A row was found, and loading puts its text in place of the typed number.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFontSize")).typeId(), QMetaType::QString);
    EXPECT_TRUE(MyIdentity::ConfigSave(true));
    // The save writes from the live configuration, which holds one value per key, so the duplicate
    // row disappears. The row deleted above comes back in the same way.
    EXPECT_EQ(DbReader::Value(dbPath(), key(),
                              QStringLiteral("SELECT COUNT(*) FROM Configuration WHERE Label = ?"),
                              {QStringLiteral("DefaultFont")}).toInt(), 1);
    EXPECT_EQ(configurationRows().value(QStringLiteral("AutoProjectBackup")), QStringLiteral("False"));
}

TEST_F(SettingsDatabaseTest, FileWithoutConfigurationTableFailsToLoad)
{
    ASSERT_TRUE(AppPaths::EnsureSystemFolder());
    // The key is right and the file opens, so the error arises from the query for the missing
    // table.
    ASSERT_TRUE(DbReader::MakeFile(dbPath(), key(), QStringLiteral("CREATE TABLE Other (x VARCHAR)")));
    Start();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyIdentity.ConfigLoad: DB engine error... ")));
    EXPECT_FALSE(LogContains(QStringLiteral("Software configuration loaded successfully.")));
}

TEST_F(SettingsDatabaseTest, UpdateSchedulerNeedsTheSwitchAndThirtyDays)
{
    Start();
    EXPECT_FALSE(MyIdentity::UpdatesScheduler(30));   // off by default
    // Set as text, the form that a loaded value has, so the scheduler has to understand "True" as
    // well as a bool.
    app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("True"));
    EXPECT_FALSE(MyIdentity::UpdatesScheduler(30));   // searched "today" at creation
    // With zero days the due moment is the last search itself, which has already passed.
    EXPECT_TRUE(MyIdentity::UpdatesScheduler(0));
    {
        Database db;
        db.DatabaseFile = dbPath();
        db.EncryptionKey = key();
        ASSERT_TRUE(db.Connect());
        // The table holds a single row, so no condition is needed.
        db.SQLExecute(QStringLiteral("UPDATE Installation SET LastUpdateSearchDate = ?"),
                      {QStringLiteral("2000-01-01 00:00:00")});
        db.Commit();
        db.Close();
    }
    // There was no restart since the date changed in the file, so the scheduler reads the record
    // at the call and does not keep an old copy.
    EXPECT_TRUE(MyIdentity::UpdatesScheduler(30));
}

TEST_F(SettingsDatabaseTest, AnUpdateSearchIsDueThirtyCalendarDaysAfterTheLastOne)
{
    struct Case {
        const char* last;
        const char* now;
        bool due;
    };
    // The limit is inclusive to the second. From 31 January 2013, 28 days lead to 28 February and
    // 30 days to 2 March, so 10:00:00 on that day is due and one second earlier is not. A text
    // that is no date, such as "yesterday", or one with month 13, is not due however late the
    // present is.
    const Case cases[] = {
        {"2013-01-31 10:00:00", "2013-03-02 09:59:59", false},
        {"2013-01-31 10:00:00", "2013-03-02 10:00:00", true},   // the day rolls into March
        {"2013-01-31 10:00:00", "2014-01-01 00:00:00", true},
        {"2013-09-25 14:03:07", "2013-10-24 14:03:07", false},  // 29 days
        {"2013-09-25 14:03:07", "2013-10-25 14:03:07", true},   // 30 days to the second
        {"2013-09-25 14:03:07", "2013-10-25 14:03:08", true},
        {"2013-09-25 14:03:07", "2013-10-25 14:03:06", false},
        {"", "2013-10-25 14:03:07", false},
        {"yesterday", "2013-10-25 14:03:07", false},
        {"2013-13-45 99:00:00", "2030-01-01 00:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " / " + c.now);
        // The present is passed in, so the result does not depend on the clock of the machine.
        EXPECT_EQ(MyIdentity::UpdatesDue(QString::fromLatin1(c.last), 30,
                                         SqlDate::FromSQLDateTime(QString::fromLatin1(c.now))),
                  c.due);
    }
}

TEST_F(SettingsDatabaseTest, InstallationSaveWritesOnlyTheLastSearchDate)
{
    Start();
    const std::optional<Dictionary> loaded = MyIdentity::InstallationLoad();
    ASSERT_TRUE(loaded.has_value());
    const QString firstLaunch = loaded->Value(QStringLiteral("AppInitialExecutionDate")).toString();
    EXPECT_TRUE(SqlDate::FromSQLDateTime(firstLaunch).isValid()) << firstLaunch.toStdString();
    EXPECT_EQ(loaded->Value(QStringLiteral("LastUpdateSearchDate")).toString(), firstLaunch);

    Dictionary changed = *loaded;
    // Changes both dates in the copy, although a save is expected to take over just one of them.
    changed.SetValue(QStringLiteral("AppInitialExecutionDate"), QStringLiteral("1999-01-01 00:00:00"));
    changed.SetValue(QStringLiteral("LastUpdateSearchDate"), QStringLiteral("2013-09-25 14:03:07"));
    EXPECT_TRUE(MyIdentity::InstallationSave(changed));
    // Loads the record again, so the comparison is made with what was stored and not with the
    // changed copy.
    const std::optional<Dictionary> again = MyIdentity::InstallationLoad();
    ASSERT_TRUE(again.has_value());
    // The first launch date cannot be altered through a save, whatever the caller puts into the
    // dictionary.
    EXPECT_EQ(again->Value(QStringLiteral("AppInitialExecutionDate")).toString(), firstLaunch);
    EXPECT_EQ(again->Value(QStringLiteral("LastUpdateSearchDate")).toString(),
              QStringLiteral("2013-09-25 14:03:07"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettingsDatabaseTest, AnUnreadableInstallationRecordIsNeverDue)
{
    Start();
    // With the switch on and a waiting time of zero days below, nothing but the unreadable record
    // can make the scheduler answer false.
    app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("True"));
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Returns void, as the ASSERT inside requires. The result of the statement is not looked at
    // here; its effect shows in the loop below.
    const auto execute = [](const QString& sql) {
        Database db;
        db.DatabaseFile = dbPath();
        db.EncryptionKey = key();
        ASSERT_TRUE(db.Connect());
        db.SQLExecute(sql);
        db.Commit();
        db.Close();
    };
    // The order matters, since the cases share one file: the row goes first, then the table, and
    // last the whole file. After the foreign file is in place, the statements of the other two
    // could no longer run.
    const Case cases[] = {
        {"no row", [&] { execute(QStringLiteral("DELETE FROM Installation")); }},
        {"no table", [&] { execute(QStringLiteral("DROP TABLE Installation")); }},
        {"another key", [] {
             QFile::remove(dbPath());
             writeForeignSettingsFile(dbPath());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        shown.clear();
        EXPECT_FALSE(MyIdentity::InstallationLoad().has_value());
        EXPECT_FALSE(MyIdentity::UpdatesScheduler(0));
        // Both calls above may report the failure, so the number of messages is left open.
        EXPECT_FALSE(shown.isEmpty());
    }
}

namespace {
// Runs SQL through the sqlcipher command-line tool; the key goes in through
// standard input, not the command line. Empty when the tool is missing.
QString sqlcipherTool(const QString& file, const QString& sql)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    // Errors go to the standard error stream. Merging the channels lets the caller find "not a
    // database" in the same text as the results.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {QStringLiteral("-batch"), file});
    if (!p.waitForStarted(10000))
        return QString();
    p.write(sql.toUtf8());
    // The end of input is what makes the tool finish. Without it the tool would wait for more
    // statements until the time limit below ran out.
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAll());
}
}  // namespace

TEST_F(SettingsDatabaseTest, TheSqlcipherToolOpensTheFileOnlyWithTheSettingsKey)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    Start();
    const QString query = QStringLiteral(
        "SELECT COUNT(*) FROM Configuration;\n"
        "SELECT Value FROM Configuration WHERE Label = 'ID';\n"
        "SELECT COUNT(*) FROM Installation WHERE AppInitialExecutionDate = LastUpdateSearchDate;\n");
    // The key has to be given before the first query, because SQLCipher needs it to read the first
    // page.
    const QString right =
        sqlcipherTool(dbPath(), QStringLiteral("PRAGMA key = '") + key() + QStringLiteral("';\n") + query);
    // One output line for each query: the number of rows, the ID, and the one installation row
    // whose two dates are equal.
    EXPECT_EQ(right.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("14"), QStringLiteral("PELLOR Mindloft"), QStringLiteral("1")}))
        << right.toStdString();

    // One attempt gives a wrong key, the other sends the queries with no key statement at all.
    for (const QString& attempt : {QStringLiteral("PRAGMA key = 'Xy7Zq2Lm9Pw4Rt6Vb1';\n"), QString()}) {
        const QString wrong = sqlcipherTool(dbPath(), attempt + query);
        EXPECT_FALSE(wrong.contains(QStringLiteral("PELLOR Mindloft"))) << wrong.toStdString();
        EXPECT_TRUE(wrong.contains(QStringLiteral("not a database"))) << wrong.toStdString();
    }
}

TEST_F(SettingsDatabaseTest, FactoryConfigurationHoldsTheThirteenKeysInOrderWithTypedValues)
{
    App owner;
    const Dictionary d = App::BuildConfiguration();
    // Ties each factory value to its type in memory and to its text in the database, since both
    // the live configuration and the saved rows rely on them.
    struct Case {
        const char* key;
        QMetaType::Type type;
        QString text;   // as the settings database stores it
    };
    const QString black = QStringLiteral("0|0|0");
    const Case cases[] = {
        {"UpdateAutoSearch", QMetaType::Bool, QStringLiteral("False")},
        {"DefaultFontSize", QMetaType::Int, QStringLiteral("12")},
        {"DefaultFont", QMetaType::QString, QStringLiteral("Helvetica")},
        {"DefaultTextColour", QMetaType::QString, black},
        {"DefaultRecordSeparatorID", QMetaType::Int, QStringLiteral("0")},
        {"DefaultRecordSeparatorLine", QMetaType::QString, QString(70, QLatin1Char('-'))},
        {"DefaultExportFontSize", QMetaType::Int, QStringLiteral("11")},
        {"DefaultExportFont", QMetaType::QString, QStringLiteral("Courier New")},
        {"DefaultExportTextColour", QMetaType::QString, black},
        {"CurrentSoftwareLocation", QMetaType::QString, AppPaths::ExecutablePath()},
        {"DefaultHomeDirectory", QMetaType::QString,
         QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)},
        {"AutoProjectBackup", QMetaType::Bool, QStringLiteral("False")},
        {"RecentProjectFiles", QMetaType::QString, QString()},
    };
    QStringList expectedKeys;
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        expectedKeys << key;
        EXPECT_EQ(d.Value(key).typeId(), c.type) << c.key;
        // ValueAsText is the step from a typed value to the stored text, for example the number 12
        // to "12" and false to "False".
        EXPECT_EQ(MyIdentity::ValueAsText(d.Value(key)), c.text) << c.key;
    }
    // Compares two lists, so a changed order fails as well as a missing or added key.
    EXPECT_EQ(d.Keys(), expectedKeys);
    EXPECT_TRUE(QFileInfo(d.Value(QStringLiteral("CurrentSoftwareLocation")).toString()).isAbsolute());
    // Building the factory configuration leaves the live one alone.
    EXPECT_EQ(owner.ConfigDetails.Count(), 0);
    EXPECT_EQ(MyIdentity::ValueAsText(true), QStringLiteral("True"));
}

TEST_F(SettingsDatabaseTest, AFailedSaveKeepsTheRowsFromBeforeIt)
{
    Start();
    // One row that the engine refuses, in the middle of the save.
    ASSERT_TRUE(refuseDefaultFontRows());
    // Taken after the trigger is in place and before the live values change, so it holds the rows
    // that must survive.
    const auto before = configurationRows();
    app->ConfigDetails.SetValue(QStringLiteral("DefaultFont"), QStringLiteral("Times"));
    app->ConfigDetails.SetValue(QStringLiteral("DefaultFontSize"), 30);
    shown.clear();
    EXPECT_FALSE(MyIdentity::ConfigSave(true));
    ASSERT_EQ(shown.size(), 1);   // shown although quiet
    // 19 is SQLITE_CONSTRAINT, the code that RAISE(ABORT) in the trigger produces.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyIdentity.ConfigSave: DB engine error... 19: ")))
        << shown[0].toStdString();
    EXPECT_TRUE(LogContains(QStringLiteral("MyIdentity.ConfigSave: DB engine error... "), QStringLiteral("Error")));
    EXPECT_FALSE(LogContains(QStringLiteral("Software configuration saved successfully")));
    // A save takes effect as a whole or not at all. Once one row is refused, the removal of the
    // old rows and the inserts that had succeeded are undone too, so the new size of 30 is not in
    // the file either.
    EXPECT_EQ(configurationRows(), before);
    EXPECT_EQ(configurationCount(), 14);
    // The live configuration keeps what it held.
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("DefaultFont")).toString(), QStringLiteral("Times"));
}

// Every project made with the default key, and every settings file, opens
// only with the values that shipped first: an edit of the shipped settings
// file would lock the users out of all of them. The digests pin the values
// without repeating them here.
TEST_F(SettingsDatabaseTest, ShippedKeysKeepTheirFirstValues)
{
    // Comparing digests also keeps the keys out of the output of a failed comparison, which prints
    // both sides.
    const auto digest = [](const QString& value) {
        return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex());
    };
    // Ends the test at once if nothing was loaded, as the checks below would then say nothing
    // about the shipped values.
    ASSERT_TRUE(ShippedSettings::IsLoaded());
    EXPECT_EQ(ShippedSettings::DefaultProjectKey().size(), 35);
    EXPECT_EQ(digest(ShippedSettings::DefaultProjectKey()),
              QStringLiteral("f2629602c102128518b85f476df1791a64c9d19829df1acbde5f2901e82bd2ae"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{18}$")).match(ShippedSettings::SettingsKey()).hasMatch());
    EXPECT_EQ(digest(ShippedSettings::SettingsKey()),
              QStringLiteral("ebd744658b6d50b9703679611013dc6c05324ea73ea9c1b0553f02ea39f67b49"));
    EXPECT_TRUE(ShippedSettings::VendorSite().startsWith(QStringLiteral("https://")));
    EXPECT_FALSE(ShippedSettings::SupportEmail().isEmpty());
}

TEST_F(SettingsDatabaseTest, StoredValuesNotOfTheirFormLoadAsTheirFactoryValues)
{
    Start();
    Stop();
    const struct {
        // The text put into the file and the text expected after loading. A font size of 10000
        // falls back to 12, while 9 is accepted; a colour needs more than the two parts of "1|2";
        // "maybe" is no switch value, whereas "TRUE" is accepted and keeps its spelling.
        QString label, stored, loaded;
    } rows[] = {
        {QStringLiteral("DefaultFontSize"), QStringLiteral("10000"), QStringLiteral("12")},
        {QStringLiteral("DefaultExportFontSize"), QStringLiteral("9"), QStringLiteral("9")},
        {QStringLiteral("DefaultTextColour"), QStringLiteral("1|2"), QStringLiteral("0|0|0")},
        {QStringLiteral("UpdateAutoSearch"), QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {QStringLiteral("AutoProjectBackup"), QStringLiteral("maybe"), QStringLiteral("False")},
        {QStringLiteral("DefaultRecordSeparatorID"), QStringLiteral("12"), QStringLiteral("0")},
        {QStringLiteral("DefaultFont"), QString(70000, QLatin1Char('f')), QStringLiteral("Helvetica")},
        // Not checked beyond their form here: an unknown label, and the
        // location, which the location check then corrects.
        {QStringLiteral("Unknown"), QStringLiteral("kept"), QStringLiteral("kept")},
        {QStringLiteral("CurrentSoftwareLocation"), QStringLiteral("/elsewhere/ideabook"), AppPaths::ExecutablePath()},
    };
    {
        Database db;
        db.DatabaseFile = dbPath();
        db.EncryptionKey = key();
        ASSERT_TRUE(db.Connect());
        for (const auto& r : rows) {
            // Deleting first leaves exactly one row for the label, so the outcome does not depend
            // on which of two rows wins. For the unknown label there is nothing to delete.
            db.SQLExecute(QStringLiteral("DELETE FROM Configuration WHERE Label = ?"), {r.label});
            db.SQLExecute(QStringLiteral("INSERT INTO Configuration (Label, Value) VALUES (?, ?)"), {r.label, r.stored});
        }
        ASSERT_FALSE(db.Error());
        db.Commit();
        db.Close();
    }
    Start();
    // Comparing as text covers both kinds of result: a typed factory value such as the number 12
    // and a loaded text such as "9".
    for (const auto& r : rows)
        EXPECT_EQ(MyIdentity::ValueAsText(app->ConfigDetails.Value(r.label)), r.loaded) << r.label.toStdString();
    EXPECT_TRUE(LogContains(QStringLiteral("The location of the software has changed.")));
    // Falling back to a factory value is no error for the user: no message reaches the window.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettingsDatabaseTest, AResetWhoseSaveFailsIsNoReset)
{
    Start();
    // The file still opens and reads normally, so the reset gets as far as its save and fails
    // there.
    ASSERT_TRUE(refuseDefaultFontRows());
    shown.clear();
    EXPECT_FALSE(MyIdentity::ConfigReset());
    // The save reports the failure under its own name, and the reset adds no second message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyIdentity.ConfigSave: DB engine error... "))) << shown[0].toStdString();
    // The line that confirms a reset depends on the save having succeeded.
    EXPECT_FALSE(LogContains(QStringLiteral("Software configuration has been set back to factory defaults.")));
}
