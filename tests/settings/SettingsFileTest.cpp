// Export and import of the settings database file: the round trip, the
// files that are refused (both files left byte for byte as they were), the
// cleaning of an accepted file, and the copies that go wrong.
#include "SettingsFixture.h"

#include "settings/MyConfiguration.h"
#include "store/GeneralTasks.h"

#include <QDateTime>

#include <QDir>
#include <QFileInfo>

using MyConfiguration::ImportResult;

namespace {
// Key for a database that the settings key is not meant to open; it serves as the "another key"
// case of the refused files.
const QString kOtherKey = QStringLiteral("Xy7Zq2Lm9Pw4Rt6Vb1");
}

// Each test starts from what SetUp of the base class leaves: a newly created settings database,
// loaded into the live configuration, and a hook that appends messages for the user to the list
// shown. The helpers here prepare variants of that database in the test folder and list what an
// export or import leaves in a folder.
class SettingsFileTest : public SettingsTest {
protected:
    // A copy of the live settings file at name, then sql run on it.
    QString CopyOfSettings(const QString& name, const QStringList& sql = {},
                           const QList<QVariantList>& params = {})
    {
        const QString path = folder->File(name);
        // QFile::copy does not overwrite, so a file already at that path would make the copy below
        // fail.
        QFile::remove(path);
        // The copy is taken from the file on disk, so edits of the live configuration that were
        // not saved are not in it.
        EXPECT_TRUE(QFile::copy(SettingsFile(), path));
        if (!sql.isEmpty()) {
            auto db = DbReader::Open(path, Key());
            EXPECT_TRUE(db);
            // The expectation above does not stop the function, and ASSERT macros cannot be used
            // in one that returns a value. Returning here keeps a null db from being dereferenced.
            if (!db)
                return path;
            // Parameters belong to statements by index, and a statement past the end of params
            // runs with nothing bound. A lone DELETE with its label written into the text
            // therefore needs no params argument.
            for (int i = 0; i < sql.size(); ++i)
                EXPECT_TRUE(db->SQLExecute(sql[i], i < params.size() ? params[i] : QVariantList()))
                    << db->ErrorMessage().toStdString();
            // Callers read the bytes of the copy, or import it, straight after this function, so
            // the changes are committed and the handle closed before the path is handed out.
            db->Commit();
            db->Close();
        }
        return path;
    }

    // Hidden files are listed too, so that a working copy whose name begins with a dot would be
    // noticed. QDir sorts by name by default, which the comparison with a fixed list of names
    // relies on.
    static QStringList FilesIn(const QString& dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(SettingsFileTest, ExportedThenImportedFileBringsEveryValueBack)
{
    Live().SetValue(QStringLiteral("DefaultFont"), QStringLiteral("DejaVu Serif"));
    Live().SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("20"));
    Live().SetValue(QStringLiteral("DefaultTextColour"), QStringLiteral("1|2|3"));
    Live().SetValue(QStringLiteral("UpdateAutoSearch"), true);
    Live().SetValue(QStringLiteral("DefaultRecordSeparatorID"), 6);
    // Tabs and angle brackets have to survive the way into the database and back unchanged, as
    // does the pair of tabs at the end of the next value.
    Live().SetValue(QStringLiteral("DefaultRecordSeparatorLine"), QStringLiteral("\t<>\t"));
    Live().SetValue(QStringLiteral("RecentProjectFiles"), QStringLiteral("/a/one.qov\t\t/b/two.qov\t\t"));
    // The rows are read back after the save, so saved holds what the file contains and not what
    // was meant to be written.
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    const QMap<QString, QString> saved = StoredRows();

    const QString exported = folder->File(QStringLiteral("QOV.AppSettings.db"));
    ASSERT_TRUE(MyConfiguration::ExportSettingsFile(exported));
    EXPECT_EQ(Bytes(exported), Bytes(SettingsFile()));

    // Everything changed and saved again, then the export imported.
    Live() = App::BuildConfiguration();
    // 40 differs from the 20 in the export, so an import that reported success without replacing
    // anything would fail the comparisons below.
    Live().SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("40"));
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    EXPECT_EQ(MyConfiguration::ImportSettingsFile(exported), ImportResult::Imported);
    // CurrentSoftwareLocation belongs to the installation, not to the file.
    QMap<QString, QString> expected = saved;
    expected.remove(QStringLiteral("CurrentSoftwareLocation"));
    // Comparing whole maps also catches a row that is missing or one that was added.
    EXPECT_EQ(StoredRows(), expected);
    // The loop runs over saved, not expected: CurrentSoftwareLocation is gone from the file after
    // the import, but the live configuration must still have it.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_EQ(LiveText(it.key()), it.value()) << it.key().toStdString();
    // The imported file itself is untouched, and no copy is left behind.
    EXPECT_EQ(FilesIn(AppPaths::SystemFolder()), (QStringList{QStringLiteral("AppLog.dat"),
                                                              QStringLiteral("AppSettings.db")}));
}

TEST_F(SettingsFileTest, FilesThatAreNoSettingsOfThisProductAreRefusedAndBothStayAsTheyWere)
{
    // The QFile goes out of scope when the lambda returns, which flushes and closes it before
    // anything reads the path.
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = folder->File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QString projectError;
    const QString project = folder->File(QStringLiteral("project.qov"));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(project, QDateTime::currentDateTime(), &projectError));
    const QString otherKey = folder->File(QStringLiteral("otherkey.db"));
    // This database has a table Configuration with the two expected columns, so a look at the
    // table layout would not tell it from a settings file.
    ASSERT_TRUE(DbReader::MakeFile(otherKey, kOtherKey,
                                   QStringLiteral("CREATE TABLE Configuration (Label VARCHAR, Value VARCHAR)")));
    // The cases go from files that are no database at all to copies of the live settings with one
    // thing changed. The copies are made while the array is built, before the first import runs.
    const struct {
        const char* what;
        QString path;
    } files[] = {
        {"plain text", write(QStringLiteral("notes.txt"), "Label|Value\nID|PELLOR Mindloft\n")},
        {"empty file", write(QStringLiteral("empty.db"), QByteArray())},
        {"another key", otherKey},
        {"project file", project},
        {"no ID row", CopyOfSettings(QStringLiteral("noid.db"), {QStringLiteral("DELETE FROM Configuration WHERE Label = 'ID'")})},
        {"another product",
         CopyOfSettings(QStringLiteral("other.db"), {QStringLiteral("UPDATE Configuration SET Value = ? WHERE Label = 'ID'")},
                        {{QStringLiteral("Some Other Product")}})},
        {"no Configuration table",
         CopyOfSettings(QStringLiteral("notable.db"), {QStringLiteral("DROP TABLE Configuration")})},
    };
    // Taken once before the loop, so damage done by one case also shows in the cases after it.
    const QByteArray live = Bytes(SettingsFile());
    const QString font = LiveText(QStringLiteral("DefaultFont"));
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const QByteArray source = Bytes(f.path);
        // Refused is told apart from Failed, which the import returns when the file cannot even be
        // copied.
        EXPECT_EQ(MyConfiguration::ImportSettingsFile(f.path), ImportResult::Refused);
        EXPECT_EQ(Bytes(SettingsFile()), live);
        EXPECT_EQ(Bytes(f.path), source);
        EXPECT_EQ(LiveText(QStringLiteral("DefaultFont")), font);
        // The two files are the log and the settings database; a third would be a working copy
        // that the refused import left behind.
        EXPECT_EQ(FilesIn(AppPaths::SystemFolder()).size(), 2);
    }
    // A refusal is reported through the return value alone, so the message hook must not have been
    // called for any of the cases.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsFileTest, AnAcceptedFileIsCleanedKeyByKeyAndTheSourceIsOnlyRead)
{
    // 1,048,576 characters, used once as a value and once as a label.
    const QString megabyte(1024 * 1024, QLatin1Char('m'));
    // Read before the import, because the file brings a different location that must not replace
    // this one.
    const QString here = LiveText(QStringLiteral("CurrentSoftwareLocation"));
    struct Value {
        QString label;
        QString stored;     // what the file holds
        QString imported;   // what the import keeps; empty with dropped
        bool dropped = false;
    };
    // Most labels pair a value outside the rules with one inside them. Font size 10000 falls back
    // to 12 while 100 is kept; colour part 256 is too large while 255 passes; "yes" is no truth
    // value while "tRuE" is kept in its own spelling. Separator ID 7 lies one past the last row,
    // 6, and the line of 65,537 hyphens one byte above the limit of 65,536. One relative path
    // empties the whole list of recent files, but an absolute home folder that does not exist is
    // accepted.
    const QList<Value> values = {
        {QStringLiteral("DefaultFontSize"), QStringLiteral("10000"), QStringLiteral("12")},
        {QStringLiteral("DefaultExportFontSize"), QStringLiteral("100"), QStringLiteral("100")},
        {QStringLiteral("DefaultFont"), megabyte, QStringLiteral("Helvetica")},
        {QStringLiteral("DefaultExportFont"), QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("DefaultTextColour"), QStringLiteral("256|0|0"), QStringLiteral("0|0|0")},
        {QStringLiteral("DefaultExportTextColour"), QStringLiteral("255|0|7"), QStringLiteral("255|0|7")},
        {QStringLiteral("UpdateAutoSearch"), QStringLiteral("tRuE"), QStringLiteral("tRuE")},
        {QStringLiteral("AutoProjectBackup"), QStringLiteral("yes"), QStringLiteral("False")},
        {QStringLiteral("DefaultRecordSeparatorID"), QStringLiteral("7"), QStringLiteral("0")},
        {QStringLiteral("DefaultRecordSeparatorLine"), QString(65537, QLatin1Char('-')),
         QString(70, QLatin1Char('-'))},
        {QStringLiteral("DefaultHomeDirectory"), QStringLiteral("/not/there/but/absolute"),
         QStringLiteral("/not/there/but/absolute")},
        {QStringLiteral("RecentProjectFiles"), QStringLiteral("/a.qov\trelative.qov"), QString()},
        {QStringLiteral("CurrentSoftwareLocation"), QStringLiteral("/elsewhere/ideabook"), QString(), true},
        {QStringLiteral("Extra"), QStringLiteral("anything"), QString(), true},
        {megabyte, QStringLiteral("label of a megabyte"), QString(), true},
    };
    // The ID differs from the product's own in letter case only. The import has to accept it and
    // keep it as spelled, which the check of the stored ID confirms.
    QStringList sql = {QStringLiteral("UPDATE Configuration SET Value = ? WHERE Label = 'ID'")};
    QList<QVariantList> params = {{QStringLiteral("pellor MINDLOFT")}};
    for (const Value& v : values) {
        // Deleting first leaves exactly one row per label, whether or not the settings had one:
        // "Extra" is new, "DefaultFont" is not.
        sql << QStringLiteral("DELETE FROM Configuration WHERE Label = ?")
            << QStringLiteral("INSERT INTO Configuration (Label, Value) VALUES (?, ?)");
        // Two parameter lists for the two statements, so that the indexes stay in step: one entry
        // for the ID and two for each of the 15 values make 31 of both.
        params << QVariantList{v.label} << QVariantList{v.label, v.stored};
    }
    const QString file = CopyOfSettings(QStringLiteral("import.db"), sql, params);
    // Read after the SQL has run, so the later comparison covers the import alone.
    const QByteArray source = Bytes(file);

    ASSERT_EQ(MyConfiguration::ImportSettingsFile(file), ImportResult::Imported);
    EXPECT_EQ(Bytes(file), source);
    const QMap<QString, QString> stored = StoredRows();
    EXPECT_EQ(stored.value(QStringLiteral("ID")), QStringLiteral("pellor MINDLOFT"));
    for (const Value& v : values) {
        // One label is a megabyte long; the cut keeps a failure message readable.
        const std::string label = v.label.left(40).toStdString();
        // For a dropped label the loop looks at the file only, since CurrentSoftwareLocation still
        // has a live value. The live side is checked after the loop.
        if (v.dropped) {
            EXPECT_FALSE(stored.contains(v.label)) << label;
            continue;
        }
        EXPECT_EQ(stored.value(v.label), v.imported) << label;
        EXPECT_EQ(LiveText(v.label), v.imported) << label;
    }
    EXPECT_FALSE(Live().HasKey(QStringLiteral("Extra")));
    EXPECT_EQ(LiveText(QStringLiteral("CurrentSoftwareLocation")), here);
}

TEST_F(SettingsFileTest, AFileExportedAfterAFactoryResetIsAccepted)
{
    ASSERT_TRUE(MyIdentity::ConfigReset());
    // The reset saves by itself, as the log entry shows, so the export needs no ConfigSave before
    // it.
    EXPECT_TRUE(LogContains(QStringLiteral("Software configuration saved successfully (14 records).")));
    const QString exported = folder->File(QStringLiteral("after-reset.db"));
    ASSERT_TRUE(MyConfiguration::ExportSettingsFile(exported));
    EXPECT_EQ(MyConfiguration::ImportSettingsFile(exported), ImportResult::Imported);
    EXPECT_EQ(Stored(QStringLiteral("ID")), QStringLiteral("PELLOR Mindloft"));
}

TEST_F(SettingsFileTest, ExportCopiesTheStoredFileWholeAndOverAnOlderOne)
{
    // An unsaved edit is not in the file.
    Live().SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("77"));
    const QString target = folder->File(QStringLiteral("old.db"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Three times the size of the settings file: if the export wrote over the old content
        // without shortening it, the remaining tail would break the byte comparison.
        old.write(QByteArray(Bytes(SettingsFile()).size() * 3, 'o'));
    }
    ASSERT_TRUE(MyConfiguration::ExportSettingsFile(target));
    EXPECT_EQ(Bytes(target), Bytes(SettingsFile()));
    // 12 is the value last stored; 77 exists in the live configuration alone.
    EXPECT_EQ(StoredRows(target).value(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    // The filter matches names that contain "old.db", so a temporary or backup file named after
    // the target would be listed as well.
    EXPECT_EQ(FilesIn(folder->Path()).filter(QStringLiteral("old.db")), QStringList{QStringLiteral("old.db")});
}

TEST_F(SettingsFileTest, ExportOntoOrImportFromTheLiveFileKeepsIt)
{
    const QByteArray before = Bytes(SettingsFile());
    const QMap<QString, QString> rows = StoredRows();
    // Source and target are the same file here, so emptying the target before reading the source
    // would lose the settings.
    EXPECT_TRUE(MyConfiguration::ExportSettingsFile(SettingsFile()));
    EXPECT_EQ(Bytes(SettingsFile()), before);
    // The live file goes through the same cleaning as a foreign one, which is why it comes back
    // without its location row.
    EXPECT_EQ(MyConfiguration::ImportSettingsFile(SettingsFile()), ImportResult::Imported);
    EXPECT_TRUE(DbReader::OpensWith(SettingsFile(), Key()));
    // CurrentSoftwareLocation belongs to this installation and is put back
    // by the next save of the live configuration.
    QMap<QString, QString> expected = rows;
    expected.remove(QStringLiteral("CurrentSoftwareLocation"));
    EXPECT_EQ(StoredRows(), expected);
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    EXPECT_EQ(StoredRows(), rows);
}

TEST_F(SettingsFileTest, CopiesThatFailAreShownAndChangeNothing)
{
    const QByteArray live = Bytes(SettingsFile());
    // Export into a folder that does not exist.
    EXPECT_FALSE(MyConfiguration::ExportSettingsFile(folder->File(QStringLiteral("missing/QOV.AppSettings.db"))));
    ASSERT_EQ(shown.size(), 1);
    // The prefix names the operation that failed, and the import below has its own. The same text
    // must also reach the log at level Error.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyConfiguration.ExportAppSettingsDB: "))) << shown[0].toStdString();
    EXPECT_TRUE(LogContains(QStringLiteral("MyConfiguration.ExportAppSettingsDB: "), QStringLiteral("Error")));

    // Import of something that cannot be copied (a folder).
    const QString notAFile = folder->File(QStringLiteral("folder.db"));
    ASSERT_TRUE(QDir().mkpath(notAFile));
    // The list keeps growing during a test, so it is emptied to count the next message alone.
    shown.clear();
    // Failed and not Refused: a folder cannot be copied, so there is no content to judge.
    EXPECT_EQ(MyConfiguration::ImportSettingsFile(notAFile), ImportResult::Failed);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MyConfiguration.ImportAppSettingsDB: "))) << shown[0].toStdString();
    EXPECT_EQ(Bytes(SettingsFile()), live);
    EXPECT_EQ(FilesIn(AppPaths::SystemFolder()).size(), 2);

    // Export of a settings file that is missing.
    ASSERT_TRUE(QFile::remove(SettingsFile()));
    shown.clear();
    const QString target = folder->File(QStringLiteral("none.db"));
    EXPECT_FALSE(MyConfiguration::ExportSettingsFile(target));
    EXPECT_EQ(shown.size(), 1);
    // The failed export must not leave an empty or partial target behind.
    EXPECT_FALSE(QFileInfo::exists(target));
}
