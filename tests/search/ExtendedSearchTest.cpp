// The advanced-search sheet over a real project window, driven through its
// widgets: opened by the project menu command, filled from the window,
// searching through the engine and closing on success.
#include "support/WaitFor.h"
#include "core/WLogMessage.h"
#include "projectwindow/ProjectWindowFixture.h"
#include "search/SearchFixture.h"
#include "search/SheetHelpers.h"
#include "search/WExtendedSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace searchtest;

// Each test opens a project built from FourRecords() and gets the sheet from the window's own
// command. It then works the sheet with mouse and key events. What the sheet did is read from
// three places: its widgets, the window's ProjectSearch and LastSearchResults, and the project
// file. ProjectSearch is the shared state: the sheet stores its options there while it is open,
// and the next sheet over the same window starts from them. Sheets are held in a QPointer because
// a closed sheet is destroyed, so a test has to check the pointer again after anything that may
// close it.
class ExtendedSearchTest : public SearchFixtureOf<ProjectWindowTest> {
protected:
    static QPointer<WExtendedSearch> OpenSheet(WProjectView* v)
    {
        return OpenSheetBy<WExtendedSearch>(v, &WProjectView::MIProjectTaskExtendedSearch_Action);
    }
    // Selecting all and pressing Delete first removes the text the sheet took from the quick
    // search, so the query is exactly `text` and not an addition to it.
    static void Type(WExtendedSearch* s, const QString& text)
    {
        QTest::mouseClick(s->CBSearchQuery->lineEdit(), Qt::LeftButton);
        s->CBSearchQuery->lineEdit()->selectAll();
        QTest::keyClick(s->CBSearchQuery->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(s->CBSearchQuery->lineEdit(), text);
    }
    static void ChooseMode(WExtendedSearch* s, int row) { Choose(s->PMSearchType, row); }
    // The rows come out in ascending order whatever order they were clicked in, so they can be
    // compared with a sorted list.
    static QList<int> SelectedRows(ListBox* list)
    {
        QList<int> rows;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Selected(r))
                rows << r;
        return rows;
    }
    static QColor StatusColour(WExtendedSearch* s) { return s->LStatus->palette().color(QPalette::WindowText); }
    // An invalid QVariant also converts to false, so a false result does not tell a stored false
    // from an entry that holds nothing.
    static bool Key(WProjectView* v, const char* key) { return v->ProjectSearch->Value(QString::fromLatin1(key)).toBool(); }
};

TEST_F(ExtendedSearchTest, OpensWithTheDefaultsAndTheQuickSearchText)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    // The text must be typed before the sheet opens, because the sheet takes its first query from
    // TFSearch on opening.
    QTest::keyClicks(v->TFSearch, QStringLiteral("milk"));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Advanced search"));
    EXPECT_EQ(s->parentWidget(), v);
    EXPECT_EQ(s->windowModality(), Qt::WindowModal);
    EXPECT_EQ(s->size(), QSize(650, 250));
    // Rows 2 and 3, attachments and hyperlinks, start unselected; a test that needs them has to
    // click them.
    EXPECT_EQ(SelectedRows(s->LBProjectAreas), (QList<int>{0, 1}));
    EXPECT_EQ(s->LBProjectAreas->List(2), QStringLiteral("Attachments (filenames)"));
    EXPECT_FALSE(s->CBCaseSensitivity->isChecked());
    EXPECT_FALSE(s->CBWholeWordSearch->isChecked());
    EXPECT_FALSE(s->CBSelectFoundRecords->isChecked());
    EXPECT_EQ(s->PMSearchType->currentText(), QStringLiteral("RegEx search"));
    EXPECT_EQ(s->CBSearchQuery->currentText(), QStringLiteral("milk"));
    EXPECT_FALSE(s->BBSearch->isEnabled()) << "until the text or the areas change";
    EXPECT_EQ(s->BBSearch->text(), QStringLiteral("Search..."));
    // The hint is a mask of the minimise and the maximise bit, so the result is false only if both
    // are missing.
    EXPECT_FALSE(s->windowFlags() & Qt::WindowMinMaxButtonsHint);

    // Return starts the search at once; records found close the sheet.
    QTest::mouseClick(s->CBSearchQuery->lineEdit(), Qt::LeftButton);
    // The start button is still disabled at this point, so Return in the field starts a search
    // that a click could not.
    QTest::keyClick(s->CBSearchQuery->lineEdit(), Qt::Key_Return);
    // The sheet may be hidden first and destroyed later, so either state counts as closed. The
    // null test has to come first, or a destroyed sheet would be dereferenced.
    IB_TRY_VERIFY(!s || !s->isVisible());
    EXPECT_EQ(v->LastSearchResults, QList<int>{0});
    EXPECT_FALSE(Key(v, "QuickSearch"));
    // The stored value is a short key and not the text of the pop-up: "RegEx" for "RegEx search",
    // "String" for "Keyword search".
    EXPECT_EQ(v->ProjectSearch->Value(QStringLiteral("SearchType")).toString(), QStringLiteral("RegEx"));
}

TEST_F(ExtendedSearchTest, ARegexSearchSelectsExactlyTheFoundRows)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    // Row 3 does not match the pattern. Selecting it beforehand shows that the found rows replace
    // the selection: the result is {1}, not {1, 3}.
    ClickRow(v->LBRecordIndex, 3);
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Type(s, QStringLiteral("(\\w+)@(\\w+)"));
    EXPECT_TRUE(s->BBSearch->isEnabled());
    Tick(s->CBSelectFoundRecords);
    // The option is stored as soon as the box is ticked, before any search starts. This is why
    // closing the sheet without a search keeps it.
    EXPECT_TRUE(Key(v, "SelectRecords"));
    QTest::mouseClick(s->BBSearch, Qt::LeftButton);
    IB_TRY_VERIFY(!s || !s->isVisible());
    EXPECT_EQ(SelectedRows(v->LBRecordIndex), QList<int>{1});
    // Record 1 holds two addresses that match, yet its row is listed once: the list does not count
    // the matches inside a text.
    EXPECT_EQ(v->LastSearchResults, QList<int>{1});
    EXPECT_EQ(v->TFSearch->text(), QStringLiteral("(\\w+)@(\\w+)"));
    EXPECT_EQ(StoredHistory(path), QStringLiteral("(\\w+)@(\\w+)"));
}

TEST_F(ExtendedSearchTest, KeywordModeAreasAndWordBoundaries)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    ChooseMode(s, 1);
    EXPECT_EQ(v->ProjectSearch->Value(QStringLiteral("SearchType")).toString(), QStringLiteral("String"));
    EXPECT_TRUE(s->CBWholeWordSearch->isEnabled());
    // The box accepts a click only in keyword mode, so the tick has to come between the two
    // changes of mode.
    Tick(s->CBWholeWordSearch);
    ChooseMode(s, 0);
    EXPECT_FALSE(s->CBWholeWordSearch->isEnabled());
    EXPECT_TRUE(s->CBWholeWordSearch->isChecked()) << "the tick stays";
    ChooseMode(s, 1);
    EXPECT_TRUE(s->CBWholeWordSearch->isEnabled());

    // Only the attachment names: click that row alone.
    ClickRow(s->LBProjectAreas, 2);
    // A click without a modifier drops the default rows 0 and 1, which turns FilterIndex off as
    // well.
    EXPECT_EQ(SelectedRows(s->LBProjectAreas), QList<int>{2});
    EXPECT_FALSE(Key(v, "FilterIndex"));
    EXPECT_TRUE(Key(v, "FilterAttachments"));
    Type(s, QStringLiteral("budget"));
    QTest::mouseClick(s->BBSearch, Qt::LeftButton);
    IB_TRY_VERIFY(!s || !s->isVisible());
    // Keyword mode and the whole-word tick are still on, so record 2 is found by "budget" as a
    // word of its own in an attachment name.
    EXPECT_EQ(v->LastSearchResults, QList<int>{2});
    EXPECT_TRUE(Key(v, "WholeWord"));
}

TEST_F(ExtendedSearchTest, NoMatchOrAnUnusablePatternSaysSoAndKeepsThePreviousHighlight)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    // The quick search supplies what the failed searches must leave alone: a highlight on row 0
    // and one term in the history.
    QTest::keyClicks(v->TFSearch, QStringLiteral("milk"));
    QTest::keyClick(v->TFSearch, Qt::Key_Return);
    ASSERT_EQ(v->LastSearchResults, QList<int>{0});
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    // The first pattern is invalid, as its group is not closed. The second is valid, but its
    // nested quantifiers can backtrack exponentially. Both must end in the same message as a
    // search without a match.
    for (const QString& pattern : {QStringLiteral("(ab"), QStringLiteral("(a+)+b")}) {
        Type(s, pattern);
        QTest::mouseClick(s->BBSearch, Qt::LeftButton);
        // An assertion and not an expectation, because the lines below use `s` and a closed sheet
        // may already be gone.
        ASSERT_TRUE(s && s->isVisible()) << pattern.toStdString();
        EXPECT_EQ(s->LStatus->text(), QStringLiteral("No matching records have been found.")) << pattern.toStdString();
        EXPECT_EQ(StatusColour(s), QColor(255, 0, 0));
        EXPECT_TRUE(s->BBSearch->isEnabled());
        EXPECT_EQ(s->BBSearch->text(), QStringLiteral("Search..."));
        EXPECT_TRUE(s->BBCancel->isEnabled());
        EXPECT_EQ(v->LastSearchResults, QList<int>{0}) << "the previous highlight stays";
        // The count belongs to the failed search and drops to 0, while the highlighted rows are
        // still those of the search before. The default of -1 keeps a missing entry from passing
        // as 0.
        EXPECT_EQ(v->ProjectData->Lookup(QStringLiteral("LastSearchFoundRecords"), -1).toInt(), 0);
    }
    EXPECT_EQ(StoredHistory(path), QStringLiteral("milk"));

    // A check box clears the message; so does a key that starts nothing.
    Tick(s->CBCaseSensitivity);
    EXPECT_EQ(s->LStatus->text(), QString());
    EXPECT_EQ(StatusColour(s), QColor(0, 0, 0));
    Type(s, QStringLiteral("nothing like it"));
    QTest::mouseClick(s->BBSearch, Qt::LeftButton);
    EXPECT_FALSE(s->LStatus->text().isEmpty());
    // End moves the cursor and changes no text, so it is the key press itself that clears the
    // message.
    QTest::keyClick(s->CBSearchQuery->lineEdit(), Qt::Key_End);
    EXPECT_EQ(s->LStatus->text(), QString());
}

TEST_F(ExtendedSearchTest, TheHistoryListsTheNewestTermFirst)
{
    const QString path = MakeProject(FourRecords());
    // The history is one tab-separated string with the oldest term first, so the sheet has to
    // reverse it for its list.
    Execute(path, K(), QStringLiteral("UPDATE ProjectInfo SET SearchHistory = 'oldest\tmiddle\tnewest'"));
    WProjectView* v = Open(path);
    QTest::keyClicks(v->TFSearch, QStringLiteral("typed"));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    QStringList rows;
    for (int i = 0; i < s->CBSearchQuery->count(); ++i)
        rows << s->CBSearchQuery->itemText(i);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")}));
    // The quick-search text wins over the newest term, and as the three rows above show, it is not
    // added to the list.
    EXPECT_EQ(s->CBSearchQuery->currentText(), QStringLiteral("typed"));

    // A term picked from the list enables the search.
    s->CBSearchQuery->lineEdit()->setFocus();
    // The key goes to the combo box, which steps to another row; nothing is typed. The button
    // starts disabled on a new sheet, so the pick is what enables it.
    QTest::keyClick(s->CBSearchQuery, Qt::Key_Down);
    EXPECT_TRUE(s->BBSearch->isEnabled());
}

TEST_F(ExtendedSearchTest, CancelKeepsTheChoicesForTheNextOpening)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Tick(s->CBSelectFoundRecords);
    // Control adds row 3 to the default rows 0 and 1. A plain click would leave row 3 alone and
    // turn FilterIndex off.
    ClickRow(s->LBProjectAreas, 3, Qt::ControlModifier);
    ChooseMode(s, 1);
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
    // This waits for destruction, not just for hiding, so that the next opening cannot find the
    // old sheet among the window's children.
    IB_TRY_VERIFY(!s);
    EXPECT_TRUE(Key(v, "SelectRecords"));
    EXPECT_TRUE(Key(v, "FilterHyperlinks"));
    EXPECT_TRUE(Key(v, "FilterIndex"));

    QPointer<WExtendedSearch> again = OpenSheet(v);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->CBSelectFoundRecords->isChecked());
    EXPECT_EQ(SelectedRows(again->LBProjectAreas), (QList<int>{0, 1, 3}));
    EXPECT_EQ(again->PMSearchType->currentText(), QStringLiteral("Keyword search"));
    QTest::mouseClick(again->BBCancel, Qt::LeftButton);
}

// Each project window has a sheet of its own; a request from another window
// never takes over an open one.
TEST_F(ExtendedSearchTest, EachWindowKeepsItsOwnSheet)
{
    WProjectView* first = Open(MakeProject(FourRecords(), QStringLiteral("first.qov")));
    QPointer<WExtendedSearch> a = OpenSheet(first);
    ASSERT_TRUE(a);
    const int historyRows = a->CBSearchQuery->count();
    WProjectView* second = Open(MakeProject(FourRecords(), QStringLiteral("second.qov")));
    QPointer<WExtendedSearch> b = OpenSheet(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(a->MyParentWindow, static_cast<ProjectWindow*>(first));
    EXPECT_EQ(b->MyParentWindow, static_cast<ProjectWindow*>(second));
    // Asked again while open: the same sheet, not filled twice.
    EXPECT_TRUE(first->MIProjectTaskExtendedSearch_Action());
    // A second sheet would also be a child of the window, so the count shows that the repeated
    // command made none.
    EXPECT_EQ(first->findChildren<WExtendedSearch*>().size(), 1);
    EXPECT_EQ(a->CBSearchQuery->count(), historyRows);
    QTest::mouseClick(a->BBCancel, Qt::LeftButton);
    QTest::mouseClick(b->BBCancel, Qt::LeftButton);
}

TEST_F(ExtendedSearchTest, AnUnreadableHistoryIsReportedAndTheSheetOpensAllTheSame)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    QTest::keyClicks(v->TFSearch, QStringLiteral("milk"));
    // The table is renamed after the project has been opened, since the sheet reads the history
    // only when it opens.
    Execute(path, K(), QStringLiteral("ALTER TABLE ProjectInfo RENAME TO Elsewhere"));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    EXPECT_TRUE(folder->LogContains(QStringLiteral("WExtendedSearch.ReadSearchHistory: Error in project file; "
                                                   "cannot read data from table 'ProjectInfo'."),
                                    QStringLiteral("Error")));
    ASSERT_TRUE(WLogMessage::Existing());
    QTest::mouseClick(WLogMessage::Existing()->BBCancel, Qt::LeftButton);
    // Only the list depends on the table. The query and the areas come from the window, so they
    // are filled in as usual.
    EXPECT_EQ(s->CBSearchQuery->count(), 0);
    EXPECT_EQ(s->CBSearchQuery->currentText(), QStringLiteral("milk"));
    EXPECT_EQ(SelectedRows(s->LBProjectAreas), (QList<int>{0, 1}));
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
}

TEST_F(ExtendedSearchTest, EscapeClosesTheSheetAndKeepsItsChoices)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    QPointer<WExtendedSearch> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Tick(s->CBCaseSensitivity);
    QTest::keyClick(s->CBSearchQuery->lineEdit(), Qt::Key_Escape);
    IB_TRY_VERIFY(!s || !s->isVisible());
    // Escape undoes nothing: the option was stored when the box was ticked, just as with Cancel.
    EXPECT_TRUE(v->ProjectSearch->Value(QStringLiteral("CaseSensitive")).toBool());
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
}
