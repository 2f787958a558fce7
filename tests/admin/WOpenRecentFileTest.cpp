// The recent-projects window driven through its real widgets: the five
// rows filled from the recent projects list, and opening from it as every
// other opener does.
#include "admin/WOpenRecentFile.h"
#include "core/CoreSeams.h"

#include "projectwindow/ProjectWindowFixture.h"

#include <QDir>

namespace {

using ibtest::PromptScript;

// Checks what the five rows show for a stored list, and what a click on a row does to the windows
// and to the list of open files. A test writes the list into the configuration first and then
// calls Choose(), because the rows are filled when the window is asked for. A click opens the
// project and closes this window, also when the project is refused or its password prompt is
// cancelled. The tests therefore keep the window in a QPointer and flush deferred deletions before
// they check that it is gone.
class WOpenRecentFileTest : public ProjectWindowTest {
protected:
    void SetRecent(const QStringList& paths)
    {
        // The whole list is one string with tabs between the paths. An empty path keeps its place:
        // a, nothing, b becomes a, two tabs, b, so the later entries stay in their rows.
        App::instance()->ConfigDetails.SetValue(QStringLiteral("RecentProjectFiles"), paths.join(QLatin1Char('\t')));
    }
    static QString Recent() { return App::instance()->ConfigDetails.Value(QStringLiteral("RecentProjectFiles")).toString(); }
    // The menu command: the window, filled.
    static WOpenRecentFile* Choose()
    {
        CoreSeams::hooks().ShowOpenRecent();
        WOpenRecentFile* w = WOpenRecentFile::Existing();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    static QList<QPushButton*> Rows(WOpenRecentFile* w)
    {
        // In the order of the stored list: index 0 is the first entry, index 4 the fifth.
        return {w->BBRecentFile1, w->BBRecentFile2, w->BBRecentFile3, w->BBRecentFile4, w->BBRecentFile5};
    }
    static QList<WProjectView*> Views()
    {
        QList<WProjectView*> views;
        // A closed window can still be among the top-level widgets until its deferred deletion has
        // run, hence the check for visibility.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<WProjectView*>(w); v && v->isVisible())
                views << v;
        return views;
    }
};

TEST_F(WOpenRecentFileTest, AnEmptyListOffersNothing)
{
    // An empty list is stored as an empty string; all five rows then fall back to the text for an
    // entry that cannot be opened.
    SetRecent({});
    WOpenRecentFile* w = Choose();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Recently Used Project Files"));
    for (QPushButton* row : Rows(w)) {
        EXPECT_EQ(row->text(), QStringLiteral("Not (longer) available"));
        EXPECT_FALSE(row->isEnabled());
    }
    EXPECT_EQ(w->BBClose->text(), QStringLiteral("Close"));
}

TEST_F(WOpenRecentFileTest, TheRowsShowTheEndOfEachAvailablePath)
{
    const QString shortPath = MakeProject(ThreeRecords(), QStringLiteral("s"), QStringLiteral("s.qov"));
    // A row shows at most the last 50 characters of a path. This one must fit in whole, or the
    // expected text further down would be wrong.
    ASSERT_LE(shortPath.size(), 50);
    // The two folder names make 25 + 1 + 37 = 63 characters, so the path is over 50 however short
    // the test folder's own path is.
    const QString deep = folder->File(QStringLiteral("a-rather-long-folder-name/and-another-long-folder-name-below-it"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = QDir(deep).filePath(QStringLiteral("Long.qov"));
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(longPath, QDateTime::currentDateTime()));
    ASSERT_GT(longPath.size(), 50);
    const QString gone = folder->File(QStringLiteral("gone.qov"));
    // Seven entries for five rows: the missing file falls on index 2, the empty path on 3, the
    // repeated path on 4, and the last two get no row.
    const QStringList stored = {shortPath, longPath, gone, QString(), shortPath, longPath, gone};
    SetRecent(stored);

    WOpenRecentFile* w = Choose();
    const QList<QPushButton*> rows = Rows(w);
    EXPECT_EQ(rows[0]->text(), QStringLiteral("...") + shortPath);
    EXPECT_EQ(rows[1]->text(), QStringLiteral("...") + longPath.right(50));
    // Three dots and 50 characters of the path.
    EXPECT_EQ(rows[1]->text().size(), 53);
    EXPECT_TRUE(rows[0]->isEnabled());
    EXPECT_TRUE(rows[1]->isEnabled());
    for (int i : {2, 3}) {
        EXPECT_EQ(rows[i]->text(), QStringLiteral("Not (longer) available"));
        EXPECT_FALSE(rows[i]->isEnabled());
    }
    // A path listed twice gets two rows; the repeat is neither dropped nor disabled.
    EXPECT_TRUE(rows[4]->isEnabled());
    EXPECT_EQ(Recent(), stored.join(QLatin1Char('\t'))) << "the stored list is not changed";

    // Chosen again while open, the same window shows the list as it is now.
    SetRecent({gone, shortPath});
    // The same object is filled again, so the button pointers in rows are still valid. With the
    // missing file now first, row 0 changes from enabled to disabled, which shows that old states
    // are not kept.
    EXPECT_EQ(Choose(), w);
    EXPECT_FALSE(rows[0]->isEnabled());
    EXPECT_EQ(rows[1]->text(), QStringLiteral("...") + shortPath);
}

TEST_F(WOpenRecentFileTest, AChosenProjectOpensInANewWindow)
{
    const QString a = MakeProject(ThreeRecords(), QStringLiteral("a"), QStringLiteral("a.qov"));
    const QString b = MakeProject(ThreeRecords(), QStringLiteral("b"), QStringLiteral("b.qov"));
    SetRecent({a, b});
    QPointer<WOpenRecentFile> w = Choose();
    QTest::mouseClick(w->BBRecentFile2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window closes";
    const QList<WProjectView*> views = Views();
    ASSERT_EQ(views.size(), 1);
    // The second row was clicked, so b.qov must open, not the first entry.
    EXPECT_EQ(views[0]->windowTitle(), QStringLiteral("b.qov"));
    EXPECT_TRUE(GeneralTasks::IsProjectFileOpen(b));
    EXPECT_EQ(Recent(), a + QLatin1Char('\t') + b) << "the order stays";

    // The same project again: refused with the note, no second window.
    w = Choose();
    // Queued before the click, because the note comes up while the click is still being handled.
    prompts.ExpectDialog(QStringLiteral("Project already in use !"), PromptScript::Press(QStringLiteral("Okay")));
    QTest::mouseClick(w->BBRecentFile2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(Views().size(), 1);
    // Still one entry: the refused opening neither adds the path a second time nor takes away the
    // entry of the window that has it open.
    EXPECT_EQ(GeneralTasks::OpenProjectFiles().size(), 1);
}

TEST_F(WOpenRecentFileTest, ACancelledPasswordLeavesTheFileFree)
{
    const QString path = MakeProject(ThreeRecords(), QStringLiteral("a"), QStringLiteral("a.qov"));
    {
        // The key is changed directly on a connection, which goes out of scope at the closing
        // brace, before the project is opened from the list.
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db->Encrypt(QStringLiteral("abc1")));
    }
    SetRecent({path});
    QPointer<WOpenRecentFile> w = Choose();
    prompts.ExpectDialog(QStringLiteral("Password Authentication"), PromptScript::Press(QStringLiteral("BBAction2")));
    QTest::mouseClick(w->BBRecentFile1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window closes all the same";
    EXPECT_TRUE(Views().isEmpty());
    // The cancelled opening must give the path back; if it stayed listed, the project would count
    // as in use without having a window.
    EXPECT_TRUE(GeneralTasks::OpenProjectFiles().isEmpty());
}

}  // namespace
