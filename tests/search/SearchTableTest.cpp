// One project window, one search after another through the search task with
// an advanced-search sheet's status label: the rows marked, their colour,
// the counter and the history after each, as the user sees them.
#include "projectwindow/ProjectWindowFixture.h"
#include "search/ProjectTasksSearch.h"
#include "search/SearchFixture.h"
#include "search/SearchSheet.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace searchtest;

// Runs a table of searches in turn against one open project of four records, so each case starts
// from the marks, search number and history that the case before it left. Each round writes the
// case's options into the window's search dictionary, calls the search task, and compares labels,
// row colours and stored history with expectations carried along in the loop. The order of the
// rows therefore matters: a refused pattern is checked against the marks of the search before it,
// and the colour depends on how many searches have succeeded so far.
class SearchTableTest : public SearchFixtureOf<ProjectWindowTest> {};

TEST_F(SearchTableTest, EachAreaCaseWordAndPatternMarksWhatItFinds)
{
    const QString path = MakeProject(FourRecords());
    WProjectView* v = Open(path);
    SearchSheet status(v);
    status.LStatus = new QLabel(&status);

    // Bit flags, so a case can combine areas: Headlines | Text | Hyperlinks is 11, which is All
    // without Attachments.
    enum Area { Headlines = 1, Text = 2, Attachments = 4, Hyperlinks = 8, All = 15 };
    struct Case {
        const char* name;
        QString term;
        bool keyword;
        int areas;
        bool caseSensitive;
        bool wholeWord;
        // A row may be listed twice: "plan" over all areas gives {2, 2}, yet the counter is still
        // expected to say 1 found.
        QList<int> marked;       // empty: nothing found, or the pattern refused
        bool keepsPrevious;      // a refused pattern keeps the previous marks
    };
    const Case cases[] = {
        {"headline only", QStringLiteral("holiday"), true, All, false, false, {3}, false},
        {"headline area alone", QStringLiteral("plan"), true, Headlines, false, false, {2}, false},
        {"text and headline", QStringLiteral("plan"), true, All, false, false, {2, 2}, false},
        {"attachment only", QStringLiteral("budget"), true, All, false, false, {2}, false},
        {"attachments off", QStringLiteral("budget"), true, Headlines | Text | Hyperlinks, false, false, {}, false},
        {"hyperlinks alone", QStringLiteral("corner shop"), true, Hyperlinks, false, false, {0}, false},
        {"case ignored", QStringLiteral("EGGS"), true, Text, false, false, {0}, false},
        {"case kept", QStringLiteral("EGGS"), true, Text, true, false, {}, false},
        {"whole word", QStringLiteral("cat"), true, Text, false, true, {2}, false},
        {"whole word, inside a word", QStringLiteral("catenate"), true, Text, false, true, {}, false},
        {"regex with groups", QStringLiteral("(\\w+)@(\\w+)"), false, All, false, false, {1}, false},
        {"bad pattern", QStringLiteral("(\\w+"), false, All, false, false, {1}, true},
        {"hostile pattern", QStringLiteral("(a+)+b"), false, All, false, false, {1}, true},
    };
    const QColor colours[] = {QColor(255, 232, 64), QColor(178, 243, 226), QColor(200, 208, 255)};
    QStringList history;
    int number = 0;
    for (const Case& c : cases) {
        Dictionary& search = *v->ProjectSearch;
        // The same dictionary serves each round, so it is emptied and all its options are set
        // again; no option of the previous case can carry over.
        search.Clear();
        search.SetValue(QStringLiteral("QuickSearch"), false);
        search.SetValue(QStringLiteral("SearchType"), c.keyword ? QStringLiteral("String") : QStringLiteral("RegEx"));
        search.SetValue(QStringLiteral("FilterIndex"), (c.areas & Headlines) != 0);
        search.SetValue(QStringLiteral("FilterRecordContents"), (c.areas & Text) != 0);
        search.SetValue(QStringLiteral("FilterAttachments"), (c.areas & Attachments) != 0);
        search.SetValue(QStringLiteral("FilterHyperlinks"), (c.areas & Hyperlinks) != 0);
        search.SetValue(QStringLiteral("CaseSensitive"), c.caseSensitive);
        search.SetValue(QStringLiteral("WholeWord"), c.wholeWord);
        status.LStatus->clear();

        const bool found = ProjectTasks::SearchProject(v, c.term, &status);
        // The refused patterns list row 1 but must return false: that mark is left from "regex
        // with groups", the last success before them.
        const bool expectFound = !c.marked.isEmpty() && !c.keepsPrevious;
        EXPECT_EQ(found, expectFound) << c.name;
        EXPECT_EQ(v->LastSearchResults, c.marked) << c.name;
        if (expectFound) {
            // Runs 1, 2, 3 and back to 1: the fourth success, "budget", gives 3 % 3 + 1 = 1.
            // Failed searches leave it alone, so the marks kept by a refused pattern are checked
            // in the colour they already had.
            number = number % 3 + 1;
            history << c.term;
            EXPECT_EQ(status.LStatus->text(), QString()) << c.name;
            EXPECT_EQ(v->TFSearch->text(), c.term) << c.name;
        } else {
            EXPECT_EQ(status.LStatus->text(), QStringLiteral("No matching records have been found.")) << c.name;
        }
        EXPECT_EQ(v->SearchNumber, number) << c.name;
        // A row without a colour becomes an invalid QColor, which equals none of the three, so a
        // missing mark shows up as a failed comparison.
        for (int row : c.marked)
            EXPECT_EQ(v->LBRecordIndex->CellBackgroundColour(row, 1).value_or(QColor()), colours[number - 1])
                << c.name;
        EXPECT_EQ(v->LTotalRecords->text(), expectFound ? QStringLiteral("4 records (1 found)")
                                                        : QStringLiteral("4 records"))
            << c.name;
        // Unique without regard to case: "plan" is stored once.
        history.removeDuplicates();
        EXPECT_EQ(StoredHistory(path), history.join(QLatin1Char('\t'))) << c.name;
    }
}
