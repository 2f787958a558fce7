// The built program as a process: installed in a folder of its own,
// started, handed files by a second start, asked to end, crashed.
#include "core/ShippedSettings.h"
#include "support/AppFixture.h"
#include "support/DbReader.h"
#include "support/LargeRecordProject.h"
#include "updates/UpdateServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <iostream>
#include <gtest/gtest.h>

// --- the built program as a process ------------------------------------------

namespace {

// A copy of the built program in a folder of its own, with the settings
// file and the pictures beside it, started with a working folder and a home
// elsewhere, so that everything it writes beside itself can be told apart.
class Installation {
public:
    Installation()
    {
        for (const char* sub : {"app", "home", "runtime", "work"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~Installation()
    {
        for (QProcess* p : m_started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    static QString Built() { return ibtest::BinaryDir() + QStringLiteral("/ideabook"); }

    bool Install()
    {
        const QString app = AppFolder();
        if (!QFile::copy(Built(), app + QStringLiteral("/ideabook"))
            || !QFile::copy(ibtest::ShippedSettingsFile(), app + QStringLiteral("/ideabook.conf")))
            return false;
        const QString pictures = QFileInfo(ibtest::ShippedSettingsFile()).absolutePath() + QStringLiteral("/Resources");
        QDir().mkpath(app + QStringLiteral("/Resources"));
        for (const QFileInfo& f : QDir(pictures).entryInfoList(QDir::Files))
            QFile::copy(f.absoluteFilePath(), app + QStringLiteral("/Resources/") + f.fileName());
        return true;
    }

    QString AppFolder() const { return m_dir.filePath(QStringLiteral("app")); }
    QString WorkFolder() const { return m_dir.filePath(QStringLiteral("work")); }
    QString AppFile(const QString& relative) const { return AppFolder() + QLatin1Char('/') + relative; }

    QProcess* Start(const QStringList& args = {})
    {
        auto* p = new QProcess;
        m_started << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("home/.cache")));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(WorkFolder());
        p->start(AppFile(QStringLiteral("ideabook")), args);
        return p;
    }

    QStringList LogMessages() const
    {
        QFile f(AppFile(QStringLiteral("System/AppLog.dat")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList messages;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QStringLiteral(" | "));
            messages << (parts.size() >= 3 ? parts.mid(2).join(QStringLiteral(" | ")) : line);
        }
        return messages;
    }
    bool WaitForLog(const QString& message, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&] { return LogMessages().contains(message); }, timeoutMs);
    }

private:
    QTemporaryDir m_dir;
    QList<QProcess*> m_started;
};

std::string Describe(QProcess* p)
{
    return QStringLiteral("state %1, exit status %2, code %3, stderr: %4")
        .arg(int(p->state()))
        .arg(int(p->exitStatus()))
        .arg(p->exitCode())
        .arg(QString::fromLocal8Bit(p->readAllStandardError()))
        .toStdString();
}

}  // namespace

// The fixture's application folder only supplies the shipped keys to the
// test itself; the program runs in an installation of its own.
class IdeabookProcessTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        ibtest::AppFixture::SetUp();
        if (!QFileInfo(Installation::Built()).isExecutable())
            GTEST_SKIP() << "the ideabook executable is not built: " << Installation::Built().toStdString();
        ASSERT_TRUE(install.Install());
    }
    Installation install;
};

TEST_F(IdeabookProcessTest, StartsBesideItsFilesAndASecondStartHandsOverItsPath)
{
    QProcess* first = install.Start();
    ASSERT_TRUE(first->waitForStarted(10000)) << Describe(first);
    ASSERT_TRUE(install.WaitForLog(QStringLiteral("Starting application. Hello :-)")))
        << "the program did not start within 20 s: " << Describe(first);
    ASSERT_EQ(first->state(), QProcess::Running) << Describe(first);

    // Its folders and files are beside the program, not in the working folder.
    const QString settings = install.AppFile(QStringLiteral("System/AppSettings.db"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(settings); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return DbReader::OpensWith(settings, ShippedSettings::SettingsKey()); },
                                10000));
    EXPECT_FALSE(DbReader::OpensWith(settings, ShippedSettings::DefaultProjectKey()));
    EXPECT_TRUE(QFileInfo(install.AppFile(QStringLiteral("Workspace/Temporary"))).isDir());
    // Only their owner may enter System/ or read the settings.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFile::permissions(install.AppFile(QStringLiteral("System"))) & others);
    EXPECT_FALSE(QFile::permissions(settings) & others);
    EXPECT_TRUE(QDir(install.WorkFolder()).isEmpty()) << "the program wrote into its working folder";

    // A file that the engine opens with the default key but that is no
    // project: opening it makes the running instance log its refusal, so the
    // log shows which instance opened it.
    const QString damaged = install.WorkFolder() + QStringLiteral("/Damaged.qov");
    ASSERT_TRUE(DbReader::MakeFile(damaged, ShippedSettings::DefaultProjectKey(),
                                   QStringLiteral("CREATE TABLE Other (Value VARCHAR)")));
    const QString backup = install.AppFile(QStringLiteral("Workspace/Temporary/Notes.qov.1.backup1"));
    {
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a backup of the first instance");
    }

    // The second start names the file relative to its working folder.
    QProcess* second = install.Start({QStringLiteral("Damaged.qov")});
    ASSERT_TRUE(second->waitForStarted(10000)) << Describe(second);
    ASSERT_TRUE(second->waitForFinished(20000)) << "the second start did not end: " << Describe(second);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit) << Describe(second);
    EXPECT_EQ(second->exitCode(), 0) << Describe(second);
    EXPECT_TRUE(install.WaitForLog(QStringLiteral(
        "WProjectView.ShowMe: The file is not opened and is left unchanged: the table 'Other' does not "
        "belong in the file.")))
        << "the first instance did not open the handed-over path";
    EXPECT_EQ(install.LogMessages().count(QStringLiteral("Starting application. Hello :-)")), 1)
        << "the second start ran a start-up of its own";
    EXPECT_TRUE(QFileInfo::exists(backup)) << "the second start swept the first one's working folder";
    EXPECT_EQ(first->state(), QProcess::Running) << Describe(first);
}

TEST_F(IdeabookProcessTest, AskedToEndItQuitsCleanly)
{
    QProcess* p = install.Start();
    ASSERT_TRUE(p->waitForStarted(10000)) << Describe(p);
    ASSERT_TRUE(install.WaitForLog(QStringLiteral("Starting application. Hello :-)"))) << Describe(p);
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(20000)) << "the program did not end within 20 s of SIGTERM: " << Describe(p);
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << Describe(p);
    EXPECT_EQ(p->exitCode(), 0) << Describe(p);
    ASSERT_FALSE(install.LogMessages().isEmpty());
    EXPECT_EQ(install.LogMessages().last().toStdString(), "Goodbye.");

    // Its lock is free again: the next start runs as the first instance.
    QProcess* again = install.Start();
    ASSERT_TRUE(again->waitForStarted(10000)) << Describe(again);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return install.LogMessages().count(QStringLiteral("Starting application. Hello :-)")) == 2; },
        20000))
        << Describe(again);
}

TEST_F(IdeabookProcessTest, AfterACrashTheNextStartRunsAndServesHandOvers)
{
    const QString hello = QStringLiteral("Starting application. Hello :-)");
    const QString opened =
        QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: the table 'Other' does "
                       "not belong in the file.");
    const QString damaged = install.WorkFolder() + QStringLiteral("/Damaged.qov");
    ASSERT_TRUE(DbReader::MakeFile(damaged, ShippedSettings::DefaultProjectKey(),
                                   QStringLiteral("CREATE TABLE Other (Value VARCHAR)")));
    // A path on the first start's own command line is opened after its start-up.
    QProcess* crashed = install.Start({damaged});
    ASSERT_TRUE(crashed->waitForStarted(10000)) << Describe(crashed);
    ASSERT_TRUE(install.WaitForLog(opened)) << Describe(crashed);
    EXPECT_LT(install.LogMessages().indexOf(hello), install.LogMessages().indexOf(opened));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(install.AppFile(QStringLiteral("System/AppSettings.db"))); }, 10000));
    crashed->kill();   // what a crash leaves: its lock and its socket
    ASSERT_TRUE(crashed->waitForFinished(10000));

    QProcess* next = install.Start();
    ASSERT_TRUE(next->waitForStarted(10000)) << Describe(next);
    // A start that took the crashed run for a live one would hand over, or
    // give up, without a start-up of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return install.LogMessages().count(hello) == 2; }, 20000))
        << "the start after a crash did not run as the first instance: " << Describe(next);
    EXPECT_EQ(next->state(), QProcess::Running) << Describe(next);
    // Same place as before: no location change.
    EXPECT_FALSE(install.LogMessages().contains(QStringLiteral("The location of the software has changed.")));

    // It serves a further start: the path arrives, the start ends.
    const qsizetype openedBefore = install.LogMessages().count(opened);
    QProcess* third = install.Start({damaged});
    ASSERT_TRUE(third->waitForStarted(10000)) << Describe(third);
    ASSERT_TRUE(third->waitForFinished(20000)) << Describe(third);
    EXPECT_EQ(third->exitCode(), 0) << Describe(third);
    EXPECT_TRUE(QTest::qWaitFor([&] { return install.LogMessages().count(opened) > openedBefore; }, 20000))
        << "the running instance did not open the handed-over path";
    EXPECT_EQ(install.LogMessages().count(hello), 2);
}

TEST_F(IdeabookProcessTest, WithoutItsSettingsFileItSaysSoAndWritesNothing)
{
    ASSERT_TRUE(QFile::remove(install.AppFile(QStringLiteral("ideabook.conf"))));
    QProcess* p = install.Start();
    ASSERT_TRUE(p->waitForStarted(10000)) << Describe(p);
    // It tells the user in a message box, which nobody answers here; the
    // same words go to standard error first.
    QByteArray err;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            err += p->readAllStandardError();
            return err.contains("ideabook.conf") || p->state() == QProcess::NotRunning;
        },
        20000))
        << "no word about the missing settings file within 20 s";
    EXPECT_TRUE(err.contains("settings file ideabook.conf beside the program is missing")) << err.toStdString();
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
    } else {
        EXPECT_NE(p->exitCode(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(install.AppFile(QStringLiteral("System"))));
    EXPECT_FALSE(QFileInfo::exists(install.AppFile(QStringLiteral("Workspace"))));
}

TEST_F(IdeabookProcessTest, AQuitDuringTheAutomaticUpdateSearchDoesNotWaitForItsTimeOut)
{
    // A first run makes the settings file; the search is then switched on
    // and made due, and the vendor web site points at a server that takes
    // the request and never answers.
    QProcess* first = install.Start();
    ASSERT_TRUE(first->waitForStarted(10000)) << Describe(first);
    ASSERT_TRUE(install.WaitForLog(QStringLiteral("Starting application. Hello :-)"))) << Describe(first);
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(20000)) << Describe(first);
    const QString settings = install.AppFile(QStringLiteral("System/AppSettings.db"));
    {
        std::unique_ptr<Database> db = DbReader::Open(settings, ShippedSettings::SettingsKey());
        ASSERT_NE(db, nullptr);
        db->SQLExecute(QStringLiteral("UPDATE Configuration SET Value = ? WHERE Label = ?"),
                       {QStringLiteral("True"), QStringLiteral("UpdateAutoSearch")});
        db->SQLExecute(QStringLiteral("UPDATE Installation SET LastUpdateSearchDate = ?"),
                       {QStringLiteral("2001-02-03 04:05:06")});
        ASSERT_FALSE(db->Error());
        db->Commit();
        db->Close();
    }
    ibtest::UpdateServer server([](const QString&) { return ibtest::UpdateServer::Reply{QByteArray(), true}; });
    ASSERT_TRUE(server.IsListening());
    {
        QSettings conf(install.AppFile(QStringLiteral("ideabook.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("Shipped/VendorSite"), server.Origin());
    }

    QProcess* p = install.Start();
    ASSERT_TRUE(p->waitForStarted(10000)) << Describe(p);
    // The start window's activation starts the search.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 1; }, 20000))
        << "no update search on activation: " << Describe(p);
    ASSERT_EQ(p->state(), QProcess::Running) << Describe(p);
    p->terminate();
    // The search alone would wait 60 seconds for its answer.
    ASSERT_TRUE(p->waitForFinished(20000)) << "the program did not end within 20 s of SIGTERM: " << Describe(p);
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << Describe(p);
    EXPECT_EQ(p->exitCode(), 0) << Describe(p);
    const QStringList messages = install.LogMessages();
    EXPECT_TRUE(messages.contains(QStringLiteral("Searching for new software releases.")));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().toStdString(), "Goodbye.");
}

// A signal to end while the program opens a large project named on the
// command line: it asks nothing, ends within 2 s, gives its lock back and
// leaves the project file as it was.
TEST_F(IdeabookProcessTest, ASignalToEndWithALargeProjectOpenEndsWithinTwoSecondsAndChangesNothing)
{
    const QString path = install.WorkFolder() + QStringLiteral("/Large.qov");
    ASSERT_TRUE(largerecord::MakeOneRecordProject(
        path, largerecord::StyledRtf(QStringLiteral("Large"), 50 * 1024 * 1024)));
    QByteArray before;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }

    QProcess* p = install.Start({path});
    ASSERT_TRUE(p->waitForStarted(10000)) << Describe(p);
    ASSERT_TRUE(install.WaitForLog(QStringLiteral("Starting application. Hello :-)"))) << Describe(p);
    const QString lock = install.AppFile(QStringLiteral("System/ideabook.lock"));
    ASSERT_TRUE(QFileInfo::exists(lock));

    QElapsedTimer clock;
    clock.start();
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(20000)) << "the program did not end within 20 s of SIGTERM: " << Describe(p);
    const qint64 ended = clock.elapsed();
    std::cout << "[ figures  ] ended " << ended << " ms after SIGTERM" << std::endl;
    EXPECT_LT(ended, 2000) << Describe(p);
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << Describe(p);
    EXPECT_EQ(p->exitCode(), 0) << Describe(p);
    EXPECT_EQ(install.LogMessages().last().toStdString(), "Goodbye.");
    EXPECT_FALSE(QFileInfo::exists(lock));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before) << "the project file changed";
}
