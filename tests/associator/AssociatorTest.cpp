// The association helper: the built executable run as a process for every
// way it can be started, and its open event run in-process under a prompt
// script for the refusal box.
#include "support/AppFixture.h"
#include "support/PromptScript.h"

// The helper's App is compiled into this test (it is not part of any
// library: the helper links only the framework).
#include "associator/App.cpp"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kRefusal = QStringLiteral(
    "I'm sorry, but only my parent application can execute me. No changes have been made to your computer.");

QString builtHelper() { return ibtest::BinaryDir() + QStringLiteral("/associator"); }

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct HelperRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
};

// Runs a copy of the helper that lies alone in `sandbox`, with the sandbox
// as working folder and home. With dismiss, a message box the helper shows
// is answered by the helper's own test hook, which prints its text.
HelperRun runHelper(const QString& sandbox, const QString& program, const QStringList& args, bool dismiss)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), sandbox + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), sandbox + QStringLiteral("/home/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), sandbox + QStringLiteral("/home/.local/share"));
    if (dismiss)
        env.insert(QStringLiteral("IDEABOOK_ASSOCIATOR_TEST_DISMISS"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("IDEABOOK_ASSOCIATOR_TEST_DISMISS"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(sandbox + QStringLiteral("/work"));
    p.start(program, args);
    HelperRun r;
    if (!p.waitForStarted(10000))
        return r;
    // A guard against a hang, not a measure of speed.
    r.finished = p.waitForFinished(30000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

class Sandbox {
public:
    explicit Sandbox(const QString& programName = QStringLiteral("associator"))
    {
        for (const char* sub : {"home", "runtime", "work", "bin"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_program = m_dir.filePath(QStringLiteral("bin/") + programName);
        EXPECT_TRUE(QFile::copy(builtHelper(), m_program)) << builtHelper().toStdString();
        m_before = filesUnder(m_dir.path());
    }
    HelperRun run(const QStringList& args, bool dismiss) { return runHelper(m_dir.path(), m_program, args, dismiss); }
    // What the run left that was not there before, outside the folders Qt's
    // platform layer may use for its own run-time files.
    QStringList newFiles() const
    {
        QStringList added;
        for (const QString& f : filesUnder(m_dir.path())) {
            if (!m_before.contains(f) && !f.startsWith(QStringLiteral("runtime")))
                added << f;
        }
        return added;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    QStringList m_before;
};

}  // namespace

TEST(AssociatorProcess, EitherSwitchQuitsAtOnceWithoutAWindow)
{
    ASSERT_TRUE(QFileInfo::exists(builtHelper())) << builtHelper().toStdString();
    const QList<QStringList> cases = {
        {QStringLiteral("-SetAssociations")},
        {QStringLiteral("-DeleteAssociations")},
        {QStringLiteral("-DeleteAssociations"), QStringLiteral("-SetAssociations")},
        {QStringLiteral("-SetAssociations"), QStringLiteral("-DeleteAssociations")},
        {QStringLiteral("-setassociations")},
        {QStringLiteral("x-deleteassociationsY")},
        {QStringLiteral("--SetAssociationsNow")},
        {QStringLiteral("unrelated"), QStringLiteral("/path/-DELETEASSOCIATIONS/file")},
    };
    for (const QStringList& args : cases) {
        Sandbox box;
        // The hook is on: had the helper shown its box, the text would be
        // on standard output.
        const HelperRun r = box.run(args, true);
        const std::string name = args.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(r.finished) << name;
        EXPECT_EQ(r.status, QProcess::NormalExit) << name;
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.out, QString()) << name;
        EXPECT_EQ(box.newFiles(), QStringList()) << name;
    }
}

TEST(AssociatorProcess, SwitchNeedsNoDisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform that cannot start: the helper must not even try.
    QProcess p;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    p.setProcessEnvironment(env);
    p.start(builtHelper(), {QStringLiteral("-SetAssociations")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// Without a switch the helper needs a display for its box; when there is
// none, it still ends with status 0 instead of aborting.
TEST(AssociatorProcess, NoUsableDisplayStillExitsZero)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("IDEABOOK_ASSOCIATOR_TEST_DISMISS"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(builtHelper(), {QStringLiteral("report.qov")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(AssociatorProcess, ProgramPathHoldingTheSwitchCounts)
{
    Sandbox box(QStringLiteral("helper-DeleteAssociations"));
    const HelperRun r = box.run({}, true);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QString());
}

// The switch may lie in a folder of the program's path, also when the
// helper is started by a relative name; and options that Qt would take for
// its own are arguments like any other.
TEST(AssociatorProcess, AFolderOfTheProgramPathCountsAndQtOptionsAreNoOptions)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("x-DeleteAssociations"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(builtHelper(), folder + QStringLiteral("/associator")));
    const struct {
        QString workingFolder;
        QString program;
        QStringList args;
        QString out;
    } cases[] = {
        {folder, QStringLiteral("./associator"), {}, QString()},
        {root.path(), builtHelper(), {QStringLiteral("-platform"), QStringLiteral("nosuch")}, kRefusal + QLatin1Char('\n')},
        {root.path(), builtHelper(), {QStringLiteral("-widgetcount")}, kRefusal + QLatin1Char('\n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("IDEABOOK_ASSOCIATOR_TEST_DISMISS"), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(c.workingFolder);
        p.start(c.program, c.args);
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(p.waitForFinished(30000));   // a guard against a hang
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), c.out);
    }
}

TEST(AssociatorProcess, OtherwiseShowsTheRefusalOnceAndExitsZero)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("report.qov")},
        {QStringLiteral("-Set"), QStringLiteral("Associations")},
        {QStringLiteral("-SetAssociation")},
    };
    for (const QStringList& args : cases) {
        Sandbox box;
        const HelperRun r = box.run(args, true);
        const std::string name = args.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(r.finished) << name;
        EXPECT_EQ(r.status, QProcess::NormalExit) << name;
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.out, kRefusal + QLatin1Char('\n')) << name;   // one box, exact text
        // Qt's font cache may appear under home/.cache; nothing of ours.
        QStringList ours;
        for (const QString& f : box.newFiles()) {
            if (!f.startsWith(QStringLiteral("home")))
                ours << f;
        }
        EXPECT_EQ(ours, QStringList()) << name;
    }
}

// --- in-process ----------------------------------------------------------------

TEST(AssociatorApp, RefusalBoxHasTheExactTextAndOneButton)
{
    ibtest::PromptScript script;
    script.ExpectDialog(kRefusal, ibtest::PromptScript::Do([](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), kRefusal);
        ASSERT_EQ(box->buttons().size(), 1);
        ibtest::PromptScript::PressButton(d, box->buttons().first()->text());
    }));
    Associator::App app;
    QList<int> quits;
    app.Quit = [&quits](int code) { quits << code; };
    app.Event_Open(QStringLiteral("/opt/ideabook/associator"));
    EXPECT_EQ(quits, QList<int>{0});
}

TEST(AssociatorApp, SwitchQuitsWithoutAsking)
{
    ibtest::PromptScript script;   // expects nothing: a box would fail the test
    Associator::App app;
    QList<int> quits;
    app.Quit = [&quits](int code) { quits << code; };
    app.Event_Open(QStringLiteral("/opt/ideabook/associator -deleteASSOCIATIONS"));
    EXPECT_EQ(quits, QList<int>{0});
}

TEST(AssociatorApp, SwitchMatching)
{
    struct Case {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        {"associator -SetAssociations", true},
        {"associator -DeleteAssociations", true},
        {"associator x-deleteassociationsY", true},
        {"/Apps/-SetAssociations/associator", true},
        {"associator -setassociations", true},
        {"associator", false},
        {"associator SetAssociations", false},           // no hyphen
        {"associator -Set Associations", false},
        {"associator -DeleteAssociation", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Associator::App::FindsSwitch(QString::fromUtf8(c.line)), c.found) << c.line;
}

TEST(AssociatorApp, TextsAndFailureHandler)
{
    EXPECT_EQ(Associator::App::SayCommonError(QString()), kRefusal);
    EXPECT_EQ(Associator::App::SayProjectFile(QString()), QStringLiteral("Project File"));
    Associator::App app;
    QList<int> quits;
    app.Quit = [&quits](int code) { quits << code; };
    EXPECT_TRUE(app.Event_UnhandledException(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_EQ(quits, QList<int>{0});
}

TEST(AssociatorApp, CommandLineIsThePathAndTheArgumentsAsOneText)
{
    char a0[] = "/bin/associator";
    char a1[] = "-x";
    char a2[] = "two words";
    char* argv[] = {a0, a1, a2};
    EXPECT_EQ(Associator::CommandLineText(3, argv), QStringLiteral("/bin/associator -x two words"));
}
