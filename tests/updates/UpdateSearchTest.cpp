/*
 * Runs the update search against local servers and checks the traces it leaves: the result
 * Dictionary, the log entries and the LastUpdateSearchDate stamp. A typical test points the vendor
 * site at its server, drops earlier log entries with ForgetLog, calls MyIdentity::UpdatesCheck and
 * compares. Where a table of cases drives one server, the handler captures a local by reference,
 * which the loop sets before each search. The expectations rest on QOV1977 as the installed
 * release, so QOV2014 serves as a newer one.
 */
#include "UpdateServer.h"
#include "UpdatesTest.h"

#include "core/MyIdentity.h"
#include "framework/SqlDate.h"
#include "support/TestHttpsServer.h"

#include <future>

namespace {

using ibtest::UpdateServer;

const QString kProductPage = QStringLiteral("/FennixSoftware/PELLORMindloft/");
// Far in the past, so that a fresh stamp differs from it.
const QString kOldSearch = QStringLiteral("2001-02-03 04:05:06");

// A missing key reads as a marker text, which keeps it apart from a key that holds an empty
// string.
QString text(const Dictionary& result, const QString& key)
{
    return result.Lookup(key, QStringLiteral("<none>")).toString();
}

class UpdateSearchTest : public UpdatesTest {};

}  // namespace

// The cases fix how a release is picked. The first match counts even if a newer one follows
// (QOV1950 before QOV2000), letter case is ignored in the search but kept in the result, a match
// may start inside a word (XQOV2014), and three digits are too few (QOV123). Further digits belong
// to the release, as in QOV19771.
TEST_F(UpdateSearchTest, TheFirstReleaseOnTheProductPageDecides)
{
    struct Case {
        QByteArray page;
        QString error;
        bool available;
        QString latest;    // "<none>": no LatestSoftwareRelease
        QString logLine;   // the search's own line after its first; empty: none
    };
    const QString installed = QStringLiteral("Info | MyIdentity.UpdatesCheck: The latest software release is already installed.");
    const QString noInfo = QStringLiteral("Warning | My server is currently not providing any update information.");
    const Case cases[] = {
        {"<p>Release QOV1977</p>", QStringLiteral("Success"), false, QStringLiteral("QOV1977"), installed},
        {"<p>Release QOV2014 is out</p>", QStringLiteral("Success"), true, QStringLiteral("QOV2014"), QString()},
        {"QOV10000", QStringLiteral("Success"), false, QStringLiteral("QOV10000"), installed},
        {"QOV1950 and later QOV2000", QStringLiteral("Success"), false, QStringLiteral("QOV1950"), installed},
        {"new: qov2014", QStringLiteral("Success"), true, QStringLiteral("qov2014"), QString()},
        {"XQOV2014", QStringLiteral("Success"), true, QStringLiteral("QOV2014"), QString()},
        {"QOV19771", QStringLiteral("Success"), true, QStringLiteral("QOV19771"), QString()},
        {"QOV123 only", QStringLiteral("Contents"), false, QStringLiteral("<none>"), noInfo},
        {"", QStringLiteral("Contents"), false, QStringLiteral("<none>"), noInfo},
        {"<html><title>Welcome</title></html>", QStringLiteral("Contents"), false, QStringLiteral("<none>"), noInfo},
    };
    QByteArray page;
    QString stampSeen;
    // Any other path gets a 404, which the search reports as a network error, so asking for the
    // wrong address fails the case.
    UpdateServer server([&](const QString& path) {
        // The date is stamped before the request goes out.
        stampSeen = Installation("LastUpdateSearchDate");
        return UpdateServer::Reply{path == kProductPage ? UpdateServer::Answer(200, page)
                                                        : UpdateServer::Answer(404, "")};
    });
    ASSERT_TRUE(server.IsListening());
    ShippedSettings::SetVendorSite(server.Origin());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        page = c.page;
        // Set back in each round, or the stamp of the previous case could pass for a new one.
        SetInstallation("LastUpdateSearchDate", kOldSearch);
        ForgetLog();
        // The stamp holds whole seconds: a search at 12:00:00.7 may be stamped 12:00:00, so the
        // lower bound is taken one second earlier.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Dictionary result = MyIdentity::UpdatesCheck();

        EXPECT_EQ(text(result, QStringLiteral("Error")), c.error);
        EXPECT_EQ(result.Lookup(QStringLiteral("UpdateAvailable"), QVariant()).toBool(), c.available);
        EXPECT_EQ(text(result, QStringLiteral("LatestSoftwareRelease")), c.latest);
        // A file to download is named only when the release found is newer than the installed one.
        EXPECT_EQ(text(result, QStringLiteral("DownloadFile")),
                  c.available ? QStringLiteral("QOV_SoftwarePackage_AppIB.zip") : QStringLiteral("<none>"));
        EXPECT_EQ(text(result, QStringLiteral("SoftwarePackage")), QStringLiteral("QOV_SoftwarePackage_AppIB"));
        EXPECT_EQ(text(result, QStringLiteral("CurrentSoftwareRelease")), QStringLiteral("QOV1977"));
        EXPECT_EQ(text(result, QStringLiteral("CurrentSoftwareTitleShort")), QStringLiteral("QOV"));
        EXPECT_EQ(text(result, QStringLiteral("CurrentSoftwareReleaseNumber")), QStringLiteral("1977"));

        QStringList expected{QStringLiteral("Info | Searching for new software releases.")};
        if (!c.logLine.isEmpty())
            expected << c.logLine;
        // The whole list is compared, so an extra entry fails as well as a missing one. An
        // available update adds no second line.
        EXPECT_EQ(NewEntries(), expected);

        const QDateTime stamped = SqlDate::FromSQLDateTime(stampSeen);
        EXPECT_TRUE(stamped.isValid()) << stampSeen.toStdString();
        EXPECT_GE(stamped, before);
        // Equal to what the server saw during the request: the search leaves the stamp alone once
        // the answer is in.
        EXPECT_EQ(Installation("LastUpdateSearchDate"), stampSeen);
    }
    // Exactly one request per case, so a page that names no release is not asked for again.
    EXPECT_EQ(server.Requests(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(server.Paths().first(), kProductPage);
    EXPECT_TRUE(shown.isEmpty());
}

// The answers carry a newer release throughout, so a search that ignored the status, the size or
// the missing rest would wrongly report success. A 301 is an error with its own status and is not
// followed.
TEST_F(UpdateSearchTest, AnAnswerThatIsNoProductPageIsAnError)
{
    struct Case {
        const char* name;
        QByteArray answer;
        QString error;
        QString warning;
    };
    // 1 << 20 is 1048576 bytes. The release overwrites the last seven of them, so the size stays
    // the same and the release is found only if the page is read to its final byte.
    QByteArray mebibyte(1 << 20, 'x');
    mebibyte.replace(mebibyte.size() - 7, 7, "QOV2014");
    const Case cases[] = {
        {"500", UpdateServer::Answer(500, "QOV2014"), QStringLiteral("Network"),
         QStringLiteral("Network socket error... 500")},
        {"404", UpdateServer::Answer(404, "QOV2014"), QStringLiteral("Network"),
         QStringLiteral("Network socket error... 404")},
        {"moved", UpdateServer::Answer(301, "QOV2014"), QStringLiteral("Network"),
         QStringLiteral("Network socket error... 301")},
        {"2 MiB", UpdateServer::Answer(200, "QOV2014" + QByteArray(2 << 20, 'x')), QStringLiteral("Contents"),
         QStringLiteral("My server is currently not providing any update information.")},
        // The bound is inclusive: a page of exactly 1 MiB is read whole.
        {"1 MiB", UpdateServer::Answer(200, mebibyte), QStringLiteral("Success"), QString()},
        {"cut off", UpdateServer::Partial(5000, "QOV2014"), QStringLiteral("Network"), QString()},
    };
    QByteArray answer;
    UpdateServer server([&](const QString&) { return UpdateServer::Reply{answer}; });
    ASSERT_TRUE(server.IsListening());
    ShippedSettings::SetVendorSite(server.Origin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        ForgetLog();
        const Dictionary result = MyIdentity::UpdatesCheck();
        EXPECT_EQ(text(result, QStringLiteral("Error")), c.error);
        EXPECT_EQ(result.Lookup(QStringLiteral("UpdateAvailable"), QVariant()).toBool(),
                  c.error == QLatin1String("Success"));
        const QStringList entries = NewEntries();
        // A success logs just the opening line, a failure one warning more. The count is asserted
        // first because last() needs a list that is not empty.
        ASSERT_EQ(entries.size(), c.error == QLatin1String("Success") ? 1 : 2) << entries.join(u'\n').toStdString();
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(entries.last(), QStringLiteral("Warning | ") + c.warning);
        } else if (c.error == QLatin1String("Network")) {
            // The table gives no exact warning for the cut-off answer, so only the fixed start of
            // the text is compared.
            EXPECT_TRUE(entries.last().startsWith(QStringLiteral("Warning | Network socket error... ")));
        }
    }
}

TEST_F(UpdateSearchTest, ARefusedPortAndASilentServerAreNetworkErrors)
{
    // A port nobody listens on: the transport's own, non-zero code.
    {
        // Listening on port 0 and closing again yields a port number that was free a moment ago,
        // so a connection to it should be refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        ShippedSettings::SetVendorSite(QStringLiteral("http://127.0.0.1:%1").arg(port));
        SetInstallation("LastUpdateSearchDate", kOldSearch);
        ForgetLog();
        const Dictionary result = MyIdentity::UpdatesCheck();
        EXPECT_EQ(text(result, QStringLiteral("Error")), QStringLiteral("Network"));
        // The default is true, so a missing key fails the check too.
        EXPECT_FALSE(result.Lookup(QStringLiteral("UpdateAvailable"), true).toBool());
        const QStringList entries = NewEntries();
        ASSERT_EQ(entries.size(), 2);
        const QRegularExpressionMatch code =
            QRegularExpression(QStringLiteral("^Warning \\| Network socket error\\.\\.\\. (-?\\d+)$")).match(entries.last());
        ASSERT_TRUE(code.hasMatch()) << entries.last().toStdString();
        // 0 would mean no error, and -1 is the code of the time-out checked in the next block.
        EXPECT_NE(code.captured(1).toInt(), 0);
        EXPECT_NE(code.captured(1).toInt(), -1);
        // A failed search postpones the next automatic one all the same.
        EXPECT_NE(Installation("LastUpdateSearchDate"), kOldSearch);
    }
    // A server that takes the request and never answers: the time-out, -1.
    {
        UpdateServer server([](const QString&) { return UpdateServer::Reply{QByteArray(), true}; });
        ASSERT_TRUE(server.IsListening());
        ShippedSettings::SetVendorSite(server.Origin());
        // Shortened so that the test does not sit through the normal waiting time.
        UpdateSearch::SetTimeoutMs(300);
        ForgetLog();
        const Dictionary result = MyIdentity::UpdatesCheck();
        EXPECT_EQ(text(result, QStringLiteral("Error")), QStringLiteral("Network"));
        // Entry 1 follows the opening line; value() gives an empty string when there is no such
        // entry, where an index would be out of range.
        EXPECT_EQ(NewEntries().value(1), QStringLiteral("Warning | Network socket error... -1"));
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST_F(UpdateSearchTest, StopAllEndsAWaitingSearchLongBeforeItsTimeOut)
{
    UpdateServer server([](const QString&) { return UpdateServer::Reply{QByteArray(), true}; });
    ShippedSettings::SetVendorSite(server.Origin());
    // Check returns only with a result, so it runs on another thread while this one keeps its
    // events going and later stops it.
    auto search = std::async(std::launch::async, [] { return UpdateSearch::Check(); });
    // The request must have reached the server first; a stop before that would not meet a search
    // waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 1; }, 20000));
    EXPECT_EQ(UpdateSearch::RunningSearches(), 1);
    UpdateSearch::StopAll(20000);   // the search waits up to 60 seconds on its own
    EXPECT_EQ(UpdateSearch::RunningSearches(), 0);
    // The stopped search still hands back a result, and being stopped counts as a network error.
    const Dictionary result = search.get();
    EXPECT_EQ(text(result, QStringLiteral("Error")), QStringLiteral("Network"));

    // A later search runs normally.
    UpdateServer answering([](const QString&) { return UpdateServer::Reply{UpdateServer::Answer(200, "QOV1977")}; });
    ShippedSettings::SetVendorSite(answering.Origin());
    EXPECT_EQ(text(UpdateSearch::Check(), QStringLiteral("Error")), QStringLiteral("Success"));
}

TEST_F(UpdateSearchTest, AnUnreadableInstallationRecordDoesNotStopTheSearch)
{
    UpdateServer server([](const QString&) { return UpdateServer::Reply{UpdateServer::Answer(200, "QOV2014")}; });
    ShippedSettings::SetVendorSite(server.Origin());
    {
        // Removes the table through a separate connection, opened on the settings file with its
        // key. The drop is committed and the connection closed before the search starts.
        Database db;
        db.DatabaseFile = AppPaths::SettingsDatabasePath();
        db.EncryptionKey = ShippedSettings::SettingsKey();
        ASSERT_TRUE(db.Connect());
        db.SQLExecute(QStringLiteral("DROP TABLE Installation"));
        db.Commit();
        db.Close();
    }
    const Dictionary result = MyIdentity::UpdatesCheck();
    EXPECT_EQ(text(result, QStringLiteral("Error")), QStringLiteral("Success"));
    // The release is still found and compared although the table that holds the search date is
    // gone.
    EXPECT_TRUE(result.Lookup(QStringLiteral("UpdateAvailable"), false).toBool());
    EXPECT_EQ(server.Requests(), 1);
    // With no record to read, the scheduler answers false rather than failing.
    EXPECT_FALSE(MyIdentity::UpdatesScheduler(0));
}

// The order is textual, not numeric: QOV19771 is newer because it continues QOV1977, while
// QOV10000 is older since its fifth character 0 sorts before 9. With case ignored, qov1977 equals
// the installed release and is therefore not newer.
TEST_F(UpdateSearchTest, ReleasesCompareAsTextWithoutRegardToCase)
{
    struct Case {
        const char* found;
        bool newer;
    };
    const Case cases[] = {
        {"QOV1978", true}, {"QOV2000", true}, {"QOV1977", false}, {"qov1977", false}, {"QOV1976", false},
        {"QOV10000", false}, {"QOV19771", true}, {"qov2014", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateSearch::IsNewer(QString::fromLatin1(c.found), QStringLiteral("QOV1977")), c.newer) << c.found;
}

TEST_F(UpdateSearchTest, AnUntrustedCertificateIsANetworkError)
{
    ibtest::TestHttpsServer server;
    if (!server.Start(UpdateServer::Answer(200, "QOV2014")))
        GTEST_SKIP() << "no TLS or no openssl here";
    // Read after Start, since the port is not known before the server listens.
    ShippedSettings::SetVendorSite(server.Origin());
    ForgetLog();
    // The request waits in a loop of its own, in which this thread's server
    // takes part in the handshake.
    const Dictionary result = MyIdentity::UpdatesCheck();
    EXPECT_EQ(text(result, QStringLiteral("Error")), QStringLiteral("Network"));
    EXPECT_FALSE(result.Lookup(QStringLiteral("UpdateAvailable"), true).toBool());
    EXPECT_EQ(server.Requests, 0);   // no request was sent over the untrusted line
    EXPECT_TRUE(NewEntries().value(1).startsWith(QStringLiteral("Warning | Network socket error... ")));
}
