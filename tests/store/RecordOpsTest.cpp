// Adding, cloning, moving, colouring and deleting records: the list, the
// stored index and the Data rows afterwards, each change one transaction.
#include "RecordsFixture.h"

#include "framework/SqlDate.h"
#include "framework/Checked.h"

#include <QFileInfo>
#include <QRandomGenerator>

using ibtest::PromptScript;

// Runs the record operations of ProjectTasks on a bound window and compares three places
// afterwards: the rows of the list, the index text stored in the project file and the rows of the
// Data table. ExpectStoreMatchesList ties the first two together cell by cell, and DataTags covers
// the third. A CommitCounter made just before an operation shows that its changes reach the file
// in one commit, or in none when FailOn makes a statement fail. Deletions ask first, so their
// answer is scripted before the call.
class RecordOpsTest : public RecordsTest {
protected:
    // The stored index must list exactly the list's rows, in order.
    void ExpectStoreMatchesList(const QString& path, const ListBox* list)
    {
        const QList<StoredEntry> entries = StoredEntries(path);
        // The sizes must agree before entries is indexed by list row. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(entries.size(), list->ListCount());
        for (int row = 0; row < list->ListCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(entries[row].tag, list->RowTag(row).toString());
            // The tick sits in column 1 of the list, and the index holds it as the word TRUE or
            // FALSE.
            EXPECT_EQ(entries[row].done, list->CellCheck(row, 1) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            // The level is the tag of column 0 and the colour the tag of column 1, so neither can
            // be read from the visible text.
            EXPECT_EQ(entries[row].level, QString::number(list->CellTag(row, 0).toInt()));
            EXPECT_EQ(entries[row].colour, list->CellTag(row, 1).toString());
            // The index holds the headline without the blanks in front. The list shows three
            // blanks for each level, which are no part of the stored text.
            EXPECT_EQ(entries[row].headline, list->Cell(row, 0).trimmed());
        }
    }
    static QString PD(WProjectView* view, const char* key)
    {
        return view->ProjectData->Lookup(QString::fromLatin1(key), QString()).toString();
    }
    static QString Folder(const QString& idTag)
    {
        return AppPaths::WorkspaceFolder() + QLatin1Char('/') + GeneralTasks::FolderNormalizeIDTag(idTag);
    }
};

// --- adding -----------------------------------------------------------------

TEST_F(RecordOpsTest, AddingToAnEmptyIndex)
{
    const QString path = NewProject();
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    // Made after Bind, so commits made while opening the project are not counted.
    CommitCounter commits(*view->ProjectDatabase);
    const QString id = ProjectTasks::AddNewRecord(view, QString());
    // The index entry and the Data row must arrive together; a second commit would leave a moment
    // in which one exists without the other.
    EXPECT_EQ(commits.commits, 1);

    EXPECT_TRUE(GeneralTasks::IsIDTag(id)) << id.toStdString();
    EXPECT_EQ(id.size(), 32);
    // The tag has 19 characters of date and time, 5 of separator and 8 digits: 19 + 5 + 8 = 32.
    EXPECT_EQ(id.mid(19, 5), QStringLiteral(" ... "));
    // The number is drawn from 10000000 upwards, so it has eight digits without padding and never
    // starts with 0.
    EXPECT_NE(id.at(24), QLatin1Char('0'));
    EXPECT_EQ(GeneralTasks::FolderNormalizeIDTag(id).size(), 22);
    const QDateTime made = QDateTime::fromString(id.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The tag carries the time of its making; five seconds leave room for a slow run.
    EXPECT_LE(std::abs(made.secsTo(QDateTime::currentDateTime())), 5);

    ASSERT_EQ(list->ListCount(), 1);
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("New record"));
    EXPECT_EQ(list->RowTag(0).toString(), id);
    EXPECT_EQ(list->CellTag(0, 0).toInt(), 0);
    EXPECT_EQ(list->CellTag(0, 1).toString(), QStringLiteral("0|0|0"));
    EXPECT_FALSE(list->CellCheck(0, 1));
    EXPECT_FALSE(list->Selected(0));
    // The whole index text is compared, so nothing may stand before or after the single entry.
    EXPECT_EQ(StoredIndex(path), Entry(id, QStringLiteral("New record")));
    EXPECT_EQ(DataTags(path), QStringList{id});
}

TEST_F(RecordOpsTest, AddingPlacesTheRowByTheSelection)
{
    struct Case {
        const char* name;
        QList<int> levels;     // of the seeded rows
        QList<int> selected;
        QString headline;
        int row;               // where the new row lands
        QString text;          // its text
        int level;
    };
    // The new row goes below the first selected row, or below the last row if none is selected,
    // and takes the level of the row above it. With rows 3 and 7 selected it lands at row 4. A
    // headline of blanks counts as none and becomes "New record".
    const QList<Case> cases = {
        {"middle row at level 2", {0, 1, 2, 1, 0}, {2}, QString(), 3, Blanks(6) + QStringLiteral("New record"), 2},
        {"no selection, last row at level 1", {0, 0, 1}, {}, QString(), 3, Blanks(3) + QStringLiteral("New record"), 1},
        {"rows 3 and 7 selected", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 7}, QString(), 4, QStringLiteral("New record"), 0},
        {"headline with leading blanks", {1}, {0}, QStringLiteral("  Imported.txt"), 1,
         Blanks(3) + QStringLiteral("  Imported.txt"), 1},
        {"headline of blanks only", {0}, {}, QStringLiteral("   "), 1, QStringLiteral("New record"), 0},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("add%1.qov").arg(n++));
        Seed(path, Numbered(Checked::ClampToInt(tc.levels.size()), tc.levels));
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        SelectQuietly(list, tc.selected);
        const QStringList before = Tags(list);
        // The selection is remembered by tag, because row numbers shift: with rows 3 and 7
        // selected, the record of row 7 is at row 8 after the insertion.
        QStringList selectedTags;
        for (int row : tc.selected)
            selectedTags << Tag(row);

        CommitCounter commits(*view->ProjectDatabase);
        const QString id = ProjectTasks::AddNewRecord(view, tc.headline);
        EXPECT_EQ(commits.commits, 1);

        QStringList expected = before;
        expected.insert(tc.row, id);
        EXPECT_EQ(Tags(list), expected);
        EXPECT_EQ(list->Cell(tc.row, 0), tc.text);
        EXPECT_EQ(list->CellTag(tc.row, 0).toInt(), tc.level);
        QStringList nowSelected;   // the same records as before, none new
        for (int row : SelectedRowsOf(list))
            nowSelected << list->RowTag(row).toString();
        EXPECT_EQ(nowSelected, selectedTags);
        EXPECT_TRUE(PD(view, "CurrentRecordIDTag").isEmpty());   // nothing was loaded
        ExpectStoreMatchesList(path, list);
        // The store drops the headline's own leading blanks as well: "  Imported.txt" is shown
        // with them but stored as "Imported.txt".
        EXPECT_EQ(StoredEntries(path).at(tc.row).headline, tc.text.trimmed());
        EXPECT_TRUE(DataTags(path).contains(id));
        EXPECT_EQ(DataTags(path).size(), tc.levels.size() + 1);
    }
}

TEST_F(RecordOpsTest, NewIDTagsAreDistinctWithinOneSecond)
{
    const QString path = NewProject();
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    // One fixed moment for all the tags, so only the random part can tell them apart.
    const QDateTime when = QDateTime::currentDateTime();
    QSet<QString> seen;
    for (int i = 0; i < 300; ++i) {
        const QString id = ProjectTasks::NewIDTag(view, when);
        ASSERT_TRUE(GeneralTasks::IsIDTag(id));
        ASSERT_FALSE(seen.contains(id));
        seen.insert(id);
        // NewIDTag looks for clashes among the rows of the list, so each tag must become a row
        // before the next is drawn.
        list->AddRow(QStringLiteral("x"));
        list->SetRowTag(list->LastIndex(), id);
    }
}

TEST_F(RecordOpsTest, ARandomPartThatClashesWithARowIsDrawnAgain)
{
    WProjectView* view = Bind(NewProject());
    ListBox* list = view->LBRecordIndex;
    const QDateTime when = QDateTime::currentDateTime();
    // The same first 24 characters that NewIDTag builds, so the expected tags below can be
    // compared whole.
    const QString stamp = SqlDate::SQLDateTime(when) + QStringLiteral(" ... ");
    // What a generator with this seed draws, in turn.
    QRandomGenerator probe(20240305);
    QStringList draws;
    for (int i = 0; i < 3; ++i)
        draws << stamp + QString::number(probe.bounded(10000000, 100000000));
    // The test needs three different numbers: if two were equal, the third draw would be a clash
    // as well and the expected result would be wrong.
    ASSERT_EQ(QSet<QString>(draws.begin(), draws.end()).size(), 3);

    // The same number made in another second is no clash.
    const QString otherSecond = SqlDate::SQLDateTime(when.addSecs(-1)) + draws[0].mid(19);
    // This row has the number of the first draw but a stamp one second earlier. Tags are compared
    // whole, so the draw is still free.
    list->AddRow(QStringLiteral("earlier"));
    list->SetRowTag(list->LastIndex(), otherSecond);
    // The probe has moved on by three draws; a new generator with the same seed starts again at
    // the first.
    QRandomGenerator first(20240305);
    EXPECT_EQ(ProjectTasks::NewIDTag(view, when, &first), draws[0]);

    // The first two draws are rows already: the third is taken.
    for (int i = 0; i < 2; ++i) {
        list->AddRow(QStringLiteral("taken"));
        list->SetRowTag(list->LastIndex(), draws[i]);
    }
    QRandomGenerator again(20240305);
    // The generator gives draws[0] and draws[1], which are both rows by now, and then draws[2],
    // which is free.
    const QString id = ProjectTasks::NewIDTag(view, when, &again);
    EXPECT_EQ(id, draws[2]);
    EXPECT_TRUE(GeneralTasks::IsIDTag(id));
}

// --- cloning ----------------------------------------------------------------

TEST_F(RecordOpsTest, CloningCopiesTheEntryBelowAndTheContentsInOneTransaction)
{
    QList<SeedRecord> records = Numbered(3, {0, 1, 0});
    records[1].done = true;
    records[1].colour = QStringLiteral("255|0|0");
    records[1].text = QStringLiteral("source text");
    // The length is passed because the bytes contain zeros; without it the array would end after
    // the eight letters. Those and eight more bytes make 16.
    records[1].binary = QByteArray("IBCONTNR\0\0\0\1\0\0\0\0", 16);
    records[1].attachments = QStringLiteral("a.pdf\tb.png\t");
    records[1].hyperlinks = QStringLiteral("https://example.org\tEx\t\t");
    const QString path = NewProject();
    Seed(path, records);
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    SelectQuietly(list, {1});

    CommitCounter commits(*view->ProjectDatabase);
    ASSERT_TRUE(ProjectTasks::CloneRecord(view));
    EXPECT_EQ(commits.commits, 1);

    ASSERT_EQ(list->ListCount(), 4);
    const QString copy = list->RowTag(2).toString();
    EXPECT_TRUE(GeneralTasks::IsIDTag(copy));
    EXPECT_NE(copy, Tag(1));
    // Three blanks for level 1, then the source's headline with the suffix behind it.
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("   R1 [copy]"));
    EXPECT_EQ(list->CellTag(2, 0).toInt(), 1);
    EXPECT_EQ(list->CellTag(2, 1).toString(), QStringLiteral("255|0|0"));
    // The source is ticked as done but the copy is not, although level and colour are taken over.
    EXPECT_FALSE(list->CellCheck(2, 1));
    // The selection stays on the source; the copy in row 2 is not selected.
    EXPECT_EQ(SelectedRowsOf(list), QList<int>{1});
    ExpectStoreMatchesList(path, list);

    const QVariantMap source = DataRow(path, Tag(1));
    const QVariantMap row = DataRow(path, copy);
    for (const char* column : {"Text", "BinaryData", "Attachments", "Hyperlinks"})
        EXPECT_EQ(row.value(QLatin1String(column)), source.value(QLatin1String(column))) << column;
    // Comparing the two rows would also pass if both had lost the same bytes, so the copy is
    // checked against the seeded value too.
    EXPECT_EQ(row.value(QStringLiteral("BinaryData")).toByteArray(), records[1].binary);
    // Both dates come from the stamp in the copy's own tag and not from the source's row.
    EXPECT_EQ(row.value(QStringLiteral("AdditionDate")).toString(), copy.left(19));
    EXPECT_EQ(row.value(QStringLiteral("UpdateDate")).toString(), copy.left(19));

    // A copy of a copy carries the suffix twice; level 0 gets no prefix.
    SelectQuietly(list, {2});
    ASSERT_TRUE(ProjectTasks::CloneRecord(view));
    EXPECT_EQ(list->Cell(3, 0), QStringLiteral("   R1 [copy] [copy]"));
    SelectQuietly(list, {0});
    // The copy lands at row 1, directly below its source, and pushes the earlier rows down by one.
    ASSERT_TRUE(ProjectTasks::CloneRecord(view));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("R0 [copy]"));
    ExpectStoreMatchesList(path, list);
}

TEST_F(RecordOpsTest, AFailedCloneLeavesNoCopy)
{
    const QString path = NewProject();
    Seed(path, Numbered(3));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    SelectQuietly(list, {0});
    const QString indexBefore = StoredIndex(path);
    // Cloning runs an UPDATE on Data, so this stops it before its commit.
    FailOn(path, QStringLiteral("UPDATE"), QStringLiteral("Data"));

    ShownMessages shown;
    CommitCounter commits(*view->ProjectDatabase);
    EXPECT_FALSE(ProjectTasks::CloneRecord(view));
    EXPECT_EQ(commits.commits, 0);
    EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.CloneRecord: DB engine error... ")));
    // The list must not keep a row for the copy, since the next save of the index would write an
    // entry that has no Data row.
    EXPECT_EQ(Tags(list), (QStringList{Tag(0), Tag(1), Tag(2)}));
    EXPECT_EQ(StoredIndex(path), indexBefore);
    EXPECT_EQ(DataTags(path), (QStringList{Tag(0), Tag(1), Tag(2)}));
    // The source is still selected, so the user can try again at once.
    EXPECT_EQ(SelectedRowsOf(list), QList<int>{0});
}

// --- moving and colouring -----------------------------------------------------

TEST_F(RecordOpsTest, MovesUpAndDown)
{
    struct Case {
        const char* name;
        bool up;
        QList<int> selected;
        QList<int> order;      // seeded row numbers in their new order
        QList<int> after;      // selected rows afterwards
    };
    // Selected rows move one place and the row they pass takes the place on their other side. Up
    // with 4 and 5: row 3 ends below both, giving 4, 5, 3. Up with 2 and 5: each changes places
    // with its own neighbour, 1 and 4.
    const QList<Case> cases = {
        {"up 4 and 5", true, {4, 5}, {0, 1, 2, 4, 5, 3, 6, 7, 8, 9}, {3, 4}},
        {"up 2 and 5", true, {2, 5}, {0, 2, 1, 3, 5, 4, 6, 7, 8, 9}, {1, 4}},
        {"down 4 and 5", false, {4, 5}, {0, 1, 2, 3, 6, 4, 5, 7, 8, 9}, {5, 6}},
        {"down 2 and 5", false, {2, 5}, {0, 1, 3, 2, 4, 6, 5, 7, 8, 9}, {3, 6}},
        {"up none", true, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        // A block at the edge stays where it is; the other rows still move.
        {"up 0, 1 and 4", true, {0, 1, 4}, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9}, {0, 1, 3}},
        {"down 5, 8 and 9", false, {5, 8, 9}, {0, 1, 2, 3, 4, 6, 5, 7, 8, 9}, {6, 8, 9}},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("move%1.qov").arg(n++));
        // Levels, ticks and colours differ between the rows, so a move that leaves one of a row's
        // cells behind shows up. The colour is different in each row.
        QList<SeedRecord> records = Numbered(10, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
        for (int i = 0; i < 10; ++i) {
            records[i].done = i % 3 == 0;
            records[i].colour = QStringLiteral("%1|0|0").arg(i);
        }
        Seed(path, records);
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        // A full copy of every row before the move, to be looked up through the order of the case.
        QList<QStringList> rowsBefore;
        for (int row = 0; row < 10; ++row)
            rowsBefore << QStringList{list->Cell(row, 0), list->RowTag(row).toString(),
                                      list->CellTag(row, 0).toString(), list->CellCheck(row, 1) ? "1" : "0",
                                      list->CellTag(row, 1).toString()};
        SelectQuietly(list, tc.selected);

        CommitCounter commits(*view->ProjectDatabase);
        EXPECT_TRUE(tc.up ? ProjectTasks::MoveSelectedRecordsUp(view) : ProjectTasks::MoveSelectedRecordsDown(view));
        // The index is saved once per call, however many rows are selected, and also when none is.
        EXPECT_EQ(commits.commits, 1);
        for (int row = 0; row < 10; ++row) {
            const QStringList now{list->Cell(row, 0), list->RowTag(row).toString(),
                                  QString::number(list->CellTag(row, 0).toInt()), list->CellCheck(row, 1) ? "1" : "0",
                                  list->CellTag(row, 1).toString()};
            // order[row] is the old place of the record now at this row: for "up 4 and 5", row 3
            // must hold what row 4 held.
            EXPECT_EQ(now, rowsBefore[tc.order[row]]) << "row " << row;
        }
        EXPECT_EQ(SelectedRowsOf(list), tc.after);
        ExpectStoreMatchesList(path, list);
    }
}

TEST_F(RecordOpsTest, MovesLeftAndRight)
{
    const QString path = NewProject();
    // Levels 2, 1 and 0 show an ordinary step, the step that reaches 0 and a row that can go no
    // further left.
    Seed(path, Numbered(4, {2, 1, 0, 0}));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;

    SelectQuietly(list, {0, 1, 2});
    {
        // The block ends this counter before the moves to the right, which make commits of their
        // own.
        CommitCounter commits(*view->ProjectDatabase);
        EXPECT_TRUE(ProjectTasks::MoveSelectedRecordsLeft(view));
        EXPECT_EQ(commits.commits, 1);
    }
    // Level 2 becomes 1 and keeps three blanks, level 1 becomes 0, and R2 stays at 0 instead of
    // going below it.
    EXPECT_EQ(Headlines(list), (QStringList{Blanks(3) + "R0", "R1", "R2", "R3"}));
    EXPECT_EQ(Levels(list), (QStringList{"1", "0", "0", "0"}));
    EXPECT_EQ(SelectedRowsOf(list), (QList<int>{0, 1, 2}));
    ExpectStoreMatchesList(path, list);

    SelectQuietly(list, {3});
    // The level of the row above sets no limit: R3 reaches level 3, with 3 * 3 = 9 blanks, under a
    // row at level 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ProjectTasks::MoveSelectedRecordsRight(view));
    EXPECT_EQ(list->Cell(3, 0), Blanks(9) + QStringLiteral("R3"));
    EXPECT_EQ(list->CellTag(3, 0).toInt(), 3);
    ExpectStoreMatchesList(path, list);
    EXPECT_EQ(StoredEntries(path).at(3).level, QStringLiteral("3"));
}

TEST_F(RecordOpsTest, ColouringTheSelectedRows)
{
    const QString path = NewProject();
    Seed(path, Numbered(5, {0, 1, 0, 2, 0}));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    SelectQuietly(list, {0, 2, 3});
    // Kept with their indentation, to show that colouring changes the tag of column 1 and no text.
    const QStringList texts = Headlines(list);

    CommitCounter commits(*view->ProjectDatabase);
    EXPECT_TRUE(ProjectTasks::ChangeIndexColour(view, QStringLiteral("0|128|0")));
    EXPECT_EQ(commits.commits, 1);
    QStringList colours;
    for (int row = 0; row < 5; ++row)
        colours << list->CellTag(row, 1).toString();
    // Rows 1 and 4 were not selected and keep their black.
    EXPECT_EQ(colours, (QStringList{"0|128|0", "0|0|0", "0|128|0", "0|128|0", "0|0|0"}));
    EXPECT_EQ(Headlines(list), texts);
    EXPECT_EQ(SelectedRowsOf(list), (QList<int>{0, 2, 3}));
    ExpectStoreMatchesList(path, list);
}

// --- deleting -----------------------------------------------------------------

TEST_F(RecordOpsTest, DeletingRemovesExactlyTheSelectedRecords)
{
    // Both the question and its button depend on the number of selected rows, singular for one and
    // plural for more.
    struct Case {
        const char* name;
        int count;
        QList<int> selected;
        QString headline;   // of the confirmation
        QString button;
    };
    const QList<Case> cases = {
        {"rows 2 and 5 of 7", 7, {2, 5}, QStringLiteral("Do you really want to delete these records ?"),
         QStringLiteral("Yes, remove records")},
        {"the last", 4, {3}, QStringLiteral("Do you really want to delete this record ?"),
         QStringLiteral("Yes, remove record")},
        {"the first", 4, {0}, QStringLiteral("Do you really want to delete this record ?"),
         QStringLiteral("Yes, remove record")},
        {"the only one", 1, {0}, QStringLiteral("Do you really want to delete this record ?"),
         QStringLiteral("Yes, remove record")},
        {"all three", 3, {0, 1, 2}, QStringLiteral("Do you really want to delete these records ?"),
         QStringLiteral("Yes, remove records")},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("del%1.qov").arg(n++));
        Seed(path, Numbered(tc.count));
        // Long before the deletion, so that a deletion that leaves the date shows.
        Exec(path, QStringLiteral("UPDATE ProjectInfo SET UpdateDate = '2013-09-25 14:03:07'"));
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        // The first of the records to be deleted is loaded beforehand, so the window has a current
        // record and an unpacked folder that the deletion must clear away. The full selection is
        // set only afterwards.
        SelectQuietly(list, {tc.selected.first()});
        ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, false));
        ASSERT_TRUE(QFileInfo::exists(Folder(Tag(tc.selected.first()))));
        SelectQuietly(list, tc.selected);
        QStringList kept;
        for (int i = 0; i < tc.count; ++i)
            if (!tc.selected.contains(i))
                kept << Tag(i);

        prompts.ExpectDialog(tc.headline, PromptScript::Press(tc.button));
        CommitCounter commits(*view->ProjectDatabase);
        const QString sqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        // The time is taken before and after the call, and the stored date must lie between the
        // two. Text in this form sorts by time, since the larger units come first and the widths
        // are fixed, so plain string comparison is enough.
        const QString before = QDateTime::currentDateTime().toString(sqlFormat);
        EXPECT_TRUE(ProjectTasks::DeleteSelectedRecords(view));
        const QString after = QDateTime::currentDateTime().toString(sqlFormat);
        prompts.Verify();
        EXPECT_EQ(commits.commits, 1);
        // The moment of the deletion, in SQL date-time text.
        const QString updated = InfoValue(path, QStringLiteral("UpdateDate")).toString();
        EXPECT_TRUE(updated >= before && updated <= after)
            << updated.toStdString() << " not within " << before.toStdString() << " .. " << after.toStdString();

        // The list, the stored index and the Data table must each hold the remaining records in
        // their old order.
        EXPECT_EQ(Tags(list), kept);
        EXPECT_EQ(StoredTags(path), kept);
        ExpectStoreMatchesList(path, list);
        EXPECT_EQ(DataTags(path), kept);
        if (kept.isEmpty()) {
            // Without entries the index is an empty text, with no separator left over.
            EXPECT_EQ(StoredIndex(path), QString());
        }
        // The loaded record is gone, so the window must not go on naming it as current.
        EXPECT_TRUE(PD(view, "CurrentRecordIDTag").isEmpty());
        // The default is true here, so a missing flag fails as well: the deletion must leave it
        // set to false.
        EXPECT_FALSE(view->ProjectData->Lookup(QStringLiteral("CurrentRecordModifiedFlag"), true).toBool());
        // Its folder held decrypted copies of its attachments.
        EXPECT_FALSE(QFileInfo::exists(Folder(Tag(tc.selected.first()))));
    }
}

TEST_F(RecordOpsTest, DeletingAnEntryOfInjectedTextDeletesOnlyThatEntry)
{
    // Put between quotes in an SQL text, this tag would read IDTag = 'x' OR '1'='1', which is true
    // for every row, and all four records would go. It has to reach the database as a value.
    const QString odd = QStringLiteral("x' OR '1'='1");
    QList<SeedRecord> records = Numbered(4);
    records[2].tag = odd;
    const QString path = NewProject();
    Seed(path, records);
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    // A record folder that belongs to another record stays where it is.
    QDir().mkpath(Folder(Tag(0)) + QStringLiteral("/Attachments"));
    SelectQuietly(list, {2});

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove record")));
    EXPECT_TRUE(ProjectTasks::DeleteSelectedRecords(view));
    EXPECT_EQ(Tags(list), (QStringList{Tag(0), Tag(1), Tag(3)}));
    EXPECT_EQ(StoredTags(path), (QStringList{Tag(0), Tag(1), Tag(3)}));
    EXPECT_EQ(DataTags(path), (QStringList{Tag(0), Tag(1), Tag(3)}));
    // The odd tag must not lead to the folder of another record.
    EXPECT_TRUE(QFileInfo::exists(Folder(Tag(0))));
}

TEST_F(RecordOpsTest, CancelledOrEmptyDeletionChangesNothing)
{
    struct Case {
        const char* name;
        QList<int> selected;
        PromptScript::Answer answer;
    };
    // The last case confirms the question with no row selected: the dialog is shown all the same,
    // and the answer has nothing to work on.
    const QList<Case> cases = {
        {"cancel", {1, 2}, PromptScript::Press(QStringLiteral("Cancel"))},
        {"closed", {1}, PromptScript::Close()},
        {"nothing selected, confirmed", {}, PromptScript::Press(QStringLiteral("Yes, remove record"))},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("keep%1.qov").arg(n++));
        Seed(path, Numbered(3));
        WProjectView* view = Bind(path);
        SelectQuietly(view->LBRecordIndex, tc.selected);
        const QString index = StoredIndex(path);
        prompts.ExpectDialog(QString(), tc.answer);
        // A refusal is not a failure, so the result is true here too; whoever calls cannot tell
        // from it that records were deleted.
        EXPECT_TRUE(ProjectTasks::DeleteSelectedRecords(view));
        prompts.Verify();
        EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{Tag(0), Tag(1), Tag(2)}));
        // The index text is compared whole, so not even a rewrite with other contents may have
        // happened.
        EXPECT_EQ(StoredIndex(path), index);
        EXPECT_EQ(DataTags(path).size(), 3);
    }
}

TEST_F(RecordOpsTest, AFailureInTheMiddleOfADeletionRollsBackAndRebuildsTheList)
{
    const QString path = NewProject();
    Seed(path, Numbered(7));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    // Record 0 is loaded but not among those to be deleted, so the failure must leave it as the
    // current record.
    SelectQuietly(list, {0});
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, false));
    // Rows 1, 3 and 5: 5 goes first, then 3 fails.
    SelectQuietly(list, {1, 3, 5});
    const QString index = StoredIndex(path);
    const QVariant date = InfoValue(path, QStringLiteral("UpdateDate"));
    // The condition limits the failure to one record. The deletion of record 5 has then already
    // run inside the transaction and must be taken back.
    FailOn(path, QStringLiteral("DELETE"), QStringLiteral("Data"), QStringLiteral("OLD.IDTag = '") + Tag(3) + "'");

    ShownMessages shown;
    prompts.ExpectDialog(QStringLiteral("Do you really want to delete these records ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove records")));
    CommitCounter commits(*view->ProjectDatabase);
    EXPECT_FALSE(ProjectTasks::DeleteSelectedRecords(view));
    EXPECT_EQ(commits.commits, 0);
    EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.DeleteSelectedRecords: DB engine error... ")));

    EXPECT_EQ(StoredIndex(path), index);
    // The project's date belongs to the same transaction and goes back with it.
    EXPECT_EQ(InfoValue(path, QStringLiteral("UpdateDate")), date);
    EXPECT_EQ(DataTags(path).size(), 7);
    // The list shows every record the store kept, so a later save drops none.
    EXPECT_EQ(Tags(list), StoredTags(path));
    // The list is built anew, which would lose the selection if it were not set again.
    EXPECT_EQ(SelectedRowsOf(list), (QList<int>{1, 3, 5}));
    EXPECT_EQ(PD(view, "CurrentRecordIDTag"), Tag(0));
    EXPECT_TRUE(QFileInfo::exists(Folder(Tag(0))));   // still loaded, still unpacked
    // Saving writes the list back to the store. If the list still lacked record 5, the index would
    // lose its entry here while the Data row stayed.
    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
    EXPECT_EQ(StoredIndex(path), index);
}

TEST_F(RecordOpsTest, AFailedReadOfTheIndexDoesNotSpoilTheNextSave)
{
    // A read of ProjectInfo that fails once (the table is away for a moment)
    // must not make the window's next index save fail as well.
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deleting" : "reading the index");
        const QString path = NewProject(deleting ? QStringLiteral("away1.qov") : QStringLiteral("away0.qov"));
        Seed(path, Numbered(3));
        WProjectView* view = Bind(path);
        // With the table renamed, a statement that names ProjectInfo fails, without any damage to
        // its contents.
        Exec(path, QStringLiteral("ALTER TABLE ProjectInfo RENAME TO ProjectInfoAway"));
        {
            ShownMessages shown;
            if (deleting) {
                SelectQuietly(view->LBRecordIndex, {1});
                prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                                     PromptScript::Press(QStringLiteral("Yes, remove record")));
                EXPECT_FALSE(ProjectTasks::DeleteSelectedRecords(view));
                prompts.Verify();
                // The deletion fails before it changes the list, so all three rows are still
                // there.
                EXPECT_EQ(view->LBRecordIndex->ListCount(), 3);
            } else {
                EXPECT_FALSE(ProjectTasks::GetRecordIndex(view, false));
            }
            EXPECT_TRUE(shown.Contains(QStringLiteral("cannot read data from table 'ProjectInfo'.")));
        }
        Exec(path, QStringLiteral("ALTER TABLE ProjectInfoAway RENAME TO ProjectInfo"));
        if (!deleting) {
            // The list must be read again before it may be saved.
            ASSERT_TRUE(ProjectTasks::GetRecordIndex(view, false));
        }

        // A new collector, because the first one ended with its block; it must stay empty through
        // the next save.
        ShownMessages shown;
        const QString tag = ProjectTasks::AddNewRecord(view, QStringLiteral("After"));
        EXPECT_TRUE(shown.messages.isEmpty()) << shown.messages.join(QLatin1Char('\n')).toStdString();
        // After a failed deletion the list is saved without being read again, so it must still
        // have been complete: three old entries and the new one.
        EXPECT_EQ(StoredTags(path), Tags(view->LBRecordIndex));
        EXPECT_EQ(StoredTags(path).size(), 4);
        EXPECT_TRUE(DataTags(path).contains(tag));
        // A transaction left open by the failed call would show here.
        EXPECT_FALSE(view->ProjectDatabase->InTransaction());
    }
}

TEST_F(RecordOpsTest, DeletingAnEntryWithAnEmptyHeadlineKeepsTheNextEntry)
{
    // Older files may hold such an entry; it runs through the sixth TAB
    // after its IDTag, and the entry behind it stays in the stored index.
    QList<SeedRecord> records = Numbered(3);
    const QString path = NewProject();
    Seed(path, records);
    // The headline between the fourth and the fifth TAB is empty, so three TABs stand in a row.
    // Cutting at the first pair of TABs would stop after the fifth and leave one TAB in front of
    // the next entry.
    const QString damaged = Tag(1) + QStringLiteral("\tFALSE\t0\t0|0|0\t\t\t");
    // Only the index is replaced; the Data rows written by Seed stay, so record 1 still has
    // contents to delete.
    StoreIndex(path, Entry(Tag(0), "R0") + damaged + Entry(Tag(2), "R2"));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    ASSERT_EQ(Tags(list), (QStringList{Tag(0), Tag(1), Tag(2)}));
    SelectQuietly(list, {1});

    prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                         PromptScript::Press(QStringLiteral("Yes, remove record")));
    EXPECT_TRUE(ProjectTasks::DeleteSelectedRecords(view));
    // Compared whole, so a TAB left behind or a piece missing from the entry of R2 would show.
    EXPECT_EQ(StoredIndex(path), Entry(Tag(0), "R0") + Entry(Tag(2), "R2"));
    EXPECT_EQ(DataTags(path), (QStringList{Tag(0), Tag(2)}));
}

// An entry behind text that is no entry is shown (the text is reported);
// deleting its record must remove that entry too, or the record comes back,
// empty, at the next open.
TEST_F(RecordOpsTest, DeletingTheEntryBehindUnreadTextRemovesItsEntry)
{
    const QList<SeedRecord> records = Numbered(2);
    // The last case ends in two TABs as an entry does but has too few fields to be one, so the end
    // mark alone does not make an entry.
    const struct {
        const char* name;
        QString before;
    } cases[] = {
        {"a line end", QStringLiteral("\n")},
        {"a lone TAB", QStringLiteral("\t")},
        {"a broken entry", QStringLiteral("broken\tentry\t\t")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = NewProject(QStringLiteral("unread%1.qov").arg(n++));
        Seed(path, records);
        StoreIndex(path, c.before + Entry(Tag(0), "R0") + Entry(Tag(1), "R1"));
        // Stands before Bind, because the index is read there.
        ShownMessages shown;   // the unread text is reported when the index is read
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        // Both entries are found although the text in front of them is not one.
        ASSERT_EQ(Tags(list), (QStringList{Tag(0), Tag(1)}));
        SelectQuietly(list, {0});
        prompts.ExpectDialog(QStringLiteral("Do you really want to delete this record ?"),
                             PromptScript::Press(QStringLiteral("Yes, remove record")));
        EXPECT_TRUE(ProjectTasks::DeleteSelectedRecords(view));
        EXPECT_FALSE(StoredIndex(path).contains(Tag(0)));
        // Only the end is compared, so the test leaves open whether the unread text in front is
        // kept. The entry of R1 must be intact.
        EXPECT_TRUE(StoredIndex(path).endsWith(Entry(Tag(1), "R1")));
        EXPECT_EQ(DataTags(path), QStringList{Tag(1)});
    }
}
