// The backups window driven through its real widgets: the rows, the export
// of a chosen backup into a folder, and what a cancel or a name clash does.
#include "admin/WRestoreFromBackups.h"
#include "store/ProjectDoors.h"
#include "store/ProjectFileHold.h"

#include "projectwindow/ProjectWindowFixture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

namespace {

using ibtest::PromptScript;

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. The tests therefore check existence separately with QFileInfo::exists.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WRestoreFromBackupsTest : public ProjectWindowTest {
protected:
    // The window's backups 1 and 2 (a copy of the project each), no 3.
    WProjectView* WithTwoBackups()
    {
        const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen"), QStringLiteral("Ideas.qov"));
        WProjectView* v = Open(path);
        // This number ties the backup files to the window: Backup() builds the same 77 into its
        // names, as in "Ideas.qov.77.backup1", so the two have to be changed together.
        v->ProjectData->SetValue(QStringLiteral("BackupFileNameExtension"), QStringLiteral("77"));
        for (int n : {1, 2}) {
            EXPECT_TRUE(QFile::copy(path, Backup(n)));
            QFile f(Backup(n));
            EXPECT_TRUE(f.open(QIODevice::Append));
            // Backup 1 ends in one extra byte and backup 2 in two, so neither equals the project
            // file either. A restore that took the wrong source fails the byte comparison.
            f.write(QByteArray(n, 'x'));   // tell the two apart
        }
        return v;
    }
    static QString Backup(int n)
    {
        return QDir(AppPaths::TemporaryFolder()).filePath(QStringLiteral("Ideas.qov.77.backup%1").arg(n));
    }
    WRestoreFromBackups* Show(WProjectView* v)
    {
        EXPECT_TRUE(ProjectDoors::Find(QStringLiteral("RestoreFromBackups"))(v, ProjectDoors::DoorCall()).result);
        // The window is looked up by object name among the children of the project window;
        // findChild gives null if it is not there, which the next line reports.
        auto* w = v->findChild<WRestoreFromBackups*>(QStringLiteral("WRestoreFromBackups"));
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    QString Folder(const QString& name)
    {
        const QString path = folder->File(name);
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(WRestoreFromBackupsTest, TheRowsShowTheWindowsBackups)
{
    WProjectView* v = WithTwoBackups();
    WRestoreFromBackups* w = Show(v);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Restore Data From Backup"));
    for (int n : {1, 2}) {
        QPushButton* row = n == 1 ? w->BBRestoreBackup1 : w->BBRestoreBackup2;
        // Only the fixed start and end of the text are compared, for row 1 "1. Backup (as of " and
        // " o'clock)", because the time between them changes from run to run.
        EXPECT_TRUE(row->text().startsWith(QStringLiteral("%1. Backup (as of ").arg(n))) << row->text().toStdString();
        EXPECT_TRUE(row->text().endsWith(QStringLiteral(" o'clock)"))) << row->text().toStdString();
        EXPECT_TRUE(row->isEnabled());
    }
    EXPECT_EQ(w->BBRestoreBackup3->text(), QStringLiteral("No backup found"));
    EXPECT_FALSE(w->BBRestoreBackup3->isEnabled());
    EXPECT_EQ(w->BBClose->text(), QStringLiteral("Close"));
}

TEST_F(WRestoreFromBackupsTest, WithoutABackupNumberNoRowCanBeChosen)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("gen"), QStringLiteral("Ideas.qov"));
    // Backups of another window of the same file are not this window's.
    ASSERT_TRUE(QFile::copy(path, QDir(AppPaths::TemporaryFolder()).filePath(QStringLiteral("Ideas.qov.5.backup1"))));
    // Unlike WithTwoBackups(), nothing sets BackupFileNameExtension here, so the file numbered 5
    // above is the only backup around and must not be offered.
    WProjectView* v = Open(path);
    WRestoreFromBackups* w = Show(v);
    for (QPushButton* row : {w->BBRestoreBackup1, w->BBRestoreBackup2, w->BBRestoreBackup3}) {
        EXPECT_EQ(row->text(), QStringLiteral("No backup found"));
        EXPECT_FALSE(row->isEnabled());
    }
}

TEST_F(WRestoreFromBackupsTest, AChosenBackupIsSavedIntoTheChosenFolder)
{
    WProjectView* v = WithTwoBackups();
    // Read before the click: a successful restore takes the file away from this name, and Bytes()
    // would then return an empty array.
    const QByteArray backup2 = Bytes(Backup(2));
    const QByteArray project = Bytes(folder->File(QStringLiteral("Ideas.qov")));
    // A QPointer turns null when the window is deleted, which lets the test see the closing
    // without touching a dangling pointer.
    QPointer<WRestoreFromBackups> w = Show(v);
    const QString target = Folder(QStringLiteral("restored"));
    // The answers are scripted before the click, in the order in which they are asked for, because
    // the folder choice and the note come up while the click is being handled.
    prompts.ExpectDirectory(target);
    prompts.ExpectDialog(QStringLiteral("Backup successfully restored !"), PromptScript::Press(QStringLiteral("Okay")));
    QTest::mouseClick(w->BBRestoreBackup2, Qt::LeftButton);
    // Deferred deletions wait for an event loop, and the test body does not run one after the
    // click. Sending them by hand is what lets the pointer become null before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window closes after the note";

    EXPECT_EQ(Bytes(QDir(target).filePath(QStringLiteral("Backup2.Ideas.qov"))), backup2);
    // Comparing the whole list, not just the one name, also shows that no temporary file stays
    // beside the copy.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("Backup2.Ideas.qov")});
    // The backup gives up its numbered name but is not lost: it stays in the temporary folder
    // under the same name as the exported copy, "Backup2.Ideas.qov".
    EXPECT_FALSE(QFileInfo::exists(Backup(2)));
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::TemporaryFolder()).filePath(QStringLiteral("Backup2.Ideas.qov"))));
    EXPECT_EQ(Bytes(folder->File(QStringLiteral("Ideas.qov"))), project) << "the project is not touched";
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 3);

    // Reopened, the row reads "No backup found" until the rotation fills it.
    w = Show(v);
    EXPECT_EQ(w->BBRestoreBackup2->text(), QStringLiteral("No backup found"));
    EXPECT_TRUE(w->BBRestoreBackup1->isEnabled());
}

TEST_F(WRestoreFromBackupsTest, ACancelledChoiceTouchesNothing)
{
    WProjectView* v = WithTwoBackups();
    QPointer<WRestoreFromBackups> w = Show(v);
    // An empty path is what a cancelled folder choice gives back. No note is scripted, since none
    // is due.
    prompts.ExpectDirectory(QString());
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_TRUE(w->BBRestoreBackup1->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
    // A folder that does not exist counts as no choice.
    prompts.ExpectDirectory(folder->File(QStringLiteral("gone")));
    // Clicking the same row again also shows that the cancel before it left the row usable.
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
}

TEST_F(WRestoreFromBackupsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    WProjectView* v = WithTwoBackups();
    const QString target = Folder(QStringLiteral("restored"));
    const QString copy = QDir(target).filePath(QStringLiteral("Backup1.Ideas.qov"));
    {
        // The inner block closes the file, so its content is on disk before the window or Bytes()
        // looks at it.
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QPointer<WRestoreFromBackups> w = Show(v);
    prompts.ExpectDirectory(target);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"), PromptScript::Press(QStringLiteral("Cancel")));
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(Bytes(copy), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));

    // Taken after the refusal and before the second attempt, which moves the backup away from this
    // name once it succeeds.
    const QByteArray backup1 = Bytes(Backup(1));
    // The refusal ended the first attempt completely, so the second one asks for the folder and
    // for the replacement again.
    prompts.ExpectDirectory(target);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"),
                         PromptScript::Press(QStringLiteral("Yes, please continue")));
    prompts.ExpectDialog(QStringLiteral("Backup successfully restored !"), PromptScript::Press(QStringLiteral("Okay")));
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    EXPECT_EQ(Bytes(copy), backup1);
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("Backup1.Ideas.qov")}) << "no part file left";
}

TEST_F(WRestoreFromBackupsTest, AFailedCopyIsReportedNotCelebrated)
{
    // The copy's name is taken by a folder: the copy cannot be put there.
    WProjectView* v = WithTwoBackups();
    const QString target = Folder(QStringLiteral("restored"));
    // A folder of that name counts as existing too, so the replace question still comes. Agreeing
    // to it does not help, as a file cannot be renamed over a folder.
    ASSERT_TRUE(QDir(target).mkdir(QStringLiteral("Backup1.Ideas.qov")));
    QPointer<WRestoreFromBackups> w = Show(v);
    prompts.ExpectDirectory(target);
    prompts.ExpectDialog(QStringLiteral("Do you want to replace this file ?"),
                         PromptScript::Press(QStringLiteral("Yes, please continue")));
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    ASSERT_TRUE(w && w->isVisible()) << "no success note, the window stays";
    EXPECT_TRUE(w->BBRestoreBackup1->isEnabled());
    EXPECT_TRUE(LogContains(QStringLiteral("WRestoreFromBackups.RestoreBackup: The backup could not be saved as '") +
                                QDir(target).filePath(QStringLiteral("Backup1.Ideas.qov")) +
                                QStringLiteral("': the copy could not be put in place (Is a directory)"),
                            QStringLiteral("Error")));
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
    // QDir::Files leaves out the folder that blocks the name, so the list is empty unless a file
    // was left behind.
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty()) << "no part file left";
}

// A folder on a disk that is full: the message names the system's reason,
// no part of the copy is left and the backup stays where it was.
TEST_F(WRestoreFromBackupsTest, ACopyOntoAFullDiskSaysWhy)
{
    WProjectView* v = WithTwoBackups();
    const QString target = folder->File(QStringLiteral("small"));
    ibtest::SmallDisk disk(target);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    // The disk has to be full before the click; with room left the copy would succeed and the
    // failure under test would not occur.
    ASSERT_TRUE(disk.Fill());
    QPointer<WRestoreFromBackups> w = Show(v);
    prompts.ExpectDirectory(target);
    // Only the folder choice is scripted: the new disk holds no file of the copy's name, so there
    // is nothing to replace.
    QTest::mouseClick(w->BBRestoreBackup1, Qt::LeftButton);
    ASSERT_TRUE(w && w->isVisible()) << "no success note, the window stays";
    // The wording tells the two failures apart: here writing the copy fails, while a name taken by
    // a folder fails later, when the finished copy is put in place.
    EXPECT_TRUE(LogContains(QStringLiteral("WRestoreFromBackups.RestoreBackup: The backup could not be saved as '") +
                                QDir(target).filePath(QStringLiteral("Backup1.Ideas.qov")) +
                                QStringLiteral("': the copy failed (No space left on device)"),
                            QStringLiteral("Error")));
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
    // Hidden entries and folders are listed as well, so a part file with a leading dot would show
    // up; the one entry allowed is the file that filled the disk.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("filler")});
}

}  // namespace
