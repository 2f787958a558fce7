// The link check of the add-hyperlink dialogue, against a server on
// 127.0.0.1 that the test runs itself: verdicts, the page title, the
// waiting wheel, and a dialogue closed while its check runs.
#include "attachments/LinkVerifier.h"
#include "attachments/WAddHyperlink.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "support/AppFixture.h"
#include "TestHttpServer.h"
#include "support/TestHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using ibtest::PromptScript;

// Expected foreground colours of the result label: green goes with the okay text, red with the
// error text, grey with the time-out text and blue with the text shown while a check is still
// waiting.
const QColor kGreen(0, 194, 144);
const QColor kRed(255, 0, 0);
const QColor kGrey(96, 96, 96);
const QColor kBlue(22, 62, 255);

QString okayText() { return WAddHyperlink::SayResultOkay(); }
// Carriage returns become line feeds before the comparison, because the label is expected to hold
// '\n'. The replacement works on the returned temporary, so the program's own text stays as it is.
QString errorText() { return WAddHyperlink::SayResultError().replace(QLatin1Char('\r'), QLatin1Char('\n')); }
QString timeoutText()
{
    return Say1::Timeout() + QStringLiteral(" !\n") + SayProject::ServerNotRespondingNetworkDown();
}

// Values copied out of the dialogue while it is still open, so that the tests can judge them after
// ShowMe has returned without touching its widgets. The defaults describe a check that did not
// end, so a script that stops early leaves `finished` false and the caller's ASSERT_TRUE catches
// it.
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

// The server answers from the test's own thread, so it gets its turn only while an event loop
// runs. Waiting must therefore go through QTest::qWaitFor or a call with its own loop; a plain
// sleep would hold up the very answer being waited for.
class LinkVerificationTest : public ibtest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(server.IsListening());
        // The tab inside the title is deliberate: the dialogue must show it as a blank, "Hello
        // World".
        server.Serve(QStringLiteral("/ok"), 200, "OK",
                     "<html><head><title>Hello\tWorld</title></head><body>x</body></html>");
        server.Serve(QStringLiteral("/upper"), 200, "OK",
                     "<HTML><HEAD><TITLE>Upper Case</TITLE></HEAD><BODY></BODY></HTML>");
        server.Serve(QStringLiteral("/notitle"), 200, "OK", "<html><body>no title</body></html>");
        // The redirect has a title of its own, different from that of its target /ok. "Moved here"
        // in the description thus proves that the 301 answer itself was judged and its Location
        // was not followed.
        server.Serve(QStringLiteral("/moved"), 301, "Moved Permanently",
                     "<html><title>Moved here</title></html>", "Location: /ok\r\n");
        server.Serve(QStringLiteral("/moved-empty"), 301, "Moved Permanently", "",
                     "Location: /ok\r\n");
        server.Serve(QStringLiteral("/missing"), 404, "Not Found",
                     "<html><title>Not found</title>Nope</html>");
        server.Serve(QStringLiteral("/missing-empty"), 404, "Not Found", "");
        server.Serve(QStringLiteral("/broken"), 503, "Service Unavailable", "down");
        server.Serve(QStringLiteral("/created"), 201, "Created", "<title>Created</title>");
        // The filler is 3 << 20 = 3145728 bytes, three times the 1 << 20 bytes at which Fetch
        // stops reading. The title stands in front of it and so lies in the part that is read.
        server.Serve(QStringLiteral("/large"), 200, "OK",
                     "<html><title>Big</title>" + QByteArray(3 << 20, 'x') + "</html>");
        server.Hang(QStringLiteral("/hang"));
    }

    void TearDown() override
    {
        // No check may outlive the test (and write into a later one).
        EXPECT_TRUE(QTest::qWaitFor([] { return LinkCheck::RunningChecks() == 0; }, 30000));
        // The time-out is shared by all checks in the process, and several tests change it (600,
        // 800 or 60000 ms). It is put back only after the running checks have ended, so the next
        // test starts with 10000 ms.
        LinkCheck::SetTimeoutMs(10000);
        AppFixture::TearDown();
    }

    // Opens the dialogue, types the link and the description, presses
    // Validate, waits for the check to end and cancels the dialogue.
    CheckSeen Check(const QString& link, const QString& description = {})
    {
        CheckSeen seen;
        // The script is registered before ShowMe is called below, because ShowMe returns only once
        // the dialogue is closed. Capturing `seen` by reference is sound for the same reason: the
        // script runs while this function is still active.
        prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
            auto* w = qobject_cast<WAddHyperlink*>(d);
            // A failing ASSERT leaves only this lambda, not Check; the caller notices through
            // `seen.finished`, which then stays false.
            ASSERT_NE(w, nullptr);
            // Selecting everything first lets the typed link replace whatever the field holds on
            // opening, instead of being added to it.
            w->TFLink->selectAll();
            QTest::keyClicks(w->TFLink, link);
            if (!description.isEmpty())
                QTest::keyClicks(w->TFTitle, description);
            EXPECT_TRUE(w->BBVerifyLink->isEnabled());
            QTest::mouseClick(w->BBVerifyLink, Qt::LeftButton);
            // The click is handled before mouseClick returns, so the button must already be
            // disabled here, with no event loop turn in between.
            EXPECT_FALSE(w->BBVerifyLink->isEnabled());
            // The end of the check is read from the dialogue's timer, since the label and the
            // button are examined right afterwards and must have been updated by then. The 30000
            // ms limit only guards against a hang.
            seen.finished = QTest::qWaitFor(
                [&] {
                    // The wheel is sampled on every poll and the result is kept once true. A quick
                    // answer may end the check between two samples, which is why only the test
                    // with the silent server asserts it.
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

// One row of the verdict table. The text is a function, called when the label is compared, so a
// row names the same helper that the single tests use.
struct VerdictCase {
    const char* path;
    QColor colour;
    QString (*text)();
    const char* description;   // what the empty description becomes
};

TEST_F(LinkVerificationTest, VerdictsFollowTheHttpStatus)
{
    // The rows pair each status with its effect on the description: 200 and 301 are green and hand
    // over the title, if there is one. /missing does send a title, "Not found", yet its
    // description must stay empty, because a red verdict takes no title.
    const VerdictCase cases[] = {
        {"/ok", kGreen, okayText, "Hello World"},
        {"/upper", kGreen, okayText, "Upper Case"},
        {"/notitle", kGreen, okayText, ""},
        {"/moved", kGreen, okayText, "Moved here"},
        {"/moved-empty", kGreen, okayText, ""},
        {"/missing", kRed, errorText, ""},
        {"/missing-empty", kRed, errorText, ""},
        {"/broken", kRed, errorText, ""},
        {"/large", kGreen, okayText, "Big"},
    };
    for (const VerdictCase& c : cases) {
        // Every row runs through the same assertions, so the path is added to failure messages to
        // tell the rows apart.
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
    // Status 201 with a body counts neither as okay nor as an error: the label keeps its waiting
    // text in blue and the title "Created" is not taken over. The check still ends and Validate is
    // available again.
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
    // Nothing accepts connections on this port, so no status line can arrive. Such a failure is
    // reported with the same text and colour as a server that stays silent.
    const quint16 port = ibtest::TestHttpServer::RefusedPort();
    const CheckSeen seen = Check(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.label, timeoutText());
    EXPECT_EQ(seen.colour, kGrey);
    EXPECT_TRUE(seen.validateEnabledAfter);
}

TEST_F(LinkVerificationTest, AServerThatNeverAnswersTimesOutAndTheWheelTurnsMeanwhile)
{
    // Must be set before the check starts. 600 ms keeps the test short but leaves the wheel on
    // view long enough to be sampled.
    LinkCheck::SetTimeoutMs(600);
    const CheckSeen seen = Check(server.Url(QStringLiteral("/hang")));
    ASSERT_TRUE(seen.finished);
    EXPECT_TRUE(seen.wheelSeen);
    EXPECT_TRUE(seen.wheelHiddenAfter);
    EXPECT_EQ(seen.label, timeoutText());
    EXPECT_EQ(seen.colour, kGrey);
    EXPECT_TRUE(seen.validateEnabledAfter);
}

// The status line came, then the server went quiet before the body ended:
// the answer is judged by its status, not as a time-out.
TEST_F(LinkVerificationTest, AStatusThatArrivedDecidesAlthoughTheBodyNeverEnds)
{
    LinkCheck::SetTimeoutMs(600);
    // The header promises 5000 bytes but only 32 follow, so the client goes on waiting until the
    // 600 ms are over. The title is complete within those 32 bytes and must still be found.
    server.Stall(QStringLiteral("/ok-stalled"),
                 "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5000\r\n\r\n"
                 "<html><title>Partly here</title>");
    server.Stall(QStringLiteral("/missing-stalled"),
                 "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 5000\r\n\r\n"
                 "<html>");
    const struct {
        const char* path;
        QColor colour;
        QString (*text)();
        const char* description;
    } cases[] = {
        {"/ok-stalled", kGreen, okayText, "Partly here"},
        {"/missing-stalled", kRed, errorText, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const CheckSeen seen = Check(server.Url(QString::fromLatin1(c.path)));
        ASSERT_TRUE(seen.finished);
        EXPECT_EQ(seen.label, c.text());
        EXPECT_EQ(seen.colour, c.colour);
        EXPECT_EQ(seen.description, QString::fromLatin1(c.description));
    }
}

TEST_F(LinkVerificationTest, ALinkWithoutSchemeIsCompletedBeforeTheCheck)
{
    // The address is typed as host, port and path only. Afterwards the link field itself must hold
    // the full URL, not just the request that was sent.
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
        // This copy of the shared pointer keeps the dictionary alive after the dialogue has gone,
        // so the outcome of the check can be read below.
        communication = w->ThreadVerifyLinkCommunication;
        // Cancel is pressed without waiting in between, well within the 800 ms, so the check is
        // still running when the dialogue closes.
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

// An edit during a check makes Validate available again; pressing it then
// must not start a second check beside the first.
TEST_F(LinkVerificationTest, OneCheckPerDialogueAtATime)
{
    LinkCheck::SetTimeoutMs(800);
    prompts.ExpectDialog(QStringLiteral("WAddHyperlink"), PromptScript::Do([&](QDialog* d) {
        auto* w = qobject_cast<WAddHyperlink*>(d);
        ASSERT_NE(w, nullptr);
        w->TFLink->selectAll();
        QTest::keyClicks(w->TFLink, server.Url(QStringLiteral("/hang")));
        QTest::mouseClick(w->BBVerifyLink, Qt::LeftButton);
        // Kept for comparison: a second check would bring a new communication object, so an
        // unchanged pointer together with a count of one shows that the second press started
        // nothing.
        const auto first = w->ThreadVerifyLinkCommunication;
        QTest::keyClicks(w->TFLink, QStringLiteral("x"));
        ASSERT_TRUE(w->BBVerifyLink->isEnabled());
        QTest::mouseClick(w->BBVerifyLink, Qt::LeftButton);
        EXPECT_EQ(w->ThreadVerifyLinkCommunication, first);
        EXPECT_EQ(LinkCheck::RunningChecks(), 1);
        // The first check's verdict is still shown when it ends.
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->TimerVerifyLink->isActive(); }, 30000));
        EXPECT_EQ(w->STVerifyLinkResult->text(), timeoutText());
        EXPECT_TRUE(w->BBVerifyLink->isEnabled());
        PromptScript::PressButton(d, QStringLiteral("BBCancel"));
    }));
    EXPECT_EQ(WAddHyperlink::ShowMe(nullptr, QString()), QString());
}

// When the program ends, a check waiting for a silent server must not keep
// its thread in the network code past the application object.
TEST_F(LinkVerificationTest, StopAllEndsAWaitingCheckAndLaterChecksStillRun)
{
    // At 60000 ms the check cannot run out of time by itself during this test, so its end must
    // come from StopAll.
    LinkCheck::SetTimeoutMs(60000);
    auto waiting = std::make_shared<VerifyLinkCommunication>();
    waiting->SetValue(QStringLiteral("URL"), server.Url(QStringLiteral("/hang")));
    // The count is taken before the start, and the wait below lasts until it rises. Only then is
    // it certain that the check has sent its request and is waiting for the answer.
    const int before = server.Requests();
    ThreadVerifyLink::Start(waiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() > before; }, 10000));

    LinkCheck::StopAll(20000);
    EXPECT_EQ(LinkCheck::RunningChecks(), 0);
    EXPECT_EQ(waiting->Lookup(QStringLiteral("Status"), 0).toInt(), 1);
    EXPECT_EQ(waiting->Lookup(QStringLiteral("Result"), QString()).toString(), QStringLiteral("TIMEOUT"));

    // This replaces the /ok page from SetUp; the title "Fine" shows that the later check really
    // fetched the new page.
    server.Serve(QStringLiteral("/ok"), 200, "OK", "<title>Fine</title>");
    auto later = std::make_shared<VerifyLinkCommunication>();
    later->SetValue(QStringLiteral("URL"), server.Url(QStringLiteral("/ok")));
    ThreadVerifyLink::Start(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->Lookup(QStringLiteral("Status"), 0).toInt() == 1; }, 30000));
    EXPECT_EQ(later->Lookup(QStringLiteral("Result"), QString()).toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(later->Lookup(QStringLiteral("URLTitle"), QString()).toString(), QStringLiteral("Fine"));
}

TEST_F(LinkVerificationTest, ALargePageIsReadOnlyAsFarAsTheVerdictNeeds)
{
    const LinkCheck::Answer answer = LinkCheck::Fetch(server.Url(QStringLiteral("/large")), 10000);
    EXPECT_TRUE(answer.statusArrived);
    EXPECT_EQ(answer.status, 200);
    // Exactly 1 << 20 = 1048576 bytes are kept, although the server offers more than three times
    // as many.
    EXPECT_EQ(answer.body.size(), 1 << 20);
    EXPECT_EQ(LinkCheck::Title(answer.body), QStringLiteral("Big"));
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
        // The server's counter goes on rising from row to row, so each row compares the
        // difference. The upper-case HTTP row must add one request, the other schemes none.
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

TEST(LinkHttpsTest, HttpsIsSpokenWithTheCertificateChecked)
{
    ibtest::TestHttpsServer server;
    // The announced length matches the body: 23 bytes of title element plus 8 dots make 31.
    if (!server.Start("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 31\r\n"
                      "Connection: close\r\n\r\n<title>Over TLS</title>........"))
        GTEST_SKIP() << "no TLS or no openssl tool on this system";

    // A certificate that nobody vouches for: no answer, and no request reached the server.
    LinkCheck::Answer answer = LinkCheck::Fetch(server.Url(QStringLiteral("/")), 10000);
    EXPECT_FALSE(answer.statusArrived);
    EXPECT_EQ(LinkCheck::Verdict(answer), QStringLiteral("TIMEOUT"));
    EXPECT_EQ(server.Requests, 0);

    // The same server once its certificate is trusted: the page comes over TLS.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    // The default configuration holds for the whole process, so a copy gets the extra certificate
    // and the old one is put back straight after the single fetch. Otherwise later connections
    // would trust the test certificate too.
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(server.Certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    answer = LinkCheck::Fetch(server.Url(QStringLiteral("/")), 10000);
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_TRUE(answer.statusArrived);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(LinkCheck::Verdict(answer), QStringLiteral("TRUE"));
    EXPECT_EQ(LinkCheck::Title(answer.body), QStringLiteral("Over TLS"));
    // One request in total: the refused first attempt failed before any HTTP was sent, and only
    // the second was counted.
    EXPECT_EQ(server.Requests, 1);
}

TEST(LinkTitleTest, TitleIsTheFirstTitleElementWithLineBreaksAndTabsAsBlanks)
{
    EXPECT_EQ(LinkCheck::Title("<title>A</title><title>B</title>"), QStringLiteral("A"));
    // Each character is replaced on its own: "\r\n" becomes two blanks and the tab one. The tag is
    // matched without regard to case.
    EXPECT_EQ(LinkCheck::Title("<TiTlE>Two\r\nlines\there</tItLe>"), QStringLiteral("Two  lines here"));
    // Entities are not decoded and outer blanks are not trimmed.
    EXPECT_EQ(LinkCheck::Title("<title> &amp; raw </title>"), QStringLiteral(" &amp; raw "));
    EXPECT_EQ(LinkCheck::Title("<html>none</html>"), QString());
    EXPECT_EQ(LinkCheck::Title("<title>unclosed"), QString());
}

}  // namespace
