/*
 * Checks the automatic update search that Event_Activate starts, using local servers in place of
 * the vendor site. MakeDue sets the conditions, the activation launches the search, and the test
 * then keeps the event loop turning until the outcome shows in UpdateSearchRunning, the server's
 * request count or the update window.
 */
#include "support/WaitFor.h"
#include "UpdateServer.h"
#include "UpdatesTest.h"

#include "updates/WUpdatesCheck.h"

#include <QLabel>
#include <QTimer>

namespace {
using ibtest::UpdateServer;

class ActivationTest : public UpdatesTest {
protected:
    // Switches the automatic search on and dates the last one far back, so that the next
    // activation finds a search due.
    void MakeDue()
    {
        app->ConfigDetails.SetValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("True"));
        SetInstallation("LastUpdateSearchDate", QStringLiteral("2001-02-03 04:05:06"));
    }
};
}  // namespace

TEST_F(ActivationTest, ASilentServerHoldsUpNeitherTheActivationNorTheQuit)
{
    UpdateServer server([](const QString&) { return UpdateServer::Reply{QByteArray(), true}; });
    ASSERT_TRUE(server.IsListening());
    ShippedSettings::SetVendorSite(server.Origin());
    MakeDue();

    app->Event_Activate();
    EXPECT_TRUE(app->UpdateSearchRunning());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // Five timer ticks while the request is open show that the activation did not block this
    // thread's event loop.
    IB_TRY_VERIFY_WITH_TIMEOUT(ticks >= 5 && server.Requests() == 1, 20000);
    EXPECT_EQ(UpdateSearch::RunningSearches(), 1);   // still waiting for its answer

    // Stamped before the request: a second activation finds nothing due.
    app->Event_Activate();
    EXPECT_NE(Installation("LastUpdateSearchDate"), QStringLiteral("2001-02-03 04:05:06"));

    // What the program does once its event loop has ended.
    UpdateSearch::StopAll(20000);
    EXPECT_EQ(UpdateSearch::RunningSearches(), 0);
    // The application's own flag may clear only once events have run here, hence the wait after
    // the search itself has ended.
    IB_TRY_VERIFY_WITH_TIMEOUT(!app->UpdateSearchRunning(), 20000);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(WUpdatesCheck::Existing(), nullptr);
}

TEST_F(ActivationTest, ANewerReleaseFoundOnActivationOpensTheUpdateWindowWhichSearchesAgain)
{
    UpdateServer server([](const QString&) { return UpdateServer::Reply{UpdateServer::Answer(200, "QOV2014")}; });
    ShippedSettings::SetVendorSite(server.Origin());
    MakeDue();
    app->Event_Activate();
    IB_TRY_VERIFY_WITH_TIMEOUT(WUpdatesCheck::Existing() != nullptr, 20000);
    WUpdatesCheck* w = WUpdatesCheck::Existing();
    IB_TRY_COMPARE_WITH_TIMEOUT(w->LHeadline->text(), QStringLiteral("A new release of the software is available !"),
                              20000);
    // One request from the activation and one from the window's own search.
    EXPECT_EQ(server.Requests(), 2);
}
