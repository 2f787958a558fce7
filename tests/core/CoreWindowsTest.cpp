// The quit confirmation, the start window, the log message window and the
// fatal-error window, driven through their real buttons.
#include "support/WaitFor.h"
#include "core/App.h"
#include "core/CoreSeams.h"
#include "core/GenericDialogues.h"
#include "core/QuitRequest.h"
#include "core/WAppQuitConfirmation.h"
#include "core/WLogMessage.h"
#include "core/WLogQuitAppMessage.h"
#include "core/WMain.h"
#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

using ibtest::PromptScript;

#include "CoreWindowsFixture.h"

// --- quit confirmation ------------------------------------------------------

TEST_F(CoreWindowsTest, QuitConfirmationShowsItsDefaultsAndCancelAnswersZero)
{
    // The dialogue is destroyed by the time ShowMe returns, so its texts and position are copied
    // out here and compared afterwards.
    QString title, headline, message, quitCaption, cancelCaption;
    QPoint at;
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Do([&](QDialog* d) {
        title = d->windowTitle();
        headline = d->findChild<QLabel*>("LHeadline")->text();
        message = d->findChild<QLabel*>("LMessage")->text();
        quitCaption = d->findChild<QPushButton*>("BBQuit")->text();
        cancelCaption = d->findChild<QPushButton*>("BBCancel")->text();
        at = d->pos();
        EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(d->parentWidget(), nullptr);
        // A question has no menu bar of its own (it must not offer Quit or
        // New project while it waits) and no minimise or maximise button.
        EXPECT_EQ(d->findChild<QMenuBar*>(), nullptr);
        EXPECT_TRUE(d->windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(d->findChild<QWidget*>("Content")->size(), QSize(450, 160));
        EXPECT_EQ(d->findChild<QLabel*>("LHeadline")->geometry(), QRect(18, 13, 412, 20));
        EXPECT_EQ(d->findChild<QWidget*>("Line1")->geometry(), QRect(18, 34, 412, 1));
        EXPECT_EQ(d->findChild<QLabel*>("LMessage")->size(), QSize(412, 67));
        auto* quit = d->findChild<QPushButton*>("BBQuit");
        auto* cancel = d->findChild<QPushButton*>("BBCancel");
        EXPECT_EQ(quit->size(), QSize(267, 22));
        EXPECT_EQ(cancel->size(), QSize(133, 22));
        EXPECT_EQ(quit->y(), cancel->y());
        // QRect::right() is the last pixel inside the button, so adding 1 gives the first one
        // beyond it, and the gap is 12 pixels. In numbers, Cancel ends at 430 and starts at 430 -
        // 133 = 297, so Quit ends at 285 and starts at 18, under the headline.
        EXPECT_EQ(cancel->x(), quit->geometry().right() + 1 + 12);
        EXPECT_EQ(cancel->geometry().right() + 1, 18 + 412);
        EXPECT_TRUE(quit->font().bold());
        EXPECT_FALSE(cancel->font().bold());
        // Buttons in a QDialog are auto-default unless that is switched off, and such a button can
        // take a Return meant for something else. All four flags must therefore be off.
        EXPECT_FALSE(quit->isDefault() || quit->autoDefault() || cancel->isDefault() ||
                     cancel->autoDefault());
        PromptScript::PressButton(d, "BBCancel");
    }));
    // Empty arguments select the built-in texts. Cancel answers "0", which differs from the empty
    // answer of the close box.
    EXPECT_EQ(WAppQuitConfirmation::ShowMe("", "", ""), "0");
    EXPECT_EQ(title, "Quit Application");
    EXPECT_EQ(headline, "Do you want to quit the application ?");
    EXPECT_EQ(message, "All windows will be closed.");
    EXPECT_EQ(quitCaption, "Yes, quit application");
    EXPECT_EQ(cancelCaption, "Cancel");
    EXPECT_EQ(at, WindowPlacement::Raised(450, 160));
    // A given screen size makes the result independent of the machine running the test. Across,
    // the window is centred: (1440 - 450) / 2 = 495. Down, 210 lies above the centred position of
    // 370.
    EXPECT_EQ(WindowPlacement::Raised(QSize(1440, 900), 450, 160), QPoint(495, 210));
    EXPECT_EQ(countLog(kConfirmed), 0);
}

TEST_F(CoreWindowsTest, QuitConfirmationTitleReplacesOnlyTheTitleAndCloseAnswersEmpty)
{
    QString title, headline, message;
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Do([&](QDialog* d) {
        title = d->windowTitle();
        headline = d->findChild<QLabel*>("LHeadline")->text();
        message = d->findChild<QLabel*>("LMessage")->text();
        d->close();
    }));
    const QString answer = WAppQuitConfirmation::ShowMe("Leaving", "", "");
    EXPECT_EQ(answer, "");
    // An empty string converts to 0, so a caller that reads the answer as a number takes the close
    // box for a refusal, just like Cancel.
    EXPECT_EQ(answer.toInt(), 0);
    EXPECT_EQ(title, "Leaving");
    EXPECT_EQ(headline, "Do you want to quit the application ?");
    EXPECT_EQ(message, "All windows will be closed.");
    EXPECT_EQ(countLog(kConfirmed), 0);
}

// Return presses the focused button (never a default one); Escape is the
// close box: the empty answer.
TEST_F(CoreWindowsTest, QuitConfirmationKeysPressTheFocusedButtonOrClose)
{
    // The answer depends on the focused button and not on which Return key was used. Escape
    // ignores the focus: even on the Quit button it gives the empty answer.
    const struct {
        const char* focus;
        Qt::Key key;
        const char* answer;
    } cases[] = {{"BBQuit", Qt::Key_Return, "1"},
                 {"BBCancel", Qt::Key_Return, "0"},
                 {"BBCancel", Qt::Key_Enter, "0"},
                 {"BBQuit", Qt::Key_Escape, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(int(c.key)));
        prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Do([&](QDialog* d) {
            auto* button = d->findChild<QPushButton*>(QString::fromLatin1(c.focus));
            button->setFocus();
            QTest::keyClick(button, c.key);
        }));
        EXPECT_EQ(WAppQuitConfirmation::ShowMe("", "", ""), QString::fromLatin1(c.answer));
        // Verify is called once per row and inside the trace, so what it reports carries the focus
        // and key of its row.
        prompts.Verify();
    }
}

TEST_F(CoreWindowsTest, QuitConfirmationLogsOnceBeforeItCloses)
{
    // The start value -1 cannot be a count, so it would show that the finished signal never came.
    int loggedWhenClosed = -1;
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Do([&](QDialog* d) {
        // The log is counted at the moment the dialogue finishes. A count of 1 here means that the
        // line was written first; the same count after ShowMe means that nothing was added later.
        QObject::connect(d, &QDialog::finished, [&] { loggedWhenClosed = countLog(kConfirmed); });
        PromptScript::PressButton(d, "BBQuit");
    }));
    EXPECT_EQ(WAppQuitConfirmation::ShowMe("", "", ""), "1");
    EXPECT_EQ(loggedWhenClosed, 1);
    EXPECT_EQ(countLog(kConfirmed), 1);
    EXPECT_TRUE(LogContains(kConfirmed, "Info"));
}

TEST_F(CoreWindowsTest, QuitRequestedAgainWhileTheQuestionIsOpenIsNoConfirmation)
{
    // The nested call is expected to answer with an empty string, so the start value is a
    // different text and shows whether the call was made at all.
    QString second = "unset";
    QPointer<QDialog> first;
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Do([&](QDialog* d) {
        first = d;
        // This call runs while the outer ShowMe is still waiting. It must come back at once with
        // the empty answer and leave the first dialogue open, so that a repeated request never
        // counts as a yes.
        second = WAppQuitConfirmation::ShowMe("", "", "");   // no second window
        EXPECT_TRUE(d->isVisible());
        PromptScript::PressButton(d, "BBQuit");
    }));
    EXPECT_EQ(WAppQuitConfirmation::ShowMe("", "", ""), "1");
    EXPECT_EQ(second, "");
    EXPECT_EQ(countLog(kConfirmed), 1);
    // The pointer clears itself when the dialogue is destroyed, so the first one is gone and the
    // next request cannot meet a leftover.
    EXPECT_TRUE(first.isNull());
    // The next request asks again, in a new window.
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Press("BBCancel"));
    EXPECT_EQ(WAppQuitConfirmation::ShowMe("", "", ""), "0");
}

// --- start window -----------------------------------------------------------

TEST_F(CoreWindowsTest, StartWindowLayoutAndPlacement)
{
    WMain* w = WMain::Instance();
    ASSERT_NE(w, nullptr);
    // A second call hands out the same window instead of making another one.
    EXPECT_EQ(WMain::Instance(), w);
    EXPECT_EQ(w->windowTitle(), "PELLOR Mindloft");
    EXPECT_TRUE(w->isVisible());
    // Both rows of buttons span the line between them, from 20 to 472: 252 + 220 above, 332 + 140
    // below and 20 + 452 for the line.
    struct { QPushButton* b; const char* caption; QRect at; } buttons[] = {
        {w->BBCreateNewProject, "Create new project file...", {20, 14, 220, 90}},
        {w->BBLoadProject, "Open project file...", {252, 14, 220, 90}},
        {w->BBSettings, "General preferences...", {20, 128, 200, 22}},
        {w->BBQuit, "Quit application", {332, 128, 140, 22}},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.b->text(), b.caption);
        EXPECT_EQ(b.b->geometry(), b.at);
    }
    EXPECT_EQ(w->findChild<QWidget*>("Content")->size(), QSize(492, 170));
    EXPECT_EQ(w->Line1->geometry(), QRect(20, 116, 452, 1));
    // Worked example for a fixed screen: across, (1440 - 492) / 2 = 474 centres the window.
    EXPECT_EQ(WMain::Placement(QSize(1440, 900)), QPoint(474, 140));
    // Placement gives an offset within the screen. The screen's own corner is added because a
    // primary screen need not start at 0, 0.
    EXPECT_EQ(w->pos(), QGuiApplication::primaryScreen()->geometry().topLeft() +
                            WMain::Placement(screenSize()));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(w->findChild<QWidget*>("MenuBarMain"), nullptr);
    EXPECT_TRUE(w->TimerAutoCloseWindow->isSingleShot());
    // Ten milliseconds after its start this timer makes the one check for a project window that
    // the next two tests rely on.
    EXPECT_EQ(w->TimerAutoCloseWindow->interval(), 10);
}

TEST_F(CoreWindowsTest, StartWindowStaysWhenNoProjectWindowExistsAtItsCheck)
{
    WMain* w = WMain::Instance();
    // An inactive single-shot timer has fired, so the check is over. The events processed next
    // would carry out a close that the check had asked for.
    IB_TRY_VERIFY(!w->TimerAutoCloseWindow->isActive());
    QApplication::processEvents();
    EXPECT_EQ(WMain::Existing(), w);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(CoreWindowsTest, StartWindowGivesWayToAProjectWindowThatExistsAtItsCheck)
{
    auto* project = ProjectWindowStandIn();
    project->show();
    WMain::Instance();
    IB_TRY_VERIFY(WMain::Existing() == nullptr);
    EXPECT_TRUE(project->isVisible());
}

TEST_F(CoreWindowsTest, StartWindowQuitAsksFirst)
{
    WMain* w = WMain::Instance();
    // Cancel and the close box give different answers, "0" and empty, and neither may lead to a
    // quit. The accepted question comes last because the recording handler then closes the visible
    // windows, the start window included.
    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Press("BBCancel"));
    QTest::mouseClick(w->BBQuit, Qt::LeftButton);
    EXPECT_TRUE(quitCodes.isEmpty());
    EXPECT_EQ(WMain::Existing(), w);

    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Close());
    QTest::mouseClick(w->BBQuit, Qt::LeftButton);
    EXPECT_TRUE(quitCodes.isEmpty());

    prompts.ExpectDialog("WAppQuitConfirmation", PromptScript::Press("BBQuit"));
    QTest::mouseClick(w->BBQuit, Qt::LeftButton);
    EXPECT_EQ(quitCodes, QList<int>{0});
}

TEST_F(CoreWindowsTest, ClosingTheStartWindowAsTheLastWindowQuits)
{
    WMain::Instance()->close();
    // The quit may be requested only after close() has returned, so the test waits for it instead
    // of looking at once.
    IB_TRY_COMPARE(quitCodes.size(), 1);
}

TEST_F(CoreWindowsTest, ClosingTheStartWindowBesideAnotherWindowDoesNotQuit)
{
    QWidget other;
    other.show();
    WMain::Instance()->close();
    // Two rounds of events give a late quit its chance to show up: one that was already queued,
    // and one that is queued during the first round.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(quitCodes.isEmpty());
}



TEST_F(CoreWindowsTest, StartWindowComesBackWhenNoProjectWindowCameUp)
{
    auto& hooks = CoreSeams::hooks();
    QStringList opened;
    // Creating reports success and names a file, but no project window follows. The load hook
    // below does the same for the other button: it says yes and opens nothing.
    hooks.CreateNewProject = [] {
        Dictionary result;
        result.SetValue("Status", true);
        result.SetValue("FilePath", "/tmp/new.qov");
        return result;
    };
    // The project window reports failure and is not there.
    hooks.OpenProjectWindow = [&](const QString& path, bool*) {
        opened << path;
        return false;
    };
    hooks.LoadProject = [] { return true; };

    for (const char* button : {"BBCreateNewProject", "BBLoadProject"}) {
        SCOPED_TRACE(button);
        // The click may destroy the window it lands on, so the window is held by a pointer that
        // clears itself.
        QPointer<WMain> first = WMain::Instance();
        QTest::mouseClick(first->findChild<QPushButton*>(button), Qt::LeftButton);
        QApplication::processEvents();
        WMain* again = WMain::Existing();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, first.data());
        // The old window may be deleted already or merely hidden while its deletion is pending;
        // both count as gone.
        EXPECT_TRUE(first.isNull() || !first->isVisible());
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(again->pos(), QGuiApplication::primaryScreen()->geometry().topLeft() +
                                    WMain::Placement(screenSize()));
        EXPECT_TRUE(quitCodes.isEmpty());
        // Closing the new window ends this round without a start window, so the next round begins
        // with a fresh one. The recorded quit is cleared for the same reason.
        again->close();   // as the user would, with nothing else open: quits
        IB_TRY_COMPARE(quitCodes.size(), 1);
        quitCodes.clear();
    }
    // Only the create button passes its file on to OpenProjectWindow. The load button leaves the
    // opening to its own hook, so two rounds give a single entry.
    EXPECT_EQ(opened, QStringList{"/tmp/new.qov"});
}

TEST_F(CoreWindowsTest, StartWindowGivesWayAfterCreateWhateverTheProjectWindowReported)
{
    auto& hooks = CoreSeams::hooks();
    hooks.CreateNewProject = [] {
        Dictionary result;
        result.SetValue("Status", true);
        result.SetValue("FilePath", "/tmp/new.qov");
        return result;
    };
    QPointer<QWidget> project;
    // The hook contradicts itself on purpose: the window is up, yet the answer is false. The start
    // window has to go by the window it finds and not by the reported result.
    hooks.OpenProjectWindow = [&](const QString&, bool*) {
        project = ProjectWindowStandIn();
        project->show();
        return false;   // up, but reporting failure
    };
    WMain* w = WMain::Instance();
    QTest::mouseClick(w->BBCreateNewProject, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(WMain::Existing(), nullptr);
    ASSERT_FALSE(project.isNull());
    EXPECT_TRUE(project->isVisible());
    // The start window has closed, but the project window is still open, so this was not the last
    // window and no quit may follow.
    EXPECT_TRUE(quitCodes.isEmpty());
}

TEST_F(CoreWindowsTest, StartWindowStaysWhenOpenFailsOrCreateFindsNoFile)
{
    auto& hooks = CoreSeams::hooks();
    int opens = 0;
    hooks.CreateNewProject = [] {
        Dictionary result;
        // Without a true Status there is no file to open. OpenProjectWindow must then not be
        // called, which the counter shows at the end.
        result.SetValue("Status", false);
        return result;
    };
    hooks.OpenProjectWindow = [&](const QString&, bool*) {
        ++opens;
        return true;
    };
    hooks.LoadProject = [] { return false; };
    WMain* w = WMain::Instance();
    QTest::mouseClick(w->BBCreateNewProject, Qt::LeftButton);
    QTest::mouseClick(w->BBLoadProject, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(WMain::Existing(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(opens, 0);
}

// --- log message window -----------------------------------------------------

TEST_F(CoreWindowsTest, LogMessageSecondMessageReplacesTheFirst)
{
    WLogMessage::Show("first failure");
    WLogMessage* w = WLogMessage::Existing();
    ASSERT_NE(w, nullptr);
    // The window is reused and only its text changes, so a run of failures does not pile up
    // notices. The count below looks at all top-level windows in case a second one was made beside
    // it.
    WLogMessage::Show("second failure");
    EXPECT_EQ(WLogMessage::Existing(), w);
    int notices = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        notices += qobject_cast<WLogMessage*>(top) && top->isVisible() ? 1 : 0;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(w->LMessage->text(), "second failure\n\n" + WLogMessage::SayMessageFooter());
    // Plain text matters because a label left to decide for itself would show a message that looks
    // like HTML as formatted text.
    EXPECT_EQ(w->LMessage->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->windowTitle(), "Software Error Notification");
    EXPECT_EQ(w->LHeadline->text(), "I found a serious problem that needs your attention...");
    EXPECT_EQ(w->BBQuit->text(), "Quit application now...");
    EXPECT_EQ(w->BBCancel->text(), "Cancel");
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->pos(), WindowPlacement::Standard(540, 230));
}

// A note: title and close box only, no menu bar of its own; Escape closes it
// as Cancel does, Return presses the focused button (Cancel first).
TEST_F(CoreWindowsTest, LogMessageFrameAndKeys)
{
    WLogMessage::Show("failure");
    QPointer<WLogMessage> w = WLogMessage::Existing();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    w->BBCancel->setFocus();
    QTest::keyClick(w->BBCancel, Qt::Key_Return);
    // Closing may delete the window at once or only hide it until the event loop runs, so either
    // state passes.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(quitCodes.isEmpty());

    WLogMessage::Show("again");
    w = WLogMessage::Existing();
    ASSERT_TRUE(w);
    // The key goes to the Quit button and still has to act as Cancel: the notice closes and no
    // quit is recorded.
    QTest::keyClick(w->BBQuit, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(quitCodes.isEmpty());

    WLogMessage::Show("and once more");
    w = WLogMessage::Existing();
    w->BBQuit->setFocus();
    // No quit confirmation is scripted for this step. The notice's own Quit button asks nothing
    // further and requests the quit with code 0.
    QTest::keyClick(w->BBQuit, Qt::Key_Return);
    EXPECT_EQ(quitCodes, QList<int>{0});
}

TEST_F(CoreWindowsTest, LogMessageEmptyMessageAndFooterLines)
{
    WLogMessage::Show("");
    WLogMessage* w = WLogMessage::Existing();
    ASSERT_NE(w, nullptr);
    const QString text = w->LMessage->text();
    // The footer follows the message after a blank line. With an empty message the text therefore
    // starts with the two line breaks themselves.
    EXPECT_TRUE(text.startsWith("\n\nI'm trying to continue normal operation...\n\nHowever"));
    EXPECT_TRUE(text.endsWith("please contact our customer service for assistance."));
}

TEST_F(CoreWindowsTest, LogMessageCancelThenANewFailureShowsANewNotice)
{
    WLogMessage::Show("one");
    QPointer<WLogMessage> first = WLogMessage::Existing();
    QTest::mouseClick(first->BBCancel, Qt::LeftButton);
    // Right after Cancel the closed notice no longer counts as existing, even if its deletion is
    // still pending. Otherwise the next Show would write its text into a window that is going
    // away.
    EXPECT_EQ(WLogMessage::Existing(), nullptr);
    WLogMessage::Show("two");
    WLogMessage* second = WLogMessage::Existing();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->LMessage->text().startsWith("two\n\n"));
    EXPECT_TRUE(quitCodes.isEmpty());
}

TEST_F(CoreWindowsTest, LogMessageCancelledAsTheLastWindowBringsTheStartWindowBack)
{
    WLogMessage::Show("failure");
    // Answered while the event loop runs, as the user answers it.
    QEventLoop loop;
    // A zero timer fires once the loop below is running, so the click arrives from inside an event
    // loop. The loop must then be ended by hand, or exec() would not return.
    QTimer::singleShot(0, &loop, [&] {
        QTest::mouseClick(WLogMessage::Existing()->BBCancel, Qt::LeftButton);
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(WLogMessage::Existing(), nullptr);
    // Closing the start window as the last window quits, but cancelling a notice does not: the
    // user gets the start window back and can go on working.
    ASSERT_NE(WMain::Existing(), nullptr);
    EXPECT_TRUE(WMain::Existing()->isVisible());
    EXPECT_TRUE(quitCodes.isEmpty());
}

TEST_F(CoreWindowsTest, LogMessageFromAWorkerThreadReachesTheMainThread)
{
    std::thread worker([] { WLogMessage::Show("from a worker"); });
    // The join only tells that Show has returned in the worker. Widgets may be created on the main
    // thread alone, so the notice appears when that thread handles its events, and the test waits
    // for it.
    worker.join();
    IB_TRY_VERIFY(WLogMessage::Existing() != nullptr);
    EXPECT_EQ(WLogMessage::Existing()->thread(), QApplication::instance()->thread());
    EXPECT_TRUE(WLogMessage::Existing()->LMessage->text().startsWith("from a worker\n\n"));
}

TEST_F(CoreWindowsTest, LogMessageQuitIsTheOrdinaryQuit)
{
    App app;
    WLogMessage::Show("failure");
    QTest::mouseClick(WLogMessage::Existing()->BBQuit, Qt::LeftButton);
    EXPECT_EQ(quitCodes, QList<int>{0});
    // An ordinary quit does not set ForcedQuit. The default of false covers the case that the
    // entry was never written. The fatal-error window below is the one that sets it.
    EXPECT_FALSE(app.DataExchange.Lookup("ForcedQuit", false).toBool());
}


// --- fatal-error window -----------------------------------------------------

namespace {
// Stands for a project window: records, when it is closed, what a project
// window's close check would look at.
class CloseSpy : public QWidget {
public:
    // The function runs while the window is being closed. It usually refers to variables of the
    // test, so those must live at least as long as the window.
    explicit CloseSpy(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Called before the event is accepted, so it sees the state at the moment of closing,
        // while the window is still there.
        m_onClose();
        e->accept();
    }

private:
    std::function<void()> m_onClose;
};
}  // namespace

TEST_F(CoreWindowsTest, FatalErrorWindowIsOneWindowWithAQuitButtonAndACloseBox)
{
    EXPECT_TRUE(WLogQuitAppMessage::ShowMe());
    WLogQuitAppMessage* w = WLogQuitAppMessage::Existing();
    ASSERT_NE(w, nullptr);
    // Instance and a repeated ShowMe both lead to the window that is already open, and ShowMe
    // reports success for it as well.
    EXPECT_EQ(WLogQuitAppMessage::Instance(), w);
    EXPECT_TRUE(WLogQuitAppMessage::ShowMe());
    EXPECT_EQ(WLogQuitAppMessage::Existing(), w);
    EXPECT_EQ(w->windowTitle(), "Software Error Notification");
    // The address is taken from the shipped settings, so the test holds whichever address is
    // configured there.
    EXPECT_TRUE(w->LMessage->text().endsWith("(e-mail address: " + ShippedSettings::SupportEmail() +
                                             ")."));
    EXPECT_TRUE(w->LMessage->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(w->BBQuit->text(), "Quit application now...");
    EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(w->pos(), WindowPlacement::Standard(540, 230));
    // On this fixed screen (1440 - 540) / 2 = 450 centres the window across; 135 lies above the
    // vertical centre of 335.
    EXPECT_EQ(WindowPlacement::Standard(QSize(1440, 900), 540, 230), QPoint(450, 135));
}

TEST_F(CoreWindowsTest, FatalErrorButtonLogsAndForcesTheQuitBeforeAnyWindowCloses)
{
    App app;
    // Both start values are ones that the check must not find, so they also show a project window
    // that was never closed.
    bool forcedAtClose = false;
    int fatalLinesAtClose = -1;
    // The fixture's quit handler closes the visible windows from within the quit request. The spy
    // therefore reads the flag and the log at the time a project window would decide about
    // closing, and both must be in place by then. It is made with new because it deletes itself on
    // close.
    auto* project = new CloseSpy([&] {
        forcedAtClose = App::instance()->DataExchange.Lookup("ForcedQuit", false).toBool();
        fatalLinesAtClose = countLog(kFatalLine);
    });
    project->setAttribute(Qt::WA_DeleteOnClose);
    project->show();
    WLogQuitAppMessage::ShowMe();
    QTest::mouseClick(WLogQuitAppMessage::Existing()->BBQuit, Qt::LeftButton);
    EXPECT_EQ(quitCodes, QList<int>{0});
    EXPECT_TRUE(forcedAtClose);
    EXPECT_EQ(fatalLinesAtClose, 1);
    EXPECT_TRUE(LogContains(kFatalLine, "Error"));
    EXPECT_EQ(WLogQuitAppMessage::Existing(), nullptr);
}


TEST_F(CoreWindowsTest, AQuitAskedOutsideAnyEventLoopLeavesLaterQuestionsWorking)
{
    QuitRequest::SetHandler({});   // the fallback quit: no application object
    WMain::Instance();
    // No event loop is running here. The quit must still close the start window, but it must not
    // stay pending.
    QuitRequest::Quit(0);
    EXPECT_EQ(WMain::Existing(), nullptr);
    // A pending quit would end the event loop of the next question before its button could be
    // pressed. The answer "1" shows that the question really waited for the press.
    prompts.ExpectDialog("WGenericOneButtonNote", PromptScript::Press("BBAction"));
    EXPECT_EQ(WGenericOneButtonNote::ShowMe("H", "M", "Okay"), "1");
}

// With the application's own quit order (no test stand-in): the notice's
// Quit button ends the program; the notice itself is no question that waits.
TEST_F(CoreWindowsTest, LogMessageQuitEndsTheProgramThroughTheApplicationsQuitOrder)
{
    // Without the fixture's handler nothing is recorded in quitCodes, so this test judges by the
    // closed notice and the log instead.
    QuitRequest::SetHandler({});
    App app;
    WLogMessage::Show("failure");
    QPointer<WLogMessage> w = WLogMessage::Existing();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->BBQuit, Qt::LeftButton);
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the notice is still up";
    // The farewell line stands for a quit that was carried through. A notice counted as a waiting
    // question would have held the quit back.
    EXPECT_TRUE(LogContains("Goodbye.")) << "the quit refused itself";
}
