// Opening projects into real project windows: a project already open is
// refused however its path is spelt, and a window that does not come up
// gives its path back.
#include "projectwindow/WProjectView.h"

#define IB_STORE_FIXTURE_WITH_REAL_WINDOW
#include "store/StoreFixture.h"

#include "core/MyLog.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QWidget>
#include <unistd.h>

using ibtest::PromptScript;

namespace {

int projectWindowCount()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WProjectView*>(w) && w->isVisible())
            ++count;
    }
    return count;
}

// Answers the open dialogue with `path` and refuses every other prompt
// (a password prompt, a note), counting them. Replaces the test's script
// while it lives.
class RefuseEveryPrompt : public Dialogs::RefusingAnswerer {
public:
    explicit RefuseEveryPrompt(QString path) : m_path(std::move(path)), m_previous(Dialogs::CurrentAnswerer())
    {
        Dialogs::SetAnswerer(this);
    }
    ~RefuseEveryPrompt() override { Dialogs::SetAnswerer(m_previous); }
    void answerModal(QDialog* dialog) override
    {
        if (PromptScript::Matches(dialog, QStringLiteral("Project already in use !")))
            ++notes;
        dialog->reject();
    }
    QString answerOpenFile(const QString&) override
    {
        ++openDialogues;
        return m_path;
    }

    int notes = 0;
    int openDialogues = 0;

private:
    QString m_path;
    Dialogs::Answerer* m_previous;
};

}  // namespace

class OpeningProjectsTest : public StoreTest {};

TEST_F(OpeningProjectsTest, AnOpenProjectIsRefusedAlsoInOtherCaseOrThroughALink)
{
    const QString path = GeneralTasks::CanonicalProjectPath(NewProject(QStringLiteral("Open.qov")));
    GeneralTasks::AddOpenProjectFile(path);
    const QString link = folder->File(QStringLiteral("link.qov"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString folderLink = folder->File(QStringLiteral("dirlink"));
    ASSERT_TRUE(QFile::link(folder->Path(), folderLink));
    // Another name of the same file.
    const QString hard = folder->File(QStringLiteral("hard.qov"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hard).constData()), 0);

    struct Case { QString chosen; bool create; };
    const std::vector<Case> cases = {
        {link, false},
        {folderLink + QStringLiteral("/Open.qov"), false},
        {folder->File(QStringLiteral("sub/../Open.qov")), false},
        {folder->File(QStringLiteral("OPEN.QOV")), true},
        {link, true},
        {hard, false},
        {hard, true},
    };
    QDir().mkpath(folder->File(QStringLiteral("sub")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const int windows = projectWindowCount();
        if (c.create) {
            prompts.ExpectSaveFile(c.chosen);
            prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("Okay")));
            const Dictionary result = GeneralTasks::CreateNewProject();
            EXPECT_FALSE(result.Value(QStringLiteral("Status")).toBool());
            EXPECT_FALSE(result.HasKey(QStringLiteral("FilePath")));
        } else {
            prompts.ExpectOpenFile(c.chosen);
            prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("Okay")));
            EXPECT_FALSE(GeneralTasks::LoadProject());
        }
        prompts.Verify();
        EXPECT_EQ(projectWindowCount(), windows);
        EXPECT_EQ(GeneralTasks::OpenProjectFiles(), QStringList{path});
    }
    // The open project was not replaced.
    EXPECT_TRUE(DbReader::OpensWith(path, Key()));
    EXPECT_TRUE(App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString().isEmpty());
}

TEST_F(OpeningProjectsTest, OpeningTheSameProjectTwiceShowsTheNoteAndNoSecondWindow)
{
    const QString path = NewProject(QStringLiteral("Twice.qov"));
    prompts.ExpectOpenFile(path);
    ASSERT_TRUE(GeneralTasks::LoadProject());
    EXPECT_EQ(projectWindowCount(), 1);
    const QString link = folder->File(QStringLiteral("again.qov"));
    ASSERT_TRUE(QFile::link(path, link));
    prompts.ExpectOpenFile(link);
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("Okay")));
    EXPECT_FALSE(GeneralTasks::LoadProject());
    EXPECT_EQ(projectWindowCount(), 1);
    EXPECT_EQ(GeneralTasks::OpenProjectFiles().size(), 1);
}

TEST_F(OpeningProjectsTest, AWindowThatDoesNotComeUpWithdrawsItsPath)
{
    // Not a project file: the default key fails and no password opens it.
    // Whether or not a password prompt is offered, it is refused.
    const QString path = folder->File(QStringLiteral("junk.qov"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    RefuseEveryPrompt refuse(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(GeneralTasks::LoadProject());
        // Refused once, the project can be chosen again: it is not left
        // "already in use" by a window that does not exist.
        EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
        EXPECT_EQ(refuse.notes, 0);
        EXPECT_EQ(projectWindowCount(), 0);
    }
    EXPECT_EQ(refuse.openDialogues, 2);
    // Listed before it failed to open.
    EXPECT_EQ(App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString(),
              GeneralTasks::CanonicalProjectPath(path) + QStringLiteral("\t\t\t\t"));

    // The other openers go through the same window opener.
    EXPECT_FALSE(GeneralTasks::ShowProjectWindow(GeneralTasks::CanonicalProjectPath(path)));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

TEST_F(OpeningProjectsTest, AFileThatIsNoProjectIsRefusedAndNotKeptOpen)
{
    // A file that opens with the key but holds no ProjectInfo table: the
    // window says why and does not stay, so the path is free at once.
    const QString path = folder->File(QStringLiteral("broken.qov"));
    ASSERT_TRUE(DbReader::MakeFile(path, Key(), QStringLiteral("CREATE TABLE Other (x)")));
    prompts.ExpectOpenFile(path);
    EXPECT_FALSE(GeneralTasks::LoadProject());
    EXPECT_TRUE(LogContains(QStringLiteral("WProjectView.ShowMe: The file is not opened and is left unchanged: "
                                           "the table 'Other' does not belong in the file."),
                            QStringLiteral("Error")));
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
    ibtest::CloseAllWindows();
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

TEST_F(OpeningProjectsTest, MissingFileOpensNothing)
{
    prompts.ExpectOpenFile(folder->File(QStringLiteral("nothing.qov")));
    EXPECT_FALSE(GeneralTasks::LoadProject());
    prompts.ExpectOpenFile(QString());
    EXPECT_FALSE(GeneralTasks::LoadProject());
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

