// The save (with its re-key) and the clean-up behind the project
// information window, run without a window on real project files.
#include "support/WaitFor.h"
#include "admin/ProjectInformationTasks.h"
#include "store/ProjectFileHold.h"

#include "AdminFixture.h"

#include <QFileInfo>
#include <atomic>
#include <thread>
#include <QTest>

using ProjectInformationTasks::SaveRequest;

namespace {

class ProjectInformationTasksTest : public admintest::AdminTest {
protected:
    // Builds a save that re-keys, with no backups listed. A test that wants a plain save clears
    // rekey afterwards, and one with backups fills in backupFiles.
    SaveRequest Request(const QString& path, const QString& currentKey, bool protect,
                        const QString& password, const QString& description = QStringLiteral("Notes"))
    {
        SaveRequest r;
        r.filePath = path;
        r.currentKey = currentKey;
        r.description = description;
        r.protect = protect;
        r.password = password;
        r.rekey = true;
        return r;
    }
};

// Three saves run on one file, each starting with the key that the one before left: first a
// password is set, then changed, then taken away.
TEST_F(ProjectInformationTasksTest, ProtectChangeAndUnprotect)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 20, 100);

    auto result = ProjectInformationTasks::SaveDatabaseSettings(Request(path, Key(), true, QStringLiteral("abc1")));
    ASSERT_EQ(result.status, 200) << result.failure.toStdString();
    EXPECT_TRUE(result.keyChanged);
    EXPECT_EQ(result.key, QStringLiteral("abc1"));
    // Both directions are checked: the old key must stop working, not merely the new one start.
    EXPECT_FALSE(DbReader::OpensWith(path, Key()));
    EXPECT_TRUE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    EXPECT_EQ(Flag(path, QStringLiteral("abc1")), QStringLiteral("TRUE"));
    // The password serves as the file's key and is not kept in the Password column.
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("abc1"), QStringLiteral("SELECT Password FROM ProjectInfo")),
              QVariant(QString()));
    EXPECT_EQ(DbReader::Value(path, QStringLiteral("abc1"), QStringLiteral("SELECT ProjectDescription FROM ProjectInfo")),
              QVariant(QStringLiteral("Notes")));
    // Searches the whole decrypted export, so a password written to some other table or column
    // would be found too.
    EXPECT_FALSE(PlainBytes(path, QStringLiteral("abc1")).contains("abc1"));

    result = ProjectInformationTasks::SaveDatabaseSettings(
        Request(path, QStringLiteral("abc1"), true, QStringLiteral("xyz9")));
    ASSERT_EQ(result.status, 200) << result.failure.toStdString();
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    EXPECT_EQ(Flag(path, QStringLiteral("xyz9")), QStringLiteral("TRUE"));
    const QByteArray plain = PlainBytes(path, QStringLiteral("xyz9"));
    EXPECT_FALSE(plain.contains("xyz9"));
    EXPECT_FALSE(plain.contains("abc1"));

    // The password is still filled in while protect is false. It must be ignored: the file goes
    // back to Key(), the key of an unprotected project.
    result = ProjectInformationTasks::SaveDatabaseSettings(
        Request(path, QStringLiteral("xyz9"), false, QStringLiteral("xyz9")));
    ASSERT_EQ(result.status, 200) << result.failure.toStdString();
    EXPECT_EQ(result.key, Key());
    EXPECT_TRUE(DbReader::OpensWith(path, Key()));
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("xyz9")));
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    // The rows added at the start must have come through all three re-keys.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM Data")), QVariant(qint64(20)));
    EXPECT_FALSE(LogContains(QStringLiteral("abc1")));
    EXPECT_FALSE(LogContains(QStringLiteral("xyz9")));
}

TEST_F(ProjectInformationTasksTest, WithoutReKeyTheFlagFollowsTheKey)
{
    // A flag left "TRUE" by a save that stopped before its re-key: the
    // next save writes what the key says.
    const QString path = NewProject();
    {
        // Sets up the contradiction: the file opens with the key of an unprotected project while
        // its flag claims a password.
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET PasswordFlag = 'TRUE', Password = 'old'")));
        db->Commit();
    }
    SaveRequest r = Request(path, Key(), false, QString(), QStringLiteral("Plain"));
    // Without a re-key the save cannot change the key, so the flag has to be derived from the key
    // in use.
    r.rekey = false;
    const auto result = ProjectInformationTasks::SaveDatabaseSettings(r);
    ASSERT_EQ(result.status, 200);
    EXPECT_FALSE(result.keyChanged);
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    // The leftover 'old' is cleared as well, not just the flag.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT Password FROM ProjectInfo")), QVariant(QString()));
}

TEST_F(ProjectInformationTasksTest, AReKeyHeldOffByAReaderChangesNothing)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 5, 50);
    auto reader = DbReader::Open(path, Key());
    ASSERT_TRUE(reader);
    // BEGIN alone locks nothing in SQLite; the SELECT after it takes the read lock, which then
    // lasts until the Rollback below.
    ASSERT_TRUE(reader->SQLExecute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(reader->SQLSelect(QStringLiteral("SELECT count(*) FROM Data")));

    const auto result = ProjectInformationTasks::SaveDatabaseSettings(
        Request(path, Key(), true, QStringLiteral("abc1"), QStringLiteral("Changed")));
    // Released only once the save has returned, so the lock stood during the whole attempt.
    reader->Rollback();
    reader->Close();

    EXPECT_EQ(result.status, 99);
    EXPECT_FALSE(result.keyChanged);
    // A failed save hands back the key that still opens the file, so a caller can go on with
    // result.key either way.
    EXPECT_EQ(result.key, Key());
    EXPECT_TRUE(DbReader::OpensWith(path, Key()));
    EXPECT_FALSE(DbReader::OpensWith(path, QStringLiteral("abc1")));
    EXPECT_EQ(Flag(path, Key()), QStringLiteral("FALSE"));
    // The description travels in the same request, so it must not be left changed when the re-key
    // fails.
    EXPECT_NE(DbReader::Value(path, Key(), QStringLiteral("SELECT ProjectDescription FROM ProjectInfo")),
              QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM Data")), QVariant(qint64(5)));
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectInformation.BBSave.Action: DB engine error... "),
                            QStringLiteral("Error")));
}

TEST_F(ProjectInformationTasksTest, TheWindowsBackupsTakeTheNewKey)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 3, 10);
    const QString b1 = folder->File(QStringLiteral("Ideas.qov.7.backup1"));
    const QString b2 = folder->File(QStringLiteral("Ideas.qov.7.backup2"));
    const QString b3 = folder->File(QStringLiteral("Ideas.qov.7.backup3"));
    // The copies are taken before the save and so carry the old key, as real backups would.
    ASSERT_TRUE(QFile::copy(path, b1));
    ASSERT_TRUE(QFile::copy(path, b2));
    {
        // A file of 4096 equal bytes stands for a backup that the current key cannot open. The
        // block closes it, so its content is on disk before the save starts.
        QFile broken(b3);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }
    SaveRequest r = Request(path, Key(), true, QStringLiteral("abc1"));
    // The fourth backup is never created: a listed file that does not exist must not make the save
    // fail.
    r.backupFiles = {b1, b2, b3, folder->File(QStringLiteral("Ideas.qov.7.backup4"))};
    const auto result = ProjectInformationTasks::SaveDatabaseSettings(r);
    ASSERT_EQ(result.status, 200) << result.failure.toStdString();
    for (const QString& b : {b1, b2}) {
        EXPECT_TRUE(DbReader::OpensWith(b, QStringLiteral("abc1"))) << b.toStdString();
        EXPECT_FALSE(DbReader::OpensWith(b, Key())) << b.toStdString();
        EXPECT_EQ(DbReader::Value(b, QStringLiteral("abc1"), QStringLiteral("SELECT count(*) FROM Data")),
                  QVariant(qint64(3)));
        EXPECT_FALSE(PlainBytes(b, QStringLiteral("abc1")).contains("abc1"));
    }
    // A backup that cannot be opened cannot be re-keyed either. It is removed, and the log names
    // it in a warning, while the save itself still reports 200.
    EXPECT_FALSE(QFileInfo::exists(b3));
    EXPECT_TRUE(LogContains(QStringLiteral("Ideas.qov.7.backup3"), QStringLiteral("Warning")));
    EXPECT_FALSE(LogContains(QStringLiteral("abc1")));
}

TEST_F(ProjectInformationTasksTest, CleanUpShrinksTheFileAndKeepsTheRest)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 10000, 200);
    {
        auto db = DbReader::Open(path, Key());
        // Keeps every tenth row: rowids 10, 20 and so on up to 10000, which makes the 1000 rows
        // expected below.
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("DELETE FROM Data WHERE rowid % 10 <> 0")));
        db->Commit();
    }
    // Sorted by IDTag because a vacuum may renumber rowids and so change the order in which
    // unsorted rows come back.
    const QStringList before = DbReader::Column(path, Key(), QStringLiteral("SELECT IDTag || Text FROM Data ORDER BY IDTag"));
    ASSERT_EQ(before.size(), 1000);
    // Measured after the deletion, so the shrinking below is owed to the clean-up and not to the
    // DELETE.
    const qint64 sizeBefore = QFileInfo(path).size();

    const auto result = ProjectInformationTasks::CleanupProject(path, Key());
    ASSERT_TRUE(result.ok) << result.failure.toStdString();
    // About a tenth of the rows remain; a third leaves room for the schema and the other tables.
    EXPECT_LT(QFileInfo(path).size(), sizeBefore / 3);
    EXPECT_EQ(DbReader::Column(path, Key(), QStringLiteral("SELECT IDTag || Text FROM Data ORDER BY IDTag")), before);
    // SQLite fills sqlite_stat1 when ANALYZE runs, so rows in it show that the clean-up also
    // gathered the query planner's statistics.
    EXPECT_TRUE(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toLongLong() > 0);
}

TEST_F(ProjectInformationTasksTest, ACleanUpThatCannotVacuumSaysSo)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 10, 10);
    auto reader = DbReader::Open(path, Key());
    // The open read transaction keeps VACUUM from getting the file to itself, as in the re-key
    // test above.
    ASSERT_TRUE(reader->SQLExecute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(reader->SQLSelect(QStringLiteral("SELECT count(*) FROM Data")));
    const auto result = ProjectInformationTasks::CleanupProject(path, Key());
    reader->Rollback();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.failure.isEmpty());
    // A failed clean-up must leave the rows as they were.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT count(*) FROM Data")), QVariant(qint64(10)));
}

TEST_F(ProjectInformationTasksTest, AHoldKeepsBackupCopiesOut)
{
    const QString path = NewProject();
    // Atomic because the worker writes it while this thread reads it.
    std::atomic<bool> held{false};
    {
        // Held by pointer so that the copy can be ended at a chosen moment, by reset(), instead of
        // at the end of the block.
        auto copy = std::make_unique<ProjectFileHold::CopyTicket>(path);
        ASSERT_TRUE(copy->Granted());
        std::thread worker([&] {
            // The constructor blocks while the copy ticket is out, so held turns true only after
            // the copy has ended.
            const ProjectFileHold::Hold hold(path);
            held = true;
        });
        // The hold waits for the running copy, and no new copy starts.
        IB_TRY_VERIFY(ProjectFileHold::IsHeld(path));
        // IsHeld is already true here although the Hold is still waiting: the claim is announced
        // first, which keeps new copies from starting ahead of it.
        EXPECT_FALSE(held.load());
        EXPECT_FALSE(ProjectFileHold::CopyTicket(path).Granted());
        // Must come before join(): the worker waits for this ticket, and joining first would wait
        // for ever.
        copy.reset();
        worker.join();
    }
    EXPECT_TRUE(held.load());
    // The worker's Hold went with its lambda, which frees the path again.
    EXPECT_FALSE(ProjectFileHold::IsHeld(path));
    // The temporary ticket ends with this statement. Kept in a variable, it would make the Hold on
    // the next line block this thread.
    EXPECT_TRUE(ProjectFileHold::CopyTicket(path).Granted());
    const ProjectFileHold::Hold hold(path);
    EXPECT_FALSE(ProjectFileHold::CopyTicket(path).Granted());
    // A hold counts for its own path only; copies of other projects go on.
    EXPECT_TRUE(ProjectFileHold::CopyTicket(folder->File(QStringLiteral("other.qov"))).Granted());
}

}  // namespace
