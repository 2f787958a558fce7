// Reading the stored record index into the list and writing it back.
#include "RecordsFixture.h"

#include <QFont>
#include <QTextCursor>

namespace {

struct Row {
    QString text;
    QString tag;
    QString level;   // CellTag(row, 0) as text
    bool checked;
    QString colour;
};

struct IndexCase {
    const char* name;
    QString stored;   // a null QString stores NULL
    QList<Row> rows;
    QString written;  // what the index save writes back from those rows
};

}  // namespace

class RecordIndexTest : public RecordsTest {
protected:
    static QString T(int second) { return Tag(second); }
};

TEST_F(RecordIndexTest, StoredTextsReadIntoRowsAndWriteBack)
{
    const QString a = Entry(T(1), QStringLiteral("Alpha"));
    const QString b = Entry(T(2), QStringLiteral("Beta"), 2);
    const QString c = Entry(T(3), QStringLiteral("Gamma"), 0, true, QStringLiteral("255|0|0"));
    const QList<IndexCase> cases = {
        {"NULL", QString(), {}, QStringLiteral("")},
        {"empty", QStringLiteral(""), {}, QStringLiteral("")},
        {"level 0", a, {{"Alpha", T(1), "0", false, "0|0|0"}}, a},
        {"level 2", b, {{"      Beta", T(2), "2", false, "0|0|0"}}, b},
        {"TRUE and a colour", c, {{"Gamma", T(3), "0", true, "255|0|0"}}, c},
        {"true in small letters",
         T(4) + QStringLiteral("\ttrue\t1\t22|62|255\tDelta\t\t"),
         {{"   Delta", T(4), "1", true, "22|62|255"}},
         T(4) + QStringLiteral("\tTRUE\t1\t22|62|255\tDelta\t\t")},
        {"blanks after the headline",
         T(5) + QStringLiteral("\tFALSE\t0\t0|0|0\tEpsilon  \t\t"),
         {{"Epsilon  ", T(5), "0", false, "0|0|0"}},
         Entry(T(5), QStringLiteral("Epsilon"))},
        {"blanks inside the headline", Entry(T(6), QStringLiteral("two  words")),
         {{"two  words", T(6), "0", false, "0|0|0"}}, Entry(T(6), QStringLiteral("two  words"))},
        {"three entries in order", a + b + c,
         {{"Alpha", T(1), "0", false, "0|0|0"},
          {"      Beta", T(2), "2", false, "0|0|0"},
          {"Gamma", T(3), "0", true, "255|0|0"}},
         a + b + c},
        // The shown indent stops at 50 levels; the stored level stays.
        {"a deep level", Entry(T(7), QStringLiteral("Deep"), 60),
         {{Blanks(150) + QStringLiteral("Deep"), T(7), "60", false, "0|0|0"}},
         Entry(T(7), QStringLiteral("Deep"), 60)},
    };

    int n = 0;
    for (const IndexCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QString path = NewProject(QStringLiteral("case%1.qov").arg(n++));
        StoreIndex(path, tc.stored);
        ShownMessages shown;
        WProjectView* view = Bind(path);
        ListBox* list = view->LBRecordIndex;
        ASSERT_EQ(list->ListCount(), tc.rows.size());
        for (int row = 0; row < tc.rows.size(); ++row) {
            const Row& want = tc.rows[row];
            EXPECT_EQ(list->Cell(row, 0), want.text);
            EXPECT_EQ(list->RowTag(row).toString(), want.tag);
            EXPECT_EQ(list->CellTag(row, 0).toString(), want.level);
            EXPECT_EQ(list->CellCheck(row, 1), want.checked);
            EXPECT_EQ(list->CellTag(row, 1).toString(), want.colour);
            EXPECT_FALSE(list->Selected(row));
        }
        EXPECT_TRUE(shown.messages.isEmpty()) << shown.messages.join(QLatin1Char('\n')).toStdString();

        EXPECT_TRUE(ProjectTasks::SaveRecordIndex(view));
        const QString written = StoredIndex(path);
        EXPECT_EQ(written, tc.written);
        EXPECT_FALSE(InfoValue(path, QStringLiteral("RecordIndex")).isNull());
        // And what was written reads back to the same rows.
        EXPECT_TRUE(ProjectTasks::GetRecordIndex(view, false));
        EXPECT_EQ(list->ListCount(), tc.rows.size());
        EXPECT_TRUE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(StoredIndex(path), written);
    }
}

TEST_F(RecordIndexTest, KeepSelectionSelectsTheSameRowNumbers)
{
    const QString path = NewProject();
    StoreIndex(path, Entry(T(1), "A") + Entry(T(2), "B") + Entry(T(3), "C"));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    SelectQuietly(list, {0, 2});

    StoreIndex(path, Entry(T(4), "D") + Entry(T(5), "E") + Entry(T(6), "F") + Entry(T(7), "G"));
    ASSERT_TRUE(ProjectTasks::GetRecordIndex(view, true));
    EXPECT_EQ(Tags(list), (QStringList{T(4), T(5), T(6), T(7)}));
    EXPECT_EQ(SelectedRowsOf(list), (QList<int>{0, 2}));

    ASSERT_TRUE(ProjectTasks::GetRecordIndex(view, false));
    EXPECT_TRUE(SelectedRowsOf(list).isEmpty());
}

TEST_F(RecordIndexTest, TextThatIsNoEntryIsReported)
{
    const QString path = NewProject();
    // A line end stops a field, so "stray\n" belongs to no entry; nor does
    // the unfinished entry at the end.
    StoreIndex(path, QStringLiteral("stray\n") + Entry(T(1), "Kept") + QStringLiteral("broken\tentry"));
    ShownMessages shown;
    WProjectView* view = Bind(path);
    EXPECT_EQ(Headlines(view->LBRecordIndex), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(Tags(view->LBRecordIndex), QStringList{T(1)});
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_TRUE(shown.messages.first().startsWith(QStringLiteral("ProjectTasks.GetRecordIndex: Error in project file")));
    EXPECT_TRUE(shown.messages.first().contains(QStringLiteral("18 characters")));
    EXPECT_TRUE(LogContains(QStringLiteral("ProjectTasks.GetRecordIndex: Error in project file"), QStringLiteral("Error")));
}

TEST_F(RecordIndexTest, AnEntryWithAnEmptyHeadlineIsReadAsOneEntry)
{
    // Older files may hold an entry with an empty headline. It must end at
    // its own two TABs: read as part of the entry behind it, that record
    // would drop out of the index at the next save.
    const QString damaged = T(1) + QStringLiteral("\tFALSE\t0\t0|0|0\t\t\t");
    const QString next = Entry(T(2), "Next");
    const QString path = NewProject();
    StoreIndex(path, Entry(T(3), "Fine") + damaged + next);
    ShownMessages shown;
    WProjectView* view = Bind(path);
    EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{T(3), T(1), T(2)}));
    EXPECT_EQ(Headlines(view->LBRecordIndex),
              (QStringList{QStringLiteral("Fine"), QString(), QStringLiteral("Next")}));
    EXPECT_TRUE(shown.messages.isEmpty()) << shown.messages.join(QLatin1Char('\n')).toStdString();

    // The format has no room for an empty headline: it is written back as a
    // new record's, and the entry behind it stays.
    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
    EXPECT_EQ(StoredIndex(path), Entry(T(3), "Fine") + Entry(T(1), "New record") + next);
}

// Older files can hold a headline with a line end. It belongs to its own
// entry: read as the start of a damaged one, it took the entry behind it
// along, and the next save dropped both records from the index.
TEST_F(RecordIndexTest, AHeadlineWithALineEndIsReadAsItsOwnEntry)
{
    const QString path = NewProject();
    StoreIndex(path, T(1) + QStringLiteral("\tFALSE\t1\t0|0|0\thead\nline\r\n\t\t") + Entry(T(2), "B")
                         + Entry(T(3), "C"));
    ShownMessages shown;
    WProjectView* view = Bind(path);
    EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{T(1), T(2), T(3)}));
    EXPECT_EQ(view->LBRecordIndex->Cell(0, 0), QStringLiteral("   head line  "));
    EXPECT_TRUE(shown.messages.isEmpty()) << shown.messages.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
    EXPECT_EQ(StoredIndex(path), Entry(T(1), "head line", 1) + Entry(T(2), "B") + Entry(T(3), "C"));
}

// An entry short of a field is text of no entry; the entries around it
// are read as they stand, and nothing that is no IDTag becomes a row.
TEST_F(RecordIndexTest, AnEntryShortOfAFieldSwallowsNoOther)
{
    const QString path = NewProject();
    const QString damaged = T(2) + QStringLiteral("\tFALSE\t0\tshort\t\t");
    StoreIndex(path, Entry(T(1), "A") + damaged + Entry(T(3), "C") + Entry(T(4), "D"));
    ShownMessages shown;
    WProjectView* view = Bind(path);
    EXPECT_EQ(Tags(view->LBRecordIndex), (QStringList{T(1), T(3), T(4)}));
    EXPECT_EQ(Headlines(view->LBRecordIndex), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_TRUE(shown.messages.first().contains(QStringLiteral("%1 characters").arg(damaged.size())));
}

TEST_F(RecordIndexTest, UnreadableProjectInfoFailsBothWays)
{
    const QString path = NewProject();
    StoreIndex(path, Entry(T(1), "A"));
    WProjectView* view = Bind(path);
    ASSERT_EQ(view->LBRecordIndex->ListCount(), 1);
    Exec(path, QStringLiteral("ALTER TABLE ProjectInfo RENAME TO ProjectInfoAway"));

    ShownMessages shown;
    EXPECT_FALSE(ProjectTasks::SaveRecordIndex(view));
    EXPECT_TRUE(shown.Contains(QStringLiteral(
        "ProjectTasks.SaveRecordIndex: Error in project file; cannot read data from table 'ProjectInfo'.")));
    EXPECT_EQ(view->LBRecordIndex->ListCount(), 1);

    EXPECT_FALSE(ProjectTasks::GetRecordIndex(view, false));
    EXPECT_TRUE(shown.Contains(QStringLiteral(
        "ProjectTasks.GetRecordIndex: Error in project file; cannot read data from table 'ProjectInfo'.")));
    EXPECT_EQ(view->LBRecordIndex->ListCount(), 0);
    EXPECT_TRUE(LogContains(QStringLiteral("cannot read data from table 'ProjectInfo'"), QStringLiteral("Error")));
}

TEST_F(RecordIndexTest, NewRowsGetTheDefaultDataRowAndASecondSaveInsertsNothing)
{
    Dictionary& config = App::instance()->ConfigDetails;
    config.SetValue(QStringLiteral("DefaultFont"), QStringLiteral("Courier"));
    config.SetValue(QStringLiteral("DefaultFontSize"), QStringLiteral("15"));
    config.SetValue(QStringLiteral("DefaultTextColour"), QStringLiteral("10|120|230"));

    const QString path = NewProject();
    Seed(path, Numbered(3));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    const QList<QVariantMap> before = DataRows(path);
    for (int n : {40, 41}) {
        list->AddRow(QStringLiteral("New %1").arg(n));
        list->SetRowTag(list->LastIndex(), T(n));
        list->SetCellTag(list->LastIndex(), 0, 0);
        list->SetCellTag(list->LastIndex(), 1, QStringLiteral("0|0|0"));
    }

    {
        StatementLog log(*view->ProjectDatabase);
        CommitCounter commits(*view->ProjectDatabase);
        ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(commits.commits, 1);
        EXPECT_EQ(log.Count(QStringLiteral("INSERT")), 2);
        // Finding the rows that exist is one query, whatever the list's length.
        EXPECT_EQ(log.Count(QStringLiteral("FROM Data")), 1);
    }
    const QList<QVariantMap> after = DataRows(path);
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after.mid(0, 3), before);   // the old rows are untouched
    const QString saved = InfoValue(path, QStringLiteral("UpdateDate")).toString();
    for (int i : {3, 4}) {
        const QVariantMap& row = after[i];
        EXPECT_EQ(row.value(QStringLiteral("IDTag")).toString(), T(40 + i - 3));
        EXPECT_EQ(row.value(QStringLiteral("BinaryData")).toByteArray(), QByteArray("None"));
        EXPECT_EQ(row.value(QStringLiteral("BinaryData")).typeId(), QMetaType::QByteArray);
        EXPECT_TRUE(row.value(QStringLiteral("Attachments")).isNull());
        EXPECT_FALSE(row.value(QStringLiteral("Hyperlinks")).isNull());
        EXPECT_EQ(row.value(QStringLiteral("Hyperlinks")).toString(), QString());
        EXPECT_EQ(row.value(QStringLiteral("AdditionDate")).toString(), saved);
        EXPECT_EQ(row.value(QStringLiteral("UpdateDate")).toString(), saved);

        const QString rtf = row.value(QStringLiteral("Text")).toString();
        EXPECT_EQ(Rtf::PlainText(rtf), QStringLiteral(" "));
        QTextDocument doc;
        ASSERT_TRUE(Rtf::Read(rtf, doc));
        QTextCursor cursor(&doc);
        cursor.setPosition(1);
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Courier"));
        EXPECT_EQ(format.fontPointSize(), 15.0);
        EXPECT_EQ(format.foreground().color(), QColor(10, 120, 230));
    }
    EXPECT_EQ(StoredTags(path), (QStringList{T(0), T(1), T(2), T(40), T(41)}));

    {
        StatementLog log(*view->ProjectDatabase);
        ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(log.Count(QStringLiteral("INSERT")), 0);
        // Nothing was written since the last save: the rows it found are known.
        EXPECT_LE(log.Count(QStringLiteral("FROM Data")), 1);
    }
    EXPECT_EQ(DataRows(path), after);
}

TEST_F(RecordIndexTest, HeadlinesAreStoredInAFormTheIndexCanCarry)
{
    const QString path = NewProject();
    StoreIndex(path, Entry(T(1), "Old one", 1) + Entry(T(2), "Second"));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    list->SetCell(0, 0, QStringLiteral("   "));                       // emptied by an edit
    list->SetCell(1, 0, QStringLiteral("tab\there\r\nand lines\n"));
    list->AddRow(QString());                                          // a new row without text
    list->SetRowTag(2, T(3));
    list->SetCellTag(2, 0, 0);
    list->SetCellTag(2, 1, QStringLiteral("0|0|0"));

    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
    const QList<StoredEntry> entries = StoredEntries(path);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].headline, QStringLiteral("Old one"));
    EXPECT_EQ(entries[1].headline, QStringLiteral("tab here  and lines"));
    EXPECT_EQ(entries[2].headline, QStringLiteral("New record"));
    EXPECT_EQ(Headlines(list), (QStringList{QStringLiteral("   Old one"), QStringLiteral("tab here  and lines"),
                                            QStringLiteral("New record")}));
}

TEST_F(RecordIndexTest, AFailedSaveChangesNothingAndTheNextOneCatchesUp)
{
    const QString path = NewProject();
    Seed(path, Numbered(2));
    WProjectView* view = Bind(path);
    ListBox* list = view->LBRecordIndex;
    const QString indexBefore = StoredIndex(path);
    const QVariant dateBefore = InfoValue(path, QStringLiteral("UpdateDate"));
    list->SetCell(0, 0, QStringLiteral("Renamed"));
    list->AddRow(QStringLiteral("Fresh"));
    list->SetRowTag(2, T(30));
    list->SetCellTag(2, 0, 0);
    list->SetCellTag(2, 1, QStringLiteral("0|0|0"));
    FailOn(path, QStringLiteral("INSERT"), QStringLiteral("Data"));

    {
        ShownMessages shown;
        CommitCounter commits(*view->ProjectDatabase);
        EXPECT_FALSE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(commits.commits, 0);
        EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.SaveRecordIndex: DB engine error... ")));
    }
    EXPECT_EQ(StoredIndex(path), indexBefore);
    EXPECT_EQ(InfoValue(path, QStringLiteral("UpdateDate")), dateBefore);
    EXPECT_EQ(DataTags(path), (QStringList{T(0), T(1)}));
    EXPECT_EQ(list->ListCount(), 3);

    StopFailing(path, QStringLiteral("INSERT"));
    ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
    EXPECT_EQ(StoredTags(path), (QStringList{T(0), T(1), T(30)}));
    EXPECT_EQ(StoredEntries(path).first().headline, QStringLiteral("Renamed"));
    EXPECT_EQ(DataTags(path), (QStringList{T(0), T(1), T(30)}));
}

TEST_F(RecordIndexTest, AListThatCouldNotBeReadIsNotSavedOverTheStoredIndex)
{
    const QString path = NewProject();
    StoreIndex(path, Entry(T(1), "A") + Entry(T(2), "B") + Entry(T(3), "C"));
    WProjectView* view = Bind(path);
    Exec(path, QStringLiteral("ALTER TABLE ProjectInfo RENAME TO ProjectInfoAway"));
    EXPECT_FALSE(ProjectTasks::GetRecordIndex(view, false));
    EXPECT_EQ(view->LBRecordIndex->ListCount(), 0);
    Exec(path, QStringLiteral("ALTER TABLE ProjectInfoAway RENAME TO ProjectInfo"));
    const QString index = StoredIndex(path);

    // The empty list holds none of the stored entries: writing it would
    // take all three records out of the index.
    ShownMessages shown;
    ProjectTasks::AddNewRecord(view, QStringLiteral("New"));
    EXPECT_EQ(StoredIndex(path), index);
    EXPECT_TRUE(shown.Contains(QStringLiteral("ProjectTasks.SaveRecordIndex: ")));
    EXPECT_FALSE(view->ProjectDatabase->InTransaction());

    // Once the index has been read again, saving works as before.
    ASSERT_TRUE(ProjectTasks::GetRecordIndex(view, false));
    const QString tag = ProjectTasks::AddNewRecord(view, QStringLiteral("New"));
    EXPECT_EQ(StoredTags(path), (QStringList{T(1), T(2), T(3), tag}));
}

// A level is read as the number it begins with: the row shows that many
// indent steps, and the save writes the number back in plain digits.
TEST_F(RecordIndexTest, ALevelIsTheNumberItsTextBeginsWith)
{
    const struct {
        const char* stored;
        int shownBlanks;
        const char* written;
    } cases[] = {
        {"2", 6, "2"},     {" 1", 3, "1"},   {"+1", 3, "1"},  {"-1", 0, "-1"},   {"3 steps", 9, "3"},
        {"x", 0, "0"},     {"", 0, "0"},     {"+", 0, "0"},   {"99999999999", 0, "0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString path = NewProject(QStringLiteral("level%1.qov").arg(++n));
        StoreIndex(path, T(1) + QStringLiteral("\tFALSE\t") + QString::fromLatin1(c.stored)
                             + QStringLiteral("\t0|0|0\tHead\t\t"));
        WProjectView* view = Bind(path);
        ASSERT_EQ(view->LBRecordIndex->ListCount(), 1);
        EXPECT_EQ(view->LBRecordIndex->Cell(0, 0), QString(c.shownBlanks, QLatin1Char(' ')) + QStringLiteral("Head"));
        EXPECT_EQ(view->LBRecordIndex->CellTag(0, 0).toString(), QString::fromLatin1(c.stored));
        ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(StoredIndex(path), T(1) + QStringLiteral("\tFALSE\t") + QString::fromLatin1(c.written)
                                          + QStringLiteral("\t0|0|0\tHead\t\t"));
    }
}

// The IDTags known to have a Data row are taken again after anything else
// wrote to the file: a row removed by another connection or by a statement
// of the window's own connection is inserted again by the next index save.
TEST_F(RecordIndexTest, ARowRemovedBehindTheIndexIsInsertedAgainByTheNextSave)
{
    const struct {
        const char* name;
        bool ownConnection;
    } cases[] = {{"another connection", false}, {"the window's connection", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = NewProject(QStringLiteral("removed%1.qov").arg(++n));
        Seed(path, Numbered(3));
        WProjectView* view = Bind(path);
        ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));   // the IDTags are known now
        if (c.ownConnection) {
            ASSERT_TRUE(view->ProjectDatabase->SQLExecute(QStringLiteral("DELETE FROM Data WHERE IDTag = ?"), {T(1)}));
            view->ProjectDatabase->Commit();
        } else {
            Exec(path, QStringLiteral("DELETE FROM Data WHERE IDTag = ?"), {T(1)});
        }
        ASSERT_EQ(DataTags(path), (QStringList{T(0), T(2)}));
        ASSERT_TRUE(ProjectTasks::SaveRecordIndex(view));
        EXPECT_EQ(DataTags(path), (QStringList{T(0), T(1), T(2)}));
    }
}
