// The search-and-replace sheet over a real project window, driven through
// its widgets, with the completion notice answered through the prompt
// script and the records read back from the file.
#include "support/WaitFor.h"
#include "core/WLogMessage.h"
#include "projectwindow/ProjectWindowFixture.h"
#include "search/ProjectTasksSearch.h"
#include "search/SearchFixture.h"
#include "search/SheetHelpers.h"
#include "search/WExtendedSearch.h"
#include "search/WSearchAndReplace.h"
#include "framework/SpellCheck.h"
#include "support/SpellMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace searchtest;

// Each test opens a project made from FourRecords(), sets up the window's selection, fills in the
// sheet and starts the replacement with the button or with Return. A successful run raises a
// completion notice, so ExpectNotice() has to be called before the start and prompts.Verify()
// after it; the sheet then closes. A run that replaces nothing or fails raises no notice and
// leaves the sheet open. Results are read from the project file as well as from the editor, since
// the open record has to be reloaded after its stored text changes. The search options live in the
// window's ProjectSearch, which this sheet shares with the advanced search.
class SearchAndReplaceTest : public SearchFixtureOf<ProjectWindowTest> {
protected:
    static QPointer<WSearchAndReplace> OpenSheet(WProjectView* v)
    {
        return OpenSheetBy<WSearchAndReplace>(v, &WProjectView::MIProjectTaskSearchAndReplace_Action);
    }
    // The rows depend on the window's selection when the sheet opens, so an index passed to
    // Choose() is only right for that selection.
    static QStringList Targets(WSearchAndReplace* s)
    {
        QStringList rows;
        for (int i = 0; i < s->PMReplacementLocations->count(); ++i)
            rows << s->PMReplacementLocations->itemText(i);
        return rows;
    }
    // Clicks into the field, as a user would before typing (so that Return
    // reaches the field, not a button clicked before), and types the text.
    static void Fill(QLineEdit* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        // With an empty `text` this is the whole effect: the field ends up cleared by a key press,
        // as a user would clear it.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Selects the first `n` characters of the loaded record in the editor
    // (without a key, which the editor would take for an edit).
    static void SelectInEditor(WProjectView* v, int n)
    {
        // A new cursor stands at position 0, and KeepAnchor leaves the anchor there, so the
        // selection runs from 0 to `n`.
        QTextCursor c(v->TARecordContents->document());
        c.setPosition(n, QTextCursor::KeepAnchor);
        // `c` is a separate cursor; the editor shows and reports the selection only once it is set
        // as its own.
        v->TARecordContents->setTextCursor(c);
    }
    // Expects the completion notice with this message and presses Okay.
    void ExpectNotice(const QString& message)
    {
        // The handler runs after this method has returned, so it captures the message by value; a
        // reference would dangle.
        prompts.ExpectDialog(QStringLiteral("The task has been completed !"),
                             ibtest::PromptScript::Do([message](QDialog* d) {
                                 EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("LMessage"))->text(), message);
                                 ibtest::PromptScript::PressButton(d, QStringLiteral("Okay"));
                             }));
    }
};

TEST_F(SearchAndReplaceTest, TargetsAndTheSearchTextFollowTheWindow)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    QTest::keyClicks(v->TFSearch, QStringLiteral("quick"));
    {
        // No row selected: all records only, the quick-search text.
        QPointer<WSearchAndReplace> s = OpenSheet(v);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->windowTitle(), QStringLiteral("Search/Replace"));
        EXPECT_EQ(s->windowModality(), Qt::WindowModal);
        // Without a selected row there is no current and no marked record to offer, so "All
        // records" stands at index 0 here and not at 2.
        EXPECT_EQ(Targets(s), QStringList{QStringLiteral("All records (4)")});
        EXPECT_EQ(s->TFSearchQuery->text(), QStringLiteral("quick"));
        // A query taken from the window is enough to enable Replace at once, whereas the advanced
        // search waits for a change.
        EXPECT_TRUE(s->BBReplace->isEnabled());
        EXPECT_EQ(s->PMSearchType->currentText(), QStringLiteral("RegEx search"));
        EXPECT_FALSE(s->CBWholeWordSearch->isEnabled());
        // Only the search field answers Return: here it starts nothing.
        QTest::mouseClick(s->TFReplacementString, Qt::LeftButton);
        QTest::keyClick(s->TFReplacementString, Qt::Key_Return);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->LStatus->text(), QString());
        QTest::mouseClick(s->BBCancel, Qt::LeftButton);
        // The next opening must not come across this sheet, so the wait is for its destruction.
        IB_TRY_VERIFY(!s);
    }
    // Two rows selected and text selected in the editor: that text.
    ClickRow(v->LBRecordIndex, 1);
    ClickRow(v->LBRecordIndex, 3, Qt::ControlModifier);
    // Record 1 is still the loaded one although row 3 was clicked last: its text begins with
    // "Mail", and those are the four characters selected.
    SelectInEditor(v, 4);
    {
        QPointer<WSearchAndReplace> s = OpenSheet(v);
        ASSERT_TRUE(s);
        // With rows selected the order is current, marked, all; the tests below choose targets by
        // these indexes 0, 1 and 2.
        EXPECT_EQ(Targets(s), (QStringList{QStringLiteral("Current record"), QStringLiteral("Marked records (2)"),
                                           QStringLiteral("All records (4)")}));
        EXPECT_EQ(s->PMReplacementLocations->currentIndex(), 0);
        // The text "quick" is still in TFSearch, so this shows that a selection in the editor goes
        // before the quick-search text.
        EXPECT_EQ(s->TFSearchQuery->text(), QStringLiteral("Mail"));
        // Clearing the field disables Replace; Return then does nothing.
        Fill(s->TFSearchQuery, QString());
        EXPECT_FALSE(s->BBReplace->isEnabled());
        // Return is bound to the same condition as the button: an empty query starts nothing, even
        // in the search field.
        QTest::keyClick(s->TFSearchQuery, Qt::Key_Return);
        EXPECT_TRUE(s->isVisible());
        QTest::keyClicks(s->TFSearchQuery, QStringLiteral("x"));
        EXPECT_TRUE(s->BBReplace->isEnabled());
        QTest::mouseClick(s->BBCancel, Qt::LeftButton);
    }
}

TEST_F(SearchAndReplaceTest, ReplacingWithGroupsInAllRecordsReloadsTheOpenOne)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    // The record that will change is opened first, so that the test can see the editor being
    // reloaded.
    ClickRow(v->LBRecordIndex, 1);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    // A new cursor has no selection, so the sheet cannot pick up its query from the editor.
    v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Fill(s->TFSearchQuery, QStringLiteral("(\\w+)@(\\w+)"));
    // In the replacement \1 and \2 stand for the groups of the match, here the parts before and
    // after the @.
    Fill(s->TFReplacementString, QStringLiteral("\\2 at \\1"));
    Choose(s->PMReplacementLocations, 2);
    // Positions count matches and records count texts: both addresses are in record 1, which makes
    // two positions in one record.
    ExpectNotice(QStringLiteral("2 positions replaced in one record."));
    QTest::mouseClick(s->BBReplace, Qt::LeftButton);
    prompts.Verify();
    IB_TRY_VERIFY(!s || !s->isVisible());
    EXPECT_EQ(v->ProjectSearch->Value(QStringLiteral("ReplacementTarget")).toString(), QStringLiteral("all"));
    // Quantifiers are lazy, so the second group is one character.
    EXPECT_EQ(v->TARecordContents->toPlainText(), QStringLiteral("Mail e at annaxample or h at bobome."));
    // The plain text in the editor cannot show whether styles survived. The file can: the first
    // replacement is a bold run and the text around it is plain.
    EXPECT_EQ(ReadRuns(StoredText(path, 1)).value(0),
              (QList<StyledRun>{Plain(QStringLiteral("Mail ")), Bold(QStringLiteral("e at anna")),
                                Plain(QStringLiteral("xample or h at bobome."))}));
    // Reloading the editor must not count as an edit, or the record would look unsaved although
    // the file already holds this text.
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
}

TEST_F(SearchAndReplaceTest, MarkedRecordsOnlyAndAKeywordReplacedAsTyped)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    ClickRow(v->LBRecordIndex, 3, Qt::ControlModifier);
    const QStringList before = AllTexts(path);
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Choose(s->PMSearchType, 1);
    EXPECT_TRUE(s->CBWholeWordSearch->isEnabled());
    // "or" as a word is in records 1 and 3; only 3 is marked, and its
    // "for" holds no word "or".
    Fill(s->TFSearchQuery, QStringLiteral("OR"));
    // Keyword mode has to be chosen before this, because the box is disabled in RegEx mode.
    Tick(s->CBWholeWordSearch);
    // The text is $1 followed by one backslash. Both could mean something in a pattern
    // replacement, but in keyword mode they must arrive in the record unchanged.
    Fill(s->TFReplacementString, QStringLiteral("$1\\"));
    Choose(s->PMReplacementLocations, 1);
    ExpectNotice(QStringLiteral("1 position replaced in one record."));
    // The focus has to return to the search field after the pop-up was used, since Return in
    // another control starts nothing.
    QTest::mouseClick(s->TFSearchQuery, Qt::LeftButton);
    QTest::keyClick(s->TFSearchQuery, Qt::Key_Return);
    prompts.Verify();
    IB_TRY_VERIFY(!s || !s->isVisible());
    EXPECT_TRUE(StoredPlain(path, 3).startsWith(QStringLiteral("Costs $100 for a.b $1\\ axb; ")))
        << StoredPlain(path, 3).toStdString();
    const QStringList after = AllTexts(path);
    // Record 0 is marked but has no match, record 1 has a match but is not marked, and record 2 is
    // neither.
    for (int i : {0, 1, 2})
        EXPECT_EQ(after[i], before[i]) << "record " << i;
}

TEST_F(SearchAndReplaceTest, NothingReplacedLeavesTheSheetOpenWithItsMessage)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    const QStringList before = AllTexts(path);
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    // The sheet is still in RegEx mode, so the second pattern fails to compile and the third has
    // nested quantifiers. Each has to end like the first, which simply matches nothing.
    for (const QString& pattern : {QStringLiteral("not in any record"), QStringLiteral("(unbalanced"),
                                   QStringLiteral("(a+)+b")}) {
        Fill(s->TFSearchQuery, pattern);
        Fill(s->TFReplacementString, QStringLiteral("#"));
        QTest::mouseClick(s->BBReplace, Qt::LeftButton);
        ASSERT_TRUE(s && s->isVisible()) << pattern.toStdString();
        EXPECT_EQ(s->LStatus->text(), QStringLiteral("No matching records have been found."));
        EXPECT_EQ(s->LStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_TRUE(s->BBReplace->isEnabled());
        EXPECT_EQ(s->BBReplace->text(), QStringLiteral("Replace"));
        EXPECT_TRUE(s->BBCancel->isEnabled());
        // The query stays in the field, so the user can correct it and try again.
        EXPECT_EQ(s->TFSearchQuery->text(), pattern);
    }
    EXPECT_EQ(AllTexts(path), before);
    // Typing leaves the message; a change of mode clears it.
    QTest::keyClicks(s->TFReplacementString, QStringLiteral("y"));
    EXPECT_FALSE(s->LStatus->text().isEmpty());
    Choose(s->PMSearchType, 1);
    EXPECT_EQ(s->LStatus->text(), QString());
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
}

// A write that fails half-way leaves every record as it was, also after the
// next save of the open record, which commits only its own change.
TEST_F(SearchAndReplaceTest, AFailedReplaceKeepsNothingForTheNextSave)
{
    const QString path = MakeProject(FourRecords());
    // Injected once the project is open: a file that holds a trigger is not opened.
    WProjectView* v = Open(path);
    Execute(path, K(), FailTextUpdateOf(Tag(2)));
    // Record 0 becomes the open record, the one edited and saved after the failed replacement.
    ClickRow(v->LBRecordIndex, 0);
    const QStringList before = AllTexts(path);
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    Choose(s->PMSearchType, 1);
    // The letter occurs in more than one record, so other texts may already have been written when
    // the trigger refuses record 2. Those writes have to be rolled back too.
    Fill(s->TFSearchQuery, QStringLiteral("a"));
    Fill(s->TFReplacementString, QStringLiteral("A"));
    Choose(s->PMReplacementLocations, 2);
    QTest::mouseClick(s->BBReplace, Qt::LeftButton);
    ASSERT_TRUE(s && s->isVisible());
    EXPECT_TRUE(folder->LogContains(QStringLiteral("ProjectTasks.SearchReplaceRecords: DB engine error... "),
                                    QStringLiteral("Error")));
    EXPECT_TRUE(folder->LogContains(QStringLiteral("injected failure")));
    // A database error is logged and must not be shown as "No matching records", which would tell
    // the user that the search had run to its end.
    EXPECT_EQ(s->LStatus->text(), QString());
    EXPECT_TRUE(s->BBReplace->isEnabled());
    // A transaction left open here would take in the next save and commit the half-done
    // replacement along with it.
    EXPECT_FALSE(v->ProjectDatabase->InTransaction());
    EXPECT_EQ(AllTexts(path), before);
    if (WLogMessage::Existing())
        QTest::mouseClick(WLogMessage::Existing()->BBCancel, Qt::LeftButton);
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
    IB_TRY_VERIFY(!s);

    Modify(v, 0);
    QTest::mouseClick(v->BBUpdateRecord, Qt::LeftButton);
    IB_TRY_VERIFY(!Flag(v, "CurrentRecordModifiedFlag"));
    const QStringList after = AllTexts(path);
    for (int i : {1, 2, 3})
        EXPECT_EQ(after[i], before[i]) << "record " << i;
    // Only the edit is new. Had the replacement survived in the open record, the text would read
    // "edit Buy milk And eggs About noon."
    EXPECT_EQ(StoredPlain(path, 0), QStringLiteral("edit Buy milk and eggs about noon."));
}

// Mode and options written by one search sheet open the other one.
TEST_F(SearchAndReplaceTest, OptionsCarryOverToTheAdvancedSearch)
{
    WProjectView* v = Open(MakeProject(FourRecords()));
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    // The mode comes first, because the whole-word box can be ticked only in keyword mode.
    Choose(s->PMSearchType, 1);
    Tick(s->CBCaseSensitivity);
    Tick(s->CBWholeWordSearch);
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
    IB_TRY_VERIFY(!s);

    // The command is called directly because OpenSheet() in this class opens the replace sheet.
    ASSERT_TRUE(v->MIProjectTaskExtendedSearch_Action());
    QPointer<WExtendedSearch> e = v->findChild<WExtendedSearch*>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->PMSearchType->currentText(), QStringLiteral("Keyword search"));
    EXPECT_TRUE(e->CBCaseSensitivity->isChecked());
    EXPECT_TRUE(e->CBWholeWordSearch->isChecked());
    QTest::mouseClick(e->BBCancel, Qt::LeftButton);
    IB_TRY_VERIFY(!e);

    // A quick search empties the parameters: the next sheet opens plain.
    QTest::keyClicks(v->TFSearch, QStringLiteral("milk"));
    QTest::keyClick(v->TFSearch, Qt::Key_Return);
    QPointer<WSearchAndReplace> plain = OpenSheet(v);
    ASSERT_TRUE(plain);
    // All three choices made above are back at their defaults, so none of them outlived the quick
    // search.
    EXPECT_EQ(plain->PMSearchType->currentText(), QStringLiteral("RegEx search"));
    EXPECT_FALSE(plain->CBCaseSensitivity->isChecked());
    EXPECT_FALSE(plain->CBWholeWordSearch->isChecked());
    QTest::mouseClick(plain->BBCancel, Qt::LeftButton);
}

TEST_F(SearchAndReplaceTest, TheNoticeCountsPositionsAndRecords)
{
    struct Case {
        int positions;
        int records;
        QString text;
    };
    // A single record is written as the word "one", larger counts as digits. The noun follows its
    // own number, as in 12 positions but one record, and 1234 has no thousands separator.
    const Case cases[] = {
        {1, 1, QStringLiteral("1 position replaced in one record.")},
        {12, 1, QStringLiteral("12 positions replaced in one record.")},
        {7, 3, QStringLiteral("7 positions replaced in 3 records.")},
        {1234, 56, QStringLiteral("1234 positions replaced in 56 records.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectTasks::ReplaceNotice(c.positions, c.records), c.text);
}

TEST_F(SearchAndReplaceTest, BothTextFieldsMarkMisspeltWordsAsTheyAreTyped)
{
    // Without a dictionary no word can be marked, so the test is skipped and does not fail.
    if (!SpellCheck::ProcessSpeller())
        GTEST_SKIP() << "no Hunspell dictionary installed (scripts/deps.sh installs hunspell-en-us)";
    WProjectView* v = Open(MakeProject(FourRecords()));
    QPointer<WSearchAndReplace> s = OpenSheet(v);
    ASSERT_TRUE(s);
    for (QLineEdit* field : {s->TFSearchQuery, s->TFReplacementString}) {
        SCOPED_TRACE(field->objectName().toStdString());
        Fill(field, QStringLiteral("milk and eggs"));
        EXPECT_EQ(ibtest::RedPixels(field), 0);
        QTest::keyClicks(field, QStringLiteral(" quikc"));
        // The mark may appear some time after the last key, so this polls for up to five seconds
        // and does not look just once.
        EXPECT_TRUE(QTest::qWaitFor([field] { return ibtest::RedPixels(field) > 0; }, 5000));
        EXPECT_EQ(field->text(), QStringLiteral("milk and eggs quikc"));
        // Two backspaces turn "quikc" into "qui", and the "ck" typed next makes it "quick". The
        // mark then has to disappear without the field being refilled.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("ck"));
        EXPECT_EQ(field->text(), QStringLiteral("milk and eggs quick"));
        EXPECT_TRUE(QTest::qWaitFor([field] { return ibtest::RedPixels(field) == 0; }, 5000));
    }
    QTest::mouseClick(s->BBCancel, Qt::LeftButton);
}
