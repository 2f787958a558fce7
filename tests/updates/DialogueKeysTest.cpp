// The about box and the update window are a note and a question, not
// document windows: Escape closes them as their close box does, Return
// presses the focused button and no other, and neither carries a menu bar
// of its own (which would offer Quit or New project while it waits) or a
// minimise or maximise button.
#include "UpdatesTest.h"

#include "support/DialogueFrame.h"
#include "updates/WAboutMe.h"
#include "updates/WUpdatesCheck.h"

#include <QPushButton>

namespace {

struct UpdatesWindow {
    const char* name;
    std::function<QWidget*(App*)> open;
    const char* closeButton;
    // A button that Return presses without closing the window, and the
    // address it opens (nullptr: none).
    const char* otherButton;
    const char* opens;
};

QList<UpdatesWindow> windows()
{
    return {
        {"WAboutMe",
         [](App* app) -> QWidget* {
             EXPECT_TRUE(app->_MIAssistanceAbout_Action());
             return WAboutMe::Existing();
         },
         "BBClose", "BBVisitAssistance", "/Assistance/SoftwareCenter/"},
        {"WUpdatesCheck",
         [](App* app) -> QWidget* {
             EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
             return WUpdatesCheck::Existing();
         },
         "BBCancel", nullptr, nullptr},
    };
}

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

class UpdatesDialogueKeysTest : public UpdatesTest {
protected:
    void SetUp() override
    {
        UpdatesTest::SetUp();
        ShippedSettings::SetVendorSite(QStringLiteral("https://vendor.example:8443"));
        // The update window's own search finds nothing there.
        CoreSeams::hooks().UpdatesCheck = [] {
            Dictionary result;
            result.SetValue(QStringLiteral("Error"), QStringLiteral("Network"));
            result.SetValue(QStringLiteral("UpdateAvailable"), false);
            return result;
        };
    }
};

}  // namespace

TEST_F(UpdatesDialogueKeysTest, NoMenuBarNoMinimiseOrMaximiseNoDefaultButton)
{
    for (const UpdatesWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        QPointer<QWidget> window = w.open(app.get());
        ASSERT_TRUE(window && window->isVisible());
        ibtest::ExpectDialogueFrame(window);
        window->close();
        EXPECT_TRUE(ibtest::ClosedSoon(window));
    }
}

TEST_F(UpdatesDialogueKeysTest, ReturnPressesTheFocusedButtonOnly)
{
    for (const UpdatesWindow& w : windows()) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(w.name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            QPointer<QWidget> window = w.open(app.get());
            ASSERT_TRUE(window && window->isVisible());
            if (w.otherButton) {
                prompts.ExpectOpenUrl(QString::fromLatin1(w.opens));
                ibtest::PressIn(button(window, w.otherButton), key);
                ASSERT_TRUE(window && window->isVisible()) << "Return pressed the close button too";
                prompts.Verify();
            }
            ibtest::PressIn(button(window, w.closeButton), key);
            EXPECT_TRUE(ibtest::ClosedSoon(window));
        }
    }
}

TEST_F(UpdatesDialogueKeysTest, EscapeClosesAsTheCloseBoxDoes)
{
    for (const UpdatesWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        QPointer<QWidget> window = w.open(app.get());
        ASSERT_TRUE(window && window->isVisible());
        QPushButton* focus = button(window, w.otherButton ? w.otherButton : w.closeButton);
        ibtest::PressIn(focus, Qt::Key_Escape);
        EXPECT_TRUE(ibtest::ClosedSoon(window));
        EXPECT_TRUE(prompts.OpenedUrls().isEmpty());
    }
}
