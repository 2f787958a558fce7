// The automatic project backup: three rotating, consistent copies of the
// project file in Workspace/Temporary, paced by the ten-minute rule and the
// modification time, and never a torn or falsely reported copy.
#include "ProjectWindowFixture.h"

#include "framework/SqlDate.h"
#include "projectwindow/ProjectBackup.h"
#include "store/ProjectFileHold.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <sqlite3.h>
#include <QFileInfo>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Waits until no backup run is left and its end has reached the window.
bool WaitForBackups()
{
    const bool done = QTest::qWaitFor([] { return ProjectBackup::RunningBackups() == 0; }, 15000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return done;
}

QString Description(const QString& file)
{
    return DbReader::Value(file, ShippedSettings::DefaultProjectKey(),
                           QStringLiteral("SELECT ProjectDescription FROM ProjectInfo"))
        .toString();
}

void SetDescription(const QString& path, const QString& text)
{
    auto db = DbReader::Open(path, ShippedSettings::DefaultProjectKey());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET ProjectDescription = ?"), {text}));
    db->Commit();
    ASSERT_FALSE(db->Error());
}

QString MinutesAgo(int minutes)
{
    return SqlDate::SQLDateTime(QDateTime::currentDateTime().addSecs(-60 * minutes));
}

}  // namespace

class BackupTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), true);
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForBackups());
        ProjectWindowTest::TearDown();
    }
    // A backup run of the project file at path, as a window with that
    // backup number would start it.
    ProjectBackup::Job JobFor(const QString& path, const QString& extension) const
    {
        ProjectBackup::Job job;
        job.filePath = path;
        job.fileName = QFileInfo(path).fileName();
        job.extension = extension;
        job.key = Key();
        job.temporaryFolder = AppPaths::TemporaryFolder();
        return job;
    }
    QString Backup(WProjectView* v, int generation) const
    {
        return ProjectBackup::BackupFilePath(
            AppPaths::TemporaryFolder(), Text(v, "FileName"),
            v->ProjectData->Lookup(QStringLiteral("BackupFileNameExtension"), QStringLiteral("none")).toString(),
            generation);
    }
    // One tick of the window's backup timer, and the run it may start.
    static void Tick(WProjectView* v)
    {
        v->TimerCreateProjectBackup_Action();
        ASSERT_TRUE(WaitForBackups());
    }
    QStringList TemporaryFiles() const
    {
        return QDir(AppPaths::TemporaryFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

TEST_F(BackupTest, WithTheSettingOffNothingIsMade)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), QStringLiteral("False"));
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    Tick(v);
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_EQ(v->LastProjectBackup, QString());
}

TEST_F(BackupTest, TheTimerMakesTheFirstBackupWithTheProjectsNameKeyAndTime)
{
    App::instance()->ConfigDetails.SetValue(QStringLiteral("AutoProjectBackup"), QStringLiteral("True"));
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("first state"));
    WProjectView* v = Open(path);
    EXPECT_EQ(v->TimerCreateProjectBackup->interval(), 10000);
    EXPECT_FALSE(v->TimerCreateProjectBackup->isSingleShot());
    EXPECT_TRUE(v->TimerCreateProjectBackup->isActive());
    // Let the real timer tick sooner.
    v->TimerCreateProjectBackup->start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->LastProjectBackup.isEmpty(); }, 5000));
    v->TimerCreateProjectBackup->stop();
    ASSERT_TRUE(WaitForBackups());

    const QString extension = Text(v, "BackupFileNameExtension");
    bool numeric = false;
    extension.toULongLong(&numeric);
    EXPECT_TRUE(numeric) << extension.toStdString();
    const QString backup1 = Backup(v, 1);
    EXPECT_EQ(QFileInfo(backup1).fileName(), QStringLiteral("fixture.qov.") + extension + QStringLiteral(".backup1"));
    EXPECT_EQ(QFileInfo(backup1).absolutePath(), QFileInfo(AppPaths::TemporaryFolder()).absoluteFilePath());
    ASSERT_TRUE(QFileInfo::exists(backup1));
    EXPECT_FALSE(QFileInfo::exists(Backup(v, 2)));
    EXPECT_FALSE(QFileInfo::exists(Backup(v, 3)));
    EXPECT_EQ(TemporaryFiles(), QStringList{QFileInfo(backup1).fileName()});   // nothing half-made left
    EXPECT_EQ(QFileInfo(backup1).lastModified(), QFileInfo(path).lastModified());
    // It opens with the project's key and holds the project.
    EXPECT_EQ(Description(backup1), QStringLiteral("first state"));
    EXPECT_EQ(DbReader::Value(backup1, Key(), QStringLiteral("SELECT RecordIndex FROM ProjectInfo")).toString(),
              StoredIndex(path));
    EXPECT_EQ(DbReader::Value(backup1, Key(), QStringLiteral("SELECT count(*) FROM Data")).toInt(), 3);
    EXPECT_TRUE(SqlDate::FromSQLDateTime(v->LastProjectBackup).isValid());
}

TEST_F(BackupTest, GenerationsRotateOnlyForAChangedProjectAfterTenMinutes)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    WProjectView* v = Open(path);
    Tick(v);
    ASSERT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 1"));
    const QString first = v->LastProjectBackup;

    // Changed, but not yet due.
    SetDescription(path, QStringLiteral("gen 2"));
    Tick(v);
    EXPECT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 1"));
    EXPECT_EQ(v->LastProjectBackup, first);

    // Due, and changed: four copies in all, the oldest falls out.
    for (int gen = 2; gen <= 4; ++gen) {
        SCOPED_TRACE(gen);
        SetDescription(path, QStringLiteral("gen %1").arg(gen));
        v->LastProjectBackup = MinutesAgo(11);
        Tick(v);
        EXPECT_EQ(Description(Backup(v, 1)), QStringLiteral("gen %1").arg(gen));
        EXPECT_NE(v->LastProjectBackup, MinutesAgo(11));
    }
    EXPECT_EQ(Description(Backup(v, 2)), QStringLiteral("gen 3"));
    EXPECT_EQ(Description(Backup(v, 3)), QStringLiteral("gen 2"));
    EXPECT_EQ(TemporaryFiles().size(), 3);

    // Due but unchanged: no copy, and the time of the last one stays.
    const QString stale = MinutesAgo(30);
    v->LastProjectBackup = stale;
    const QDateTime backupTime = QFileInfo(Backup(v, 1)).lastModified();
    Tick(v);
    Tick(v);
    EXPECT_EQ(v->LastProjectBackup, stale);
    EXPECT_EQ(Description(Backup(v, 3)), QStringLiteral("gen 2"));
    EXPECT_EQ(QFileInfo(Backup(v, 1)).lastModified(), backupTime);
}

// The time on a backup may have lost its milliseconds, so a backup and its
// source match to the second; but a project time that really lay on a
// whole second must not hide a write made later in that same second.
TEST_F(BackupTest, AChangeInTheSameSecondAsAWholeSecondProjectTimeIsBackedUp)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    WProjectView* v = Open(path);
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 100);
    auto stamp = [&](const QDateTime& time) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    };
    stamp(whole);
    Tick(v);
    ASSERT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 1"));

    SetDescription(path, QStringLiteral("gen 2"));
    stamp(whole.addMSecs(350));   // as a write 0.35 s later would be stamped
    v->LastProjectBackup = MinutesAgo(11);
    Tick(v);
    EXPECT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 2"));
    EXPECT_EQ(Description(Backup(v, 2)), QStringLiteral("gen 1"));
}

// Another program may have put a project into WAL mode: its commits then
// land in the -wal file, and the project file's own time stays as it was.
TEST_F(BackupTest, ACommitOfAProjectInWalModeIsBackedUp)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_EQ(sqlite3_exec(db->Handle(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    WProjectView* v = Open(path);
    Tick(v);
    ASSERT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 1"));

    Modify(v, 0);
    QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([v] { return !Flag(v, "CurrentRecordModifiedFlag"); }, 10000));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    v->LastProjectBackup = MinutesAgo(11);
    Tick(v);
    const QString saved = StoredPlainText(path, Tag(0));
    EXPECT_EQ(Rtf::PlainText(DbReader::Value(Backup(v, 1), Key(), QStringLiteral("SELECT Text FROM Data WHERE IDTag = ?"),
                                             {Tag(0)})
                                 .toString())
                  .trimmed(),
              saved);
    EXPECT_EQ(Description(Backup(v, 2)), QStringLiteral("gen 1"));
}

TEST_F(BackupTest, BackupsTakenWhileAnotherConnectionWritesAreNeverTorn)
{
    const QString path = MakeProject(ThreeRecords());
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("CREATE TABLE Pairs (n INTEGER, half INTEGER, pad TEXT)")));
        db->Commit();
    }
    // Each transaction writes two rows of one number and some bulk; a copy
    // of a consistent state holds both rows of every number, or neither.
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::thread writer([&] {
        auto db = DbReader::Open(path, Key());
        if (!db)
            return;
        const QString pad(4000, QLatin1Char('x'));
        for (int n = 0; !stop.load(); ++n) {
            db->SQLExecute(QStringLiteral("INSERT INTO Pairs VALUES (?, 1, ?)"), {n, pad});
            db->SQLExecute(QStringLiteral("INSERT INTO Pairs VALUES (?, 2, ?)"), {n, pad});
            db->Commit();
            if (!db->Error())
                ++committed;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Stops the writer on every way out of the test.
    struct Joiner {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joiner()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } joiner{stop, writer};

    const ProjectBackup::Job job = JobFor(path, QStringLiteral("777"));
    // Every copy is checked as the new backup1; each generation was one once.
    auto check = [&](const QString& file) {
        auto copy = DbReader::Open(file, Key());
        ASSERT_TRUE(copy) << file.toStdString();
        EXPECT_EQ(DbReader::Value(*copy, QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        EXPECT_EQ(DbReader::Value(*copy,
                                  QStringLiteral("SELECT count(*) FROM (SELECT n FROM Pairs GROUP BY n "
                                                 "HAVING count(*) <> 2)"))
                      .toInt(),
                  0)
            << file.toStdString();
        EXPECT_EQ(DbReader::Value(*copy, QStringLiteral("SELECT count(*) FROM Data")).toInt(), 3);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return committed.load() > 0; }, 15000));
    int copies = 0;
    QElapsedTimer clock;
    clock.start();
    while (copies < 10 && clock.elapsed() < 12000) {
        const ProjectBackup::Result r = ProjectBackup::Run(job);
        ASSERT_NE(r.outcome, ProjectBackup::Outcome::Failed) << r.message.toStdString();
        if (r.outcome != ProjectBackup::Outcome::Copied)
            continue;
        ++copies;
        check(ProjectBackup::BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 1));
    }
    stop = true;
    writer.join();
    EXPECT_GE(copies, 3);
    EXPECT_TRUE(QFileInfo::exists(ProjectBackup::BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 3)));
    for (const QString& f : TemporaryFiles())
        EXPECT_TRUE(f.endsWith(QLatin1String(".backup1")) || f.endsWith(QLatin1String(".backup2"))
                    || f.endsWith(QLatin1String(".backup3")))
            << f.toStdString();
}

TEST_F(BackupTest, AFailedBackupIsAWarningChangesNoGenerationAndKeepsTheTime)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    WProjectView* v = Open(path);
    Tick(v);
    SetDescription(path, QStringLiteral("gen 2"));
    v->LastProjectBackup = MinutesAgo(11);
    Tick(v);
    ASSERT_EQ(Description(Backup(v, 2)), QStringLiteral("gen 1"));

    // The project file has gone: the generations stay as they are.
    const QString away = path + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(path, away));
    const QString due = MinutesAgo(11);
    v->LastProjectBackup = due;
    Tick(v);
    EXPECT_EQ(v->LastProjectBackup, due);
    EXPECT_EQ(Description(Backup(v, 1)), QStringLiteral("gen 2"));
    EXPECT_EQ(Description(Backup(v, 2)), QStringLiteral("gen 1"));
    EXPECT_FALSE(QFileInfo::exists(Backup(v, 3)));
    EXPECT_TRUE(LogContains(QStringLiteral("backup"), QStringLiteral("Warning")));
    ASSERT_TRUE(QFile::rename(away, path));

    // Workspace/Temporary has gone: nothing is made, the time stays.
    SetDescription(path, QStringLiteral("gen 3"));
    ASSERT_TRUE(QDir(AppPaths::TemporaryFolder()).removeRecursively());
    Tick(v);
    EXPECT_EQ(v->LastProjectBackup, due);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::TemporaryFolder()));
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.contains(Key())) << "the key is never logged";
}

// A backup that does not fit Workspace/Temporary: the Warning names the
// system's reason, and nothing half-written is left.
TEST_F(BackupTest, ABackupOnAFullDiskIsAWarningThatSaysWhy)
{
    ibtest::SmallDisk disk(AppPaths::TemporaryFolder());
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    ASSERT_TRUE(disk.Fill());
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    Tick(v);
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ThreadCreateProjectBackup: The backup of 'fixture.qov' failed: "
                                           "cannot copy the project file (No space left on device)"),
                            QStringLiteral("Warning")))
        << LogMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TemporaryFiles(), QStringList{QStringLiteral("filler")});
}

TEST_F(BackupTest, AWindowNotBoundToAFileMakesNoBackup)
{
    auto* v = new WProjectView();
    m_view = v;
    v->TimerCreateProjectBackup_Action();
    EXPECT_TRUE(WaitForBackups());
    EXPECT_EQ(v->LastProjectBackup, QString());
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(BackupTest, TwoWindowsOnFilesOfTheSameNameKeepSeparateSets)
{
    QDir().mkpath(folder->File(QStringLiteral("a")));
    QDir().mkpath(folder->File(QStringLiteral("b")));
    const QString a = MakeProject(ThreeRecords(), QStringLiteral("project a"), QStringLiteral("a/same.qov"));
    const QString b = MakeProject(ThreeRecords(), QStringLiteral("project b"), QStringLiteral("b/same.qov"));
    WProjectView* va = Open(a);
    WProjectView* vb = Open(b);
    va->TimerCreateProjectBackup_Action();
    vb->TimerCreateProjectBackup_Action();
    ASSERT_TRUE(WaitForBackups());
    EXPECT_NE(Text(va, "BackupFileNameExtension"), Text(vb, "BackupFileNameExtension"));
    EXPECT_EQ(Description(Backup(va, 1)), QStringLiteral("project a"));
    EXPECT_EQ(Description(Backup(vb, 1)), QStringLiteral("project b"));
}

// An empty file opens under any key as an empty database; it is no copy of
// a project and must not push the good generations up.
TEST_F(BackupTest, AnEmptiedProjectFileIsNoBackup)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    const ProjectBackup::Job job = JobFor(path, QStringLiteral("778"));
    ASSERT_EQ(ProjectBackup::Run(job).outcome, ProjectBackup::Outcome::Copied);
    const QString backup1 = ProjectBackup::BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 1);
    ASSERT_EQ(Description(backup1), QStringLiteral("gen 1"));

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray());
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(path).size(), 0);
    const ProjectBackup::Result r = ProjectBackup::Run(job);
    EXPECT_EQ(r.outcome, ProjectBackup::Outcome::Failed);
    EXPECT_EQ(Description(backup1), QStringLiteral("gen 1"));
    EXPECT_FALSE(QFileInfo::exists(ProjectBackup::BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 2)));
}

// While whole-file work (a re-key, an export of a backup) holds the file,
// the rotation leaves every generation where it is, and takes up its work
// once the hold is gone.
TEST_F(BackupTest, AHeldProjectFileIsNotCopied)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen 1"));
    const ProjectBackup::Job job = JobFor(path, QStringLiteral("779"));
    const QString backup1 = ProjectBackup::BackupFilePath(job.temporaryFolder, job.fileName, job.extension, 1);
    {
        const ProjectFileHold::Hold hold(path);
        EXPECT_EQ(ProjectBackup::Run(job).outcome, ProjectBackup::Outcome::Unchanged);
        EXPECT_FALSE(QFileInfo::exists(backup1));

        WProjectView* v = Open(path);
        v->TimerCreateProjectBackup_Action();
        EXPECT_EQ(ProjectBackup::RunningBackups(), 0);
        EXPECT_EQ(v->LastProjectBackup, QString());
    }
    EXPECT_EQ(ProjectBackup::Run(job).outcome, ProjectBackup::Outcome::Copied);
    EXPECT_EQ(Description(backup1), QStringLiteral("gen 1"));
}

TEST(BackupRule, TenMinutesOnTheCalendarAtWholeSeconds)
{
    const struct {
        const char* last;
        const char* now;
        bool due;
    } cases[] = {
        {"2013-09-25 14:03:07", "2013-09-25 14:13:07", false},
        {"2013-09-25 14:03:07", "2013-09-25 14:13:08", true},
        {"2013-12-31 23:55:30", "2014-01-01 00:05:30", false},
        {"2013-12-31 23:55:30", "2014-01-01 00:05:31", true},
        {"2013-12-31 23:55:30", "2013-12-31 23:59:00", false},
        {"not a date", "2013-12-31 23:59:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        QDateTime now = SqlDate::FromSQLDateTime(QString::fromLatin1(c.now));
        EXPECT_EQ(ProjectBackup::IsDue(QString::fromLatin1(c.last), now), c.due);
        // Within the second of the due moment it is not yet due.
        if (!c.due) {
            EXPECT_FALSE(ProjectBackup::IsDue(QString::fromLatin1(c.last), now.addMSecs(900)));
        }
    }
}
