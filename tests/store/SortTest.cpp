// Sorting the record index: the four schemes, the two questions, and what
// the store and the list hold afterwards.
#include "RecordsFixture.h"

#include "store/WSortRecordIndex.h"

#include <QComboBox>
#include <QDialog>

using ibtest::PromptScript;

// Drives the sort of a project's record index from the two questions to the stored result. A
// typical test seeds a project file, binds a window to it so that the list fills, queues the
// answers and calls SortRecordIndex, then compares the index text in the file with the list.
// Seeding comes before binding, since the list is filled then. A successful sort rebuilds the
// list; a refusal, a failed read or a failed write must leave file and list as they were.
class SortTest : public RecordsTest {
protected:
    // Answers the sort sheet with the scheme in that row, then the
    // confirmation with `confirm`.
    void ExpectSort(int schemeRow, const PromptScript::Answer& confirm)
    {
        // schemeRow is captured by value because the script runs later, when this function has
        // returned.
        prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), PromptScript::Do([schemeRow](QDialog* dialog) {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("PMSortScheme"));
            ASSERT_TRUE(combo);
            combo->setCurrentIndex(schemeRow);
            PromptScript::PressButton(dialog, QStringLiteral("BBAction1"));
        }));
        prompts.ExpectDialog(QStringLiteral("Do you want to sort the index of records ?"), confirm);
    }
    static PromptScript::Answer Proceed() { return PromptScript::Press(QStringLiteral("Proceed")); }

    // b, a, c at second 9, 7, 8, each with its own level, colour and mark.
    QList<SeedRecord> Letters()
    {
        QList<SeedRecord> r(3);
        const auto set = [&r](int i, const QString& tag, const QString& headline, int level, bool done,
                              const QString& colour) {
            r[i].tag = tag;
            r[i].headline = headline;
            r[i].level = level;
            r[i].done = done;
            r[i].colour = colour;
        };
        set(0, Tag(9), QStringLiteral("b"), 3, true, QStringLiteral("1|2|3"));
        set(1, Tag(7), QStringLiteral("a"), 0, false, QStringLiteral("4|5|6"));
        set(2, Tag(8), QStringLiteral("C"), 1, true, QStringLiteral("7|8|9"));
        return r;
    }
    QString E(const SeedRecord& r) { return Entry(r.tag, r.headline, r.level, r.done, r.colour); }
};

TEST_F(SortTest, TheFourSchemes)
{
    const QList<SeedRecord> r = Letters();
    struct Case {
        const char* name;
        int row;
        QList<int> order;   // of Letters()
    };
    // Letters() is stored as b, a, C. Row 0 gives a, b, C, so case is ignored; by character code C
    // would come first. Row 2 follows the tags' seconds 7, 8, 9, which is a, C, b. The descending
    // schemes are the same lists reversed.
    const QList<Case> cases = {
        {"ABCAscending", 0, {1, 0, 2}},
        {"ABCDescending", 1, {2, 0, 1}},
        {"AdditionDateAscending", 2, {1, 2, 0}},
        {"AdditionDateDescending", 3, {0, 2, 1}},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("sort%1.qov").arg(n++));
        Seed(path, r);
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        // A selection to lose: without it the check for no selected row would prove nothing.
        SelectQuietly(list, {1});
        const QList<QVariantMap> data = DataRows(path);
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);

        ExpectSort(tc.row, Proceed());
        // Counting starts after seeding and binding, so the one commit expected is the sort's own,
        // covering index and UpdateDate together.
        CommitCounter commits(*view->ProjectDatabase);
        EXPECT_TRUE(ProjectTasks::SortRecordIndex(view));
        prompts.Verify();
        EXPECT_EQ(commits.commits, 1);

        QString expected;
        for (int i : tc.order)
            expected += E(r[i]);
        EXPECT_EQ(StoredIndex(path), expected);
        const QDateTime date = QDateTime::fromString(InfoValue(path, QStringLiteral("UpdateDate")).toString(),
                                                     QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // UpdateDate is stored in whole seconds, so the lower bound is cut to one too: a start of
        // 12:00:05.400 is first set back to 12:00:04.400, then to 12:00:04.000.
        EXPECT_GE(date, started.addMSecs(-started.time().msec()));
        EXPECT_LE(date, QDateTime::currentDateTime());
        // The list is rebuilt from the store, with no row selected.
        ASSERT_EQ(list->ListCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const SeedRecord& want = r[tc.order[row]];
            EXPECT_EQ(list->RowTag(row).toString(), want.tag);
            // The list shows three blanks per level, so b at level 3 gets nine; the stored entry
            // keeps the level as a field of its own.
            EXPECT_EQ(list->Cell(row, 0), Blanks(3 * want.level) + want.headline);
            EXPECT_EQ(list->CellCheck(row, 1), want.done);
            EXPECT_EQ(list->CellTag(row, 1).toString(), want.colour);
        }
        EXPECT_TRUE(SelectedRowsOf(list).isEmpty());
        EXPECT_EQ(DataRows(path), data);
    }
}

TEST_F(SortTest, EqualHeadlinesAndManyEntriesKeepEveryEntry)
{
    QList<SeedRecord> r = Numbered(40);
    // The index times 7 modulo 5 runs 0, 2, 4, 1, 3 and repeats, giving eight records for each of
    // five headlines, out of order from the start.
    for (int i = 0; i < r.size(); ++i)
        r[i].headline = QStringLiteral("h%1").arg((i * 7) % 5);
    const QString path = NewProject();
    Seed(path, r);
    WProjectView* view = Bind(path);

    ExpectSort(0, Proceed());
    ASSERT_TRUE(ProjectTasks::SortRecordIndex(view));
    const QList<StoredEntry> asc = StoredEntries(path);
    ASSERT_EQ(asc.size(), 40);
    for (int i = 1; i < asc.size(); ++i)
        EXPECT_LE(asc[i - 1].headline, asc[i].headline);
    QStringList tags = StoredTags(path);
    tags.sort();
    QStringList all;
    for (const SeedRecord& s : r)
        all << s.tag;
    all.sort();
    EXPECT_EQ(tags, all);

    // Descending is the ascending order read from its end.
    ExpectSort(1, Proceed());
    ASSERT_TRUE(ProjectTasks::SortRecordIndex(view));
    QList<StoredEntry> desc = StoredEntries(path);
    std::reverse(desc.begin(), desc.end());
    // StoredEntry compares all five fields, so ties count as well: entries with equal headlines
    // must come out in opposite order in the two sorts. A stable descending sort of the ascending
    // index would keep the ties as they are and fail here.
    EXPECT_EQ(desc, asc);
}

TEST_F(SortTest, AListOutOfStepWithTheStoreLosesNoEntry)
{
    const QList<SeedRecord> r = Letters();
    const QString path = NewProject();
    Seed(path, r);
    WProjectView* view = Bind(path);
    // The list says otherwise than the store (as after a failed save).
    view->LBRecordIndex->SetCell(0, 0, QStringLiteral("zzz"));
    view->LBRecordIndex->RemoveRow(2);

    ExpectSort(0, Proceed());
    ASSERT_TRUE(ProjectTasks::SortRecordIndex(view));
    // Sorting by the list's text would put the first record last as zzz and miss the removed C.
    // The order a, b, C shows that the store's entries were used, and the list is back to three
    // rows.
    EXPECT_EQ(StoredIndex(path), E(r[1]) + E(r[0]) + E(r[2]));
    EXPECT_EQ(view->LBRecordIndex->ListCount(), 3);
}

TEST_F(SortTest, TextBehindTheLastEntryStaysAsItWas)
{
    const QList<SeedRecord> r = Letters();
    const QString path = NewProject();
    Seed(path, r);
    // The tail has a single tab, while an entry ends in two, so it cannot be read as an entry. C
    // keeps its Data row but has no entry here.
    StoreIndex(path, E(r[0]) + E(r[1]) + QStringLiteral("half\tan entry"));
    WProjectView* view = Bind(path);

    ExpectSort(2, Proceed());
    ASSERT_TRUE(ProjectTasks::SortRecordIndex(view));
    EXPECT_EQ(StoredIndex(path), E(r[1]) + E(r[0]) + QStringLiteral("half\tan entry"));
}

TEST_F(SortTest, OnlyStartAndProceedSort)
{
    struct Case {
        const char* name;
        bool sheetCancelled;
        PromptScript::Answer answer;
    };
    const QList<Case> cases = {
        {"sheet cancelled", true, PromptScript::Press(QStringLiteral("BBAction2"))},
        {"sheet closed", true, PromptScript::Close()},
        {"confirmation cancelled", false, PromptScript::Press(QStringLiteral("Cancel"))},
        {"confirmation closed", false, PromptScript::Close()},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("keep%1.qov").arg(n++));
        Seed(path, Letters());
        WProjectView* view = Bind(path);
        const QString index = StoredIndex(path);
        const QVariant date = InfoValue(path, QStringLiteral("UpdateDate"));
        // With the sheet cancelled no confirmation may follow, so the sheet's answer is all that
        // is queued; otherwise row 0 is chosen and tc.answer goes to the confirmation.
        if (tc.sheetCancelled)
            prompts.ExpectDialog(QStringLiteral("WSortRecordIndex"), tc.answer);
        else
            ExpectSort(0, tc.answer);
        // Logging starts after the reads above, so the count covers the sort call alone: the index
        // is not even read before Proceed.
        StatementLog log(*view->ProjectDatabase);
        EXPECT_FALSE(ProjectTasks::SortRecordIndex(view));
        prompts.Verify();
        EXPECT_EQ(log.Count(QStringLiteral("ProjectInfo")), 0);   // nothing read or written
        EXPECT_EQ(StoredIndex(path), index);
        EXPECT_EQ(InfoValue(path, QStringLiteral("UpdateDate")), date);
        EXPECT_EQ(Headlines(view->LBRecordIndex), (QStringList{Blanks(9) + "b", "a", Blanks(3) + "C"}));
    }
}

TEST_F(SortTest, AFailedWriteKeepsTheOrderAndTheList)
{
    const QString path = NewProject();
    Seed(path, Letters());
    WProjectView* view = Bind(path);
    SelectQuietly(view->LBRecordIndex, {2});
    const QString index = StoredIndex(path);
    FailOn(path, QStringLiteral("UPDATE"), QStringLiteral("ProjectInfo"));

    ShownMessages shown;
    ExpectSort(0, Proceed());
    CommitCounter commits(*view->ProjectDatabase);
    EXPECT_FALSE(ProjectTasks::SortRecordIndex(view));
    EXPECT_EQ(commits.commits, 0);
    EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.SortRecordIndex: DB engine error... ")));
    EXPECT_EQ(StoredIndex(path), index);
    EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{Tag(9), Tag(7), Tag(8)}));
    // A successful sort clears the selection; a failed one must leave row 2 selected.
    EXPECT_EQ(SelectedRowsOf(view->LBRecordIndex), QList<int>{2});
}

TEST_F(SortTest, AnUnreadableIndexSortsNothingAndDoesNotSpoilTheNextSave)
{
    const QString path = NewProject();
    Seed(path, Letters());
    WProjectView* view = Bind(path);
    // Renaming the table makes the read fail after both questions were answered, which Verify
    // below confirms; it is named back before the next save.
    Exec(path, QStringLiteral("ALTER TABLE ProjectInfo RENAME TO ProjectInfoAway"));
    {
        ShownMessages shown;
        ExpectSort(0, Proceed());
        EXPECT_FALSE(ProjectTasks::SortRecordIndex(view));
        prompts.Verify();
        EXPECT_TRUE(shown.Contains(QStringLiteral(
            "ProjectTasks.SortRecordIndex: Error in project file; cannot read data from table 'ProjectInfo'.")));
    }
    Exec(path, QStringLiteral("ALTER TABLE ProjectInfoAway RENAME TO ProjectInfo"));
    EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{Tag(9), Tag(7), Tag(8)}));

    ShownMessages shown;
    const QString tag = ProjectTasks::AddNewRecord(view, QStringLiteral("After"));
    EXPECT_TRUE(shown.messages.isEmpty()) << shown.messages.join(QLatin1Char('\n')).toStdString();
    // The new tag comes behind the three old ones. Had the failed read left an empty index or list
    // in memory, this save could have stored the new entry alone.
    EXPECT_EQ(StoredTags(path), (QStringList{Tag(9), Tag(7), Tag(8), tag}));
}

// An empty headline makes the entry end in three tabs in a row. Splitting at the first two would
// leave a tab to the next entry and shift its IDTag, so the expected text is compared character
// for character.
TEST_F(SortTest, AnEntryWithAnEmptyHeadlineMovesWhole)
{
    // Older files may hold an entry with an empty headline; sorting moves
    // it as one entry and leaves the others' IDTags as they were.
    const QString damaged = Tag(1) + QStringLiteral("\tFALSE\t0\t0|0|0\t\t\t");
    const QString a = Entry(Tag(2), QStringLiteral("a"));
    const QString b = Entry(Tag(3), QStringLiteral("b"));
    struct Case {
        const char* name;
        int row;
        QString sorted;
    };
    // An empty headline sorts lowest, so it comes last in descending order; by date the tags 1, 2,
    // 3 decide.
    const QList<Case> cases = {
        {"ABCDescending", 1, b + a + damaged},
        {"AdditionDateAscending", 2, damaged + a + b},
    };
    int n = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("empty%1.qov").arg(n++));
        StoreIndex(path, b + damaged + a);
        ShownMessages shown;   // whatever the read reports stays out of the way
        WProjectView* view = Bind(path);
        ExpectSort(tc.row, Proceed());
        EXPECT_TRUE(ProjectTasks::SortRecordIndex(view));
        prompts.Verify();
        EXPECT_EQ(StoredIndex(path), tc.sorted);
    }
}

// A record whose index entry could not be stored when it was added lives in
// the list, and its contents may be saved afterwards. Sorting must not drop
// it: the list would lose it, the next index save would store the index
// without it, and its saved text would be reachable from no entry.
TEST_F(SortTest, ARecordOnlyTheListHoldsSurvivesTheSort)
{
    const QString path = NewProject();
    Seed(path, Letters());
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;

    // A record whose entry cannot be stored when it is added is not kept.
    FailOn(path, QStringLiteral("UPDATE"), QStringLiteral("ProjectInfo"));
    {
        ShownMessages shown;
        EXPECT_EQ(ProjectTasks::AddNewRecord(view, QStringLiteral("Lost notes")), QString());
        ASSERT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.SaveRecordIndex")));
    }
    StopFailing(path, QStringLiteral("UPDATE"));
    ASSERT_EQ(list->ListCount(), 3);

    // A row that only the list holds all the same (its entry not stored).
    const QString added = Tag(59);
    // Builds the row by hand with what a loaded row carries: IDTag as row tag, level in the tag of
    // cell 0, colour in that of cell 1.
    list->AddRow(QStringLiteral("Kept notes"));
    list->SetRowTag(list->LastIndex(), added);
    list->SetCellTag(list->LastIndex(), 0, 0);
    list->SetCellTag(list->LastIndex(), 1, QStringLiteral("0|0|0"));
    ASSERT_EQ(list->ListCount(), 4);
    ASSERT_FALSE(StoredIndex(path).contains(added));

    // The user loads the new record, writes into it and saves it.
    SelectQuietly(list, {3});
    ASSERT_TRUE(ProjectTasks::GetRecordContents(view, false, true));
    view->TARecordContents->setPlainText(QStringLiteral("precious text"));
    view->ProjectData->SetValue(QStringLiteral("CurrentRecordModifiedFlag"), true);
    ASSERT_TRUE(ProjectTasks::SaveCurrentRecord(view, QString()));
    ASSERT_TRUE(DataTags(path).contains(added));

    ExpectSort(0, Proceed());
    EXPECT_TRUE(ProjectTasks::SortRecordIndex(view));
    prompts.Verify();
    EXPECT_TRUE(Tags(list).contains(added)) << "the list lost the record";
    // Found in the list alone, the record would vanish with the next read of the file, so the
    // stored index must have gained its entry.
    EXPECT_TRUE(StoredIndex(path).contains(added)) << "the stored index lacks the record";
}
