// The add-hyperlink dialogue: placing the preset, completing the address,
// the enable rules, and the text that ShowMe hands back.
#include "attachments/WAddHyperlink.h"
#include "support/AppFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

using ibtest::PromptScript;

// Show runs a whole dialogue session from opening to answer. Scripts reach the widgets directly
// through the dialogue's public members and check them while it is open; the returned string is
// checked afterwards.
class WAddHyperlinkTest : public ibtest::AppFixture {
protected:
    // Shows the dialogue with preset, lets `act` work on it, and returns
    // what ShowMe returned.
    QString Show(const QString& preset, std::function<void(WAddHyperlink*)> act)
    {
        // The script has to be registered before ShowMe is called: ShowMe returns only once the
        // dialogue has been answered, so code after it could no longer reach the widgets.
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([act](QDialog* d) {
            auto* w = qobject_cast<WAddHyperlink*>(d);
            // A failed assertion leaves just this lambda, so act is never called with a null
            // pointer.
            ASSERT_NE(w, nullptr);
            act(w);
            // A script that pressed Add or Cancel has already closed the dialogue. One that only
            // looked at it leaves it open, and without this Cancel ShowMe would go on waiting.
            if (w->isVisible())
                PromptScript::PressButton(d, QStringLiteral("BBCancel"));
        }));
        return WAddHyperlink::ShowMe(nullptr, preset);
    }

    static void Type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

TEST_F(WAddHyperlinkTest, PresetIsPlacedByItsAddressAndScheme)
{
    const struct {
        QString preset;
        QString link;
        bool add;
        bool validate;
    } cases[] = {
        {QString(), QStringLiteral("http://"), false, false},
        {QStringLiteral("example.com"), QStringLiteral("http://example.com"), true, true},
        {QStringLiteral("Write to John.Doe@Example.com"),
         QStringLiteral("mailto:Write to John.Doe@Example.com"), true, false},
        {QStringLiteral("mailto:john@example.com"), QStringLiteral("mailto:john@example.com"), true,
         false},
        {QStringLiteral("HTTPS://example.com/x"), QStringLiteral("HTTPS://example.com/x"), true, true},
        {QStringLiteral("mailto:nobody"), QStringLiteral("http://mailto:nobody"), true, true},
        {QStringLiteral("http://user@host.example.com/"),
         QStringLiteral("mailto:http://user@host.example.com/"), true, false},
        {QStringLiteral("httpbin.org"), QStringLiteral("httpbin.org"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset.toStdString());
        Show(c.preset, [&](WAddHyperlink* w) {
            EXPECT_EQ(w->TFLink->text(), c.link);
            EXPECT_EQ(w->BBAddLink->isEnabled(), c.add);
            EXPECT_EQ(w->BBVerifyLink->isEnabled(), c.validate);
            EXPECT_TRUE(w->BBCancel->isEnabled());
            // The preset goes into the link field alone; the description starts empty for each of
            // them.
            EXPECT_TRUE(w->TFTitle->text().isEmpty());
        });
    }
}

TEST_F(WAddHyperlinkTest, AddCompletesTheAddressAndReturnsAddressTabDescription)
{
    const struct {
        QString typed;
        QString link;
    } cases[] = {
        {QStringLiteral("john@example.com"), QStringLiteral("mailto:john@example.com")},
        {QStringLiteral("john+x@example.com"), QStringLiteral("http://john+x@example.com")},
        {QStringLiteral("example.com/?u=https://x"), QStringLiteral("example.com/?u=https://x")},
        {QStringLiteral("ftp://files.example.com"), QStringLiteral("http://ftp://files.example.com")},
        {QStringLiteral("HTTP://Example.com"), QStringLiteral("HTTP://Example.com")},
        {QStringLiteral("httpbin.org"), QStringLiteral("http://httpbin.org")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString result = Show(QString(), [&](WAddHyperlink* w) {
            Type(w->TFLink, c.typed);
            QTest::mouseClick(w->BBAddLink, Qt::LeftButton);
        });
        // The answer is address, tab, description. Nothing was typed as description, so the string
        // ends with the tab, which must still be there.
        EXPECT_EQ(result, c.link + QLatin1Char('\t'));
    }
}

TEST_F(WAddHyperlinkTest, EnableRulesFollowTheLinkText)
{
    // A bare scheme counts as no address, whatever its case, so both buttons stay off. Text after
    // mailto: turns on Add alone; any other text, even a single "x", turns on both.
    const struct {
        QString typed;
        bool add;
        bool validate;
    } cases[] = {
        {QString(), false, false},
        {QStringLiteral("HTTP://"), false, false},
        {QStringLiteral("https://"), false, false},
        {QStringLiteral("mailto:"), false, false},
        {QStringLiteral("MAILTO:x"), true, false},
        {QStringLiteral("http://a"), true, true},
        {QStringLiteral("x"), true, true},
    };
    // All rows run in one open dialogue, so the buttons must also follow changes in both
    // directions: they are off after "mailto:" and Add comes on again with "MAILTO:x".
    Show(QString(), [&](WAddHyperlink* w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            Type(w->TFLink, c.typed);
            EXPECT_EQ(w->BBAddLink->isEnabled(), c.add);
            EXPECT_EQ(w->BBVerifyLink->isEnabled(), c.validate);
        }
    });
}

TEST_F(WAddHyperlinkTest, EditingEitherFieldEmptiesTheResultLabel)
{
    Show(QStringLiteral("example.com"), [](WAddHyperlink* w) {
        // The label is filled by hand, which gives the test a verdict to lose without starting a
        // validation.
        w->STVerifyLinkResult->setText(QStringLiteral("old verdict"));
        QTest::keyClicks(w->TFTitle, QStringLiteral("d"));
        EXPECT_TRUE(w->STVerifyLinkResult->text().isEmpty());
        EXPECT_EQ(w->STVerifyLinkResult->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The keystroke in the description has emptied the label, so it is filled again; otherwise
        // the check for the link field would pass without that field doing anything.
        w->STVerifyLinkResult->setText(QStringLiteral("old verdict"));
        QTest::keyClicks(w->TFLink, QStringLiteral("/"));
        EXPECT_TRUE(w->STVerifyLinkResult->text().isEmpty());
    });
}

TEST_F(WAddHyperlinkTest, TabsAndLineBreaksInEitherFieldBecomeBlanks)
{
    const QString result = Show(QString(), [](WAddHyperlink* w) {
        // The texts are set directly because a typed Tab key would move the focus instead of
        // entering a character.
        w->TFLink->setText(QStringLiteral("http://example.com/a\tb"));
        w->TFTitle->setText(QStringLiteral("Title\twith\ra\nbreak"));
        QTest::mouseClick(w->BBAddLink, Qt::LeftButton);
    });
    EXPECT_EQ(result, QStringLiteral("http://example.com/a b\tTitle with a break"));
    // A reader splits the answer at the tab. A tab left in either field would give a third piece
    // and shift the description, so exactly two pieces must come out.
    EXPECT_EQ(result.split(QLatin1Char('\t')).size(), 2);
}

TEST_F(WAddHyperlinkTest, CancelAfterEditingReturnsNothing)
{
    const QString result = Show(QString(), [](WAddHyperlink* w) {
        Type(w->TFLink, QStringLiteral("example.com"));
        QTest::keyClicks(w->TFTitle, QStringLiteral("A page"));
        QTest::mouseClick(w->BBCancel, Qt::LeftButton);
    });
    // Both fields were filled, yet not even the separating tab comes back. That is how a caller
    // tells Cancel from a link added without a description.
    EXPECT_EQ(result, QString());
}

TEST_F(WAddHyperlinkTest, ReturnInAFieldAnswersNothing)
{
    const QString result = Show(QStringLiteral("example.com"), [](WAddHyperlink* w) {
        QTest::keyClick(w->TFTitle, Qt::Key_Return);
        // Checked straight after the key, while the dialogue should still be waiting. The click on
        // Add then shows that Return has neither answered nor disturbed it.
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->BBAddLink, Qt::LeftButton);
    });
    EXPECT_EQ(result, QStringLiteral("http://example.com\t"));
}

// Return on a focused button presses that button; Escape is the close box
// (nothing added) wherever the focus is.
TEST_F(WAddHyperlinkTest, ReturnPressesTheFocusedButtonAndEscapeCloses)
{
    QString result = Show(QStringLiteral("example.com"), [](WAddHyperlink* w) {
        w->BBAddLink->setFocus();
        QTest::keyClick(w->BBAddLink, Qt::Key_Return);
    });
    EXPECT_EQ(result, QStringLiteral("http://example.com\t"));

    result = Show(QStringLiteral("example.com"), [](WAddHyperlink* w) {
        w->BBCancel->setFocus();
        // Key_Enter is the key on the number pad; it has to press the focused button just as
        // Key_Return does.
        QTest::keyClick(w->BBCancel, Qt::Key_Enter);
    });
    EXPECT_EQ(result, QString());

    bool closed = false;
    result = Show(QStringLiteral("example.com"), [&](WAddHyperlink* w) {
        w->TFLink->setFocus();
        QTest::keyClick(w->TFLink, Qt::Key_Escape);
        // Visibility is read inside the script because Show presses Cancel on a dialogue that is
        // still open, and that gives the same empty result. Only this flag proves that Escape did
        // the closing.
        closed = !w->isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QString());
}

// A sheet: a close box, no minimise or maximise button and no menu bar of
// its own.
TEST_F(WAddHyperlinkTest, TheFrameHasOnlyATitleAndACloseBox)
{
    Show(QString(), [](WAddHyperlink* w) {
        EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
        // The two flags are tested as one mask, so either button alone makes the check fail.
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    });
}

}  // namespace

namespace {
// The dialogue as laid out: its size, every control's place and its text,
// against the design's own figures and words.
TEST_F(WAddHyperlinkTest, SizePlacesAndTextsOfTheControls)
{
    Show(QString(), [](WAddHyperlink* w) {
        EXPECT_TRUE(w->windowTitle().isEmpty());
        // The design size is that of the widget holding the controls, so it is measured there and
        // not on the dialogue itself.
        EXPECT_EQ(w->STLink->parentWidget()->size(), QSize(554, 203));
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        // Places are relative to the parent widget. The right edges line up at 534: 18 + 516 for
        // the headline, 454 + 80 for Validate, 154 + 380 for the description and 401 + 133 for
        // Cancel.
        const struct {
            QWidget* control;
            QRect at;
            QString text;
        } controls[] = {
            {w->LHeadline, {18, 13, 516, 20}, QStringLiteral("Add an external link to this record")},
            {w->Line1, {18, 34, 516, 1}, QString()},
            {w->STLink, {18, 46, 130, 20}, QStringLiteral("Link address (URL):")},
            {w->TFLink, {160, 45, 282, 22}, QStringLiteral("http://")},
            {w->BBVerifyLink, {454, 45, 80, 22}, QStringLiteral("Validate...")},
            {w->STTitle, {18, 81, 124, 20}, QStringLiteral("Description:")},
            {w->TFTitle, {154, 79, 380, 22}, QString()},
            {w->PWTaskRunning, {18, 113, 16, 16}, QString()},
            {w->STVerifyLinkResult, {45, 113, 482, 40}, QString()},
            {w->BBAddLink, {12, 161, 267, 22}, QStringLiteral("Add link")},
            {w->BBCancel, {401, 161, 133, 22}, QStringLiteral("Cancel")},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.control->objectName().toStdString());
            EXPECT_EQ(c.control->geometry(), c.at);
            // A control that is no label, field or button keeps this empty text, which is what its
            // row expects.
            QString text;
            if (auto* label = qobject_cast<QLabel*>(c.control))
                text = label->text();
            else if (auto* field = qobject_cast<QLineEdit*>(c.control))
                text = field->text();
            else if (auto* button = qobject_cast<QPushButton*>(c.control))
                text = button->text();
            EXPECT_EQ(text, c.text);
        }
        EXPECT_TRUE(w->LHeadline->font().bold());
        EXPECT_TRUE(w->BBAddLink->font().bold());
        EXPECT_FALSE(w->BBAddLink->isEnabled());
        EXPECT_FALSE(w->BBVerifyLink->isEnabled());
        // The dialogue is on screen at this point, so a false answer means that the control itself
        // is hidden.
        EXPECT_FALSE(w->PWTaskRunning->isVisible());
        // Text size 11 as pixels: the longest verdict fits the 40 pixels.
        EXPECT_EQ(w->STVerifyLinkResult->font().pixelSize(), 11);
        EXPECT_TRUE(w->STVerifyLinkResult->wordWrap());
        w->STVerifyLinkResult->setText(QStringLiteral(
            "Timeout !\nThe target server is not responding or your network connection is down."));
        // 482 is the label's width in the table above. The text has a line break of its own and
        // may wrap further, and all its lines must fit the label's height of 40.
        EXPECT_LE(w->STVerifyLinkResult->heightForWidth(482), 40);
    });
}
}  // namespace
