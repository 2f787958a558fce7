// What each file and folder dialogue of the program opens with: its start
// folder (the configured home folder, the Desktop, the home folder), the
// suggested name, the filter and the button captions, as the answerer is
// shown them.
#include "ProjectWindowFixture.h"

#include "core/FileTypes.h"
#include "core/WViewLogs.h"

#include <QDir>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using Dialogs::FileRequest;
using ibtest::PromptScript;

namespace {

// A home folder of the test's own (with or without a Desktop in it) for as
// long as it lives; the user's real one comes back afterwards.
class HomeSandbox {
public:
    explicit HomeSandbox(bool withDesktop)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        // No user-dirs file here: the Desktop is <home>/Desktop.
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        if (withDesktop)
            QDir(m_dir.path()).mkdir(QStringLiteral("Desktop"));
    }
    ~HomeSandbox()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString Home() const { return m_dir.path(); }
    QString Desktop() const { return QDir(m_dir.path()).filePath(QStringLiteral("Desktop")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};

enum class Home { Configured, Desktop, HomeFolder };

class FileDialogueRequestTest : public ProjectWindowTest {
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        FTQOVVodeFiles::Init();
        m_configured = folder->File(QStringLiteral("Projects"));
        QDir().mkpath(m_configured);
    }

    // Points DefaultHomeDirectory at the folder the case wants to be found:
    // an existing one, or a folder that is gone.
    void Configure(Home home)
    {
        App::instance()->ConfigDetails.SetValue(
            QStringLiteral("DefaultHomeDirectory"),
            home == Home::Configured ? m_configured : folder->File(QStringLiteral("Gone")));
    }

    QString Expected(Home home, const HomeSandbox& sandbox) const
    {
        switch (home) {
        case Home::Configured:
            return m_configured;
        case Home::Desktop:
            return sandbox.Desktop();
        case Home::HomeFolder:
            return sandbox.Home();
        }
        return {};
    }

    static QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

    // A project window with its first record loaded and one file attached.
    WProjectView* WindowWithAttachment()
    {
        WProjectView* v = Open(MakeProject(ThreeRecords()));
        ClickRow(v->LBRecordIndex, 0);
        const QString file = folder->File(QStringLiteral("note.txt"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("attached");
        f.close();
        prompts.ExpectOpenFile(file);
        QTest::mouseClick(v->BBAttachmentsAdd, Qt::LeftButton);
        EXPECT_EQ(v->LBAttachments->ListCount(), 1);
        ClickRow(v->LBAttachments, 0);
        return v;
    }

    QString m_configured;
};

struct Expectation {
    FileRequest::Kind kind;
    QString caption;
    QString suggestedName;
    QString filter;
    QString acceptCaption;
    QString cancelCaption;
};

void ExpectRequest(const FileRequest& seen, const Expectation& want, const QString& folder)
{
    EXPECT_EQ(int(seen.kind), int(want.kind));
    EXPECT_EQ(seen.caption, want.caption);
    EXPECT_EQ(QFileInfo(seen.startFolder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath())
        << seen.startFolder.toStdString();
    EXPECT_EQ(seen.suggestedName, want.suggestedName);
    EXPECT_EQ(seen.filter, want.filter);
    EXPECT_EQ(seen.acceptCaption, want.acceptCaption);
    EXPECT_EQ(seen.cancelCaption, want.cancelCaption);
}

}  // namespace

// Creating and opening a project start in the configured home folder, else
// on the Desktop, else in the home folder; the name box holds only the name.
TEST_F(FileDialogueRequestTest, ProjectDialoguesStartInTheHomeFolderOrItsFallBacks)
{
    const struct {
        Home home;
        bool desktopExists;
    } cases[] = {{Home::Configured, true}, {Home::Desktop, true}, {Home::HomeFolder, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.home));
        HomeSandbox sandbox(c.desktopExists);
        Configure(c.home);
        const int before = int(prompts.FileRequests().size());

        prompts.ExpectSaveFile(QString());
        EXPECT_FALSE(GeneralTasks::CreateNewProject().Value(QStringLiteral("Status")).toBool());
        prompts.ExpectOpenFile(QString());
        EXPECT_FALSE(GeneralTasks::LoadProject());

        const QList<FileRequest> seen = prompts.FileRequests().mid(before);
        ASSERT_EQ(seen.size(), 2);
        ExpectRequest(seen[0],
                      {FileRequest::Kind::SaveFile, QString(), QStringLiteral("My new project.qov"),
                       QStringLiteral("QOV Mindloft (*.qov)"), QStringLiteral("Create project"),
                       QStringLiteral("Cancel")},
                      Expected(c.home, sandbox));
        ExpectRequest(seen[1],
                      {FileRequest::Kind::OpenFile, QString(), QString(),
                       QStringLiteral("QOV Mindloft (*.qov)"), QStringLiteral("Open project"),
                       QStringLiteral("Cancel")},
                      Expected(c.home, sandbox));
    }
}

TEST_F(FileDialogueRequestTest, AttachmentDialoguesStartInTheHomeFolderOrItsFallBacks)
{
    WProjectView* v = WindowWithAttachment();
    const struct {
        Home home;
        bool desktopExists;
    } cases[] = {{Home::Configured, true}, {Home::Desktop, true}, {Home::HomeFolder, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.home));
        HomeSandbox sandbox(c.desktopExists);
        Configure(c.home);
        const int before = int(prompts.FileRequests().size());

        prompts.ExpectOpenFile(QString());
        QTest::mouseClick(v->BBAttachmentsAdd, Qt::LeftButton);
        prompts.ExpectDirectory(QString());
        QTest::mouseClick(v->BBAttachmentsDownload, Qt::LeftButton);

        const QList<FileRequest> seen = prompts.FileRequests().mid(before);
        ASSERT_EQ(seen.size(), 2);
        ExpectRequest(seen[0],
                      {FileRequest::Kind::OpenFile, QStringLiteral("Open file..."), QString(), QString(),
                       QStringLiteral("Open file..."), QStringLiteral("Cancel")},
                      Expected(c.home, sandbox));
        ExpectRequest(seen[1], {FileRequest::Kind::Directory, QString(), QString(), QString(), QString(), QString()},
                      Expected(c.home, sandbox));
    }
}

// The log copy starts on the Desktop whatever the home folder setting says,
// and in the home folder when there is no Desktop.
TEST_F(FileDialogueRequestTest, TheLogCopyStartsOnTheDesktopOrInTheHomeFolder)
{
    Configure(Home::Configured);
    for (const bool desktopExists : {true, false}) {
        SCOPED_TRACE(desktopExists);
        HomeSandbox sandbox(desktopExists);
        WViewLogs* viewer = WViewLogs::Instance();
        const int before = int(prompts.FileRequests().size());
        prompts.ExpectSaveFile(QString());
        QTest::mouseClick(viewer->BBSave, Qt::LeftButton);
        const QList<FileRequest> seen = prompts.FileRequests().mid(before);
        ASSERT_EQ(seen.size(), 1);
        ExpectRequest(seen[0],
                      {FileRequest::Kind::SaveFile, QStringLiteral("Save copy of selected log file..."),
                       QStringLiteral("QOV.AppLog.txt"), QString(), QString(), QString()},
                      desktopExists ? sandbox.Desktop() : sandbox.Home());
        viewer->close();
    }
}

// The real create dialogue (no answerer this once): it opens in the start
// folder with the suggested name alone in its name box, and its own captions.
TEST_F(FileDialogueRequestTest, TheRealCreateDialogueShowsTheFolderAndTheBareName)
{
    HomeSandbox sandbox(false);
    Configure(Home::HomeFolder);
    Dialogs::Answerer* answerer = Dialogs::CurrentAnswerer();
    Dialogs::SetAnswerer(nullptr);
    QString openedIn;
    QString nameBox;
    QStringList captions;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            poll.stop();
            openedIn = dialog->directory().absolutePath();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nameBox = edit->text();
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons())
                    captions << b->text();
            dialog->reject();
            return;
        }
    });
    poll.start();
    const Dictionary result = GeneralTasks::CreateNewProject();
    poll.stop();
    Dialogs::SetAnswerer(answerer);

    EXPECT_FALSE(result.Value(QStringLiteral("Status")).toBool());
    EXPECT_EQ(Canonical(openedIn), Canonical(sandbox.Home()));
    EXPECT_EQ(nameBox, QStringLiteral("My new project.qov"));
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Create project")}));
}
