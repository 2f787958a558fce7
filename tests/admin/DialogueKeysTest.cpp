// The frame and keys of the administration windows that stand over a
// project window: Escape closes them as their close box does, Return presses
// the button that has the focus and nothing else, and none carries a menu
// bar or a minimise or maximise button. The password prompt, which waits
// for its answer, has its own cases in WGetPasswordTest.
#include "admin/WPasswordTool.h"
#include "admin/WProjectInformation.h"
#include "admin/WRestoreFromBackups.h"

#include "projectwindow/ProjectWindowFixture.h"
#include "support/DialogueFrame.h"

#include <QLineEdit>

namespace {

struct AdminWindow {
    const char* name;
    std::function<QDialog*(WProjectView*)> open;
    // A control of the window where Return must press nothing (nullptr: none).
    std::function<QWidget*(QDialog*)> noButton;
    // A button that Return presses without closing the window, and how to
    // tell that it was pressed (nullptr: none).
    std::function<QPushButton*(QDialog*)> button;
    std::function<bool(QDialog*)> pressed;
    // A key in that control marks the form as edited, so that the closing
    // asks first.
    bool closingAsks = false;
};

QList<AdminWindow> windows()
{
    return {
        {"WPasswordTool", [](WProjectView* v) -> QDialog* { return WPasswordTool::For(v); },
         [](QDialog* d) -> QWidget* { return static_cast<WPasswordTool*>(d)->TFPassword; },
         [](QDialog* d) { return static_cast<WPasswordTool*>(d)->BBCreatePassword; },
         [](QDialog* d) { return !static_cast<WPasswordTool*>(d)->TFPassword->text().isEmpty(); }},
        {"WProjectInformation",
         [](WProjectView* v) -> QDialog* {
             WProjectInformation* w = WProjectInformation::For(v);
             EXPECT_TRUE(w->ShowMe());
             return w;
         },
         [](QDialog* d) -> QWidget* { return static_cast<WProjectInformation*>(d)->TFProjectDescription; },
         nullptr, nullptr, true},
        {"WRestoreFromBackups",
         [](WProjectView* v) -> QDialog* {
             WRestoreFromBackups* w = WRestoreFromBackups::For(v);
             EXPECT_TRUE(w->ShowMe());
             return w;
         },
         nullptr, nullptr, nullptr},
    };
}

QPushButton* closeButton(QDialog* d) { return d->findChild<QPushButton*>(QStringLiteral("BBClose")); }

}  // namespace

class AdminDialogueKeysTest : public ProjectWindowTest {};

TEST_F(AdminDialogueKeysTest, NoMenuBarNoMinimiseOrMaximiseNoDefaultButton)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    for (const AdminWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        QDialog* d = w.open(v);
        ASSERT_TRUE(d && d->isVisible());
        ibtest::ExpectDialogueFrame(d);
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AdminDialogueKeysTest, ReturnPressesTheFocusedButtonOnly)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    for (const AdminWindow& w : windows()) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(w.name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            QPointer<QDialog> d = w.open(v);
            ASSERT_TRUE(d && d->isVisible());
            if (w.noButton) {
                ibtest::PressIn(w.noButton(d), key);
                EXPECT_TRUE(d && d->isVisible()) << "Return outside a button pressed one";
            }
            if (w.button) {
                ibtest::PressIn(w.button(d), key);
                ASSERT_TRUE(d && d->isVisible());
                EXPECT_TRUE(w.pressed(d));
            }
            if (w.closingAsks) {
                prompts.ExpectDialog(QStringLiteral("Do you want to discard your input ?"),
                                     ibtest::PromptScript::Press(QStringLiteral("Yes, close window")));
            }
            ibtest::PressIn(closeButton(d), key);
            EXPECT_TRUE(ibtest::ClosedSoon(d));
            prompts.Verify();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(AdminDialogueKeysTest, EscapeClosesAsTheCloseBoxDoes)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    for (const AdminWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        QPointer<QDialog> d = w.open(v);
        ASSERT_TRUE(d && d->isVisible());
        QWidget* focus = w.noButton ? w.noButton(d) : closeButton(d);
        ibtest::PressIn(focus, Qt::Key_Escape);
        EXPECT_TRUE(ibtest::ClosedSoon(d));
        EXPECT_TRUE(v->isVisible()) << "the project window stays";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
