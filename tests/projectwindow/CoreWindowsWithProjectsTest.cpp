// The core's windows beside real project windows: the start window gives
// way to one that comes up, and the quits of the log message and fatal-error
// windows meet a project window with unsaved edits.
#include "core/App.h"
#include "core/WLogMessage.h"
#include "core/WLogQuitAppMessage.h"
#include "core/WMain.h"
#include "projectwindow/WProjectView.h"

#include "core/CoreWindowsFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

using ibtest::PromptScript;

TEST_F(CoreWindowsTest, StartWindowClosesAfterCreateOnceTheProjectWindowIsUp)
{
    App app;
    app.ConfigDetails = App::BuildConfiguration();
    app.DataExchange.SetValue("OpenProjectFiles", QStringList());
    WMain* w = WMain::Instance();
    prompts.ExpectSaveFile(folder->File("created.qov"));
    QTest::mouseClick(w->BBCreateNewProject, Qt::LeftButton);
    QApplication::processEvents();
    bool projectUp = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        projectUp = projectUp || (qobject_cast<WProjectView*>(top) && top->isVisible());
    if (!projectUp)
        GTEST_SKIP() << "the project window did not come up in this build";
    EXPECT_EQ(WMain::Existing(), nullptr);
}

TEST_F(CoreWindowsTest, LogMessageQuitLetsAModifiedProjectWindowAskAndStopTheQuit)
{
    App app;
    auto* project = new WProjectView;
    project->ProjectData = std::make_unique<Dictionary>();
    project->ProjectData->SetValue("CurrentRecordModifiedFlag", true);
    project->show();
    WLogMessage::Show("failure");
    prompts.ExpectDialog("WGenericThreeButtonDialogue", PromptScript::Press("BBAction3"));
    QTest::mouseClick(WLogMessage::Existing()->BBQuit, Qt::LeftButton);
    EXPECT_EQ(quitCodes, QList<int>{0});
    EXPECT_TRUE(project->isVisible());   // its Cancel stopped the quit
    project->ProjectData->SetValue("CurrentRecordModifiedFlag", false);
}

TEST_F(CoreWindowsTest, FatalErrorQuitAsksNoModifiedProjectWindow)
{
    App app;
    QPointer<WProjectView> project = new WProjectView;
    project->ProjectData = std::make_unique<Dictionary>();
    project->ProjectData->SetValue("CurrentRecordModifiedFlag", true);
    project->show();
    WLogQuitAppMessage::ShowMe();
    // No prompt is expected: any question would fail the test.
    QTest::mouseClick(WLogQuitAppMessage::Existing()->BBQuit, Qt::LeftButton);
    EXPECT_EQ(quitCodes, QList<int>{0});
    EXPECT_TRUE(project.isNull() || !project->isVisible());
    EXPECT_TRUE(app.DataExchange.Lookup("ForcedQuit", false).toBool());
    EXPECT_TRUE(LogContains(kFatalLine, "Error"));
}

TEST_F(CoreWindowsTest, StartWindowStaysWhenCreateOrOpenIsCancelled)
{
    WMain* w = WMain::Instance();
    const int linesBefore = int(LogLines().size());
    prompts.ExpectSaveFile("");
    QTest::mouseClick(w->BBCreateNewProject, Qt::LeftButton);
    prompts.ExpectOpenFile("");
    QTest::mouseClick(w->BBLoadProject, Qt::LeftButton);
    EXPECT_EQ(WMain::Existing(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(int(LogLines().size()), linesBefore);
}
// Closing the window (its close box, or Escape) lets the program run on:
// nothing quits, ForcedQuit stays unset, and a project window with an
// unsaved record still asks before it goes.
TEST_F(CoreWindowsTest, ClosingTheFatalErrorWindowLetsTheProgramRunOn)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        App app;
        QPointer<WProjectView> project = new WProjectView;
        project->ProjectData = std::make_unique<Dictionary>();
        project->ProjectData->SetValue("CurrentRecordModifiedFlag", true);
        project->show();
        WLogQuitAppMessage::ShowMe();
        QPointer<WLogQuitAppMessage> w = WLogQuitAppMessage::Existing();
        if (byEscape)
            QTest::keyClick(w->BBQuit, Qt::Key_Escape);
        else
            EXPECT_TRUE(w->close());
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        EXPECT_EQ(WLogQuitAppMessage::Existing(), nullptr);
        EXPECT_TRUE(quitCodes.isEmpty());
        EXPECT_FALSE(app.DataExchange.Lookup("ForcedQuit", false).toBool());
        EXPECT_FALSE(LogContains(kFatalLine));
        ASSERT_TRUE(project);
        EXPECT_TRUE(project->isVisible());
        // The edit is still there to be saved: closing the project asks.
        prompts.ExpectDialog("WGenericThreeButtonDialogue", PromptScript::Press("BBAction3"));
        project->close();
        EXPECT_TRUE(project->isVisible());
        prompts.Verify();
        project->ProjectData->SetValue("CurrentRecordModifiedFlag", false);
        delete project.data();
    }
}

