// A save that is killed at any moment: the project file, with its journal
// beside it, opens afterwards with the old or the new key, every record
// intact. The saves run in a child process (this test program, asked to run
// only the helper below) that is killed at a random moment.
#include "admin/ProjectInformationTasks.h"

#include "AdminFixture.h"

#include "support/KilledChild.h"

#include <QTest>

namespace {

const char kHelperFile[] = "IB_REKEY_HELPER_FILE";
const QString kPassword = QStringLiteral("abc1");

class ReKeyKillTest : public admintest::AdminTest {};

// Not a test of its own: the child's work. Switches the protection of the
// named file on and off for as long as it lives.
TEST_F(ReKeyKillTest, HelperSwitchesTheProtectionUntilKilled)
{
    const QString path = qEnvironmentVariable(kHelperFile);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledSaveLeavesAFileThatOpens";
    for (int round = 0; round < 1000; ++round) {
        ProjectInformationTasks::SaveRequest r;
        r.filePath = path;
        r.currentKey = DbReader::OpensWith(path, Key()) ? Key() : kPassword;
        r.description = QStringLiteral("round %1").arg(round);
        r.protect = r.currentKey == Key();
        r.password = kPassword;
        r.rekey = true;
        ASSERT_EQ(ProjectInformationTasks::SaveDatabaseSettings(r).status, 200);
    }
}

TEST_F(ReKeyKillTest, AKilledSaveLeavesAFileThatOpens)
{
    const QString path = NewProject();
    AddRecords(path, Key(), 300, 400);
    const QStringList records =
        DbReader::Column(path, Key(), QStringLiteral("SELECT IDTag || Text FROM Data ORDER BY IDTag"));
    ASSERT_EQ(records.size(), 300);

    int saved = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        // Some saves run to their end, the last one is cut anywhere.
        ibtest::RunChildAndKill(QStringLiteral("ReKeyKillTest.HelperSwitchesTheProtectionUntilKilled"), kHelperFile,
                                path, 500, 1500);
        if (HasFatalFailure())
            return;

        // The way a project window opens it: the default key first, then
        // the password.
        QString key = Key();
        if (!DbReader::OpensWith(path, key))
            key = kPassword;
        ASSERT_TRUE(DbReader::OpensWith(path, key)) << "neither key opens the file";
        EXPECT_EQ(DbReader::Column(path, key, QStringLiteral("SELECT IDTag || Text FROM Data ORDER BY IDTag")),
                  records);
        EXPECT_EQ(DbReader::Value(path, key, QStringLiteral("SELECT count(*) FROM ProjectInfo")).toInt(), 1);
        const QString description =
            DbReader::Value(path, key, QStringLiteral("SELECT ProjectDescription FROM ProjectInfo")).toString();
        saved += description.startsWith(QStringLiteral("round ")) ? 1 : 0;
    }
    EXPECT_GT(saved, 0) << "the child never finished a save: nothing was tried";
}

}  // namespace
