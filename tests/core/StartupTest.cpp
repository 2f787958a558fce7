/*
 * Runs the application's whole life cycle against a folder of its own: first and later starts,
 * configuration, menu actions, document requests, quitting, unhandled exceptions and the search
 * for updates. Start and Stop bracket one run, and several tests alter files or settings between
 * two runs to see what the next start makes of them. User interface steps go through replaceable
 * hooks, so the tests observe lists and counters in place of windows. The log serves as the main
 * witness, which makes its exact lines and their order part of what is checked.
 */
#include "support/WaitFor.h"
#include "CoreTest.h"

#include "core/FileTypes.h"
#include "core/MyIdentity.h"
#include "framework/CreationFile.h"
#include "framework/Database.h"
#include "core/RuntimeException.h"
#include "core/IdeabookApplication.h"
#include "support/DbReader.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {
// The order is that of the log. The test of the start-up order compares only the first four lines,
// so a line put in among them changes what that test expects as well.
const QStringList kFirstStartInfo = {
    QStringLiteral("Info | Starting application. Hello :-)"),
    QStringLiteral("Info | Database AppSettings.db does not exist; creating a new one."),
    QStringLiteral("Info | AppSettings.db successfully created."),
    QStringLiteral("Info | The folder ./Workspace/ does not exist; creating a new one."),
    QStringLiteral("Info | The folder ./Workspace/Temporary/ does not exist; creating a new one."),
    QStringLiteral("Info | Software configuration loaded successfully."),
};
}  // namespace

class StartupTest : public CoreTest {};

TEST_F(StartupTest, FirstStartWritesTheRotationLinesThenTheSixInfoLines)
{
    Start();
    QStringList expected;
    // The rotation line comes before the greeting, so the newest log holds seven lines after a
    // first start: this one and the six of the list.
    expected << QStringLiteral("Info | MyLog.Rotate: Just created this log file (and ./System folder).");
    expected << kFirstStartInfo;
    EXPECT_EQ(Entries(), expected);
    for (int generation = 1; generation <= 3; ++generation) {
        EXPECT_EQ(Entries(generation),
                  QStringList{QStringLiteral("Info | MyLog.Rotate: Just created this log file.")})
            << "generation " << generation;
    }
    EXPECT_EQ(defaultViews, 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StartupTest, FoldersAreOwnerOnly)
{
    Start();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& made :
         {AppPaths::SystemFolder(), AppPaths::WorkspaceFolder(), AppPaths::TemporaryFolder()}) {
        ASSERT_TRUE(QFileInfo(made).isDir()) << made.toStdString();
        // Qt reports the rights of the current user in separate User bits next to the Owner bits.
        // They are masked out, since otherwise the exact comparison with ownerOnly would fail for
        // a folder with the right mode.
        const QFile::Permissions p = QFileInfo(made).permissions() &
                                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        EXPECT_EQ(p, ownerOnly) << made.toStdString();
    }
}

// Left open to others by an earlier run, a copy or an unpacked archive, the
// folders and files of the application are narrowed to their owner at start.
TEST_F(StartupTest, ExistingFoldersAndFilesOpenToOthersAreNarrowedToTheOwner)
{
    // This first run only creates the folders and files. It is stopped before their rights are
    // widened, so that the narrowing can be credited to the next start.
    Start();
    Stop();
    // In octal this is 0755: everything for the owner, reading and executing for group and others.
    // The files get it too, execute bits included.
    const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QStringList folders = {AppPaths::SystemFolder(), AppPaths::WorkspaceFolder(), AppPaths::TemporaryFolder()};
    const QStringList files = {AppPaths::SettingsDatabasePath(), AppPaths::LogFilePath(0), AppPaths::LogFilePath(1)};
    for (const QString& item : folders + files)
        ASSERT_TRUE(QFile::setPermissions(item, wide)) << item.toStdString();
    Start();
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    for (const QString& item : folders + files) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_FALSE(QFile::permissions(item) & others);
        EXPECT_TRUE(QFile::permissions(item) & QFile::ReadOwner);
    }
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(AppPaths::LogFilePath(0)).constData(), &st), 0);
    // st_mode also carries the file type, which the mask 0777 removes: a plain file with mode
    // 0100600 gives 0600. Equality also shows that the owner's execute bit, set by the 0755 above,
    // is gone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A new log file holds what the user worked on from its first line.
TEST_F(StartupTest, NewLogFilesAreTheOwnersOnly)
{
    Start();
    // Generation 0 is the current log and 1 to 3 are the older ones. A first start creates all
    // four, so a single run is enough here.
    for (int generation = 0; generation <= 3; ++generation) {
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(AppPaths::LogFilePath(generation)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "generation " << generation;
    }
}

TEST_F(StartupTest, ConfigurationAfterFirstStartHoldsFourteenTextKeys)
{
    Start();
    const Dictionary& c = app->ConfigDetails;
    // The same figure stands in the expected log line "saved successfully (14 records)" in the
    // tests below, so a new configuration key changes both places.
    EXPECT_EQ(c.Count(), 14);
    EXPECT_EQ(c.Value(QStringLiteral("ID")).toString(), QStringLiteral("PELLOR Mindloft"));
    EXPECT_EQ(c.Value(QStringLiteral("UpdateAutoSearch")).toString(), QStringLiteral("False"));
    // The factory configuration holds a real bool under this key, as the test of the start-up
    // order shows. Once the stored configuration is loaded the value is text, so code that reads
    // it has to compare with "False" or "True".
    EXPECT_EQ(c.Value(QStringLiteral("UpdateAutoSearch")).typeId(), QMetaType::QString);
    EXPECT_EQ(c.Value(QStringLiteral("DefaultFontSize")).toString(), QStringLiteral("12"));
    EXPECT_EQ(c.Value(QStringLiteral("DefaultRecordSeparatorLine")).toString(),
              QString(70, QLatin1Char('-')));
    EXPECT_EQ(app->OpenProjectFiles(), QStringList());
    EXPECT_FALSE(app->DataExchange.Lookup(QStringLiteral("ForcedQuit"), false).toBool());
}

TEST_F(StartupTest, SecondStartLogsNoCreationLines)
{
    Start();
    Stop();
    Start();
    EXPECT_EQ(EntriesOfLastRun(),
              (QStringList{QStringLiteral("Info | Starting application. Hello :-)"),
                           QStringLiteral("Info | Software configuration loaded successfully.")}));
}

TEST_F(StartupTest, MovedApplicationFolderStoresTheNewLocation)
{
    const QString first = folder->File(QStringLiteral("first"));
    const QString moved = folder->File(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(first));
    // The folder has to be set before Start, because the start creates its database and logs
    // there.
    AppPaths::SetApplicationFolder(first);
    Start();
    const QString oldLocation = app->ConfigDetails.Value(QStringLiteral("CurrentSoftwareLocation")).toString();
    Stop();
    // The run is stopped before the rename, so the application is not at work in the folder while
    // it moves.
    ASSERT_TRUE(QDir().rename(first, moved));
    AppPaths::SetApplicationFolder(moved);
    Start();
    EXPECT_EQ(EntriesOfLastRun(),
              (QStringList{QStringLiteral("Info | Starting application. Hello :-)"),
                           QStringLiteral("Info | Software configuration loaded successfully."),
                           QStringLiteral("Info | Software configuration saved successfully (14 records)."),
                           QStringLiteral("Info | The location of the software has changed.")}));
    const QString here = AppPaths::ExecutablePath();
    // Guards the test itself: if both places gave the same path, the comparisons after it would
    // hold without anything having been updated.
    EXPECT_NE(here, oldLocation);
    EXPECT_EQ(app->ConfigDetails.Value(QStringLiteral("CurrentSoftwareLocation")).toString(), here);
    // The value is read from the database and not from ConfigDetails, which shows that the new
    // location was saved and not only changed in memory.
    EXPECT_EQ(DbReader::Value(AppPaths::SettingsDatabasePath(), ShippedSettings::SettingsKey(),
                              QStringLiteral("SELECT Value FROM Configuration WHERE Label = ?"),
                              {QStringLiteral("CurrentSoftwareLocation")})
                  .toString(),
              here);
    Stop();
    Start();
    // Only the greeting and the loading line: the location saved by the run before now matches, so
    // nothing is saved again.
    EXPECT_EQ(EntriesOfLastRun().size(), 2);
}

// The stored location names the same place in any letter case.
TEST_F(StartupTest, LocationCheckIgnoresLetterCase)
{
    const QString label = QStringLiteral("CurrentSoftwareLocation");
    const auto storedLocation = [&label] {
        return DbReader::Value(AppPaths::SettingsDatabasePath(), ShippedSettings::SettingsKey(),
                               QStringLiteral("SELECT Value FROM Configuration WHERE Label = ?"), {label})
            .toString();
    };
    Start();
    Stop();
    const QString here = AppPaths::ExecutablePath();
    // Preconditions of the cases below. A path without a small letter would make the case in
    // capitals the same as the first one, and a path without letters would make every spelling
    // equal.
    ASSERT_NE(here.toUpper(), here);
    ASSERT_NE(here.toLower(), here.toUpper());
    struct Case {
        const char* name;
        QString stored;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"the same text", here, false},
        {"in capitals", here.toUpper(), false},
        {"in small letters", here.toLower(), false},
        {"another place", here + QStringLiteral("-old"), true},
    };
    const QStringList quiet = {QStringLiteral("Info | Starting application. Hello :-)"),
                               QStringLiteral("Info | Software configuration loaded successfully.")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes this connection before Start opens the same database.
            auto db = DbReader::Open(AppPaths::SettingsDatabasePath(), ShippedSettings::SettingsKey());
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE Configuration SET Value = ? WHERE Label = ?"),
                                       {c.stored, label}));
            // Without the commit the start would still read the old location, and the case would
            // test nothing.
            db->Commit();
        }
        Start();
        if (c.changed) {
            EXPECT_EQ(EntriesOfLastRun(),
                      QStringList(quiet) << QStringLiteral("Info | Software configuration saved successfully (14 records).")
                                         << QStringLiteral("Info | The location of the software has changed."));
            EXPECT_EQ(app->ConfigDetails.Value(label).toString(), here);
            EXPECT_EQ(storedLocation(), here);
        } else {
            EXPECT_EQ(EntriesOfLastRun(), quiet);
            // A location that differs only in letter case is left as it was stored. It is neither
            // rewritten to the current spelling nor saved, so memory and database both keep
            // c.stored.
            EXPECT_EQ(app->ConfigDetails.Value(label).toString(), c.stored);
            EXPECT_EQ(storedLocation(), c.stored);
        }
        // Each case needs a stopped application, since the next round edits the settings database
        // before it starts again.
        Stop();
    }
}

TEST_F(StartupTest, StartEmptiesTemporaryButKeepsAFolderThatHoldsFiles)
{
    Start();
    Stop();
    const QString tmp = AppPaths::TemporaryFolder();
    for (const char* name : {"a.qov.1.backup1", "a.qov.1.backup2", "a.qov.1.backup3"}) {
        QFile f(tmp + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Two folders for the two outcomes: "empty" is removed with the backups, while "full" stays
    // because it holds a file.
    ASSERT_TRUE(QDir(tmp).mkdir(QStringLiteral("empty")));
    ASSERT_TRUE(QDir(tmp).mkpath(QStringLiteral("full")));
    {
        QFile f(tmp + QStringLiteral("/full/keep.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const qsizetype linesBefore = Entries().size();
    Start();
    // Hidden entries are listed too, so a dot file left behind by the sweep would show up here.
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("full")});
    EXPECT_TRUE(QFileInfo::exists(tmp + QStringLiteral("/full/keep.txt")));
    // The two new lines are the greeting and the loading of the configuration.
    EXPECT_EQ(Entries().size(), linesBefore + 2);   // nothing logged about the sweep
}

// The start-up removes what killed project creations left in the folders it
// knows creations happen in: those of the recent projects, the dialogues'
// home folder and the Desktop. A creation of another running instance keeps
// its file, as do the user's files that only look alike and leftovers in
// folders the program does not know.
TEST_F(StartupTest, StartRemovesLeftoversOfKilledCreationsInTheKnownFolders)
{
    const QString recent = folder->File(QStringLiteral("recent"));
    const QString home = folder->File(QStringLiteral("home"));
    const QString elsewhere = folder->File(QStringLiteral("elsewhere"));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    for (const QString& place : {recent, home, elsewhere, desktop})
        ASSERT_TRUE(QDir().mkpath(place)) << place.toStdString();
    Start();
    app->ConfigDetails.SetValue(QStringLiteral("RecentProjectFiles"),
                                recent + QStringLiteral("/Kept.qov\t\t\t\t"));
    app->ConfigDetails.SetValue(QStringLiteral("DefaultHomeDirectory"), home);
    // The places are read by the next start, so they must be in the database before this run ends.
    // Setting them in ConfigDetails alone changes only memory.
    ASSERT_TRUE(MyIdentity::ConfigSave(true));
    Stop();

    auto put = [](const QString& place, const QString& name) {
        QFile f(place + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("left");
    };
    const QString main = QStringLiteral(".ideabook-K1lled.creating");
    const QString journal = QStringLiteral(".ideabook-K1lled.creating-journal");
    for (const QString& place : {recent, home, elsewhere, desktop}) {
        put(place, main);
        put(place, journal);
        // Ends like a leftover but lacks the ".ideabook-" beginning, so it stands for a user's
        // file and has to survive in all four folders.
        put(place, QStringLiteral("notes.creating"));
    }
    // The reservation stays held until the test ends and so covers the whole of the next start.
    // That is what sets its file apart from the leftovers with the same pattern of name.
    const CreationFile::Reservation live(desktop);
    ASSERT_TRUE(live.IsHeld());
    const QString liveName = QFileInfo(live.Path()).fileName();

    Start();
    auto names = [](const QString& place) {
        QStringList all = QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // entryList has its own sort order, which need not match that of QStringList::sort.
        // Sorting both sides the same way leaves only the names to compare.
        all.sort();
        return all;
    };
    EXPECT_EQ(names(recent), QStringList{QStringLiteral("notes.creating")});
    EXPECT_EQ(names(home), QStringList{QStringLiteral("notes.creating")});
    QStringList onDesktop = {QStringLiteral("notes.creating"), liveName};
    onDesktop.sort();
    EXPECT_EQ(names(desktop), onDesktop);
    // Nothing in the settings points to "elsewhere", so even the two genuine leftovers stay there.
    QStringList untouched = {main, journal, QStringLiteral("notes.creating")};
    untouched.sort();
    EXPECT_EQ(names(elsewhere), untouched);
    for (const QString& place : {recent, home, desktop}) {
        // The message names the journal before the main file, and the text is compared whole, so
        // the order counts.
        EXPECT_TRUE(EntriesOfLastRun().contains(
            QStringLiteral("Info | Removed what an unfinished project creation left in '") + place +
            QStringLiteral("': .ideabook-K1lled.creating-journal, .ideabook-K1lled.creating")))
            << place.toStdString();
    }
}

TEST_F(StartupTest, TheNineMenuHandlersAreBoundByNameInOrder)
{
    Start();
    EXPECT_EQ(CoreSeams::BoundMenuItemNames(),
              (QStringList{QStringLiteral("MIAssistanceUpdates"), QStringLiteral("MIAssistanceAbout"),
                           QStringLiteral("MIAssistanceWebHelp"), QStringLiteral("MIAdminLogs"),
                           QStringLiteral("MIAdminGeneralSettings"), QStringLiteral("MIAppQuit"),
                           QStringLiteral("MIFileLoadProject"), QStringLiteral("MIFileNewProject"),
                           QStringLiteral("MIFileOpenRecent")}));
    int settings = 0;
    // The hook is replaced after Start has bound the handlers and still takes effect, so the
    // handler must look it up when called and not keep a copy from the start.
    CoreSeams::hooks().ShowSettings = [&] { ++settings; };
    EXPECT_TRUE(CoreSeams::BoundMenuHandler(QStringLiteral("MIAdminGeneralSettings"))());
    EXPECT_EQ(settings, 1);
}

TEST_F(StartupTest, QuitHandlerReturnsFalseOnlyWhenConfirmed)
{
    Start();
    struct Case {
        QString answer;
        bool handled;
    };
    // Only "1" confirms. An empty answer and "0" both count as a refusal, and the handler then
    // returns true, meaning that the action is dealt with and the program stays.
    for (const Case& c : {Case{QString(), true}, Case{QStringLiteral("0"), true},
                          Case{QStringLiteral("1"), false}}) {
        QStringList asked;
        CoreSeams::hooks().AskQuitConfirmation = [&](const QString& a, const QString& b,
                                                     const QString& d) {
            asked << a << b << d;
            return c.answer;
        };
        EXPECT_EQ(app->_MIAppQuit_Action(), c.handled) << c.answer.toStdString();
        // Qt treats a null and an empty QString as equal, so this asks only that the three texts
        // are empty.
        EXPECT_EQ(asked, (QStringList{QString(), QString(), QString()}));
    }
}

TEST_F(StartupTest, WebHelpOpensTheSupportCentreOfTheVendorSite)
{
    Start();
    prompts.ExpectOpenUrl(QStringLiteral("/Assistance/SoftwareCenter/"));
    EXPECT_TRUE(app->_MIAssistanceWebHelp_Action());
    ASSERT_EQ(prompts.OpenedUrls().size(), 1);
    EXPECT_EQ(prompts.OpenedUrls().first().toString(),
              QStringLiteral("https://www.ideabook-notes.example/Assistance/SoftwareCenter/"));
}

TEST_F(StartupTest, TheVendorSiteIsABareOriginOrNothing)
{
    struct Case {
        QString setting;
        QString page;   // the help centre's address; empty: nothing is opened
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080/Assistance/SoftwareCenter/")},
        {QStringLiteral("https://Vendor.example"), QStringLiteral("https://vendor.example/Assistance/SoftwareCenter/")},
        {QStringLiteral("https://vendor.example/"), QString()},          // a trailing slash
        {QStringLiteral("https://vendor.example/pages"), QString()},     // a path of its own
        {QStringLiteral("https://vendor.example?x=1"), QString()},
        {QStringLiteral("https://user@vendor.example"), QString()},
        {QStringLiteral("ftp://vendor.example"), QString()},
        {QStringLiteral("file:///etc"), QString()},
        {QStringLiteral("www.vendor.example"), QString()},               // the old host-only form
        {QString(), QString()},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        ShippedSettings::SetVendorSite(c.setting);
        if (!c.page.isEmpty())
            prompts.ExpectOpenUrl(c.page);
        // The list of opened addresses grows over all cases, so each one is judged by the
        // difference: no new entry for a rejected setting, exactly one for an accepted setting.
        const qsizetype before = prompts.OpenedUrls().size();
        // The handler returns true for a rejected setting as well, so the return value does not
        // tell whether a page was opened.
        EXPECT_TRUE(app->_MIAssistanceWebHelp_Action());
        if (c.page.isEmpty()) {
            EXPECT_EQ(prompts.OpenedUrls().size(), before);
        } else {
            ASSERT_EQ(prompts.OpenedUrls().size(), before + 1);
            EXPECT_EQ(prompts.OpenedUrls().last().toString(), c.page);
        }
    }
}

TEST_F(StartupTest, NewProjectOpensAWindowOnlyWhenCreated)
{
    Start();
    Dictionary result;
    // result is captured by reference. The first call therefore returns an empty dictionary, where
    // a missing Status counts as not created, and the second returns the values set in between.
    CoreSeams::hooks().CreateNewProject = [&] { return result; };
    EXPECT_TRUE(app->_MIFileNewProject_Action());
    EXPECT_TRUE(opened.isEmpty());
    result.SetValue(QStringLiteral("Status"), true);
    result.SetValue(QStringLiteral("FilePath"), QStringLiteral("/x/new.qov"));
    EXPECT_TRUE(app->_MIFileNewProject_Action());
    EXPECT_EQ(opened, QStringList{QStringLiteral("/x/new.qov")});
}

// --- document-open requests ---------------------------------------------------

TEST_F(StartupTest, CommandLinePathsArriveAfterOpenAsDocumentRequests)
{
    const QString project = folder->File(QStringLiteral("Notes.qov"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList order;
    CoreSeams::hooks().OpenProjectWindow = [&](const QString& path, bool* recorded) {
        // Through recorded the window tells the application whether the path counts as open. Left
        // false, the path is taken off the list again, as the test of the refused window shows.
        order << QStringLiteral("open ") + path;
        *recorded = true;
        return true;
    };
    Start({project});
    EXPECT_TRUE(order.isEmpty());   // not before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(order, QStringList{QStringLiteral("open ") + project});
    EXPECT_EQ(app->OpenProjectFiles(), QStringList{project});
}

TEST_F(StartupTest, SameProjectTwiceShowsTheNoteInAnyLetterCase)
{
    Start();
    const QString project = folder->File(QStringLiteral("Notes.qov"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    app->Event_OpenDocument(project);
    // The list is replaced by the same path in capitals, so the second request can be recognised
    // as a repeat only by a comparison that ignores letter case.
    app->DataExchange.SetValue(QStringLiteral("OpenProjectFiles"), QStringList{project.toUpper()});
    app->Event_OpenDocument(project);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(notes, QStringList{QStringLiteral(
                         "Project already in use !|This project has been already opened in a "
                         "different window. Please use this window to access it.|Okay")});
    // The list still has its one entry in the old spelling: the repeated request neither added a
    // second one nor replaced it.
    EXPECT_EQ(app->OpenProjectFiles(), QStringList{project.toUpper()});
}

TEST_F(StartupTest, MissingDocumentIsIgnored)
{
    Start();
    app->Event_OpenDocument(folder->File(QStringLiteral("gone.qov")));
    // An empty path takes the same silent way out as a missing file: no window, no note and no
    // entry in the list.
    app->Event_OpenDocument(QString());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(app->OpenProjectFiles().isEmpty());
}

// Only a plain file is handed on: the engine would wait forever for data on
// a named pipe named on the command line.
TEST_F(StartupTest, ANamedPipeOrAFolderIsNoDocument)
{
    Start();
    const QString pipe = folder->File(QStringLiteral("pipe.qov"));
    // The pipe has to exist for certain. If mkfifo failed, the path would be ignored as a missing
    // file, and the check for no opened window would pass for the wrong reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString dir = folder->File(QStringLiteral("folder.qov"));
    ASSERT_TRUE(QDir().mkpath(dir));
    app->Event_OpenDocument(pipe);
    app->Event_OpenDocument(dir);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(app->OpenProjectFiles().isEmpty());
    // The user is told why nothing opens.
    for (const char* name : {"pipe.qov", "folder.qov"}) {
        // The message carries the bare file name without its folder, and the same text is expected
        // both in the log as an error and among the messages shown to the user.
        const QString message = QStringLiteral("App.Event_OpenDocument: ") + QLatin1String(name) +
                                QStringLiteral(" is no project file: it is a folder, a named pipe or a device.");
        EXPECT_TRUE(LogContains(message, QStringLiteral("Error"))) << name;
        EXPECT_TRUE(shown.contains(message)) << name;
    }
}

TEST_F(StartupTest, RefusedProjectWindowWithdrawsItsPath)
{
    Start();
    const QString project = folder->File(QStringLiteral("Locked.qov"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    recordPath = false;   // the password prompt was refused
    app->Event_OpenDocument(project);
    EXPECT_TRUE(app->OpenProjectFiles().isEmpty());
    app->Event_OpenDocument(project);   // may be tried again
    // Both attempts reached the window. Had the first path stayed in the list, the second request
    // would have ended in the "already in use" note.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(notes.isEmpty());
}

// --- quitting -------------------------------------------------------------------

namespace {
// Stands for a window with unsaved work: it records that it was asked to close and then agrees or
// refuses. It does not own the list, so the list must outlive the window, which the tests ensure
// by declaring it first.
class CloseCheckWindow : public QWidget {
public:
    CloseCheckWindow(QStringList* events, bool refuse) : m_events(events), m_refuse(refuse) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        m_events->append(QStringLiteral("close check"));
        if (m_refuse)
            e->ignore();
        else
            e->accept();
    }

private:
    QStringList* m_events;
    bool m_refuse;
};
}  // namespace

TEST_F(StartupTest, ConfirmedQuitClosesEveryWindowThenSaysGoodbyeLast)
{
    Start();
    QStringList events;
    CloseCheckWindow a(&events, false), b(&events, false);
    a.show();
    b.show();
    EXPECT_TRUE(app->Quit());
    // Both windows are asked, one after the other. The entries are alike, so the order between the
    // two windows is not checked.
    EXPECT_EQ(events, (QStringList{QStringLiteral("close check"), QStringLiteral("close check")}));
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    // The farewell is the last line of the log, so closing the windows must not write anything
    // after it.
    EXPECT_EQ(Entries().last(), QStringLiteral("Info | Goodbye."));
}

TEST_F(StartupTest, QuitThatAWindowRefusesWritesNoGoodbye)
{
    Start();
    QStringList events;
    CloseCheckWindow refusing(&events, true);
    refusing.show();
    EXPECT_FALSE(app->Quit());
    EXPECT_TRUE(refusing.isVisible());
    EXPECT_FALSE(LogContains(QStringLiteral("Goodbye.")));
    EXPECT_EQ(events.size(), 1);
    // hide sends no close event, so the refusal is not repeated. The window would still refuse if
    // asked, and the next Quit succeeds because a hidden window does not hold it up.
    refusing.hide();
    EXPECT_TRUE(app->Quit());   // the application ran on and can quit later
    EXPECT_TRUE(LogContains(QStringLiteral("Goodbye.")));
}

// --- unhandled exceptions ---------------------------------------------------------

TEST_F(StartupTest, UnhandledExceptionLogsMessageAndStack)
{
    Start();
    // The handler takes an exception_ptr, the form in which a catch site can pass on an exception
    // of any type. Here the pointer is made directly, without a throw.
    const bool handled = app->Event_UnhandledException(std::make_exception_ptr(
        RuntimeException(QStringLiteral("disk full"),
                         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})));
    EXPECT_TRUE(handled);
    const QStringList last = Entries().mid(Entries().size() - 2);
    // Message and stack are logged as two entries. The stack frames A, B and C are joined by " | "
    // into a single line.
    EXPECT_EQ(last, (QStringList{QStringLiteral("Error | App.UnhandledException: disk full"),
                                 QStringLiteral("Error | App.UnhandledException: A | B | C")}));
    EXPECT_EQ(fatalWindows, 1);
    EXPECT_TRUE(shown.isEmpty());   // neither line goes to the log message window
}

TEST_F(StartupTest, UnhandledExceptionWithoutMessageOrStackOnlyShowsTheWindow)
{
    Start();
    const qsizetype before = Entries().size();
    EXPECT_TRUE(app->Event_UnhandledException(std::make_exception_ptr(RuntimeException())));
    // Each of the two lines is left out when its part is empty, so this exception leaves no trace
    // in the log and the window is the only sign of it.
    EXPECT_EQ(Entries().size(), before);
    EXPECT_EQ(fatalWindows, 1);
}

TEST_F(StartupTest, ThreadEndAndEndExceptionsPassThrough)
{
    Start();
    // These two types end a thread or the run and are no errors. The handler throws them on to its
    // caller, so whoever calls it directly must be ready for that.
    EXPECT_THROW(app->Event_UnhandledException(std::make_exception_ptr(ThreadEndException())),
                 ThreadEndException);
    EXPECT_THROW(app->Event_UnhandledException(std::make_exception_ptr(EndException())),
                 EndException);
    EXPECT_EQ(fatalWindows, 0);
}

TEST_F(StartupTest, AnExceptionEscapingAHandlerReachesTheApplication)
{
    Start();
    // What the event loop's catch site does with a standard exception.
    IdeabookApplication::HandleEscapedException(
        std::make_exception_ptr(std::runtime_error("socket closed")));
    // The text of what() becomes the message. A standard exception brings no stack, so the message
    // line is the last one and no second line follows.
    EXPECT_EQ(Entries().last(), QStringLiteral("Error | App.UnhandledException: socket closed"));
    EXPECT_EQ(fatalWindows, 1);
    // The end of the run passes through the application's handler and
    // stops there, without a fatal-error window.
    IdeabookApplication::HandleEscapedException(std::make_exception_ptr(EndException()));
    EXPECT_EQ(fatalWindows, 1);
}

// The real catch site: an exception thrown by an event handler while the
// event is delivered is caught by the application object, logged and shown.
TEST_F(StartupTest, AnExceptionThrownWhileAnEventIsDeliveredIsLoggedAndShown)
{
    Start();
    class Throwing : public QObject {
    public:
        bool event(QEvent* e) override
        {
            // Only the user event throws. Everything else goes to the base class, so the events Qt
            // itself sends to the object stay harmless.
            if (e->type() == QEvent::User)
                throw std::runtime_error("disk unplugged");
            return QObject::event(e);
        }
    } target;
    QEvent ev(QEvent::User);
    // The throw has to be caught inside the delivery, because it would otherwise come out of
    // sendEvent. False says that the event was not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &ev));
    EXPECT_EQ(Entries().last(), QStringLiteral("Error | App.UnhandledException: disk unplugged"));
    EXPECT_EQ(fatalWindows, 1);
    // The program goes on delivering events afterwards.
    QEvent other(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &other));
    EXPECT_EQ(fatalWindows, 2);
}

// --- order of the start-up ---------------------------------------------------------

TEST_F(StartupTest, StartUpStepsRunInTheirFixedOrder)
{
    QStringList order;
    // The hooks are set before Start because the steps run inside it. Each one notes its name and
    // checks what must and must not exist at that moment, which pins the order to states and not
    // only to names.
    auto& h = CoreSeams::hooks();
    h.MakeMenuBar = [&] {
        order << QStringLiteral("menu bar");
        // The file types come first, before the application object's menu bar.
        EXPECT_NE(FileTypes::Find(QStringLiteral("QOV Mindloft")), nullptr);
        EXPECT_NE(FileTypes::Find(QStringLiteral("application/rtf")), nullptr);
        EXPECT_NE(App::instance(), nullptr);
    };
    // This replacement only notes the name and drops the handler, so no menu action is bound in
    // this test.
    h.AddMenuHandler = [&](const QString& name, CoreSeams::MenuHandler) { order << name; };
    h.MakeDefaultView = [&] {
        order << QStringLiteral("start window");
        // The open handler has not run yet: nothing is logged, nothing built.
        EXPECT_FALSE(QFileInfo::exists(AppPaths::LogFilePath()));
        EXPECT_EQ(App::instance()->ConfigDetails.Count(), 0);
    };
    h.CleanupRecordsFolderStructure = [&] {
        order << QStringLiteral("cleanup");
        // After the factory configuration, the exchange dictionary and the
        // prerequisites; before the stored configuration is loaded and before
        // the open-files list exists.
        EXPECT_TRUE(QFileInfo::exists(AppPaths::SettingsDatabasePath()));
        EXPECT_TRUE(QFileInfo(AppPaths::WorkspaceFolder()).isDir());
        // The temporary folder is still missing while the cleanup runs, which fits the log check
        // below: its creation is the fifth line of the first start, and only four are expected so
        // far.
        EXPECT_FALSE(QFileInfo::exists(AppPaths::TemporaryFolder()));
        // The type tells which configuration is in force: a bool comes from the factory values,
        // while the stored values loaded later are text.
        EXPECT_EQ(App::instance()->ConfigDetails.Value(QStringLiteral("UpdateAutoSearch")).typeId(),
                  QMetaType::Bool);
        EXPECT_FALSE(App::instance()->DataExchange.HasKey(QStringLiteral("OpenProjectFiles")));
        // mid(1) skips the rotation line at the top of the new log. The remaining entries must be
        // exactly the first four, so a fifth line written too early fails as well.
        EXPECT_EQ(Entries().mid(1), kFirstStartInfo.mid(0, 4));
    };
    const QString project = folder->File(QStringLiteral("Launch.qov"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    h.OpenProjectWindow = [&](const QString& path, bool* recorded) {
        order << QStringLiteral("open ") + QFileInfo(path).fileName();
        *recorded = true;
        return true;
    };
    Start({project});
    // Start returns before any event is processed. The marker set here therefore has to come
    // before the opening of Launch.qov, which waits for processEvents.
    order << QStringLiteral("event loop");
    QCoreApplication::processEvents();

    QStringList expected{QStringLiteral("menu bar")};
    expected << Startup::MenuItemNames();
    expected << QStringLiteral("start window") << QStringLiteral("cleanup") << QStringLiteral("event loop")
             << QStringLiteral("open Launch.qov");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Startup::MenuItemNames().size(), 9);
}

// --- activation -------------------------------------------------------------------

namespace {
// The last update search as the settings file holds it: years ago.
void MakeLastUpdateSearchLongAgo()
{
    // Uses a connection of its own while the application is running, so the change has to be
    // committed before the application can see it. A failed ASSERT only leaves this function,
    // which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    Database db;
    db.DatabaseFile = AppPaths::SettingsDatabasePath();
    db.EncryptionKey = ShippedSettings::SettingsKey();
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("UPDATE Installation SET LastUpdateSearchDate = ?"),
                  {QStringLiteral("2001-02-03 04:05:06")});
    ASSERT_FALSE(db.Error());
    db.Commit();
    db.Close();
}
}  // namespace

TEST_F(StartupTest, ActivationSearchesForUpdatesOnlyWhenSwitchedOnAndDue)
{
    Start();
    // searches and available are used from the thread of the search and from the test, so they are
    // atomic. windows is changed on the main thread only and can be a plain int.
    std::atomic<int> searches{0};
    int windows = 0;
    std::atomic<bool> available{false};
    CoreSeams::hooks().UpdatesCheck = [&] {
        ++searches;
        Dictionary result;
        result.SetValue(QStringLiteral("UpdateAvailable"), available.load());
        return result;
    };
    CoreSeams::hooks().ShowUpdatesCheck = [&] { ++windows; };

    app->Event_Activate();   // off by default: no search at all
    EXPECT_FALSE(app->UpdateSearchRunning());

    // The switch is text, as in the loaded configuration, so it is set to "True" and not to a
    // bool.
    app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("True"));
    app->Event_Activate();   // on, but the last search is "today" (the creation)
    EXPECT_FALSE(app->UpdateSearchRunning());
    EXPECT_EQ(searches.load(), 0);

    ASSERT_NO_FATAL_FAILURE(MakeLastUpdateSearchLongAgo());
    app->Event_Activate();
    IB_TRY_VERIFY_WITH_TIMEOUT(!app->UpdateSearchRunning(), 20000);
    // The search needs both conditions: switched on with a fresh date gave none, and only the old
    // date brings the first. The hook leaves that date alone, so the next activation finds a
    // search due again.
    EXPECT_EQ(searches.load(), 1);
    EXPECT_EQ(windows, 0);   // nothing newer: no window

    available = true;
    app->Event_Activate();
    IB_TRY_VERIFY_WITH_TIMEOUT(!app->UpdateSearchRunning(), 20000);
    EXPECT_EQ(searches.load(), 2);
    EXPECT_EQ(windows, 1);
}

TEST_F(StartupTest, ActivationReturnsAtOnceAndRunsOneSearchAtATime)
{
    Start();
    app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("True"));
    ASSERT_NO_FATAL_FAILURE(MakeLastUpdateSearchLongAgo());
    // A search that lasts until the test lets it end; the search does not
    // stamp the date here, so every activation finds it due.
    std::atomic<bool> release{false};
    std::atomic<int> searches{0};
    std::atomic<bool> onMainThread{false};
    QThread* const mainThread = QThread::currentThread();
    int windows = 0;
    CoreSeams::hooks().UpdatesCheck = [&] {
        ++searches;
        // Recorded inside the search and checked at the end, since the hook itself runs off the
        // main thread.
        onMainThread = QThread::currentThread() == mainThread;
        while (!release.load())
            QThread::msleep(5);
        Dictionary result;
        result.SetValue(QStringLiteral("UpdateAvailable"), true);
        return result;
    };
    CoreSeams::hooks().ShowUpdatesCheck = [&] { ++windows; };

    app->Event_Activate();
    EXPECT_TRUE(app->UpdateSearchRunning());   // returned with the search still running
    // The thread may not have reached the hook yet when Event_Activate returns, so the count is
    // awaited. Only after that is it certain that the next two activations meet a search in
    // progress.
    IB_TRY_COMPARE_WITH_TIMEOUT(searches.load(), 1, 20000);
    app->Event_Activate();
    app->Event_Activate();
    // Gives anything the two extra activations might have queued the chance to run before the
    // count is checked, so a search that was merely postponed would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(searches.load(), 1);
    EXPECT_EQ(windows, 0);

    // The order matters: until this is set the hook keeps looping, UpdateSearchRunning stays true
    // and no window may appear.
    release = true;
    IB_TRY_VERIFY_WITH_TIMEOUT(!app->UpdateSearchRunning(), 20000);
    EXPECT_EQ(windows, 1);   // shown from the main thread once the search ended
    EXPECT_FALSE(onMainThread.load());
}
