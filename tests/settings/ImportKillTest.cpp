// A process killed while it imports settings files leaves a settings
// database that opens with the settings key and holds either the old or
// the new configuration, never a missing or half-written one.
#include "SettingsFixture.h"

#include "settings/MyConfiguration.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

namespace {
const char kFolderVariable[] = "IB_IMPORT_KILL_FOLDER";
const QString kChildTest = QStringLiteral("ImportKillChild.DISABLED_ImportsUntilKilled");
}  // namespace

// The child: imports two files in turn and says after each how many are
// done, until it is killed. Run only by the test below.
TEST(ImportKillChild, DISABLED_ImportsUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by ImportKillTest";
    AppPaths::SetApplicationFolder(folder);
    ASSERT_TRUE(ShippedSettings::Load(folder));
    App app;
    app.ConfigDetails = App::BuildConfiguration();
    const QString files[2] = {folder + QStringLiteral("/a.db"), folder + QStringLiteral("/b.db")};
    for (int done = 1; done < 100000; ++done) {
        ASSERT_EQ(MyConfiguration::ImportSettingsFile(files[done % 2]), MyConfiguration::ImportResult::Imported);
        std::printf("imported %d\n", done);
        std::fflush(stdout);
    }
}

class ImportKillTest : public SettingsTest {};

TEST_F(ImportKillTest, KillDuringAnImportLeavesTheOldOrTheNewConfiguration)
{
    const QStringList fonts = {QStringLiteral("Font of A"), QStringLiteral("Font of B")};
    for (int i = 0; i < 2; ++i) {
        Live().SetValue(QStringLiteral("DefaultFont"), fonts[i]);
        ASSERT_TRUE(MyIdentity::ConfigSave(true));
        ASSERT_TRUE(MyConfiguration::ExportSettingsFile(folder->File(i == 0 ? QStringLiteral("a.db")
                                                                             : QStringLiteral("b.db"))));
    }
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFolderVariable), folder->Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + kChildTest, QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(20000));
        // Three imports done tell how long one takes.
        QByteArray out;
        QElapsedTimer clock;
        qint64 firstDone = -1;
        QDeadlineTimer deadline(60000);
        while (!out.contains("imported 4\n") && !deadline.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
            if (firstDone < 0 && out.contains("imported 1\n")) {
                firstDone = 0;
                clock.start();
            }
        }
        ASSERT_TRUE(out.contains("imported 4\n")) << out.right(400).toStdString()
                                                  << child.readAllStandardError().right(400).toStdString();
        // The kill lands at a different moment of the next import in each
        // round: its verdict must hold whatever step the import is in.
        const qint64 perImport = qMax<qint64>(1, clock.elapsed() / 3);
        QElapsedTimer offset;
        offset.start();
        const qint64 wait = perImport * (round % 6) / 6;
        while (offset.elapsed() < wait)
            child.waitForReadyRead(1);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(20000));

        ASSERT_TRUE(DbReader::OpensWith(SettingsFile(), Key()));
        EXPECT_TRUE(fonts.contains(Stored(QStringLiteral("DefaultFont")))) << Stored(QStringLiteral("DefaultFont")).toStdString();
        EXPECT_EQ(Stored(QStringLiteral("ID")), QStringLiteral("PELLOR Mindloft"));
    }
}
