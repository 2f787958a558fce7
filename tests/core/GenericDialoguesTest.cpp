// The four generic dialogues, answered through the prompt script by their
// real buttons.
#include "core/GenericDialogues.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

using ibtest::PromptScript;

namespace {

class GenericDialoguesTest : public ibtest::AppFixture {
protected:
    // The parent must be visible before a dialogue opens over it, and it needs the application
    // that the base fixture sets up, hence the order.
    void SetUp() override
    {
        AppFixture::SetUp();
        parent = std::make_unique<QWidget>();
        parent->resize(400, 300);
        parent->show();
    }
    void TearDown() override
    {
        // Runs in reverse of SetUp, so the widget is gone before the base fixture winds down.
        // Where a test has already reset the pointer, this does nothing.
        parent.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<QWidget> parent;
};

// Which class, how many buttons, and how to call it with a given caption list.
struct DialogueKind {
    // Serves twice: as the name under which the prompt script expects the dialogue, and as the
    // trace text when a check fails.
    const char* objectName;
    int buttons;
    // True for a dialogue that hangs on its parent window and blocks just that window; false for
    // the note, which has no parent and blocks the whole application.
    bool sheet;
    // Width of the content area without the window frame. The height is 160 for all four kinds, so
    // the tests write it out.
    int width;
    std::function<QString(QWidget*, const QStringList&)> show;
};

QList<DialogueKind> kinds()
{
    // The order matters: LayoutOfEachDialogue pairs this list by index with its own list of
    // widths. The wrappers read captions with value(), which gives an empty string past the end of
    // the list, so a caller may pass more or fewer captions than the dialogue has buttons.
    return {
        {"WGenericOneButtonDialogue", 1, true, 450,
         [](QWidget* p, const QStringList& c) {
             return WGenericOneButtonDialogue::ShowMe(p, "Headline", "Message", c.value(0));
         }},
        {"WGenericTwoButtonDialogue", 2, true, 450,
         [](QWidget* p, const QStringList& c) {
             return WGenericTwoButtonDialogue::ShowMe(p, "Headline", "Message", c.value(0), c.value(1));
         }},
        {"WGenericThreeButtonDialogue", 3, true, 461,
         [](QWidget* p, const QStringList& c) {
             return WGenericThreeButtonDialogue::ShowMe(p, "Headline", "Message", c.value(0),
                                                        c.value(1), c.value(2));
         }},
        {"WGenericOneButtonNote", 1, false, 450,
         [](QWidget*, const QStringList& c) {
             return WGenericOneButtonNote::ShowMe("Headline", "Message", c.value(0));
         }},
    };
}

QString buttonName(int buttons, int index)
{
    // A lone button carries no number. So (1, 0) gives "BBAction", while (3, 0) gives "BBAction1"
    // and (3, 2) gives "BBAction3".
    return buttons == 1 ? QStringLiteral("BBAction") : QStringLiteral("BBAction%1").arg(index + 1);
}

}  // namespace

TEST_F(GenericDialoguesTest, EachButtonAnswersItsPositionFromTheLeft)
{
    for (const DialogueKind& kind : kinds()) {
        for (int i = 0; i < kind.buttons; ++i) {
            SCOPED_TRACE(std::string(kind.objectName) + " button " + std::to_string(i + 1));
            const QStringList captions = {"Save", "Discard", "Cancel"};
            QStringList shownCaptions;
            // The script has to be queued before the call below, because ShowMe does not return
            // until the dialogue is answered. For the same reason the lambda can capture the
            // loop's locals by reference.
            prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
                for (int b = 0; b < kind.buttons; ++b) {
                    auto* button = d->findChild<QPushButton*>(buttonName(kind.buttons, b));
                    // An ASSERT leaves only the function it stands in, here the lambda. The test
                    // body carries on, and its checks on the answer and the captions still run.
                    ASSERT_NE(button, nullptr);
                    shownCaptions << button->text();
                }
                PromptScript::PressButton(d, buttonName(kind.buttons, i));
            }));
            const QString answer = kind.show(parent.get(), captions.mid(0, kind.buttons));
            // The answer is the position as text, counted from 1: pressing the second button (i =
            // 1) gives "2". That leaves 0, the result of toInt() on an empty answer, free to mean
            // that no button was pressed.
            EXPECT_EQ(answer, QString::number(i + 1));
            EXPECT_EQ(answer.toInt(), i + 1);
            EXPECT_EQ(shownCaptions, captions.mid(0, kind.buttons));
            // Verified inside the loop, so that a complaint carries the dialogue and button named
            // in the trace.
            prompts.Verify();
        }
    }
}

TEST_F(GenericDialoguesTest, ClosedWithoutAButtonAnswersEmpty)
{
    for (const DialogueKind& kind : kinds()) {
        SCOPED_TRACE(kind.objectName);
        prompts.ExpectDialog(kind.objectName, PromptScript::Close());
        // Three captions go to all the kinds; those with fewer buttons ignore the rest.
        const QString answer = kind.show(parent.get(), {"A", "B", "C"});
        EXPECT_EQ(answer, QString());
        EXPECT_EQ(answer.toInt(), 0);
        for (const char* b : {"1", "2", "3"})
            EXPECT_NE(answer, QString::fromLatin1(b));
        prompts.Verify();
    }
}

// Return presses the button that has the keyboard focus, whichever it is;
// no button is a default button.
TEST_F(GenericDialoguesTest, ReturnPressesTheFocusedButton)
{
    for (const DialogueKind& kind : kinds()) {
        for (int i = 0; i < kind.buttons; ++i) {
            // Qt reports the main Return key and the Enter key of the number pad as different
            // keys, so both are tried.
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                SCOPED_TRACE(std::string(kind.objectName) + " button " + std::to_string(i + 1));
                prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
                    for (QPushButton* b : d->findChildren<QPushButton*>()) {
                        // A QPushButton inside a QDialog is auto-default unless told otherwise,
                        // and QDialog would then press one on Return even with the focus
                        // elsewhere. Both flags must therefore be off, and the press has to come
                        // from the focus alone.
                        EXPECT_FALSE(b->isDefault());
                        EXPECT_FALSE(b->autoDefault());
                    }
                    auto* button = d->findChild<QPushButton*>(buttonName(kind.buttons, i));
                    ASSERT_NE(button, nullptr);
                    button->setFocus();
                    QTest::keyClick(button, key);
                }));
                const QString answer = kind.show(parent.get(), {"A", "B", "C"});
                EXPECT_EQ(answer, QString::number(i + 1));
                prompts.Verify();
            }
        }
    }
}

// With the focus on the message (the user selecting its text), Return
// presses nothing: the question waits for a button.
TEST_F(GenericDialoguesTest, ReturnOutsideAButtonAnswersNothing)
{
    for (const DialogueKind& kind : kinds()) {
        SCOPED_TRACE(kind.objectName);
        bool stillOpen = false;
        prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
            auto* message = d->findChild<QLabel*>("LMessage");
            message->setFocus();
            QTest::keyClick(message, Qt::Key_Return);
            // The first key goes to the label, this one to the dialogue itself, so neither route
            // may end in a button press.
            QTest::keyClick(d, Qt::Key_Enter);
            // Read before the final press, which closes the dialogue. For the one-button kinds
            // this flag is the real proof, since a wrong press there would also give "1".
            stillOpen = d->isVisible();
            // Pressing the last button makes a stray answer visible: had Return pressed the first
            // of three, the result would be "1" instead of "3".
            PromptScript::PressButton(d, buttonName(kind.buttons, kind.buttons - 1));
        }));
        const QString answer = kind.show(parent.get(), {"A", "B", "C"});
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(answer, QString::number(kind.buttons));
        prompts.Verify();
    }
}

// Escape acts as the close box: the empty answer, whichever button has the
// focus.
TEST_F(GenericDialoguesTest, EscapeClosesWithTheEmptyAnswer)
{
    for (const DialogueKind& kind : kinds()) {
        SCOPED_TRACE(kind.objectName);
        prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
            auto* first = d->findChild<QPushButton*>(buttonName(kind.buttons, 0));
            first->setFocus();
            QTest::keyClick(first, Qt::Key_Escape);
        }));
        const QString answer = kind.show(parent.get(), {"A", "B", "C"});
        EXPECT_EQ(answer, QString());
        EXPECT_EQ(answer.toInt(), 0);
        prompts.Verify();
    }
}

TEST_F(GenericDialoguesTest, TextsShownExactlyAsPlainTextAndEmptyStaysEmpty)
{
    QString headline, message, caption1, caption2;
    // Both start as AutoText, the value the test must not find, so the format checks fail if the
    // script never runs.
    Qt::TextFormat headlineFormat = Qt::AutoText, messageFormat = Qt::AutoText;
    prompts.ExpectDialog("WGenericTwoButtonDialogue", PromptScript::Do([&](QDialog* d) {
        auto* h = d->findChild<QLabel*>("LHeadline");
        auto* m = d->findChild<QLabel*>("LMessage");
        headline = h->text();
        message = m->text();
        // QLabel::text() returns the source string even when it is drawn as rich text, so
        // comparing the text would not notice tags being interpreted. The format has to be checked
        // as well.
        headlineFormat = h->textFormat();
        messageFormat = m->textFormat();
        caption1 = d->findChild<QPushButton*>("BBAction1")->text();
        caption2 = d->findChild<QPushButton*>("BBAction2")->text();
        EXPECT_EQ(d->windowTitle(), "Notification");
        EXPECT_TRUE(m->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_FALSE(h->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(d->findChild<QPushButton*>("BBAction1")->font().bold());
        EXPECT_FALSE(d->findChild<QPushButton*>("BBAction2")->font().bold());
        PromptScript::PressButton(d, "BBAction1");
    }));
    // The message holds tags and an ampersand, which must arrive unchanged. The empty headline and
    // first caption must stay empty and not be replaced by some default wording.
    WGenericTwoButtonDialogue::ShowMe(parent.get(), "", "<b>/tmp/a&b.qov</b>", "", "Cancel");
    EXPECT_EQ(headline, "");
    EXPECT_EQ(message, "<b>/tmp/a&b.qov</b>");
    EXPECT_EQ(headlineFormat, Qt::PlainText);
    EXPECT_EQ(messageFormat, Qt::PlainText);
    EXPECT_EQ(caption1, "");
    EXPECT_EQ(caption2, "Cancel");
}

TEST_F(GenericDialoguesTest, EveryCallGetsANewWindowWithAnEmptyAnswer)
{
    // A QPointer turns null when its object is destroyed. The check at the end thus shows that the
    // first window is gone and was not kept for the second call, whose empty answer also shows
    // that the earlier "2" did not carry over.
    QPointer<QDialog> first;
    prompts.ExpectDialog("WGenericTwoButtonDialogue", PromptScript::Do([&](QDialog* d) {
        first = d;
        PromptScript::PressButton(d, "BBAction2");
    }));
    EXPECT_EQ(WGenericTwoButtonDialogue::ShowMe(parent.get(), "H", "M", "A", "B"), "2");
    prompts.ExpectDialog("WGenericTwoButtonDialogue", PromptScript::Close());
    EXPECT_EQ(WGenericTwoButtonDialogue::ShowMe(parent.get(), "H", "M", "A", "B"), "");
    EXPECT_TRUE(first.isNull());
}

TEST_F(GenericDialoguesTest, SheetsAreModalToTheirParentTheNoteToTheApplication)
{
    for (const DialogueKind& kind : kinds()) {
        SCOPED_TRACE(kind.objectName);
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* shownParent = nullptr;
        QSize contentSize;
        bool resizable = true;
        prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
            modality = d->windowModality();
            shownParent = d->parentWidget();
            contentSize = d->findChild<QWidget*>("Content")->size();
            // A window whose minimum and maximum sizes are equal cannot be resized, by the user or
            // by its layout.
            resizable = d->minimumSize() != d->maximumSize();
            PromptScript::PressButton(d, buttonName(kind.buttons, 0));
        }));
        kind.show(parent.get(), {"A", "B", "C"});
        EXPECT_EQ(modality, kind.sheet ? Qt::WindowModal : Qt::ApplicationModal);
        EXPECT_EQ(shownParent, kind.sheet ? parent.get() : nullptr);
        EXPECT_EQ(contentSize, QSize(kind.width, 160));
        EXPECT_FALSE(resizable);
        prompts.Verify();
    }
}

TEST_F(GenericDialoguesTest, ParentClosingWhileTheSheetWaitsAnswersEmpty)
{
    // The parent is destroyed while ShowMe is still waiting, and Qt deletes child widgets with
    // their parent. ShowMe must cope with its dialogue vanishing and give the same empty answer as
    // the close box.
    prompts.ExpectDialog("WGenericOneButtonDialogue", PromptScript::Do([&](QDialog*) {
        parent.reset();   // takes the sheet with it
    }));
    EXPECT_EQ(WGenericOneButtonDialogue::ShowMe(parent.get(), "H", "M", "Okay"), "");
}

TEST(WindowPlacementTest, RulesOnA1440By900Screen)
{
    // The screen size is passed in, so the expected numbers hold on whatever display the tests
    // run.
    const QSize screen(1440, 900);
    struct Case {
        int w, h;
        QPoint standard, raised;
    } cases[] = {
        {450, 160, {495, 135}, {495, 210}},
        {540, 230, {450, 135}, {450, 105}},
        {700, 400, {370, 135}, {370, -150}},
        {461, 160, {490, 135}, {490, 210}},   // 489.5 rounds to 490
    };
    // Both placements centre the window across: (1440 - 450) / 2 = 495. The standard top is 135
    // whatever the height. The raised top lies one window height above the centred one: (900 -
    // 160) / 2 - 160 = 210. For a height of 400 that is 250 - 400 = -150, and the negative value
    // is kept, not cut off at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(WindowPlacement::Standard(screen, c.w, c.h), c.standard);
        EXPECT_EQ(WindowPlacement::Raised(screen, c.w, c.h), c.raised);
    }
}

TEST_F(GenericDialoguesTest, DialogueOpensAtTheStandardPlacementOfTheMainScreen)
{
    QPoint at;
    prompts.ExpectDialog("WGenericOneButtonNote", PromptScript::Do([&](QDialog* d) {
        at = d->pos();
        PromptScript::PressButton(d, "BBAction");
    }));
    WGenericOneButtonNote::ShowMe("H", "M", "Okay");
    EXPECT_EQ(at, WindowPlacement::Standard(450, 160));
}

TEST_F(GenericDialoguesTest, LayoutOfEachDialogue)
{
    struct Layout {
        int labelWidth;
        QList<int> buttonWidths;
    };
    // One entry for each element of kinds(), in the same order. A new kind needs a new entry here,
    // or the index below runs past the end.
    const QList<Layout> layouts = {{412, {412}}, {412, {267, 133}}, {423, {133, 133, 133}}, {412, {412}}};
    const QList<DialogueKind> all = kinds();
    for (int k = 0; k < all.size(); ++k) {
        const DialogueKind& kind = all[k];
        const Layout& layout = layouts[k];
        SCOPED_TRACE(kind.objectName);
        prompts.ExpectDialog(kind.objectName, PromptScript::Do([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Notification");
            // A title and a close box, nothing else; the window manager is
            // told so (without the customize hint it adds its own buttons).
            EXPECT_TRUE(d->windowFlags() & Qt::CustomizeWindowHint);
            EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
            // No menu bar of its own: a question offers no Quit or New
            // project while it waits.
            EXPECT_EQ(d->findChild<QMenuBar*>(), nullptr);
            EXPECT_EQ(d->pos(), WindowPlacement::Standard(kind.width, 160));

            auto* headline = d->findChild<QLabel*>("LHeadline");
            auto* line = d->findChild<QWidget*>("Line1");
            auto* message = d->findChild<QLabel*>("LMessage");
            ASSERT_TRUE(headline && line && message);
            EXPECT_EQ(headline->geometry(), QRect(18, 13, layout.labelWidth, 20));
            EXPECT_TRUE(headline->font().bold());
            EXPECT_EQ(line->geometry(), QRect(18, 34, layout.labelWidth, 1));
            EXPECT_EQ(message->size(), QSize(layout.labelWidth, 67));
            EXPECT_EQ(message->x(), 18);
            EXPECT_TRUE(message->wordWrap());
            EXPECT_FALSE(message->font().bold());

            // Buttons start at the labels' left edge and stand 12 apart. With two buttons, 18 +
            // 267 + 12 puts the second at 297, and it ends at 297 + 133 = 430, which is 18 + 412.
            int left = 18;
            int top = -1;
            for (int b = 0; b < layout.buttonWidths.size(); ++b) {
                auto* button = d->findChild<QPushButton*>(buttonName(kind.buttons, b));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->x(), left);
                EXPECT_EQ(button->size(), QSize(layout.buttonWidths[b], 22));
                EXPECT_EQ(button->font().bold(), b == 0);
                // QRect::bottom() is the last row inside the rectangle, so a larger y means that
                // the button and the message do not overlap.
                EXPECT_GT(button->y(), message->geometry().bottom());
                // The first button has nothing to be compared with, as top is still -1; the later
                // ones must share its height in the window.
                if (top >= 0) {
                    EXPECT_EQ(button->y(), top);
                }
                top = button->y();
                left += layout.buttonWidths[b] + 12;
            }
            // The row ends flush with the labels on the right.
            EXPECT_EQ(left - 12, 18 + layout.labelWidth);
            PromptScript::PressButton(d, buttonName(kind.buttons, 0));
        }));
        kind.show(parent.get(), QStringList{"A", "B", "C"});
        prompts.Verify();
    }
}

TEST_F(GenericDialoguesTest, ALongMessageGrowsNeitherTheLabelNorTheWindow)
{
    QSize labelSize, contentSize;
    prompts.ExpectDialog("WGenericOneButtonDialogue", PromptScript::Do([&](QDialog* d) {
        labelSize = d->findChild<QLabel*>("LMessage")->size();
        contentSize = d->findChild<QWidget*>("Content")->size();
        PromptScript::PressButton(d, "BBAction");
    }));
    QString longMessage;
    // Sixty lines cannot fit into a label 67 pixels high, so a label or window that adapted to its
    // text would show other sizes here.
    for (int i = 0; i < 60; ++i)
        longMessage += QStringLiteral("A long line of the message number %1.\n").arg(i);
    WGenericOneButtonDialogue::ShowMe(parent.get(), "H", longMessage, "Okay");
    EXPECT_EQ(labelSize, QSize(412, 67));
    EXPECT_EQ(contentSize, QSize(450, 160));
}
