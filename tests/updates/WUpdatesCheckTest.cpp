/*
 * Runs the update window against a local HTTP server, from the search on the product page to the
 * package file on the test's Desktop. The fixture's server answers from `page` and `package`,
 * which a test sets before it opens the window; a mutex guards both, since the handler runs on the
 * server's thread. Search and download go on while the test's event loop spins, so the tests wait
 * for a headline or an amount to appear and only then check the widgets, the package, its ".part"
 * file and the log. Two tests put in a server of their own that holds its answer back.
 */
#include "support/WaitFor.h"
#include "UpdateServer.h"
#include "UpdatesTest.h"

#include "updates/WAboutMe.h"
#include "updates/WUpdatesCheck.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

using ibtest::UpdateServer;

const QString kProductPage = QStringLiteral("/FennixSoftware/PELLORMindloft/");
const QString kPackagePath = QStringLiteral("/Downloads/FennixSoftware/QOV/QOV_SoftwarePackage_AppIB.zip");

// Shared by a search and a download that fail; both end in the same message.
const QString kNetworkText = QStringLiteral(
    "Network connection could not be established.\n\nPlease check your physical network connection or just "
    "try it again at a later time.");

// The fixed seed gives the same bytes in every run, so a failure can be repeated. The array may
// start uninitialized because the loop fills each byte, with values from 0 to 255.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20140925);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

QColor headlineColour(const WUpdatesCheck* w) { return w->LHeadline->palette().color(QPalette::WindowText); }

int updateWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<WUpdatesCheck*>(w) && w->isVisible())
            ++count;
    return count;
}

// The product page and the package as the vendor's server gives them; the
// package answer can be replaced per test.
class WUpdatesCheckTest : public UpdatesTest {
protected:
    void SetUp() override
    {
        UpdatesTest::SetUp();
        server = std::make_unique<UpdateServer>([this](const QString& path) {
            // Held until the answer has been copied into the returned Reply, so a test may replace
            // `page` or `package` while a request is being served.
            QMutexLocker lock(&mutex);
            if (path == kProductPage)
                return UpdateServer::Reply{page};
            if (path == kPackagePath)
                return package;
            // Any other path gets a 404, so a request to a wrong address shows up as an error in
            // the window.
            return UpdateServer::Reply{UpdateServer::Answer(404, "")};
        });
        ASSERT_TRUE(server->IsListening());
        // Only possible once the server listens: it asks for port 0, the system picks a free one,
        // and Origin() contains that port.
        ShippedSettings::SetVendorSite(server->Origin());
    }
    // The server goes before the base's teardown, which waits for searches and downloads to end.
    // Deleting it closes its connections, so a request still held open ends there and not at its
    // time-out.
    void TearDown() override
    {
        ibtest::CloseAllWindows();
        server.reset();
        UpdatesTest::TearDown();
    }

    // Counts from the next request on; an answer already handed to the server is a copy and stays
    // as it was.
    void SetPage(const QByteArray& raw)
    {
        QMutexLocker lock(&mutex);
        page = raw;
    }
    void SetPackage(const UpdateServer::Reply& reply)
    {
        QMutexLocker lock(&mutex);
        package = reply;
    }

    // Opens the update window from the Assistance menu and waits until it
    // shows the outcome of its search (its headline no longer the waiting one).
    WUpdatesCheck* OpenAndWait()
    {
        EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
        WUpdatesCheck* w = WUpdatesCheck::Existing();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        // Spins the event loop while it waits, which lets the search deliver its result to the
        // window. When the time runs out the test is marked as failed, but the window is still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->LHeadline->text() != QLatin1String("Looking for updates..."); },
                                    20000));
        return w;
    }

    // Opens the window on a newer release and starts the download.
    WUpdatesCheck* StartDownload()
    {
        // QOV2014 is newer than the installed QOV1977, which is what enables the button clicked
        // below.
        SetPage(UpdateServer::Answer(200, "Now QOV2014"));
        WUpdatesCheck* w = OpenAndWait();
        if (!w)
            return nullptr;
        EXPECT_TRUE(w->BBAction->isEnabled());
        QTest::mouseClick(w->BBAction, Qt::LeftButton);
        return w;
    }

    // Counts the package path alone, as Requests() would include the search's request for the
    // product page.
    int PackageRequests() const { return static_cast<int>(server->Paths().count(kPackagePath)); }

    QMutex mutex;
    QByteArray page;
    UpdateServer::Reply package;
    // Declared last and so destroyed first: its handler uses the mutex and the two answers above.
    std::unique_ptr<UpdateServer> server;
};

}  // namespace

TEST_F(WUpdatesCheckTest, EachOutcomeOfTheSearchShowsItsTexts)
{
    struct Case {
        const char* name;
        QByteArray answer;
        QString headline;
        QString message;
        QColor colour;
        QString cancel;
        QString action;
        bool actionEnabled;
    };
    // The "server error" case carries the newer release in its body on purpose: the window must go
    // by the status 500 and not offer the QOV2014 it could read there.
    const Case cases[] = {
        {"newer", UpdateServer::Answer(200, "QOV2014"), QStringLiteral("A new release of the software is available !"),
         QStringLiteral("Please click on the button below to start downloading the software."), QColor(22, 62, 255),
         QStringLiteral("Cancel"), QStringLiteral("Download software package now..."), true},
        {"same", UpdateServer::Answer(200, "QOV1977"), QStringLiteral("Latest release already installed !"),
         QStringLiteral("No update available. You are already using the latest release !"), QColor(0, 216, 160),
         QStringLiteral("Close"), QStringLiteral("Download software package now..."), false},
        {"no release", UpdateServer::Answer(200, "nothing here"), QStringLiteral("An error occurred..."),
         QStringLiteral("Currently no update information is provided by the remote server.\n\nAlternatively, you "
                        "may visit the homepage of the software to look for the latest release by yourself or "
                        "give searching for updates just another try later."),
         QColor(255, 0, 0), QStringLiteral("Close"), QStringLiteral("-> Visit the software's homepage"), true},
        {"server error", UpdateServer::Answer(500, "QOV2014"), QStringLiteral("An error occurred..."), kNetworkText,
         QColor(255, 0, 0), QStringLiteral("Close"), QStringLiteral("Download software package now..."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPage(c.answer);
        EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
        WUpdatesCheck* w = WUpdatesCheck::Existing();
        ASSERT_NE(w, nullptr);
        // These three are read before the event loop runs again, so they show the window as it was
        // built, with the search still to come.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Check for Updates"));
        EXPECT_EQ(w->BBCancel->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(w->BBAction->isEnabled());
        IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), c.headline, 20000);
        EXPECT_EQ(w->LMessage->text(), c.message);
        EXPECT_EQ(headlineColour(w), c.colour);
        EXPECT_EQ(w->BBCancel->text(), c.cancel);
        EXPECT_EQ(w->BBAction->text(), c.action);
        EXPECT_EQ(w->BBAction->isEnabled(), c.actionEnabled);
        // During the search the bar's maximum is 0, the busy display. Each outcome has to bring
        // back the range up to 100 with nothing filled.
        EXPECT_EQ(w->PBDownloadStatus->maximum(), 100);
        EXPECT_EQ(w->PBDownloadStatus->value(), 0);
        EXPECT_EQ(w->LDownloadStatus->text(), QString());
        w->close();
        // The menu action shows an existing window again without a new search, so the next case
        // must not start before this one is gone.
        IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
    }
    // One request for each case: neither a failed search nor an empty page is tried a second time.
    EXPECT_EQ(server->Requests(), static_cast<int>(std::size(cases)));
    const QStringList entries = NewEntries();
    EXPECT_TRUE(entries.contains(QStringLiteral("Info | A new release of the software is available and ready for download.")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Info | The latest software release is already installed.")));
}

TEST_F(WUpdatesCheckTest, ShowingTheOpenWindowAgainStartsNoSecondSearch)
{
    SetPage(UpdateServer::Answer(200, "QOV1977"));
    WUpdatesCheck* w = OpenAndWait();
    ASSERT_NE(w, nullptr);
    // The window is asked for twice more, from the menu and from the about box. Both must lead to
    // the same window, and the request count must stay at 1.
    EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
    WAboutMe* about = WAboutMe::Instance();
    QTest::mouseClick(about->BBUpdatesCheck, Qt::LeftButton);
    EXPECT_EQ(WUpdatesCheck::Existing(), w);
    EXPECT_EQ(updateWindows(), 1);
    EXPECT_EQ(w->LHeadline->text(), QStringLiteral("Latest release already installed !"));
    EXPECT_EQ(server->Requests(), 1);
    EXPECT_TRUE(about->isVisible());   // the about box stays open
}

TEST_F(WUpdatesCheckTest, APageWithoutAReleaseOffersTheProductPage)
{
    SetPage(UpdateServer::Answer(200, "<html>maintenance</html>"));
    WUpdatesCheck* w = OpenAndWait();
    ASSERT_NE(w, nullptr);
    // Without a release the action button is a link: it opens the product page instead of
    // downloading, and the window closes after it.
    prompts.ExpectOpenUrl(kProductPage);
    QTest::mouseClick(w->BBAction, Qt::LeftButton);
    ASSERT_EQ(prompts.OpenedUrls().size(), 1);
    EXPECT_EQ(prompts.OpenedUrls().first().toString(), server->Origin() + kProductPage);
    IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
}

TEST_F(WUpdatesCheckTest, TheNewReleaseDownloadsIntoTheDesktopAndOpens)
{
    // 1572881 bytes, 17 more than a multiple of 1024, so the last piece is an odd one; a lost or
    // repeated piece would show in the comparison of the bytes.
    const QByteArray bytes = randomBytes(1536 * 1024 + 17);
    SetPackage(UpdateServer::Reply{UpdateServer::Answer(200, bytes)});
    // An earlier file of the same name must be replaced as a whole, not stop the download.
    ASSERT_TRUE(WriteFile(Package(), "an older package"));
    WUpdatesCheck* w = StartDownload();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BBAction->isEnabled());
    QTest::mouseClick(w->BBAction, Qt::LeftButton);   // a second press starts nothing

    IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), QStringLiteral("Download successfully completed !"), 20000);
    EXPECT_EQ(w->LMessage->text(),
              QStringLiteral("The software package has been downloaded and saved on the desktop of your computer."
                             "\n\nPlease follow the installation instructions as shown in the readme file which is "
                             "part of the download."));
    EXPECT_EQ(headlineColour(w), QColor(22, 62, 255));
    EXPECT_EQ(w->BBCancel->text(), QStringLiteral("Close"));
    EXPECT_EQ(w->BBAction->text(), QStringLiteral("Show software package..."));
    EXPECT_TRUE(w->BBAction->isEnabled());
    EXPECT_EQ(w->LDownloadStatus->text(), QString());
    EXPECT_EQ(w->PBDownloadStatus->value(), 100);
    EXPECT_EQ(FileBytes(Package()), bytes);
    // The bytes are collected under this name while the download runs; at the end only the
    // finished package may be left.
    EXPECT_FALSE(QFileInfo::exists(Package() + QStringLiteral(".part")));
    EXPECT_EQ(PackageRequests(), 1);
    // The first entry is left out of the comparison. The two after it must be the only others, in
    // this order.
    EXPECT_EQ(NewEntries().mid(1),
              (QStringList{QStringLiteral("Info | A new release of the software is available and ready for download."),
                           QStringLiteral("Info | Download of the software package completed successfully.")}));

    prompts.ExpectOpenUrl(QStringLiteral("QOV_SoftwarePackage_AppIB.zip"));
    QTest::mouseClick(w->BBAction, Qt::LeftButton);
    ASSERT_EQ(prompts.OpenedUrls().size(), 1);
    EXPECT_EQ(prompts.OpenedUrls().first(), QUrl::fromLocalFile(Package()));
    IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
    EXPECT_EQ(FileBytes(Package()), bytes);
}

TEST_F(WUpdatesCheckTest, AFailedDownloadLeavesTheEarlierCopyAsItWas)
{
    struct Case {
        const char* name;
        QByteArray answer;
        QString logLine;   // empty: any code
    };
    // "cut off" announces 300000 bytes and closes after 120000. Its status is 200, so the failure
    // lies in the missing bytes alone, and the number in the log is left open.
    const Case cases[] = {
        {"missing", UpdateServer::Answer(404, "<html>not here</html>"),
         QStringLiteral("Warning | TCP network socket error #404.")},
        {"server error", UpdateServer::Answer(500, "oops"), QStringLiteral("Warning | TCP network socket error #500.")},
        {"cut off", UpdateServer::Partial(300000, randomBytes(120000)), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(Package(), "the earlier good copy"));
        SetPackage(UpdateServer::Reply{c.answer});
        // The search writes entries as well; after this mark, last() below is the end of this
        // case's own download.
        ForgetLog();
        WUpdatesCheck* w = StartDownload();
        ASSERT_NE(w, nullptr);
        IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), QStringLiteral("An error occurred..."), 20000);
        EXPECT_EQ(w->LMessage->text(), kNetworkText);
        EXPECT_EQ(w->BBCancel->text(), QStringLiteral("Close"));
        EXPECT_EQ(w->BBAction->text(), QStringLiteral("Download software package now..."));
        EXPECT_FALSE(w->BBAction->isEnabled());
        // The package name is untouched until a download is complete, so a failure at any stage
        // leaves the old bytes.
        EXPECT_EQ(FileBytes(Package()), QByteArray("the earlier good copy"));
        EXPECT_FALSE(QFileInfo::exists(Package() + QStringLiteral(".part")));
        const QString last = NewEntries().last();
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(last.startsWith(QStringLiteral("Warning | TCP network socket error #"))) << last.toStdString();
        } else {
            EXPECT_EQ(last, c.logLine);
        }
        w->close();
        IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
    }
}

TEST_F(WUpdatesCheckTest, ProgressShowsTheShareAndTheAmounts)
{
    struct Case {
        qint64 announced;
        qsizetype sent;
        int bar;
        int maximum;
        QString amounts;
    };
    // A megabyte is 1048576 bytes, and a zero before the point is dropped: 300000 / 1048576 is
    // 0.286 and shows as ".3 MB", 3000000 gives "2.9 MB". The bar drops the fraction: 1000000 of
    // 3000000 is 33. A negative announced length sends no Content-Length, and a bar of -1 means
    // its value is not checked.
    const Case cases[] = {
        {10485760, 1572864, 15, 100, QStringLiteral("1.5 MB / 10.0 MB")},
        {3000000, 1000000, 33, 100, QStringLiteral("1.0 MB / 2.9 MB")},
        {3000000, 300000, 10, 100, QStringLiteral(".3 MB / 2.9 MB")},
        // No length announced: activity instead of a share.
        {-1, 524288, -1, 0, QStringLiteral(".5 MB / .0 MB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amounts.toStdString());
        const QByteArray body = randomBytes(c.sent);
        // The true keeps the connection open after the last byte, so the download neither ends nor
        // fails and the amounts stand still while they are compared.
        SetPackage(UpdateServer::Reply{
            c.announced < 0 ? UpdateServer::Answer(200, body, false) : UpdateServer::Partial(c.announced, body), true});
        WUpdatesCheck* w = StartDownload();
        ASSERT_NE(w, nullptr);
        IB_TRY_COMPARE_WITH_TIMEOUT(w->LDownloadStatus->text(), c.amounts, 20000);
        EXPECT_EQ(w->PBDownloadStatus->maximum(), c.maximum);
        if (c.bar >= 0) {
            EXPECT_EQ(w->PBDownloadStatus->value(), c.bar);
        }
        // Waited for, because the amounts can be on screen before the headline has changed.
        IB_TRY_COMPARE(w->LHeadline->text(), QStringLiteral("Download in progress..."));
        EXPECT_EQ(w->LMessage->text(),
                  QStringLiteral("I'm downloading the software package from the server. Depending upon your network "
                                 "type, this may take some time. Please be patient."));
        EXPECT_EQ(headlineColour(w), QColor(0, 0, 0));
        EXPECT_EQ(w->LDownloadStatus->text(), c.amounts);   // the rendering leaves the amounts alone
        EXPECT_FALSE(w->BBAction->isEnabled());
        EXPECT_EQ(w->BBCancel->text(), QStringLiteral("Cancel"));
        w->close();
        IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
        // Comes after the window is gone, so the cut connection belongs to a download already
        // given up; it also frees the server's open socket before the next case.
        server->DropConnections();
    }
}

TEST_F(WUpdatesCheckTest, CancelOrCloseDuringTheDownloadStopsItAndKeepsTheEarlierCopy)
{
    for (const bool byCancel : {true, false}) {
        SCOPED_TRACE(byCancel ? "Cancel" : "close button");
        ASSERT_TRUE(WriteFile(Package(), "the earlier good copy"));
        // 4 << 20 is 4194304 bytes announced and 1 << 20 is 1048576 sent, shown as "1.0 MB / 4.0
        // MB". The download then hangs and can be stopped at a known point.
        SetPackage(UpdateServer::Reply{UpdateServer::Partial(4 << 20, randomBytes(1 << 20)), true});
        WUpdatesCheck* w = StartDownload();
        ASSERT_NE(w, nullptr);
        IB_TRY_COMPARE_WITH_TIMEOUT(w->LDownloadStatus->text(), QStringLiteral("1.0 MB / 4.0 MB"), 20000);
        EXPECT_TRUE(QFileInfo::exists(Package() + QStringLiteral(".part")));
        if (byCancel)
            QTest::mouseClick(w->BBCancel, Qt::LeftButton);
        else
            w->close();
        IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);
        // Checked without another wait: once the window no longer exists, the partial file must be
        // gone too.
        EXPECT_FALSE(QFileInfo::exists(Package() + QStringLiteral(".part")));
        EXPECT_EQ(FileBytes(Package()), QByteArray("the earlier good copy"));
        // Nothing more arrives for the closed window.
        server->DropConnections();
        QCoreApplication::processEvents();
        EXPECT_EQ(FileBytes(Package()), QByteArray("the earlier good copy"));
    }
    // The log was not marked anew in the loop, so this covers both rounds: stopping a download by
    // hand is not logged as a network error.
    EXPECT_FALSE(NewEntries().join(u'\n').contains(QStringLiteral("TCP network socket error")));
}

TEST_F(WUpdatesCheckTest, ALinkAtThePackageNameIsReplacedNotWrittenThrough)
{
    const QString elsewhere = folder->File(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(WriteFile(elsewhere, "keep me"));
    // The first argument is the file pointed to, the second the link. Writing to the package name
    // in the ordinary way would follow it and overwrite elsewhere.txt.
    ASSERT_TRUE(QFile::link(elsewhere, Package()));
    const QByteArray bytes = randomBytes(4096);
    SetPackage(UpdateServer::Reply{UpdateServer::Answer(200, bytes)});
    WUpdatesCheck* w = StartDownload();
    ASSERT_NE(w, nullptr);
    IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), QStringLiteral("Download successfully completed !"), 20000);
    // Needed beside the comparison of the bytes, since reading through a link that was kept would
    // give the right bytes as well.
    EXPECT_FALSE(QFileInfo(Package()).isSymLink());
    EXPECT_EQ(FileBytes(Package()), bytes);
    EXPECT_EQ(FileBytes(elsewhere), QByteArray("keep me"));
}

TEST_F(WUpdatesCheckTest, AWindowClosedDuringTheSearchGetsNoLateResult)
{
    std::atomic<bool> release{false};
    server = std::make_unique<UpdateServer>([&](const QString&) {
        // Blocks the server's thread only; the test's own event loop goes on, so the window can be
        // read and closed with the search still unanswered.
        while (!release.load())
            QThread::msleep(5);
        return UpdateServer::Reply{UpdateServer::Answer(200, "QOV1977")};
    });
    // The new server has a port of its own, so the site has to be set again.
    ShippedSettings::SetVendorSite(server->Origin());
    EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
    WUpdatesCheck* w = WUpdatesCheck::Existing();
    ASSERT_NE(w, nullptr);
    // The server counts a request before it calls the handler, so 1 means the search has arrived
    // and is now being held.
    IB_TRY_COMPARE_WITH_TIMEOUT(server->Requests(), 1, 20000);
    // While the search runs: the texts it was built with and a busy bar.
    IB_TRY_COMPARE(w->PBDownloadStatus->maximum(), 0);
    EXPECT_EQ(w->LHeadline->text(), QStringLiteral("Looking for updates..."));
    EXPECT_EQ(w->LMessage->text(), QStringLiteral("Searching for updates. Please be patient, thank you."));
    EXPECT_EQ(w->BBCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(w->BBAction->text(), QStringLiteral("Download software package now..."));
    EXPECT_FALSE(w->BBAction->isEnabled());
    QTest::mouseClick(w->BBCancel, Qt::LeftButton);
    IB_TRY_VERIFY(WUpdatesCheck::Existing() == nullptr);

    release = true;
    // Closing the window does not end the worker: it finishes once the answer is released. The
    // events run after it would deliver a result meant for the closed window.
    IB_TRY_VERIFY_WITH_TIMEOUT(UpdateWorkflow::RunningWorkers() == 0, 20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(updateWindows(), 0);
    // The search still logs its outcome, even with no window left to show it.
    EXPECT_TRUE(NewEntries().contains(QStringLiteral("Info | The latest software release is already installed.")));

    // The next showing searches again.
    WUpdatesCheck* again = OpenAndWait();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LHeadline->text(), QStringLiteral("Latest release already installed !"));
    EXPECT_EQ(server->Requests(), 2);
}

TEST_F(WUpdatesCheckTest, AFolderOfThePackagesNameFailsTheDownloadAndStays)
{
    ASSERT_TRUE(QDir().mkpath(Package()));
    // The file inside keeps the folder from being empty, so a plain removal of the folder cannot
    // make room for the package.
    ASSERT_TRUE(WriteFile(Package() + QStringLiteral("/inside.txt"), "inside"));
    // The server's answer is complete and good. The download fails only when the package is put in
    // its place, and is still reported in the form of a network error.
    SetPackage(UpdateServer::Reply{UpdateServer::Answer(200, randomBytes(5000))});
    WUpdatesCheck* w = StartDownload();
    ASSERT_NE(w, nullptr);
    IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), QStringLiteral("An error occurred..."), 20000);
    EXPECT_TRUE(QFileInfo(Package()).isDir());
    EXPECT_EQ(FileBytes(Package() + QStringLiteral("/inside.txt")), QByteArray("inside"));
    EXPECT_FALSE(QFileInfo::exists(Package() + QStringLiteral(".part")));
    EXPECT_TRUE(NewEntries().last().startsWith(QStringLiteral("Warning | TCP network socket error #")));
}

TEST_F(WUpdatesCheckTest, TheEndOfTheProgramEndsTheWindowsSearchWithoutWaitingForItsTimeOut)
{
    // An empty answer with the connection kept open: the request is taken and no byte ever comes
    // back.
    server = std::make_unique<UpdateServer>([](const QString&) { return UpdateServer::Reply{QByteArray(), true}; });
    ShippedSettings::SetVendorSite(server->Origin());
    EXPECT_TRUE(app->_MIAssistanceUpdates_Action());
    IB_TRY_COMPARE_WITH_TIMEOUT(server->Requests(), 1, 20000);
    EXPECT_EQ(UpdateWorkflow::RunningWorkers(), 1);
    ibtest::CloseAllWindows();
    // What the program does once its event loop has ended; the search
    // itself would wait 60 seconds.
    UpdateSearch::StopAll(20000);
    EXPECT_EQ(UpdateSearch::RunningSearches(), 0);
    EXPECT_EQ(UpdateWorkflow::RunningWorkers(), 0);
}
