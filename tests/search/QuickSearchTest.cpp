// The quick search of a real project window: typed into TFSearch and
// started with Return or the button, with the found rows marked in the
// index, the counter and the history.
#include "core/WLogMessage.h"
#include "projectwindow/ProjectWindowFixture.h"
#include "search/SearchFixture.h"
#include "search/SearchEngine.h"

#include <gtest/gtest.h>

using namespace searchtest;

class QuickSearchTest : public SearchFixtureOf<ProjectWindowTest> {
protected:
    static void QuickSearch(WProjectView* v, const QString& term)
    {
        v->TFSearch->clear();
        QTest::keyClicks(v->TFSearch, term);
        QTest::keyClick(v->TFSearch, Qt::Key_Return);
    }
    static QColor RowColour(WProjectView* v, int row)
    {
        return v->LBRecordIndex->CellBackgroundColour(row, 0).value_or(QColor());
    }
    static int Found(WProjectView* v)
    {
        return v->ProjectData->Lookup(QStringLiteral("LastSearchFoundRecords"), -1).toInt();
    }
};

TEST_F(QuickSearchTest, MarksTheFoundRowsCountsThemAndKeepsTheTerm)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    ListBox* list = v->LBRecordIndex;
    // Rows 0 and 2 selected; the search deselects the found row 2 only.
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::ControlModifier);
    ASSERT_TRUE(list->Selected(0) && list->Selected(2));

    // "plan" is in record 2's text and in its headline.
    QuickSearch(v, QStringLiteral("plan"));
    EXPECT_EQ(v->LastSearchResults, (QList<int>{2, 2}));
    EXPECT_EQ(Found(v), 1);
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("4 records (1 found)"));
    EXPECT_EQ(v->SearchNumber, 1);
    EXPECT_EQ(RowColour(v, 2), QColor(255, 232, 64));
    EXPECT_EQ(RowColour(v, 1), QColor(255, 255, 255));
    EXPECT_TRUE(list->Selected(0));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_EQ(v->TFSearch->text(), QStringLiteral("plan"));
    EXPECT_TRUE(v->BBSearchClear->isEnabled());
    EXPECT_EQ(v->BBSearch->text(), QStringLiteral("Search..."));
    EXPECT_EQ(StoredHistory(path), QStringLiteral("plan"));

    // The quick search is a keyword search over all areas whatever the
    // options left behind: "a.b" is only the literal text of record 3.
    v->ProjectSearch->SetValue(QStringLiteral("CaseSensitive"), true);
    v->ProjectSearch->SetValue(QStringLiteral("FilterRecordContents"), false);
    QuickSearch(v, QStringLiteral("A.B"));
    EXPECT_EQ(v->LastSearchResults, QList<int>{3});
    EXPECT_EQ(v->SearchNumber, 2);
    EXPECT_EQ(RowColour(v, 3), QColor(178, 243, 226));
    EXPECT_EQ(RowColour(v, 2), QColor(232, 232, 232)) << "the previous highlight is gone";
    EXPECT_EQ(StoredHistory(path), QStringLiteral("plan\tA.B"));

    // A term only in an attachment name, then one only in a hyperlink.
    QuickSearch(v, QStringLiteral("budget"));
    EXPECT_EQ(v->LastSearchResults, QList<int>{2});
    EXPECT_EQ(RowColour(v, 2), QColor(200, 208, 255));
    QuickSearch(v, QStringLiteral("travel guide"));
    EXPECT_EQ(v->LastSearchResults, QList<int>{3});
    EXPECT_EQ(v->SearchNumber, 1) << "after 3 comes 1 again";
    EXPECT_EQ(RowColour(v, 3), QColor(255, 232, 64));
}

TEST_F(QuickSearchTest, NothingFoundTellsTheUserAndEndsTheHighlight)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    QuickSearch(v, QStringLiteral("milk"));
    ASSERT_EQ(v->LastSearchResults, QList<int>{0});
    const QString dated = StoredInfoDate(path);

    prompts.ExpectDialog(QStringLiteral("Database search results"), ibtest::PromptScript::Do([](QDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("LMessage"))->text(),
                  QStringLiteral("Unfortunately, no matching records have been found."));
        ibtest::PromptScript::PressButton(d, QStringLiteral("Okay"));
    }));
    QuickSearch(v, QStringLiteral("nowhere to be found"));
    prompts.Verify();
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(Found(v), 0);
    EXPECT_EQ(v->LTotalRecords->text(), QStringLiteral("4 records"));
    EXPECT_EQ(v->TFSearch->text(), QString());
    EXPECT_FALSE(v->BBSearchClear->isEnabled());
    EXPECT_EQ(v->BBSearch->text(), QStringLiteral("Search..."));
    EXPECT_EQ(v->SearchNumber, 1);
    EXPECT_EQ(StoredHistory(path), QStringLiteral("milk"));
    EXPECT_EQ(StoredInfoDate(path), dated);
}

// A regular-expression character typed into the quick search is a plain
// character, so even a hostile-looking keyword is harmless there.
TEST_F(QuickSearchTest, KeywordsWithPatternCharactersFindOnlyThemselves)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    struct Case {
        QString term;
        QList<int> rows;
    };
    const Case cases[] = {
        {QStringLiteral("$100"), {3}},
        {QStringLiteral("c:\\temp"), {2}},
        {QStringLiteral("(a+)+b"), {}},
        {QStringLiteral("@"), {1}},
    };
    for (const Case& c : cases) {
        if (c.rows.isEmpty())
            prompts.ExpectDialog(QStringLiteral("Database search results"),
                                 ibtest::PromptScript::Press(QStringLiteral("Okay")));
        QuickSearch(v, c.term);
        prompts.Verify();
        EXPECT_EQ(v->LastSearchResults, c.rows) << c.term.toStdString();
    }
}

// The history is written after the rows are marked: when it cannot be
// written, that is logged and the search still stands.
TEST_F(QuickSearchTest, AFailedHistoryWriteKeepsTheMarkedRows)
{
    const QString path = MakeProject(FourRecords());
    // Injected once the project is open: a file that holds a trigger is not opened.
    WProjectView* v = Open(path);
    Execute(path, K(), QStringLiteral("CREATE TRIGGER NoHistory BEFORE UPDATE ON ProjectInfo "
                                      "BEGIN SELECT RAISE(ABORT, 'history refused'); END"));
    QuickSearch(v, QStringLiteral("milk"));
    EXPECT_EQ(v->LastSearchResults, QList<int>{0});
    EXPECT_EQ(Found(v), 1);
    EXPECT_TRUE(folder->LogContains(QStringLiteral("ProjectTasks.SearchProject: DB engine error... "),
                                    QStringLiteral("Error")));
    EXPECT_TRUE(folder->LogContains(QStringLiteral("history refused")));
    EXPECT_FALSE(v->ProjectDatabase->InTransaction());
    EXPECT_EQ(StoredHistory(path), QString());
    if (WLogMessage::Existing())
        QTest::mouseClick(WLogMessage::Existing()->BBCancel, Qt::LeftButton);
}

// A record found in Data whose IDTag has no row in the index makes the
// search a success all the same: nothing to mark, the term kept.
TEST_F(QuickSearchTest, AFoundRecordWithoutAnIndexRowStillCounts)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    Execute(path, K(), QStringLiteral("UPDATE Data SET IDTag = 'elsewhere' WHERE IDTag = '%1'").arg(Tag(0)));
    QuickSearch(v, QStringLiteral("milk"));
    EXPECT_TRUE(v->LastSearchResults.isEmpty());
    EXPECT_EQ(Found(v), 0);
    EXPECT_EQ(v->SearchNumber, 1);
    EXPECT_TRUE(v->BBSearchClear->isEnabled());
    EXPECT_EQ(StoredHistory(path), QStringLiteral("milk"));
}
