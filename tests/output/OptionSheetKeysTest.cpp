// The keys and frame of the output option sheets: Escape is a cancel,
// Return presses only the focused button, and the sheet has no menu bar of
// its own.
#include "output/WOutputOptions.h"
#include "store/OutputSettingsKeys.h"
#include "support/AppFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using ibtest::PromptScript;

namespace {
class OptionSheetKeysTest : public ibtest::AppFixture {};
}  // namespace

TEST_F(OptionSheetKeysTest, EscapeCancelsAndReturnPressesTheFocusedButton)
{
    const struct {
        const char* focus;
        Qt::Key key;
        bool success;
    } cases[] = {{"BBAction1", Qt::Key_Return, true},
                 {"BBAction2", Qt::Key_Return, false},
                 {"BBAction1", Qt::Key_Escape, false},
                 {"PMOutputFormat", Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        prompts.ExpectDialog(QStringLiteral("WShowRecordsOptions"), PromptScript::Do([&](QDialog* d) {
            EXPECT_EQ(d->findChild<QMenuBar*>(), nullptr);
            EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            auto* target = d->findChild<QWidget*>(QString::fromLatin1(c.focus));
            ASSERT_TRUE(target);
            target->setFocus();
            QTest::keyClick(target, c.key);
        }));
        const Dictionary result = WShowRecordsOptions::ShowMe(nullptr);
        EXPECT_EQ(result.Lookup(OutputSettingsKeys::SuccessFlag, false).toBool(), c.success);
        prompts.Verify();
    }
}

// Return in the format pop-up starts nothing: the sheet waits for a button.
TEST_F(OptionSheetKeysTest, ReturnOutsideAButtonAnswersNothing)
{
    bool stillOpen = false;
    prompts.ExpectDialog(QStringLiteral("WShowRecordsOptions"), PromptScript::Do([&](QDialog* d) {
        auto* format = d->findChild<QComboBox*>(QStringLiteral("PMOutputFormat"));
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Return);
        stillOpen = d->isVisible();
        PromptScript::PressButton(d, QStringLiteral("BBAction2"));
    }));
    WShowRecordsOptions::ShowMe(nullptr);
    EXPECT_TRUE(stillOpen);
}
