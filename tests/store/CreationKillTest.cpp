// A creation over an existing project that is killed at any moment: the
// project file is whole (the old one or the new one), and what the killed
// creation left beside it is gone after the next creation in that folder.
// The creations run in a child process (this test program, asked to run only
// the helper below) that is killed at a random moment.
#include "StoreFixture.h"

#include "support/KilledChild.h"

#include <QSet>

namespace {

const char kHelperFile[] = "IB_CREATION_HELPER_FILE";

class CreationKillTest : public StoreTest {};

// Not a test of its own: the child's work. Creates the named project over
// itself for as long as it lives.
TEST_F(CreationKillTest, HelperCreatesUntilKilled)
{
    const QString path = qEnvironmentVariable(kHelperFile);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledCreationLeavesAWholeFileAndNothingThatStays";
    for (int round = 0; round < 1000; ++round) {
        QString error;
        ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
            << error.toStdString();
    }
}

TEST_F(CreationKillTest, AKilledCreationLeavesAWholeFileAndNothingThatStays)
{
    const QString place = folder->File(QStringLiteral("place"));
    ASSERT_TRUE(QDir().mkpath(place));
    const QString path = place + QStringLiteral("/Killed.qov");
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime()));
    auto beside = [&] {
        QStringList names = QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("Killed.qov"));
        return names;
    };

    int left = 0;
    for (int kill = 0; kill < 8; ++kill) {
        SCOPED_TRACE(kill);
        // Some creations run to their end, the last one is cut anywhere.
        ibtest::RunChildAndKill(QStringLiteral("CreationKillTest.HelperCreatesUntilKilled"), kHelperFile, path, 300,
                                1200);
        if (HasFatalFailure())
            return;

        EXPECT_EQ(DbReader::Tables(path, Key()), QStringList({QStringLiteral("Data"), QStringLiteral("ProjectInfo")}));
        // Only the files of the creation that was cut: each creation of the
        // child removed what the kill before had left.
        QSet<QString> creations;
        for (const QString& name : beside()) {
            EXPECT_TRUE(name.startsWith(QStringLiteral(".ideabook-"))) << name.toStdString();
            creations.insert(name.left(QStringLiteral(".ideabook-XXXXXX.creating").size()));
        }
        EXPECT_LE(creations.size(), 1) << beside().join(QLatin1Char(' ')).toStdString();
        left += beside().isEmpty() ? 0 : 1;
    }

    // The next creation in the folder takes away every leftover.
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime()));
    EXPECT_EQ(beside(), QStringList());
    EXPECT_GT(left, 0) << "no kill ever cut a creation: nothing was tried";
}

}  // namespace
