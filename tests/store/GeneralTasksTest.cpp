/*
 * Runs the project-level operations on real files and folders: creating a project, the recent
 * files list, the working folders of records, the stored colour texts and the sort sheet. Where an
 * operation shows a dialogue, the test first queues the answer in prompts and then makes the call,
 * which runs the script while the dialogue is up. Results are then checked from outside, through
 * DbReader on the stored file, through directory listings, through the log and through App's
 * ConfigDetails. Claims on record folders and the list of open project files live in the process
 * rather than on disk, so the tests that use them give them back or check that nothing stayed
 * registered.
 */
#include "StoreFixture.h"

#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "framework/CreationFile.h"
#include "store/WSortRecordIndex.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <unistd.h>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QWidget>

using ibtest::PromptScript;

namespace {

// Runs the sqlcipher shell on a file with the given key and SQL.
QString sqlcipher(const QString& path, const QString& key, const QString& sql, int* exitCode = nullptr)
{
    // The key has to be the first statement the shell sees, because sqlcipher needs it before it
    // touches a page. With ".bail on" the shell stops at the first failing statement, so a wrong
    // key can show in the exit code as well as in the text.
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {path});
    // On this early return exitCode is not written, so the caller's variable keeps the value it
    // had before the call.
    if (!p.waitForStarted(5000))
        return QStringLiteral("<no sqlcipher>");
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the key or
    // the SQL is not itself replaced. Two chained calls would not give that.
    p.write(QStringLiteral("PRAGMA key = '%1';\n.bail on\n%2\n").arg(key, sql).toUtf8());
    // Closing the channel is the end of input for the shell, which makes it finish. Without it the
    // shell would wait for more and waitForFinished would use up its 20 seconds.
    p.closeWriteChannel();
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitCode();
    // Errors are put after the normal output in one text, so a caller can search for a result and
    // for an error message in the same string.
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

}  // namespace

class GeneralTasksTest : public StoreTest {};

TEST_F(GeneralTasksTest, CreatedProjectHoldsExactlyTheSchemaAndOneRow)
{
    // The dialogue's answer is queued before the call, since CreateNewProject asks for the file
    // name while it runs.
    const QString path = folder->File(QStringLiteral("My new project.qov"));
    prompts.ExpectSaveFile(path);
    const Dictionary result = GeneralTasks::CreateNewProject();

    ASSERT_TRUE(result.Value(QStringLiteral("Status")).toBool());
    // The result carries the canonical form of the chosen path. The checks below on the recent
    // files and the open projects compare with that form, as it is what the program registers.
    EXPECT_EQ(result.Value(QStringLiteral("FilePath")).toString(), GeneralTasks::CanonicalProjectPath(path));
    const QString stored = result.Value(QStringLiteral("FilePath")).toString();

    // The schema, as the engine keeps it.
    const QStringList schema = DbReader::Column(stored, Key(),
        QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid"));
    // The engine keeps the text of the statements, so this comparison is literal: spelling, column
    // order and the order of creation (by rowid) all count, and an extra table or index would add
    // an entry and fail it.
    EXPECT_EQ(schema, QStringList({
        QStringLiteral("CREATE TABLE ProjectInfo (ProjectDescription VARCHAR PRIMARYKEY, PasswordFlag VARCHAR, Password VARCHAR, RecordIndex VARCHAR, SearchHistory VARCHAR, AdditionDate TIMESTAMP, UpdateDate TIMESTAMP)"),
        QStringLiteral("CREATE TABLE Data (IDTag VARCHAR PRIMARYKEY, Text VARCHAR, BinaryData BLOB, Attachments VARCHAR, Hyperlinks VARCHAR, AdditionDate TIMESTAMP, UpdateDate TIMESTAMP)"),
        QStringLiteral("CREATE INDEX Index1 ON Data (IDTag)")}));

    const auto rows = DbReader::Rows(stored, Key(), QStringLiteral("SELECT * FROM ProjectInfo"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap row = rows.first();
    EXPECT_EQ(row.value(QStringLiteral("PasswordFlag")).toString(), QStringLiteral("FALSE"));
    // An invalid variant here stands for a column that was never filled, which is different from
    // an empty text. A new project has no password, index or search history.
    EXPECT_FALSE(row.value(QStringLiteral("Password")).isValid());
    EXPECT_FALSE(row.value(QStringLiteral("RecordIndex")).isValid());
    EXPECT_FALSE(row.value(QStringLiteral("SearchHistory")).isValid());
    EXPECT_EQ(row.value(QStringLiteral("AdditionDate")), row.value(QStringLiteral("UpdateDate")));
    // The dates are stored as text of 19 characters, such as "2013-09-25 14:03:07". This checks
    // the shape alone; isValid() further down also refuses a month 13 that would fit the pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(row.value(QStringLiteral("AdditionDate")).toString()).hasMatch());
    const QString description = row.value(QStringLiteral("ProjectDescription")).toString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("My new project.qov | "))) << description.toStdString();
    EXPECT_TRUE(description.endsWith(QLatin1Char('.')));
    // The creation moment in the system's long date and short time.
    const QDateTime created = QDateTime::fromString(row.value(QStringLiteral("AdditionDate")).toString(),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(created.isValid());
    const QLocale system = QLocale::system();
    // The expected text is rebuilt from the stored AdditionDate and not from the clock, so a
    // minute that passes between creation and check cannot break the test. It also ties the
    // description and the date column to one and the same moment.
    EXPECT_EQ(description, QStringLiteral("My new project.qov | ") +
                               system.toString(created.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                               system.toString(created.time(), QLocale::ShortFormat) + QLatin1Char('.'));
    EXPECT_TRUE(DataRows(stored).isEmpty());

    // The list has five places divided by TABs, so one path is followed by four TABs for the empty
    // places.
    EXPECT_EQ(App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString(),
              stored + QStringLiteral("\t\t\t\t"));
    EXPECT_EQ(GeneralTasks::OpenProjectFiles(), QStringList{stored});
    EXPECT_TRUE(LogContains(QStringLiteral("New project file My new project.qov successfully created."),
                            QStringLiteral("Info")));
    // Nothing beside the file is left from building it.
    QStringList names = QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden);
    // The temporary files of a creation have names that start with a dot, so without QDir::Hidden
    // the listing would miss them and this check would pass whatever was left.
    EXPECT_EQ(names.filter(QStringLiteral("creating")), QStringList());
}

TEST_F(GeneralTasksTest, CreatedProjectOpensInTheSqlcipherShellOnlyWithTheDefaultKey)
{
    // The shell is a separate program, so its absence skips the test instead of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher shell is not installed";
    const QString path = NewProject();
    int code = 0;
    const QString good = sqlcipher(path, Key(), QStringLiteral("SELECT PasswordFlag FROM ProjectInfo;"), &code);
    EXPECT_TRUE(good.contains(QStringLiteral("FALSE"))) << good.toStdString();
    const QString bad = sqlcipher(path, QStringLiteral("not the key"), QStringLiteral("SELECT PasswordFlag FROM ProjectInfo;"), &code);
    EXPECT_FALSE(bad.contains(QStringLiteral("FALSE")));
    // Either sign of refusal is enough, the message or a non-zero exit code. The line before has
    // already made sure that no data came out.
    EXPECT_TRUE(bad.contains(QStringLiteral("not a database")) || code != 0) << bad.toStdString();
    // The same refusal is asked for through the program's own database access, which does not
    // depend on how the shell words its errors.
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("not the key")));
    // Never in the clear.
    QFile file(path);
    // An unencrypted SQLite file holds its CREATE statements as readable text, so finding the
    // table name in the raw bytes would mean the file was written without encryption.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("ProjectInfo"));
}

TEST_F(GeneralTasksTest, CancelledSaveDialogueCreatesNothing)
{
    // An empty path is what a cancelled file dialogue returns.
    prompts.ExpectSaveFile(QString());
    const Dictionary result = GeneralTasks::CreateNewProject();
    EXPECT_FALSE(result.Value(QStringLiteral("Status")).toBool());
    // The missing key is how a caller tells a cancel from a failure: a creation that fails also
    // has Status false, but it names the FilePath it was asked for.
    EXPECT_FALSE(result.HasKey(QStringLiteral("FilePath")));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

TEST_F(GeneralTasksTest, ReplacingAnExistingFileKeepsItWhenTheCreationFails)
{
    // A folder in the project file's place cannot be replaced by a file.
    const QString path = folder->File(QStringLiteral("blocked.qov"));
    // The subfolder makes the blocking folder non-empty, and finding it again afterwards shows
    // that the failed creation did not clear the place to make room.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    prompts.ExpectSaveFile(path);
    const Dictionary failed = GeneralTasks::CreateNewProject();
    EXPECT_FALSE(failed.Value(QStringLiteral("Status")).toBool());
    EXPECT_TRUE(failed.HasKey(QStringLiteral("FilePath")));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(LogContains(QStringLiteral("GeneralTasks.CreateNewProject: DB engine error... "), QStringLiteral("Error")));
    // The failed path is not left refused as already open.
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    // A path gets into the recent files only after its creation succeeded, so a failure must leave
    // the list as empty as it was.
    EXPECT_TRUE(App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString().isEmpty());
}

TEST_F(GeneralTasksTest, ReplacingAnExistingProjectGivesANewEmptyOne)
{
    const QString path = NewProject(QStringLiteral("old.qov"));
    // The index entry marks the old project. RecordIndex is unset in a new one, so its absence
    // after the replacement proves that the content is new and not the old file reopened.
    StoreIndex(path, Entry(Tag(1), QStringLiteral("old")));
    // A crash in a save of the old file left its journal behind: played
    // back into the new file, it would bring back (or break) the old one.
    const QString journal = path + QStringLiteral("-journal");
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        // The update stays uncommitted on purpose: SQLite keeps the rollback journal beside the
        // file while the transaction is open, and that is the file a crash would leave.
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET ProjectDescription = 'changing'")));
        ASSERT_TRUE(QFile::exists(journal));
        ASSERT_TRUE(QFile::copy(journal, journal + QStringLiteral(".kept")));
        // The rollback removes the live journal, so the copy has to be made before it. The copy
        // gets its real name back only after this block has closed the database, or this
        // connection could have used or deleted it.
        db->Rollback();
    }
    ASSERT_TRUE(QFile::rename(journal + QStringLiteral(".kept"), journal));
    // Who may read the file is the user's choice, and stays.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));

    prompts.ExpectSaveFile(path);
    const Dictionary result = GeneralTasks::CreateNewProject();
    ASSERT_TRUE(result.Value(QStringLiteral("Status")).toBool());
    // A journal is matched to its database by name alone, so the one of the old file must be gone
    // once the new file stands in its place.
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_FALSE(InfoValue(path, QStringLiteral("RecordIndex")).isValid());
    EXPECT_TRUE(InfoValue(path, QStringLiteral("ProjectDescription")).toString().startsWith(QStringLiteral("old.qov | ")));
    // QFile also reports the rights of the current user, in the digit 0x0700, and the mask leaves
    // that digit out. The mode set above is 0x4000 + 0x2000 + 0x0040 = 0x6040, and just those bits
    // must come back.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode);   // owner, group and others
}

TEST_F(GeneralTasksTest, AnyFileNameTheUserMayChooseIsCreatedAndNothingIsLeftBeside)
{
    // The first name has 244 characters. A temporary name made from it by adding
    // ".creating-journal" would have 261, more than the 255 that common file systems take, so a
    // creation must not build its temporary names that way. The quotes and the semicolon in the
    // second would break SQL put together from the name.
    const QStringList names = {
        QString(240, QLatin1Char('n')) + QStringLiteral(".qov"),   // near the longest name a folder takes
        QStringLiteral("it's \"quoted\"; DROP TABLE Data.qov"),
        QStringLiteral("Notizen é € 漢字.qov"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder->File(name);
        prompts.ExpectSaveFile(path);
        const Dictionary result = GeneralTasks::CreateNewProject();
        prompts.Verify();
        ASSERT_TRUE(result.Value(QStringLiteral("Status")).toBool());
        EXPECT_EQ(DbReader::Tables(path, Key()), QStringList({QStringLiteral("Data"), QStringLiteral("ProjectInfo")}));
        EXPECT_TRUE(InfoValue(path, QStringLiteral("ProjectDescription")).toString().startsWith(name + QStringLiteral(" | ")));
        // A successful creation registers the path as open and no window exists here to give it
        // back, so the test withdraws it before the next round.
        GeneralTasks::WithdrawOpenProjectFile(path);
    }
    // The projects themselves are taken out of the listing first. What is then left with ".qov" in
    // its name, for example "name.qov-journal", is something a creation forgot.
    QStringList beside = QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        beside.removeAll(name);
    EXPECT_EQ(beside.filter(QStringLiteral(".qov")), QStringList());
    EXPECT_EQ(beside.filter(QStringLiteral("creating")), QStringList());
    EXPECT_EQ(beside.filter(QStringLiteral("journal")), QStringList());
}

TEST_F(GeneralTasksTest, CreationThatTheEngineCannotDoFailsWithTheEngineError)
{
    // A path whose folder is a regular file can never be created, also for
    // a user whose rights ignore folder permissions.
    const QString plain = folder->File(QStringLiteral("plain"));
    // A regular file as parent makes the system refuse the path with "Not a directory", and this
    // holds for root as well, so at least this case and the missing folder are tried under any
    // user.
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    // The path, and the system's reason the message names.
    QList<std::pair<QString, QString>> chosen = {{plain + QStringLiteral("/p.qov"), QStringLiteral("Not a directory")}};

    // A folder without write permission, where the permissions are enforced.
    const QString locked = folder->File(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root may write whatever the permission bits say. The folder then still counts as writable,
    // the creation in it would succeed, and the case is therefore left out of the list.
    const bool enforced = !QFileInfo(locked).isWritable();
    if (enforced)
        chosen.append({locked + QStringLiteral("/p.qov"), QStringLiteral("Permission denied")});
    // A folder that is not there (removed after the dialogue closed).
    chosen.append({folder->File(QStringLiteral("gone/p.qov")), QStringLiteral("No such file or directory")});

    // The same outcome is asked of each path: Status false, the FilePath still named, error 14 in
    // the log with the system's reason in brackets, and nothing registered or created.
    for (const auto& [path, reason] : chosen) {
        SCOPED_TRACE(path.toStdString());
        prompts.ExpectSaveFile(path);
        const Dictionary result = GeneralTasks::CreateNewProject();
        prompts.Verify();
        EXPECT_FALSE(result.Value(QStringLiteral("Status")).toBool());
        EXPECT_TRUE(result.HasKey(QStringLiteral("FilePath")));
        EXPECT_TRUE(LogContains(QStringLiteral("GeneralTasks.CreateNewProject: DB engine error... 14: unable to open database file (") +
                                    reason + QLatin1Char(')'),
                                QStringLiteral("Error")));
        // No window will hold the path, so it is not left refused as open.
        EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
        EXPECT_TRUE(App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString().isEmpty());
        // No half-made file may stand under the chosen name, or the user would later find a
        // project that cannot be opened.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QDir::Hidden is needed here too, as the temporary file would be a dotted name. Where the
    // permissions are not enforced the folder was never used and is empty anyway.
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QFile back(plain);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The file that stood where a folder was expected must come through byte for byte, neither
    // replaced by a folder nor emptied.
    EXPECT_EQ(back.readAll(), QByteArray("not a folder"));
}

// A creation that was killed left its temporary file and journal beside the
// file it was to replace: the next creation in that folder removes them,
// but not those of a creation still at work, nor files that only look alike.
TEST_F(GeneralTasksTest, ACreationRemovesWhatKilledCreationsLeftInItsFolder)
{
    // A folder of its own lets the test compare the complete listing at the end, so a file wrongly
    // removed and a file wrongly left both show.
    const QString place = folder->File(QStringLiteral("place"));
    ASSERT_TRUE(QDir().mkpath(place));
    // An ASSERT inside the lambda returns from the lambda only. This works because it returns
    // nothing, and the test itself goes on after such a failure.
    auto put = [&](const QString& name) {
        QFile f(place + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("left");
    };
    const QStringList left = {QStringLiteral(".ideabook-K1lled.creating"),
                              QStringLiteral(".ideabook-K1lled.creating-journal")};
    // One name lacks the ".ideabook-" start and the other has text after ".creating" that is not
    // "-journal". A removal that looked at just one end of the name would take one of them.
    const QStringList alike = {QStringLiteral("notes.creating"), QStringLiteral(".ideabook-x.creatingX")};
    for (const QString& name : left + alike)
        put(name);
    // Another creation in the same folder, still at work.
    const CreationFile::Reservation live(place);
    // The reservation is held for as long as this object lives, which is to the end of the test,
    // so the creation below runs while another one is still at work in the folder.
    ASSERT_TRUE(live.IsHeld());
    const QString liveName = QFileInfo(live.Path()).fileName();
    // The journal of the living creation needs the same protection as its file: deleting it would
    // take away that creation's means of rolling back.
    put(liveName + QStringLiteral("-journal"));

    const QString path = place + QStringLiteral("/New.qov");
    prompts.ExpectSaveFile(path);
    ASSERT_TRUE(GeneralTasks::CreateNewProject().Value(QStringLiteral("Status")).toBool());

    QStringList expected = alike;
    expected << liveName << liveName + QStringLiteral("-journal") << QStringLiteral("New.qov");
    expected.sort();
    QStringList names = QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Both lists go through the same sort, because the order QDir::Name gives need not be that of
    // QStringList::sort.
    names.sort();
    EXPECT_EQ(names, expected);
    // The message names the files in a fixed order, the journal before the file it belongs to.
    EXPECT_TRUE(LogContains(QStringLiteral("Removed what an unfinished project creation left in '") + place +
                                QStringLiteral("': .ideabook-K1lled.creating-journal, .ideabook-K1lled.creating"),
                            QStringLiteral("Info")));
    EXPECT_EQ(DbReader::Tables(path, Key()), QStringList({QStringLiteral("Data"), QStringLiteral("ProjectInfo")}));
}

TEST_F(GeneralTasksTest, RecentFilesListKeepsFivePlacesNewestFirst)
{
    Dictionary& config = App::instance()->ConfigDetails;
    const QString key = QStringLiteral("RecentProjectFiles");
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << folder->File(QStringLiteral("p%1.qov").arg(i));

    EXPECT_TRUE(GeneralTasks::UpdateRecentFilesList(paths[0]));
    EXPECT_EQ(config.Value(key).toString(), paths[0] + QStringLiteral("\t\t\t\t"));
    // After six paths the five places hold p6 to p2, newest first, and p1 has fallen out at the
    // end.
    for (int i = 1; i < 6; ++i)
        GeneralTasks::UpdateRecentFilesList(paths[i]);
    EXPECT_EQ(config.Value(key).toString(),
              QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}).join(QLatin1Char('\t')));

    // A listed path, also in other letter case, keeps its place.
    const QString before = config.Value(key).toString();
    // The path is found in the third place without regard to letter case. It neither moves to the
    // front nor is added a second time in capitals.
    GeneralTasks::UpdateRecentFilesList(paths[2].toUpper());
    EXPECT_EQ(config.Value(key).toString(), before);

    // A path with a TAB would read back as two places: it is not listed.
    GeneralTasks::UpdateRecentFilesList(folder->File(QStringLiteral("my\tnotes.qov")));
    EXPECT_EQ(config.Value(key).toString(), before);

    // Places after the fifth are dropped at the next change and not compared.
    config.SetValue(key, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("d"), QStringLiteral("e"), paths[0]}).join(QLatin1Char('\t')));
    // If the sixth place were compared, p1 would count as listed and nothing would change. Instead
    // a to e are read, p1 goes in front, and e drops out as the sixth.
    GeneralTasks::UpdateRecentFilesList(paths[0]);
    EXPECT_EQ(config.Value(key).toString(),
              QStringList({paths[0], QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d")}).join(QLatin1Char('\t')));
}

// The list is stored at once, but quietly: opening a project writes no
// "saved" line into the log; a path already listed stores nothing.
TEST_F(GeneralTasksTest, RecentFilesListIsStoredQuietly)
{
    // The quiet save needs a settings database to write to, and this one also supplies the stored
    // values that the checks below start from.
    ASSERT_TRUE(MyIdentity::DatabaseCreate());
    Dictionary& config = App::instance()->ConfigDetails;
    // Reads the settings file itself and not ConfigDetails, since the point is what has reached
    // the disk and not what the program holds in memory.
    const auto stored = [](const QString& label) {
        return DbReader::Value(AppPaths::SettingsDatabasePath(), ShippedSettings::SettingsKey(),
                               QStringLiteral("SELECT Value FROM Configuration WHERE Label = ?"), {label})
            .toString();
    };
    const auto savedLines = [this] {
        return LogMessages().filter(QStringLiteral("Software configuration saved successfully")).size();
    };
    const QString first = folder->File(QStringLiteral("first.qov"));
    const QString second = folder->File(QStringLiteral("second.qov"));

    GeneralTasks::UpdateRecentFilesList(first);
    EXPECT_EQ(stored(QStringLiteral("RecentProjectFiles")), first + QStringLiteral("\t\t\t\t"));
    GeneralTasks::UpdateRecentFilesList(second);
    EXPECT_EQ(stored(QStringLiteral("RecentProjectFiles")), second + QLatin1Char('\t') + first + QStringLiteral("\t\t\t"));
    // Two saves have taken place by now, so a count of zero shows that they were silent. The check
    // after it excludes the other explanation, that a save failed and logged an error.
    EXPECT_EQ(savedLines(), 0);
    EXPECT_FALSE(LogContains(QStringLiteral("MyIdentity.ConfigSave")));

    // A listed path, in other letter case, saves nothing: a setting changed
    // meanwhile stays unstored.
    config.SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("17"));
    GeneralTasks::UpdateRecentFilesList(first.toUpper());
    // The font size serves as a probe: 17 is in memory, so any save of the configuration would
    // have carried it to disk. The stored 12 shows that no save ran.
    EXPECT_EQ(stored(QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    EXPECT_EQ(stored(QStringLiteral("RecentProjectFiles")), second + QLatin1Char('\t') + first + QStringLiteral("\t\t\t"));
    EXPECT_EQ(savedLines(), 0);
}

TEST_F(GeneralTasksTest, IDTagShapeAndFolderName)
{
    struct Case { QString text; bool shape; };
    // The valid shape is a date, a time, " ... " and eight digits of which the first is not 0. The
    // cases around it vary one thing at a time: a leading zero, seven or nine digits, a path in
    // place of the date, a slash. The final newline is there because a pattern ending in "$" may
    // accept one.
    const std::vector<Case> cases = {
        {QStringLiteral("2013-09-25 14:03:07 ... 12345678"), true},
        {QStringLiteral("2013-09-25 14:03:07 ... 02345678"), false},
        {QStringLiteral("2013-09-25 14:03:07 ... 1234567"), false},
        {QStringLiteral("2013-09-25 14:03:07 ... 123456789"), false},
        {QStringLiteral("../../etc ... 12345678"), false},
        {QStringLiteral("2013-09-25 14:03:07 ... 1234567/"), false},
        {QStringLiteral("x' OR '1'='1"), false},
        {QString(), false},
        {QStringLiteral("2013-09-25 14:03:07 ... 12345678\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GeneralTasks::IsIDTag(c.text), c.shape);
        // The folder path is empty exactly when the shape is wrong, so text from a damaged or
        // hostile project never becomes part of a path.
        EXPECT_EQ(GeneralTasks::RecordFolderPath(c.text).isEmpty(), !c.shape);
    }
    EXPECT_EQ(GeneralTasks::FolderNormalizeIDTag(QStringLiteral("2013-09-25 14:03:07 ... 12345678")),
              QStringLiteral("2013092514030712345678"));
    // The normalisation takes out separators but does not judge the text: "abc" comes back as it
    // is. The shape check has to come from IsIDTag or RecordFolderPath.
    EXPECT_EQ(GeneralTasks::FolderNormalizeIDTag(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(GeneralTasks::RecordFolderPath(QStringLiteral("2013-09-25 14:03:07 ... 12345678")),
              AppPaths::WorkspaceFolder() + QStringLiteral("/2013092514030712345678"));
}

TEST_F(GeneralTasksTest, CleanupRemovesOneRecordFolderAndOnlyThat)
{
    const QString tag = Tag(7);
    const QString record = GeneralTasks::RecordFolderPath(tag);
    QDir().mkpath(record + QStringLiteral("/Attachments"));
    // The dotted name is there because a removal that lists a folder without hidden entries would
    // leave it behind and then could not remove the folder.
    for (const char* name : {"a.txt", "b.txt", ".hidden"}) {
        QFile f(record + QStringLiteral("/Attachments/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A file beside Attachments shows that the record's whole folder goes and not just the part
    // the program fills.
    QFile other(record + QStringLiteral("/other"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // A link inside Attachments goes; what it points to stays.
    const QString outside = folder->File(QStringLiteral("keep.txt"));
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(outside, record + QStringLiteral("/Attachments/link")));

    // An empty tag means there is no record to clean up. That counts as success and must not be
    // read as the Workspace folder itself.
    EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(QString()));
    EXPECT_TRUE(QFileInfo::exists(record));
    EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(tag));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(GeneralTasksTest, CleanupOfAMalformedIDTagTouchesNoFile)
{
    // "../System" would otherwise name a folder outside Workspace.
    const QString system = AppPaths::SystemFolder();
    QFile marker(system + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    for (const QString& bad : {QStringLiteral(".."), QStringLiteral("../System"), QStringLiteral("/"),
                               QStringLiteral("Temporary")}) {
        // A refused tag also returns true, so the result does not tell the caller of the refusal;
        // the error line in the log does. "Temporary" is a real folder inside Workspace, which
        // shows that staying inside it is not enough either.
        EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(bad));
    }
    EXPECT_TRUE(QFileInfo::exists(system + QStringLiteral("/marker")));
    EXPECT_TRUE(QFileInfo::exists(AppPaths::TemporaryFolder()));
    EXPECT_TRUE(LogContains(QStringLiteral("GeneralTasks.CleanupRecordFolderStructure"), QStringLiteral("Error")));
}

TEST_F(GeneralTasksTest, StartupSweepKeepsTemporaryAndRemovesRecordFolders)
{
    const QString ws = AppPaths::WorkspaceFolder();
    // The sweep takes more than exact folder names: the third has 23 digits and the fourth has
    // letters around its digits, and both go. The dotted name below also starts with 22 digits,
    // but it stays.
    const QStringList records = {QStringLiteral("2013092514030712345678"), QStringLiteral("2013092514030812345678"),
                                 QStringLiteral("20130925140309123456789"), QStringLiteral("x2013092514031012345678y")};
    for (const QString& r : records)
        QDir().mkpath(ws + QLatin1Char('/') + r + QStringLiteral("/Attachments"));
    QFile dotted(ws + QStringLiteral("/2013092514030712345670.txt"));
    ASSERT_TRUE(dotted.open(QIODevice::WriteOnly));
    dotted.close();
    QFile temp(AppPaths::TemporaryFolder() + QStringLiteral("/File1"));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.close();
    // A plain file with a record's name goes as well; a record name that is
    // a link goes as the link, and what it points to stays.
    QFile plain(ws + QStringLiteral("/2013092514031112345678"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString elsewhere = folder->File(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/Attachments")));
    QFile kept(elsewhere + QStringLiteral("/Attachments/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Following this link while deleting would empty a folder outside the workspace, which is why
    // the file behind it is checked at the end.
    ASSERT_TRUE(QFile::link(elsewhere, ws + QStringLiteral("/2013092514031212345678")));

    EXPECT_TRUE(GeneralTasks::CleanupRecordsFolderStructure());
    // QDir::System makes the listing include links whose target is gone, so a leftover link would
    // show even if its target had been deleted.
    QStringList left = QDir(ws).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("2013092514030712345670.txt"), QStringLiteral("Temporary")}));
    EXPECT_TRUE(QFileInfo::exists(AppPaths::TemporaryFolder() + QStringLiteral("/File1")));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Attachments/keep.txt")));
}

// Windows that hold record folders in a test; whatever they still hold
// goes when the test ends, so no claim outlives it.
struct FolderOwners {
    // A window is known to the claims by its address alone, so the values are never read. Four
    // members give four distinct addresses that stay valid until the destructor has run.
    int a = 0, b = 0, c = 0, d = 0;
    // Being a destructor, this also runs when an ASSERT leaves the test early. Otherwise the
    // claims, which outlast a single test in the process, would push a later test from the plain
    // folder to "_2".
    ~FolderOwners()
    {
        for (const void* owner : {static_cast<const void*>(&a), static_cast<const void*>(&b),
                                  static_cast<const void*>(&c), static_cast<const void*>(&d)})
            GeneralTasks::ReleaseRecordFolders(owner);
    }
};

// Puts an empty file where a window would keep its copy of an attachment, making the folders on
// the way. It returns nothing because ASSERT needs that, and a failure in it ends this helper and
// not the test that called it.
void makeWorkingCopy(const QString& recordFolder, const QString& name)
{
    ASSERT_TRUE(QDir().mkpath(recordFolder + QStringLiteral("/Attachments")));
    QFile f(recordFolder + QStringLiteral("/Attachments/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST_F(GeneralTasksTest, EachWindowHoldsItsOwnRecordFolder)
{
    FolderOwners w;
    const QString tag = Tag(7);
    const QString plain = AppPaths::WorkspaceFolder() + QStringLiteral("/2013092514030712345678");
    ASSERT_EQ(GeneralTasks::RecordFolderPath(tag), plain);

    // The first window gets the plain folder, and keeps it on a second claim.
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.a, tag), plain);
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.a, tag), plain);
    EXPECT_EQ(GeneralTasks::RecordAttachmentsFolderPath(tag, &w.a), plain + QStringLiteral("/Attachments"));
    // The others, while it holds that, one folder each.
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.b, tag), plain + QStringLiteral("_2"));
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.c, tag), plain + QStringLiteral("_3"));
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.b, tag), plain + QStringLiteral("_2"));
    EXPECT_EQ(GeneralTasks::RecordAttachmentsFolderPath(tag, &w.b), plain + QStringLiteral("_2/Attachments"));
    // A window without a claim is not shown another window's folder.
    EXPECT_EQ(GeneralTasks::RecordFolderPath(tag, &w.d), QString());
    // Another record's folder is its own matter.
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.b, Tag(8)),
              AppPaths::WorkspaceFolder() + QStringLiteral("/2013092514030812345678"));

    makeWorkingCopy(plain, QStringLiteral("a.txt"));
    makeWorkingCopy(plain + QStringLiteral("_2"), QStringLiteral("b.txt"));

    // Cleanups by anyone but the holder leave a held folder alone.
    EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(tag));
    EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(tag, &w.d));
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral("/Attachments/a.txt")));

    // The holder's cleanup removes its folder only and frees it.
    EXPECT_TRUE(GeneralTasks::CleanupRecordFolderStructure(tag, &w.a));
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral("_2/Attachments/b.txt")));
    // With its claim gone, w.a is still given the plain path, as nobody holds that folder now.
    // Once w.d has claimed it, the same question from w.a gives an empty path.
    EXPECT_EQ(GeneralTasks::RecordFolderPath(tag, &w.a), plain);
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.d, tag), plain);
    EXPECT_EQ(GeneralTasks::RecordFolderPath(tag, &w.a), QString());

    // A window that goes gives up everything it holds, folders and claims.
    GeneralTasks::ReleaseRecordFolders(&w.b);
    EXPECT_FALSE(QFileInfo::exists(plain + QStringLiteral("_2")));
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.a, tag), plain + QStringLiteral("_2"));
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.b, Tag(8)),
              AppPaths::WorkspaceFolder() + QStringLiteral("/2013092514030812345678"));
}

TEST_F(GeneralTasksTest, NoRecordFolderForAMalformedIDTagOrNoWindow)
{
    FolderOwners w;
    // The last text is the name of a second folder and not a tag, so a folder name cannot be
    // passed back in to get a claim.
    for (const QString& bad : {QString(), QStringLiteral(".."), QStringLiteral("../System"),
                               QStringLiteral("2013-09-25 14:03:07 ... 02345678"),
                               QStringLiteral("2013092514030712345678_2")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.a, bad), QString());
        EXPECT_EQ(GeneralTasks::RecordFolderPath(bad, &w.a), QString());
        EXPECT_EQ(GeneralTasks::RecordAttachmentsFolderPath(bad, &w.a), QString());
    }
    // A claim needs an owner, since without one nothing could ever release it.
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(nullptr, Tag(7)), QString());
    // None of that was a claim: the first real one gets the plain folder.
    EXPECT_EQ(GeneralTasks::ClaimRecordFolder(&w.b, Tag(7)), GeneralTasks::RecordFolderPath(Tag(7)));
    // A claim only reserves a name. Even after the successful one above there is no folder on
    // disk; whoever writes the first file has to make it.
    QStringList left = QDir(AppPaths::WorkspaceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({QStringLiteral("Temporary")}));
}

TEST_F(GeneralTasksTest, StartupSweepRemovesFreedSecondFoldersButNoHeldOne)
{
    FolderOwners w;
    const QString tag = Tag(7);
    const QString held = GeneralTasks::ClaimRecordFolder(&w.a, tag);
    const QString second = GeneralTasks::ClaimRecordFolder(&w.b, tag);
    makeWorkingCopy(held, QStringLiteral("a.txt"));
    makeWorkingCopy(second, QStringLiteral("b.txt"));
    // Nobody has claimed this third folder, so it stands for what an earlier run left behind and
    // is the one the first sweep must remove.
    makeWorkingCopy(GeneralTasks::RecordFolderPath(tag) + QStringLiteral("_3"), QStringLiteral("c.txt"));

    EXPECT_TRUE(GeneralTasks::CleanupRecordsFolderStructure());
    QStringList left = QDir(AppPaths::WorkspaceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("2013092514030712345678"), QStringLiteral("2013092514030712345678_2"),
                                 QStringLiteral("Temporary")}));

    // Once no window holds them, what is left of them (here written again
    // after the windows went, as a crashed run leaves it) goes too.
    GeneralTasks::ReleaseRecordFolders(&w.a);
    GeneralTasks::ReleaseRecordFolders(&w.b);
    makeWorkingCopy(held, QStringLiteral("a.txt"));
    makeWorkingCopy(second, QStringLiteral("b.txt"));
    EXPECT_TRUE(GeneralTasks::CleanupRecordsFolderStructure());
    EXPECT_EQ(QDir(AppPaths::WorkspaceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Temporary")}));
}

TEST_F(GeneralTasksTest, ColourTexts)
{
    struct Case { QString text; QColor colour; };
    // Parts outside 0 to 255 are brought to the nearest end, so 300 becomes 255 and -5 becomes 0,
    // and a part that is no number counts as 0. Text without dividers gives black.
    const std::vector<Case> cases = {
        {QStringLiteral("0|0|0"), QColor(0, 0, 0)},
        {QStringLiteral("255|0|0"), QColor(255, 0, 0)},
        {QStringLiteral("22|62|255"), QColor(22, 62, 255)},
        {QStringLiteral("1|2|3|4"), QColor(1, 3, 4)},   // with more "|", the last two divide
        {QStringLiteral("garbage"), QColor(0, 0, 0)},
        {QStringLiteral("300|-5|x"), QColor(255, 0, 0)},
        {QString(), QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QColor got = GeneralTasks::GetColourFromConfigDetails(c.text);
        // An invalid QColor does not equal QColor(0, 0, 0), so for garbage and for empty text this
        // asks for a real black and not just for a colour that was never set.
        EXPECT_EQ(got, c.colour);
        EXPECT_EQ(got.alpha(), 255);
    }
    // Every colour the settings window writes comes back.
    for (int r : {0, 17, 128, 255})
        for (int g : {0, 99, 255})
            for (int b : {0, 1, 254}) {
                const QString text = QStringLiteral("%1|%2|%3").arg(r).arg(g).arg(b);
                EXPECT_EQ(GeneralTasks::GetColourFromConfigDetails(text), QColor(r, g, b));
            }
}

TEST_F(GeneralTasksTest, SortSheetAnswers)
{
    WProjectView* view = Bind(NewProject());

    // The sheet is modal and ShowMe returns only after it has closed, so the press is scripted
    // beforehand. Pressing the button without touching the list gives the scheme of the first row.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Press(QStringLiteral("BBAction1")));
    Dictionary d = WSortRecordIndex::ShowMe(view);
    EXPECT_TRUE(d.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_EQ(d.Value(QStringLiteral("SortScheme")).toString(), QStringLiteral("ABCAscending"));

    prompts.ExpectDialog(QStringLiteral("Sorting the index of records..."), PromptScript::Press(QStringLiteral("Cancel")));
    d = WSortRecordIndex::ShowMe(view);
    // A cancel returns the flag and nothing else, so a caller has to look at SuccessFlag before it
    // asks for SortScheme.
    EXPECT_EQ(d.Keys(), QStringList{QStringLiteral("SuccessFlag")});
    EXPECT_FALSE(d.Value(QStringLiteral("SuccessFlag")).toBool());

    const char* schemes[] = {"ABCAscending", "ABCDescending", "AdditionDateAscending", "AdditionDateDescending"};
    // The position in the list decides the scheme, so this order of names is tied to the order of
    // the rows. A row added or moved in the sheet has to be followed here.
    for (int row = 0; row < 4; ++row) {
        prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([row](QDialog* dialog) {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
            ASSERT_TRUE(combo);
            // The round before chose another row from the second round on, so this also shows that
            // an earlier choice is not carried into the next showing.
            EXPECT_EQ(combo->currentIndex(), 0);   // each showing starts at row 0
            EXPECT_EQ(combo->count(), 4);
            combo->setCurrentIndex(row);
            PromptScript::PressButton(dialog, QStringLiteral("BBAction1"));
        }));
        d = WSortRecordIndex::ShowMe(view);
        EXPECT_EQ(d.Value(QStringLiteral("SortScheme")).toString(), QLatin1String(schemes[row]));
    }

    // Closed without a button: a cancel.
    prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Close());
    d = WSortRecordIndex::ShowMe(view);
    EXPECT_TRUE(d.HasKey(QStringLiteral("SuccessFlag")));
    EXPECT_FALSE(d.Value(QStringLiteral("SuccessFlag")).toBool());
    EXPECT_FALSE(d.HasKey(QStringLiteral("SortScheme")));
}
