// The link check of the add-hyperlink dialogue, against a server on
// 127.0.0.1 that the test runs itself: verdicts, the page title, the
// waiting wheel, and a dialogue closed while its check runs.
#include "attachments/LinkVerifier.h"
#include "attachments/WAddHyperlink.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "support/AppFixture.h"
#include "TestHttpServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using ibtest::PromptScript;

const QColor kGreen(0, 194, 144);
const QColor kRed(255, 0, 0);
const QColor kGrey(96, 96, 96);
const QColor kBlue(22, 62, 255);

QString okayText() { return WAddHyperlink::SayResultOkay(); }
QString errorText() { return WAddHyperlink::SayResultError().replace(QLatin1Char('\r'), QLatin1Char('\n')); }
QString timeoutText()
{
    return Say1::Timeout() + QStringLiteral(" !\n") + SayProject::ServerNotRespondingNetworkDown();
}

struct CheckSeen {
    QString label;
    QColor colour;
    QString description;
    QString link;
    bool validateEnabledAfter = false;
    bool wheelSeen = false;
    bool wheelHiddenAfter = false;
    bool finished = false;
};

class LinkVerificationTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(server.IsListening());
        server.Serve(QStringLiteral("/ok"), 200, "OK",
                     "<html><head><title>Hello\tWorld</title></head><body>x</body></html>");
        server.Serve(QStringLiteral("/upper"), 200, "OK",
                     "<HTML><HEAD><TITLE>Upper Case</TITLE></HEAD><BODY></BODY></HTML>");
        server.Serve(QStringLiteral("/notitle"), 200, "OK", "<html><body>no title</body></html>");
        server.Serve(QStringLiteral("/moved"), 301, "Moved Permanently",
                     "<html><title>Moved here</title></html>", "Location: /ok\r\n");
        server.Serve(QStringLiteral("/moved-empty"), 301, "Moved Permanently", "",
                     "Location: /ok\r\n");
        server.Serve(QStringLiteral("/missing"), 404, "Not Found",
                     "<html><title>Not found</title>Nope</html>");
        server.Serve(QStringLiteral("/missing-empty"), 404, "Not Found", "");
        server.Serve(QStringLiteral("/broken"), 503, "Service Unavailable", "down");
        server.Serve(QStringLiteral("/created"), 201, "Created", "<title>Created</title>");
        server.Hang(QStringLiteral("/hang"));
    }

    void TearDown() override
    {
        // No check may outlive the test (and write into a later one).
        EXPECT_TRUE(QTest::qWaitFor([] { return LinkCheck::RunningChecks() == 0; }, 30000));
        LinkCheck::SetTimeoutMs(10000);
        AppFixture::TearDown();
    }

    // Opens the dialogue, types the link and the description, presses
    // Validate, waits for the check to end and cancels the dialogue.
    CheckSeen Check(const QString& link, const QString& description = {})
    {
        CheckSeen seen;
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
            auto* w = qobject_cast<WAddHyperlink*>(d);
            ASSERT_NE(w, nullptr);
            w->TFLink->selectAll();
            QTest::keyClicks(w->TFLink, link);
            if (!description.isEmpty())
                QTest::keyClicks(w->TFTitle, description);
            EXPECT_TRUE(w->BBVerifyLink->isEnabled());
            QTest::mouseClick(w->BBVerifyLink, Qt::LeftButton);
            EXPECT_FALSE(w->BBVerifyLink->isEnabled());
            seen.finished = QTest::qWaitFor(
                [&] {
                    seen.wheelSeen = seen.wheelSeen || w->PWTaskRunning->isVisible();
                    return !w->TimerVerifyLink->isActive();
                },
                30000);
            seen.label = w->STVerifyLinkResult->text();
            seen.colour = w->STVerifyLinkResult->palette().color(QPalette::WindowText);
            seen.description = w->TFTitle->text();
            seen.link = w->TFLink->text();
            seen.validateEnabledAfter = w->BBVerifyLink->isEnabled();
            seen.wheelHiddenAfter = !w->PWTaskRunning->isVisible();
            PromptScript::PressButton(d, QStringLiteral("BBCancel"));
        }));
        EXPECT_EQ(WAddHyperlink::ShowMe(nullptr, QString()), QString());
        return seen;
    }

    ibtest::TestHttpServer server;
};

struct VerdictCase {
    const char* path;
    QColor colour;
    QString (*text)();
    const char* description;   // what the empty description becomes
};

TEST_F(LinkVerificationTest, VerdictsFollowTheHttpStatus)
{
    const VerdictCase cases[] = {
        {"/ok", kGreen, okayText, "Hello World"},
        {"/upper", kGreen, okayText, "Upper Case"},
        {"/notitle", kGreen, okayText, ""},
        {"/moved", kGreen, okayText, "Moved here"},
        {"/moved-empty", kGreen, okayText, ""},
        {"/missing", kRed, errorText, ""},
        {"/missing-empty", kRed, errorText, ""},
        {"/broken", kRed, errorText, ""},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.path);
        const CheckSeen seen = Check(server.Url(QString::fromLatin1(c.path)));
        ASSERT_TRUE(seen.finished);
        EXPECT_EQ(seen.label, c.text());
        EXPECT_EQ(seen.colour, c.colour);
        EXPECT_EQ(seen.description, QString::fromLatin1(c.description));
        EXPECT_TRUE(seen.validateEnabledAfter);
        EXPECT_TRUE(seen.wheelHiddenAfter);
    }
}

TEST_F(LinkVerificationTest, AnOtherStatusWithABodyLeavesTheWaitingText)
{
    const CheckSeen seen = Check(server.Url(QStringLiteral("/created")));
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.label, SayProject::ValidatingLinks());
    EXPECT_EQ(seen.colour, kBlue);
    EXPECT_EQ(seen.description, QString());
    EXPECT_TRUE(seen.validateEnabledAfter);
}

TEST_F(LinkVerificationTest, TheTitleFillsOnlyAnEmptyDescription)
{
    const CheckSeen seen = Check(server.Url(QStringLiteral("/ok")), QStringLiteral("Mine"));
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.description, QStringLiteral("Mine"));
    EXPECT_EQ(seen.label, okayText());
    EXPECT_EQ(seen.colour, kGreen);
}

TEST_F(LinkVerificationTest, ARefusedPortIsATimeout)
{
    const quint16 port = ibtest::TestHttpServer::RefusedPort();
    const CheckSeen seen = Check(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.label, timeoutText());
    EXPECT_EQ(seen.colour, kGrey);
    EXPECT_TRUE(seen.validateEnabledAfter);
}

TEST_F(LinkVerificationTest, AServerThatNeverAnswersTimesOutAndTheWheelTurnsMeanwhile)
{
    LinkCheck::SetTimeoutMs(600);
    const CheckSeen seen = Check(server.Url(QStringLiteral("/hang")));
    ASSERT_TRUE(seen.finished);
    EXPECT_TRUE(seen.wheelSeen);
    EXPECT_TRUE(seen.wheelHiddenAfter);
    EXPECT_EQ(seen.label, timeoutText());
    EXPECT_EQ(seen.colour, kGrey);
    EXPECT_TRUE(seen.validateEnabledAfter);
}

TEST_F(LinkVerificationTest, ALinkWithoutSchemeIsCompletedBeforeTheCheck)
{
    const CheckSeen seen = Check(QStringLiteral("127.0.0.1:%1/ok").arg(server.Port()));
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.link, server.Url(QStringLiteral("/ok")));
    EXPECT_EQ(seen.label, okayText());
}

TEST_F(LinkVerificationTest, ADialogueClosedDuringACheckGetsNoLateResult)
{
    LinkCheck::SetTimeoutMs(800);
    std::shared_ptr<VerifyLinkCommunication> communication;
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
        auto* w = qobject_cast<WAddHyperlink*>(d);
        ASSERT_NE(w, nullptr);
        w->TFLink->selectAll();
        QTest::keyClicks(w->TFLink, server.Url(QStringLiteral("/hang")));
        QTest::mouseClick(w->BBVerifyLink, Qt::LeftButton);
        communication = w->ThreadVerifyLinkCommunication;
        PromptScript::PressButton(d, QStringLiteral("BBCancel"));
    }));
    EXPECT_EQ(WAddHyperlink::ShowMe(nullptr, QString()), QString());
    ASSERT_TRUE(communication);
    // The check goes on into its own dictionary and ends there.
    ASSERT_TRUE(QTest::qWaitFor([] { return LinkCheck::RunningChecks() == 0; }, 30000));
    EXPECT_EQ(communication->Lookup(QStringLiteral("Status"), 0).toInt(), 1);
    EXPECT_EQ(communication->Lookup(QStringLiteral("Result"), QString()).toString(),
              QStringLiteral("TIMEOUT"));
}

TEST_F(LinkVerificationTest, OnlyWebAddressesAreFetched)
{
    server.Serve(QStringLiteral("/ok"), 200, "OK", "<title>x</title>");
    const struct {
        QString url;
        bool fetched;
    } cases[] = {
        {QStringLiteral("file:///etc/hostname"), false},
        {QStringLiteral("ftp://127.0.0.1:%1/ok").arg(server.Port()), false},
        {QStringLiteral("mailto:someone@example.com"), false},
        {QStringLiteral("HTTP://127.0.0.1:%1/ok").arg(server.Port()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const int before = server.Requests();
        // Fetch waits in a loop of its own, in which this thread's server
        // answers.
        const LinkCheck::Answer answer = LinkCheck::Fetch(c.url, 5000);
        EXPECT_EQ(answer.statusArrived, c.fetched);
        EXPECT_EQ(server.Requests() - before, c.fetched ? 1 : 0);
        if (!c.fetched) {
            EXPECT_TRUE(answer.body.isEmpty());
        }
    }
}

TEST(LinkTitleTest, TitleIsTheFirstTitleElementWithLineBreaksAndTabsAsBlanks)
{
    EXPECT_EQ(LinkCheck::Title("<title>A</title><title>B</title>"), QStringLiteral("A"));
    EXPECT_EQ(LinkCheck::Title("<TiTlE>Two\r\nlines\there</tItLe>"), QStringLiteral("Two  lines here"));
    EXPECT_EQ(LinkCheck::Title("<title> &amp; raw </title>"), QStringLiteral(" &amp; raw "));
    EXPECT_EQ(LinkCheck::Title("<html>none</html>"), QString());
    EXPECT_EQ(LinkCheck::Title("<title>unclosed"), QString());
}

}  // namespace
