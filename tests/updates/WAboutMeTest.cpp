/*
 * Drives the about box through the application's menu action and checks its texts, its key and
 * buttons, the log lines it causes and where its logo is drawn. The fixture first lets the base
 * start the application, then sets a vendor site and swaps the update check for one that reports a
 * network error. Open() returns the one existing window, so a test that wants a newly built box
 * closes the old one and waits until Existing() is null. Stored dates are changed before the box
 * is built, because an open box keeps its text.
 */
#include "support/WaitFor.h"
#include "UpdatesTest.h"

#include "core/Pictures.h"
#include "updates/WAboutMe.h"
#include "updates/WUpdatesCheck.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// Has no slash at its end: the tests append '/' or a path that begins with one. The port is there
// so that the expected addresses show it is kept.
const QString kSite = QStringLiteral("https://vendor.example:8443");

// Counts the windows on screen whose class, or a base of it, has this name. Hidden ones are left
// out, so a second window behind a reused one would show as 2.
int visible(const char* className)
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            ++count;
    return count;
}

class WAboutMeTest : public UpdatesTest {
protected:
    void SetUp() override
    {
        // Has to run before the hook is set: the base resets all hooks to their defaults and would
        // drop it.
        UpdatesTest::SetUp();
        ShippedSettings::SetVendorSite(kSite);
        // The update window the about box opens searches on its own; it finds
        // nothing there.
        CoreSeams::hooks().UpdatesCheck = [] {
            Dictionary result;
            result.SetValue(QStringLiteral("Error"), QStringLiteral("Network"));
            result.SetValue(QStringLiteral("UpdateAvailable"), false);
            return result;
        };
    }

    // Gives null when no box came up. A function that returns a value cannot use ASSERT, so each
    // caller checks the pointer itself.
    WAboutMe* Open()
    {
        EXPECT_TRUE(app->_MIAssistanceAbout_Action());
        return WAboutMe::Existing();
    }
};

}  // namespace

TEST_F(WAboutMeTest, ShowsTheReleaseAndTheFirstLaunchInTheLongDateForm)
{
    SetInstallation("AppInitialExecutionDate", QStringLiteral("2013-09-25 14:03:07"));
    WAboutMe* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LSoftware->text(), QStringLiteral("PELLOR Mindloft"));
    EXPECT_EQ(w->LHeadline1->text(), QStringLiteral("Detailed Information About This Software"));
    // The long form differs from one system language to the next, so the expected text is formed
    // with the same system locale instead of being spelled out.
    const QString longDate = QLocale::system().toString(QDate(2013, 9, 25), QLocale::LongFormat);
    EXPECT_EQ(w->LText1->text(), QStringLiteral("Installed version: QOV1977\nApplication's first launch was on ") +
                                     longDate + QLatin1Char('.'));
    // 14 is the hour of the stored 14:03:07. Neither the version nor the date contains these
    // digits, so finding them would mean the time was shown.
    EXPECT_FALSE(w->LText1->text().contains(QStringLiteral("14")));   // no time of day
    EXPECT_TRUE(w->LText2->text().contains(kSite + QLatin1Char('/'))) << w->LText2->text().toStdString();
    EXPECT_EQ(w->BBVisitWebsite->text(), QStringLiteral("-> More FennixSoftware"));
    EXPECT_EQ(w->BBVisitAssistance->text(), QStringLiteral("-> Help and Support Center"));
    EXPECT_EQ(w->BBUpdatesCheck->text(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(w->BBClose->text(), QStringLiteral("Close"));
    EXPECT_TRUE(NewEntries().isEmpty());   // the about box writes nothing
}

TEST_F(WAboutMeTest, AnUnreadableFirstLaunchDateShowsAsUnknown)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // The removal comes last because the two cases before it update a record in that very file.
    const Case cases[] = {
        {"not a date", [this] { SetInstallation("AppInitialExecutionDate", QStringLiteral("long ago")); }},
        {"empty", [this] { SetInstallation("AppInitialExecutionDate", QString()); }},
        {"no settings file", [] { QFile::remove(AppPaths::SettingsDatabasePath()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        WAboutMe* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LText1->text(),
                  QStringLiteral("Installed version: QOV1977\nApplication's first launch was on an unknown date."));
        w->close();
        // Without this wait the next Open() could meet the old box and read the text of the
        // previous case.
        IB_TRY_VERIFY(WAboutMe::Existing() == nullptr);
    }
}

TEST_F(WAboutMeTest, TheOpenAboutBoxIsShownAgainUnchangedAndAClosedOneIsBuiltAnew)
{
    SetInstallation("AppInitialExecutionDate", QStringLiteral("2013-09-25 14:03:07"));
    WAboutMe* w = Open();
    ASSERT_NE(w, nullptr);
    const QString first = w->LText1->text();
    // The record changes behind the open box. The same window with its first text then shows that
    // a second showing only brings it up.
    SetInstallation("AppInitialExecutionDate", QStringLiteral("2020-02-29 08:00:00"));
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(visible("WAboutMe"), 1);
    EXPECT_EQ(w->LText1->text(), first);   // not read again

    QTest::mouseClick(w->BBClose, Qt::LeftButton);
    IB_TRY_VERIFY(WAboutMe::Existing() == nullptr);
    WAboutMe* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->LText1->text().endsWith(
        QLocale::system().toString(QDate(2020, 2, 29), QLocale::LongFormat) + QLatin1Char('.')));
}

TEST_F(WAboutMeTest, TheKeyIWritesTheTwoIdentificationLines)
{
    WAboutMe* w = Open();
    ASSERT_NE(w, nullptr);
    const QStringList lines{
        QStringLiteral("Info | PELLOR Mindloft|QOV|QOV1977|QOV_SoftwarePackage_AppIB|25092013"),
        QStringLiteral("Info | https://vendor.example:8443/FennixSoftware/PELLORMindloft/|"
                       "https://vendor.example:8443/FennixSoftware/|"
                       "https://vendor.example:8443/Downloads/FennixSoftware/QOV/")};
    struct Case {
        QWidget* target;
        char key;
        Qt::KeyboardModifiers modifiers;
        bool writes;
    };
    const Case cases[] = {
        {w, 'i', Qt::NoModifier, true},
        {w->BBClose, 'I', Qt::ShiftModifier, true},   // from a focused button, capital I too
        {w, 'x', Qt::NoModifier, false},
        {w, 'j', Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        // Moves the start mark to the end of the log, so each case sees its own lines only;
        // otherwise the second case would find the first one's two lines as well.
        ForgetLog();
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(NewEntries(), c.writes ? lines : QStringList());
    }
    EXPECT_TRUE(shown.isEmpty());   // the log message window does not come up
}

TEST_F(WAboutMeTest, TheButtonsOpenTheVendorsPagesAndTheUpdateWindow)
{
    WAboutMe* w = Open();
    ASSERT_NE(w, nullptr);
    prompts.ExpectOpenUrl(QStringLiteral("/FennixSoftware/"));
    prompts.ExpectOpenUrl(QStringLiteral("/Assistance/SoftwareCenter/"));
    QTest::mouseClick(w->BBVisitWebsite, Qt::LeftButton);
    QTest::mouseClick(w->BBVisitAssistance, Qt::LeftButton);
    ASSERT_EQ(prompts.OpenedUrls().size(), 2);
    EXPECT_EQ(prompts.OpenedUrls().at(0).toString(), kSite + QStringLiteral("/FennixSoftware/"));
    EXPECT_EQ(prompts.OpenedUrls().at(1).toString(), kSite + QStringLiteral("/Assistance/SoftwareCenter/"));

    QTest::mouseClick(w->BBUpdatesCheck, Qt::LeftButton);
    QTest::mouseClick(w->BBUpdatesCheck, Qt::LeftButton);
    EXPECT_EQ(visible("WUpdatesCheck"), 1);
    EXPECT_TRUE(w->isVisible());
    // Waits for the replaced check's error to reach the update window, so its search is over
    // before the about box closes.
    IB_TRY_COMPARE_WITH_TIMEOUT(WUpdatesCheck::Existing()->LHeadline->text(), QStringLiteral("An error occurred..."),
                              20000);
    QTest::mouseClick(w->BBClose, Qt::LeftButton);
    IB_TRY_VERIFY(WAboutMe::Existing() == nullptr);
    EXPECT_NE(WUpdatesCheck::Existing(), nullptr);   // the update window stays
}

TEST_F(WAboutMeTest, TheLogoIsCentredAtItsOwnSize)
{
    struct Case {
        QSize picture;
        QPoint at;
    };
    // The offset is half the difference, rounded towards zero: (240 - 301) / 2 is -30.5 and gives
    // -30, where rounding down would give -31. A picture larger than the canvas gets a negative
    // offset and is cut evenly on both sides.
    const Case cases[] = {
        {QSize(200, 100), QPoint(20, 10)},
        {QSize(240, 120), QPoint(0, 0)},
        {QSize(300, 150), QPoint(-30, -15)},
        {QSize(241, 121), QPoint(0, 0)},      // half a pixel is dropped
        {QSize(301, 151), QPoint(-30, -15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WAboutMe::LogoPosition(QSize(240, 120), c.picture), c.at) << c.picture.width();

    // The shipped logo, drawn into the real canvas: its centre pixel comes
    // from the picture, the canvas corner stays the background where the
    // picture is smaller.
    const QPixmap logo = AppLogoSmall();
    if (logo.isNull())
        GTEST_SKIP() << "no logo in the resources";
    WAboutMe* w = Open();
    ASSERT_NE(w, nullptr);
    const QImage drawn = w->CLogo->grab().toImage();
    const QPoint at = WAboutMe::LogoPosition(w->CLogo->size(), logo.size());
    const QPoint centre(w->CLogo->width() / 2, w->CLogo->height() / 2);
    // Subtracting the offset turns a canvas point into a picture point: with a 200x100 picture on
    // a 240x120 canvas, (120, 60) - (20, 10) is (100, 50).
    EXPECT_EQ(drawn.pixelColor(centre), logo.toImage().pixelColor(centre - at));
}
