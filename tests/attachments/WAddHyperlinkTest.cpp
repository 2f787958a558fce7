// The add-hyperlink dialogue: placing the preset, completing the address,
// the enable rules, and the text that ShowMe hands back.
#include "attachments/WAddHyperlink.h"
#include "support/AppFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

using ibtest::PromptScript;

class WAddHyperlinkTest : public ibtest::AppFixture {
protected:
    // Shows the dialogue with preset, lets `act` work on it, and returns
    // what ShowMe returned.
    QString Show(const QString& preset, std::function<void(WAddHyperlink*)> act)
    {
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([act](QDialog* d) {
            auto* w = qobject_cast<WAddHyperlink*>(d);
            ASSERT_NE(w, nullptr);
            act(w);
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
        EXPECT_EQ(result, c.link + QLatin1Char('\t'));
    }
}

TEST_F(WAddHyperlinkTest, EnableRulesFollowTheLinkText)
{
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
        w->STVerifyLinkResult->setText(QStringLiteral("old verdict"));
        QTest::keyClicks(w->TFTitle, QStringLiteral("d"));
        EXPECT_TRUE(w->STVerifyLinkResult->text().isEmpty());
        EXPECT_EQ(w->STVerifyLinkResult->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        w->STVerifyLinkResult->setText(QStringLiteral("old verdict"));
        QTest::keyClicks(w->TFLink, QStringLiteral("/"));
        EXPECT_TRUE(w->STVerifyLinkResult->text().isEmpty());
    });
}

TEST_F(WAddHyperlinkTest, TabsAndLineBreaksInEitherFieldBecomeBlanks)
{
    const QString result = Show(QString(), [](WAddHyperlink* w) {
        w->TFLink->setText(QStringLiteral("http://example.com/a\tb"));
        w->TFTitle->setText(QStringLiteral("Title\twith\ra\nbreak"));
        QTest::mouseClick(w->BBAddLink, Qt::LeftButton);
    });
    EXPECT_EQ(result, QStringLiteral("http://example.com/a b\tTitle with a break"));
    EXPECT_EQ(result.split(QLatin1Char('\t')).size(), 2);
}

TEST_F(WAddHyperlinkTest, CancelAfterEditingReturnsNothing)
{
    const QString result = Show(QString(), [](WAddHyperlink* w) {
        Type(w->TFLink, QStringLiteral("example.com"));
        QTest::keyClicks(w->TFTitle, QStringLiteral("A page"));
        QTest::mouseClick(w->BBCancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, QString());
}

TEST_F(WAddHyperlinkTest, ReturnInAFieldAnswersNothing)
{
    const QString result = Show(QStringLiteral("example.com"), [](WAddHyperlink* w) {
        QTest::keyClick(w->TFTitle, Qt::Key_Return);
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
        QTest::keyClick(w->BBCancel, Qt::Key_Enter);
    });
    EXPECT_EQ(result, QString());

    bool closed = false;
    result = Show(QStringLiteral("example.com"), [&](WAddHyperlink* w) {
        w->TFLink->setFocus();
        QTest::keyClick(w->TFLink, Qt::Key_Escape);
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
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    });
}

}  // namespace
