// The record index list, the index buttons and the quick search controls.
#include "ProjectWindowFixture.h"

#include "core/WLogMessage.h"
#include "projectwindow/GUITasks.h"
#include "projectwindow/ProjectCommands.h"

#include <QDrag>
#include <QDropEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest-spi.h>
#include <vector>

TEST_F(ProjectWindowTest, SelectingRowLoadsRecordAndSetsButtons)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_EQ(v->LBRecordIndex->ListIndex(), 1);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("two"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));   // loading marks nothing
    EXPECT_TRUE(v->TARecordContents->isEnabled());
    EXPECT_TRUE(v->BBRecordsDelete->isEnabled());
    EXPECT_TRUE(v->BBRecordClone->isEnabled());
    EXPECT_TRUE(v->BBRecordsTextColour->isEnabled());
    EXPECT_TRUE(v->BBNavigateRecordsUp->isEnabled());
    EXPECT_TRUE(v->BBNavigateRecordsDown->isEnabled());
    EXPECT_TRUE(v->BBNavigateRecordsLeft->isEnabled());
    EXPECT_TRUE(v->BBNavigateRecordsRight->isEnabled());
    EXPECT_FALSE(v->BBUpdateRecord->isEnabled());

    ClickRow(v->LBRecordIndex, 0);
    EXPECT_FALSE(v->BBNavigateRecordsUp->isEnabled());
    EXPECT_FALSE(v->BBNavigateRecordsLeft->isEnabled());   // level 0
    // Two rows: clone off, delete and colour on.
    ClickRow(v->LBRecordIndex, 2, Qt::ControlModifier);
    EXPECT_FALSE(v->BBRecordClone->isEnabled());
    EXPECT_TRUE(v->BBRecordsDelete->isEnabled());
    EXPECT_TRUE(v->BBRecordsTextColour->isEnabled());
    EXPECT_FALSE(v->BBNavigateRecordsUp->isEnabled());
    EXPECT_FALSE(v->BBNavigateRecordsDown->isEnabled());
}

TEST_F(ProjectWindowTest, SwitchingSavesModifiedRecordWithoutAskingAndLoadsTheNext)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTextCursor c = v->TARecordContents->textCursor();
    c.movePosition(QTextCursor::End);
    v->TARecordContents->setTextCursor(c);
    QTest::keyClicks(v->TARecordContents, QStringLiteral(" more"));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(Text(v, "SaveRecordIDTag"), Tag(0));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    // No prompt is expected: the fixture's script fails on any.
    ClickRow(v->LBRecordIndex, 2);
    EXPECT_EQ(StoredPlainText(path, Tag(0)), QStringLiteral("one more"));
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(2));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("three"));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
}

// A row whose record could not be read must not stay selected under the
// record the editor still shows: a command on the selection (here Delete)
// would take it for the shown one, and the shown record's edits were lost.
TEST_F(ProjectWindowTest, AFailedLoadSelectsTheShownRecordAgainAndItsEditsSurviveADelete)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 0);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));
    HideDataTable(path, true);
    ClickRow(list, 1);   // the read fails and is logged
    HideDataTable(path, false);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));

    // Were another row selected beside the shown record, deleting it keeps
    // the shown record's edits all the same.
    v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("important "));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    {
        const QSignalBlocker blocker(list);
        list->SetListIndex(1);
    }
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         ibtest::PromptScript::Press(QStringLiteral("BBAction1")));
    QTest::mouseClick(v->BBRecordsDelete, Qt::LeftButton);
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->RowTag(0).toString(), Tag(0));
    EXPECT_EQ(list->RowTag(1).toString(), Tag(2));
    EXPECT_TRUE(StoredPlainText(path, Tag(0)).contains(QStringLiteral("important"))
                || Flag(v, "CurrentRecordModifiedFlag"));
}

// A record whose row cannot be read is reported to the user, and the window
// goes on showing the record it had loaded.
TEST_F(ProjectWindowTest, AnUnreadableRecordIsReportedAndTheLoadedOneStays)
{
    const QString message =
        QStringLiteral("ProjectTasks.GetRecordContents: Error in project file; cannot read data from table 'Data'.");
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 0);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));
    ASSERT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("one"));
    ASSERT_EQ(WLogMessage::Existing(), nullptr);

    HideDataTable(path, true);
    ClickRow(list, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return WLogMessage::Existing() && WLogMessage::Existing()->isVisible(); }, 5000));
    QPointer<WLogMessage> notice = WLogMessage::Existing();
    EXPECT_TRUE(notice->LMessage->text().contains(message)) << notice->LMessage->text().toStdString();
    EXPECT_EQ(LogMessages().count(message), 1);
    EXPECT_TRUE(LogContains(message, QStringLiteral("Error")));
    ASSERT_TRUE(QTest::qWaitFor([v] { return !Flag(v, "LoadingInProgress"); }, 5000));
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("one"));
    EXPECT_TRUE(v->TARecordContents->isEnabled());
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));

    // With the table back, the same row loads.
    HideDataTable(path, false);
    QTest::mouseClick(notice->BBCancel, Qt::LeftButton);
    ClickRow(list, 1);
    ASSERT_TRUE(QTest::qWaitFor([v] { return Text(v, "CurrentRecordIDTag") == Tag(1); }, 5000));
    EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("two"));
    EXPECT_EQ(LogMessages().count(message), 1);
}

// After a move the keyboard goes on from the moved row: from the row it
// passed, Shift+Down would drop the moved record from the selection.
TEST_F(ProjectWindowTest, ArrowKeysGoOnFromAMovedRow)
{
    QList<FixtureRecord> records;
    for (int i = 0; i < 6; ++i)
        records.append({QStringLiteral("R%1").arg(i), 0, false, QStringLiteral("0|0|0"), QStringLiteral("r%1").arg(i)});
    WProjectView* v = Open(MakeProject(records));
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 3);
    QTest::mouseClick(v->BBNavigateRecordsUp, Qt::LeftButton);
    ASSERT_EQ(list->RowTag(2).toString(), Tag(3));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_TRUE(list->Selected(3));
    EXPECT_FALSE(list->Selected(4));

    ClickRow(list, 3);
    QTest::mouseClick(v->BBNavigateRecordsDown, Qt::LeftButton);
    ASSERT_EQ(list->RowTag(4).toString(), Tag(2));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), list->RowTag(3).toString());
}

TEST_F(ProjectWindowTest, FailedSaveKeepsEditsAndSelection)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("edit "));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    HideDataTable(path, true);
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_EQ(v->LBRecordIndex->ListIndex(), 0);
    EXPECT_FALSE(v->LBRecordIndex->Selected(1));
    EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(0));
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("edit ")));
    EXPECT_TRUE(v->BBUpdateRecord->isEnabled());
    EXPECT_EQ(v->BBUpdateRecord->text(), QStringLiteral("Save"));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.SaveCurrentRecord"), QStringLiteral("Error")));
    // Once the file is sound again, the switch saves and goes on.
    HideDataTable(path, false);
    ClickRow(v->LBRecordIndex, 1);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    EXPECT_TRUE(StoredPlainText(path, Tag(0)).contains(QStringLiteral("edit")));
}

TEST_F(ProjectWindowTest, EmptySelectionUnloadsSavedRecordButKeepsUnsavedOne)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ClickRow(v->LBRecordIndex, 0);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("x"));
    // Deselect: the record is saved, then unloaded.
    ClickRow(v->LBRecordIndex, 0, Qt::ControlModifier);
    ASSERT_EQ(v->LBRecordIndex->ListIndex(), -1);
    EXPECT_TRUE(StoredPlainText(path, Tag(0)).contains(QStringLiteral("x")));
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), QString());
    EXPECT_EQ(v->TARecordContents->toPlainText(), QString());
    EXPECT_FALSE(v->TARecordContents->isEnabled());

    // With a save that fails, the edits stay (and so does their record).
    ClickRow(v->LBRecordIndex, 1);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("y"));
    HideDataTable(path, true);
    ClickRow(v->LBRecordIndex, 1, Qt::ControlModifier);
    EXPECT_EQ(v->LBRecordIndex->ListIndex(), 1);
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("y")));
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    HideDataTable(path, false);
}

TEST_F(ProjectWindowTest, InPlaceHeadlineEditStoresIndexAtOnce)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    const QRect r = list->RowRect(2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    auto* editor = OpenCellEditor(list);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Third"));   // without the indent prefix
    EXPECT_TRUE(Flag(v, "RecordEditFlag"));
    // While the headline is edited, the index offers no context menu.
    EXPECT_TRUE(PopupRows([&] { ContextMenuOn(list->viewport(), r.center()); }).isEmpty());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Renamed"));
    // Delete and Backspace belong to the headline while it is edited.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    // The item view commits a Return from the event loop.
    QApplication::processEvents();
    EXPECT_FALSE(Flag(v, "RecordEditFlag"));
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("      Rename"));
    EXPECT_TRUE(StoredIndex(path).contains(Tag(2) + QStringLiteral("\tFALSE\t2\t22|62|255\tRename\t\t")));

    // An edit that empties the headline keeps the old one.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    editor = OpenCellEditor(list);
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("      Rename"));
    EXPECT_TRUE(StoredIndex(path).contains(QStringLiteral("\tRename\t\t")));

    // Escape gives the row its prefix back, unchanged.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 30, r.center().y()));
    editor = OpenCellEditor(list);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("zz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("      Rename"));
    EXPECT_FALSE(Flag(v, "RecordEditFlag"));
    EXPECT_TRUE(StoredIndex(path).contains(QStringLiteral("	Rename		")));

    // A double click beside the rows edits nothing.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(10, list->viewport()->height() - 5));
    EXPECT_EQ(OpenCellEditor(list), nullptr);
    EXPECT_FALSE(Flag(v, "RecordEditFlag"));
}

TEST_F(ProjectWindowTest, CheckBoxAndContextMenuStoreCompletedMark)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    // Ticking the check box of the first entry.
    const QModelIndex cell = list->model()->index(0, 1);
    const QRect r = list->visualRect(cell);
    bool toggled = false;
    for (int dx : {9, r.width() / 2, 4, 14}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + dx, r.center().y()));
        if (list->CellCheck(0, 1)) {
            toggled = true;
            break;
        }
    }
    ASSERT_TRUE(toggled);
    EXPECT_TRUE(StoredIndex(path).startsWith(Tag(0) + QStringLiteral("\tTRUE\t0\t")));

    // The context menu of an entry whose mark is set offers "open".
    ClickRow(list, 1);
    const QRect row1 = list->RowRect(1);
    const QStringList rows = PopupRows([&] { ContextMenuOn(list->viewport(), row1.center()); });
    EXPECT_EQ(rows, (QStringList{"Insert today's date", "Insert current time", "Insert current date/time",
                                 " ", "Mark entry as open"}));
    EXPECT_TRUE(ChooseFromPopup([&] { ContextMenuOn(list->viewport(), row1.center()); },
                                QStringLiteral("Mark entry as open")));
    EXPECT_FALSE(list->CellCheck(1, 1));
    EXPECT_TRUE(StoredIndex(path).contains(Tag(1) + QStringLiteral("\tFALSE\t1\t")));

    // Inserting the time appends to the headline; the prefix stays in the row.
    EXPECT_TRUE(ChooseFromPopup([&] { ContextMenuOn(list->viewport(), row1.center()); },
                                QStringLiteral("Insert current time")));
    EXPECT_TRUE(list->Cell(1, 0).startsWith(QStringLiteral("   Second ")));
    EXPECT_TRUE(StoredIndex(path).contains(QStringLiteral("\t1\t255|0|0\tSecond ")));

    // No row selected: no menu.
    list->SetListIndex(-1);
    EXPECT_TRUE(PopupRows([&] { ContextMenuOn(list->viewport(), row1.center()); }).isEmpty());
}

// The date and time rows of both context menus write the system's date and
// time texts: the index appends a blank and the text to the headline, the
// editor puts the text at the cursor.
TEST_F(ProjectWindowTest, DateAndTimeRowsOfTheContextMenusInsertTheSystemTexts)
{
    const QLocale system = QLocale::system();
    struct Case {
        QString row;
        std::function<QString(const QDateTime&)> text;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Insert today's date"),
         [&](const QDateTime& t) { return system.toString(t.date(), QLocale::LongFormat); }},
        {QStringLiteral("Insert current time"),
         [&](const QDateTime& t) { return system.toString(t.time(), QLocale::LongFormat); }},
        {QStringLiteral("Insert current date/time"),
         [&](const QDateTime& t) {
             return system.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                    system.toString(t.time(), QLocale::ShortFormat);
         }},
    };
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    QTextEdit* editor = v->TARecordContents;
    ClickRow(list, 1);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    const QPoint onRow = list->RowRect(1).center();
    // The clock runs on while the menu is up: the text of any second between
    // the moment before the choice and the moment after it.
    const auto anyMoment = [](const QDateTime& before, const QDateTime& after,
                              const std::function<QString(const QDateTime&)>& text) {
        QStringList texts;
        for (QDateTime t = before; t < after; t = t.addSecs(1))
            texts << text(t);
        texts << text(after);
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const QString headline = list->Cell(1, 0);
        QDateTime before = QDateTime::currentDateTime();
        ASSERT_TRUE(ChooseFromPopup([&] { ContextMenuOn(list->viewport(), onRow); }, c.row));
        QDateTime after = QDateTime::currentDateTime();
        const QString shown = list->Cell(1, 0);
        const auto appended = [&](const QDateTime& t) { return headline + QLatin1Char(' ') + c.text(t); };
        EXPECT_TRUE(anyMoment(before, after, appended).contains(shown)) << shown.toStdString();
        EXPECT_TRUE(StoredIndex(path).contains(QLatin1Char('\t') + shown.trimmed() + QStringLiteral("\t\t")));

        QTextCursor end(editor->document());
        end.movePosition(QTextCursor::End);
        editor->setTextCursor(end);
        const QString body = editor->toPlainText();
        before = QDateTime::currentDateTime();
        ASSERT_TRUE(ChooseFromPopup([&] { ContextMenuOn(editor->viewport(), QPoint(20, 10)); }, c.row));
        after = QDateTime::currentDateTime();
        const auto inserted = [&](const QDateTime& t) { return body + c.text(t); };
        EXPECT_TRUE(anyMoment(before, after, inserted).contains(editor->toPlainText()))
            << editor->toPlainText().toStdString();
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    }
}

TEST_F(ProjectWindowTest, DeleteKeyAsksAndDeletes)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 1);
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         ibtest::PromptScript::Press(QStringLiteral("Cancel")));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("3 records"));
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         ibtest::PromptScript::Press(QStringLiteral("Yes, remove record")));
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("2 records"));
    EXPECT_FALSE(StoredIndex(path).contains(Tag(1)));
}

TEST_F(ProjectWindowTest, IndexColourMenuColoursSelectedEntries)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::ControlModifier);
    v->LastSearchResults = {1};
    v->ProjectData->SetValue(QStringLiteral("LastSearchFoundRecords"), 1);
    EXPECT_TRUE(ChooseFromPopup([&] { QTest::mouseClick(v->BBRecordsTextColour, Qt::LeftButton); },
                                QStringLiteral("Orange")));
    EXPECT_EQ(list->CellTag(0, 1).toString(), QStringLiteral("255|100|0"));
    EXPECT_EQ(list->CellTag(2, 1).toString(), QStringLiteral("255|100|0"));
    EXPECT_EQ(list->CellTag(1, 1).toString(), QStringLiteral("255|0|0"));
    EXPECT_EQ(*list->CellTextColour(2, 0), QColor(255, 100, 0));
    const QString stored = StoredIndex(path);
    EXPECT_TRUE(stored.contains(Tag(0) + QStringLiteral("\tFALSE\t0\t255|100|0\tFirst\t\t")));
    EXPECT_TRUE(stored.contains(Tag(2) + QStringLiteral("\tFALSE\t2\t255|100|0\tThird\t\t")));
    // The colour button leaves the search display alone.
    EXPECT_EQ(v->LastSearchResults, QList<int>{1});
    // Its caption is drawn in red.
    EXPECT_TRUE(v->BBRecordsTextColour->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
}

TEST_F(ProjectWindowTest, IndexButtonsResetSearchFirst)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    auto showSearch = [v] {
        v->TFSearch->setText(QStringLiteral("abc"));
        v->LastSearchResults = {0, 2};
        v->SearchNumber = 2;
        v->ProjectData->SetValue(QStringLiteral("LastSearchFoundRecords"), 2);
        v->BBSearchClear->setEnabled(true);
        GUITasks::GUICounterRefresh(v);
    };
    showSearch();
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("3 records (2 found)"));
    EXPECT_EQ(*v->LBRecordIndex->CellBackgroundColour(0, 0), QColor(178, 243, 226));
    // "+" with no row selected: a new entry at the end.
    QTest::mouseClick(v->BBRecordsAdd, Qt::LeftButton);
    EXPECT_EQ(v->LBRecordIndex->ListCount(), 4);
    // The new entry takes the indent level of the last one (here 2).
    EXPECT_EQ(v->LBRecordIndex->Cell(3, 0), QStringLiteral("      New record"));
    EXPECT_EQ(v->LBRecordIndex->CellTag(3, 0).toInt(), 2);
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("4 records"));
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(v->TFSearch->text(), QString());
    EXPECT_FALSE(v->BBSearchClear->isEnabled());
    EXPECT_EQ(v->SearchNumber, 2);

    // An arrow button resets it too before it moves.
    showSearch();
    ClickRow(v->LBRecordIndex, 1);
    QTest::mouseClick(v->BBNavigateRecordsUp, Qt::LeftButton);
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(v->LBRecordIndex->RowTag(0).toString(), Tag(1));
    EXPECT_TRUE(StoredIndex(path).startsWith(Tag(1)));

    // The clear button.
    showSearch();
    QTest::mouseClick(v->BBSearchClear, Qt::LeftButton);
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("4 records"));
}

TEST_F(ProjectWindowTest, QuickSearchControls)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    EXPECT_FALSE(v->BBSearch->isEnabled());
    QTest::keyClick(v->TFSearch, Qt::Key_Return);   // empty: nothing starts
    EXPECT_FALSE(v->BBSearch->isEnabled());
    EXPECT_FALSE(v->ProjectSearch->HasKey(QStringLiteral("QuickSearch")));
    QTest::keyClick(v->TFSearch, Qt::Key_Left);     // changes nothing
    EXPECT_FALSE(v->BBSearch->isEnabled());
    EXPECT_EQ(v->BBSearch->text(), QStringLiteral("Search..."));
    QTest::keyClicks(v->TFSearch, QStringLiteral("a"));
    EXPECT_TRUE(v->BBSearch->isEnabled());
    QTest::keyClick(v->TFSearch, Qt::Key_Backspace);
    EXPECT_FALSE(v->BBSearch->isEnabled());
    v->ProjectSearch->SetValue(QStringLiteral("CaseSensitive"), true);
    QTest::keyClicks(v->TFSearch, QStringLiteral("  "));
    QTest::keyClick(v->TFSearch, Qt::Key_Return);   // blanks count as text
    EXPECT_EQ(v->ProjectSearch->Keys(), QStringList{QStringLiteral("QuickSearch")});
    EXPECT_TRUE(v->ProjectSearch->Value(QStringLiteral("QuickSearch")).toBool());
    EXPECT_EQ(v->BBSearch->text(), QStringLiteral("Search..."));
}

TEST_F(ProjectWindowTest, DroppingRowsStoresTheNewOrderAtOnce)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 2);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(2));
    QTest::keyClicks(v->TARecordContents, QStringLiteral("q"));
    QTextCursor c = v->TARecordContents->textCursor();
    c.setPosition(2);
    v->TARecordContents->setTextCursor(c);
    const int caret = v->TARecordContents->textCursor().position();
    // The loaded, modified record is dragged to the top.
    const QRect top = list->RowRect(0);
    ASSERT_TRUE(list->DropSelectedRows(QPoint(top.center().x(), top.top() + 1)));
    EXPECT_EQ(list->RowTag(0).toString(), Tag(2));
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("      Third"));
    const QString stored = StoredIndex(path);
    EXPECT_TRUE(stored.startsWith(Tag(2) + QStringLiteral("\tFALSE\t2\t22|62|255\tThird\t\t") + Tag(0)));
    // It stays loaded where it now stands; the switch rule saved its edits.
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(2));
    EXPECT_EQ(v->ProjectData->Lookup(QStringLiteral("CurrentRecordIndexPosition"), -1).toInt(), 0);
    EXPECT_TRUE(v->TARecordContents->toPlainText().contains(QStringLiteral("q")));
    // Not loaded again: the editor keeps the caret where the typing left it.
    EXPECT_EQ(v->TARecordContents->textCursor().position(), caret);
    EXPECT_TRUE(StoredPlainText(path, Tag(2)).contains(QStringLiteral("q")));
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_FALSE(v->BBNavigateRecordsUp->isEnabled());
    EXPECT_TRUE(v->BBNavigateRecordsDown->isEnabled());
}

// A drop that keeps the first selected row and moves the last one raises no
// selection change; the arrow buttons and the found rows (kept as row
// numbers) must follow all the same.
TEST_F(ProjectWindowTest, ADropUpdatesTheArrowButtonsAndEndsTheSearchHighlight)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    v->LastSearchResults = {2};
    v->SearchNumber = 1;
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::ControlModifier);
    ASSERT_FALSE(v->BBNavigateRecordsDown->isEnabled());
    const QRect first = list->RowRect(0);
    ASSERT_TRUE(list->DropSelectedRows(QPoint(first.center().x(), first.bottom() - 1)));
    ASSERT_EQ(list->RowTag(1).toString(), Tag(2));
    ASSERT_TRUE(list->Selected(0) && list->Selected(1) && !list->Selected(2));
    EXPECT_TRUE(v->BBNavigateRecordsDown->isEnabled());
    EXPECT_FALSE(v->BBNavigateRecordsUp->isEnabled());
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
}

TEST_F(ProjectWindowTest, ChoosingTheLoadedRowAgainLoadsNothingButSavesEdits)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 1);
    QTextCursor c = v->TARecordContents->textCursor();
    c.setPosition(1);
    v->TARecordContents->setTextCursor(c);
    QTest::keyClicks(v->TARecordContents, QStringLiteral("W"));
    ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    // A second row joins the selection: the loaded record stays first, so
    // it is saved without a question and not loaded again.
    ClickRow(list, 2, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
    EXPECT_EQ(StoredPlainText(path, Tag(1)), QStringLiteral("tWwo"));
    EXPECT_EQ(v->TARecordContents->textCursor().position(), 2);
    EXPECT_FALSE(v->BBRecordClone->isEnabled());
    // Back to the loaded row alone: nothing is saved or loaded.
    ClickRow(list, 1);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(v->TARecordContents->textCursor().position(), 2);
    EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
    EXPECT_TRUE(v->BBRecordClone->isEnabled());
}

TEST_F(ProjectWindowTest, PopupHelpersWaitForAMenuThatComesLate)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    const QPoint where = v->mapToGlobal(v->rect().center());
    // The menu comes up only after some turns of the event loop.
    auto late = [&] {
        QMenu menu(v);
        menu.addAction(QStringLiteral("Late row"));
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
        menu.exec(where);
    };
    EXPECT_EQ(PopupRows(late), QStringList{QStringLiteral("Late row")});
    EXPECT_TRUE(ChooseFromPopup(late, QStringLiteral("Late row")));
    EXPECT_FALSE(ChooseFromPopup(late, QStringLiteral("No such row")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A second menu that nobody handles is closed after a while: the test
    // fails instead of waiting forever.
    auto twice = [&] {
        QMenu first(v);
        first.addAction(QStringLiteral("First"));
        first.exec(where);
        QMenu second(v);
        second.addAction(QStringLiteral("Second"));
        second.exec(where);
    };
    QStringList rows;
    EXPECT_NONFATAL_FAILURE(rows = PopupRows(twice), "not handled within 5 s");
    EXPECT_EQ(rows, QStringList{QStringLiteral("First")});
}

TEST_F(ProjectWindowTest, QuickSearchButtonWaitsWhileTheSearchRuns)
{
    WProjectView* v = Open(MakeProject(ThreeRecords()));
    struct {
        int calls = 0;
        QString caption;
        bool enabled = true;
        QStringList keys;
        QVariant query;
    } seen;
    bool found = false;
    ProjectCommands::SetStandIn([&](WProjectView* w, const ProjectCommands::DoorCall& call) {
        ProjectCommands::DoorResult r;
        if (call.door != QLatin1String("SearchProject"))
            return r;
        ++seen.calls;
        seen.caption = w->BBSearch->text();
        seen.enabled = w->BBSearch->isEnabled();
        seen.keys = w->ProjectSearch->Keys();
        seen.query = call.settings.Lookup(QStringLiteral("Query"), QVariant());
        r.result = found;
        return r;
    });
    struct Restore {
        ~Restore() { ProjectCommands::SetStandIn({}); }
    } restore;

    const struct {
        const char* start;
        bool found;
    } cases[] = {{"Return", false}, {"button", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        seen = {};
        found = c.found;
        v->TFSearch->clear();
        QTest::keyClicks(v->TFSearch, QStringLiteral("two"));
        v->ProjectSearch->SetValue(QStringLiteral("CaseSensitive"), true);
        if (QByteArray(c.start) == "Return")
            QTest::keyClick(v->TFSearch, Qt::Key_Return);
        else
            QTest::mouseClick(v->BBSearch, Qt::LeftButton);
        ASSERT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.caption, QStringLiteral("Wait..."));
        EXPECT_FALSE(seen.enabled);
        EXPECT_EQ(seen.keys, QStringList{QStringLiteral("QuickSearch")});
        EXPECT_EQ(seen.query, QVariant(QString()));
        // Whatever the outcome, the button is back, usable for the text in the field.
        EXPECT_EQ(v->BBSearch->text(), QStringLiteral("Search..."));
        EXPECT_TRUE(v->BBSearch->isEnabled());
    }
}

// Ways a user can take the index selection away while the loaded record has
// unsaved edits. Every one of them saves the record first; only a save that
// fails leaves the selection empty with the edits, for a moment, and then
// they must stay in the editor.
TEST_F(ProjectWindowTest, EveryWayOfEmptyingTheSelectionSavesTheEditsOrKeepsThem)
{
    const struct {
        const char* way;
        std::function<void(ListBox*)> empty;
    } ways[] = {
        {"Ctrl-click on the row", [](ListBox* list) { ClickRow(list, 1, Qt::ControlModifier); }},
        {"click beside the rows",
         [](ListBox* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(10, list->viewport()->height() - 5));
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const QString path = MakeProject(ThreeRecords(), QStringLiteral("d"),
                                         QString::number(&w - ways) + QStringLiteral(".qov"));
        WProjectView* v = Open(path);
        ListBox* list = v->LBRecordIndex;

        Modify(v, 1);
        HideDataTable(path, true);
        w.empty(list);
        EXPECT_EQ(list->ListIndex(), 1);
        EXPECT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(1));
        EXPECT_EQ(v->TARecordContents->toPlainText().trimmed(), QStringLiteral("edit two"));
        EXPECT_TRUE(v->TARecordContents->isEnabled());
        HideDataTable(path, false);

        w.empty(list);
        ASSERT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(StoredPlainText(path, Tag(1)), QStringLiteral("edit two"));
        EXPECT_FALSE(Flag(v, "CurrentRecordModifiedFlag"));
        EXPECT_EQ(Text(v, "CurrentRecordIDTag"), QString());
        EXPECT_EQ(v->TARecordContents->toPlainText(), QString());
        EXPECT_FALSE(v->TARecordContents->isEnabled());
        EXPECT_FALSE(v->BBUpdateRecord->isEnabled());
        v->close();
    }
}

// A drag of index rows that ends without a drop on the list (offscreen, the
// platform ends every drag at once, with no drop) leaves the order alone.
// The drop of the list's own drag is driven through DropSelectedRows (see
// DroppingRowsStoresTheNewOrderAtOnce): offscreen no drop event can carry
// the list as its source.
TEST_F(ProjectWindowTest, DraggingRowsWithoutADropLeavesTheOrder)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 0);
    ClickRow(list, 1, Qt::ControlModifier);
    const QString storedBefore = StoredIndex(path);
    QSignalSpy dropped(list, &ListBox::RowsDropped);

    const QPoint from = list->RowRect(1).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QPointer<QDrag> drag;
    for (int step = 1; step <= 4 && !drag; ++step) {
        const QPoint to = from + QPoint(0, step * QApplication::startDragDistance());
        QMouseEvent move(QEvent::MouseMove, to, list->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        drag = list->findChild<QDrag*>();
    }
    ASSERT_TRUE(drag) << "the list started no drag";
    // The list's rows, to be moved only.
    ASSERT_TRUE(drag->mimeData());
    EXPECT_TRUE(drag->mimeData()->hasFormat(list->model()->mimeTypes().value(0)));
    EXPECT_EQ(drag->supportedActions(), Qt::DropActions(Qt::MoveAction));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QApplication::processEvents();

    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(list->RowTag(0).toString(), Tag(0));
    EXPECT_EQ(list->RowTag(1).toString(), Tag(1));
    EXPECT_EQ(list->RowTag(2).toString(), Tag(2));
    EXPECT_EQ(StoredIndex(path), storedBefore);
}

// Drags over the index list that are not a drag of the list itself: rows of
// another list, text of another widget, anything from another program. A
// hand-made drag event has no source in this program (Qt takes the source
// from the running drag, and offscreen none runs), which is what a drag
// from another program looks like. The list refuses it as it enters, and
// neither its order nor the stored index changes.
TEST_F(ProjectWindowTest, DropsThatAreNotTheListsOwnDragChangeNothing)
{
    const QString path = MakeProject(ThreeRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    ClickRow(list, 2);
    ASSERT_EQ(Text(v, "CurrentRecordIDTag"), Tag(2));
    const QString storedBefore = StoredIndex(path);
    QSignalSpy dropped(list, &ListBox::RowsDropped);

    ListBox other;
    other.AddRow(QStringLiteral("A row of another list"));
    other.SetListIndex(0);
    const struct {
        const char* from;
        std::function<QMimeData*()> data;
    } drags[] = {
        {"the index's own selected rows",
         [list] { return list->model()->mimeData(list->selectionModel()->selectedIndexes()); }},
        {"another list's rows",
         [&other] { return other.model()->mimeData(other.selectionModel()->selectedIndexes()); }},
        {"text from another widget",
         [] {
             auto* text = new QMimeData;
             text->setText(QStringLiteral("dropped text"));
             return text;
         }},
    };
    const QRect top = list->RowRect(0);
    const QPoint at(top.center().x(), top.top() + 1);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    for (const auto& d : drags) {
        SCOPED_TRACE(d.from);
        const std::unique_ptr<QMimeData> data(d.data());
        ASSERT_TRUE(data);
        QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        EXPECT_FALSE(move.isAccepted());
        QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted());

        EXPECT_EQ(dropped.count(), 0);
        ASSERT_EQ(list->ListCount(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(list->RowTag(row).toString(), Tag(row));
        EXPECT_EQ(list->Cell(0, 0), QStringLiteral("First"));
        EXPECT_EQ(StoredIndex(path), storedBefore);
        EXPECT_EQ(list->ListIndex(), 2);
        EXPECT_EQ(Text(v, "CurrentRecordIDTag"), Tag(2));
        EXPECT_EQ(v->ProjectData->Lookup(QStringLiteral("CurrentRecordIndexPosition"), -1).toInt(), 2);
    }
}
