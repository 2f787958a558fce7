// The engine without a window: the scan over the four areas, the marking
// of rows, the history, and the replacement in styled text.
#include "search/SearchEngine.h"
#include "search/SearchFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace searchtest;
using SearchEngine::Areas;
using SearchEngine::Outcome;
using SearchEngine::Query;

namespace {

// The second field of Query picks the mode: true for a keyword here, false for a pattern below. A
// keyword is taken literally, so a dot or a dollar in it has to match itself.
Query Keyword(const QString& text, bool caseSensitive = false, bool wholeWord = false)
{
    return Query{text, true, caseSensitive, wholeWord};
}
// Whole word is fixed to false because a pattern ignores it; the scan case that proves this builds
// its Query by hand with the flag set.
Query Pattern(const QString& text, bool caseSensitive = false)
{
    return Query{text, false, caseSensitive, false};
}

// The four flags are positional and of one type, so a swapped pair would compile and quietly test
// another area.
Areas Only(bool headlines, bool text, bool attachments, bool hyperlinks)
{
    return Areas{headlines, text, attachments, hyperlinks};
}

}  // namespace

class SearchEngineTest : public SearchTest {};

// A keyword passes three checks: its escaped spelling, a search with that spelling as the pattern,
// and a replacement with it as the replacement pattern.
TEST_F(SearchEngineTest, EscapingMakesAKeywordMatchItself)
{
    struct Case {
        QString keyword;
        QString escaped;
    };
    // A special character gets one backslash, while blanks and tabs stay as they are. The last
    // case guards the order of escaping: \. has to become \\\. with three backslashes, whereas
    // escaping the dot first and doubling the backslashes afterwards would give four.
    const Case cases[] = {
        {QStringLiteral("plain words\tand tab"), QStringLiteral("plain words\tand tab")},
        {QStringLiteral("a.b"), QStringLiteral("a\\.b")},
        {QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        {QStringLiteral("?+*.|{}[]()=<>!-^"),
         QStringLiteral("\\?\\+\\*\\.\\|\\{\\}\\[\\]\\(\\)\\=\\<\\>\\!\\-\\^")},
        {QStringLiteral("$100"), QStringLiteral("\\$100")},
        {QStringLiteral("\\."), QStringLiteral("\\\\\\.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchEngine::RemoveRegExFromSearchString(c.keyword), c.escaped) << c.keyword.toStdString();
        // The escaped form finds exactly the keyword, and as a replacement
        // pattern inserts it unchanged.
        Regex re(SearchEngine::RemoveRegExFromSearchString(c.keyword));
        // With case respected, a match in another case can't pass for the keyword itself.
        re.Options.CaseSensitive = true;
        // The markers put the keyword in the middle of the text, so the matched text below shows
        // that the match neither starts early nor runs on into them.
        const QString text = QStringLiteral("<<") + c.keyword + QStringLiteral(">>");
        const RegexMatch m = re.Search(text);
        ASSERT_TRUE(m) << c.keyword.toStdString();
        EXPECT_EQ(m.MatchedText(), c.keyword);
        // A replacement pattern has a syntax of its own, \1 for a group being one example.
        // Escaped, $100 goes in as \$100 and must come out as $100 again.
        re.ReplacementPattern = SearchEngine::RemoveRegExFromSearchString(c.keyword);
        EXPECT_EQ(re.ReplaceAll(c.keyword), c.keyword) << c.keyword.toStdString();
    }
}

// The cases share one project and one connection. Each is judged by its outcome and by the exact
// list of tags, with order and repeats included.
TEST_F(SearchEngineTest, ScanFindsTheRecordsOfEachArea)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    const Areas all = Areas::All();
    struct Case {
        const char* name;
        Query query;
        Areas areas;
        Outcome outcome;
        QStringList found;
    };
    // Some terms are chosen to give a wrong result if a rule breaks. The keyword r.b would match
    // "r b" in the "or bob" of record 1 if its dot meant any character. "concat" is split between
    // the bold "con" and the plain "catenate" of record 2, so it is found only when the runs are
    // joined before the search.
    const Case cases[] = {
        {"text only", Keyword(QStringLiteral("milk")), all, Outcome::Found, {Tag(0)}},
        {"text, in a styled run", Keyword(QStringLiteral("EGGS")), all, Outcome::Found, {Tag(0)}},
        {"case must match", Keyword(QStringLiteral("EGGS"), true), all, Outcome::NothingFound, {}},
        {"case matches", Keyword(QStringLiteral("eggs"), true), all, Outcome::Found, {Tag(0)}},
        {"only in a headline", Keyword(QStringLiteral("holiday")), all, Outcome::Found, {Tag(3)}},
        {"headline area off", Keyword(QStringLiteral("holiday")), Only(false, true, true, true),
         Outcome::NothingFound, {}},
        {"only in an attachment name", Keyword(QStringLiteral("budget")), all, Outcome::Found, {Tag(2)}},
        {"attachment area off", Keyword(QStringLiteral("budget")), Only(true, true, false, true),
         Outcome::NothingFound, {}},
        {"only in a hyperlink title", Keyword(QStringLiteral("guide")), Only(false, false, false, true),
         Outcome::Found, {Tag(3)}},
        {"hyperlink area off", Keyword(QStringLiteral("guide")), Only(true, true, true, false),
         Outcome::NothingFound, {}},
        // Text and headline: listed twice; text, attachment and headline:
        // still once from the record's data.
        {"text and headline", Keyword(QStringLiteral("plan")), all, Outcome::Found, {Tag(2), Tag(2)}},
        {"whole word", Keyword(QStringLiteral("cat"), false, true), all, Outcome::Found, {Tag(2)}},
        {"whole word not inside a word", Keyword(QStringLiteral("concat"), false, true), all,
         Outcome::NothingFound, {}},
        {"inside a word without it", Keyword(QStringLiteral("concat")), all, Outcome::Found, {Tag(2)}},
        {"keyword dot is a dot", Keyword(QStringLiteral("r.b")), all, Outcome::NothingFound, {}},
        {"keyword with a backslash", Keyword(QStringLiteral("c:\\temp")), all, Outcome::Found, {Tag(2)}},
        {"keyword with a dollar", Keyword(QStringLiteral("$100")), all, Outcome::Found, {Tag(3)}},
        {"regex ignores whole word", Query{QStringLiteral("concat"), false, false, true}, all, Outcome::Found,
         {Tag(2)}},
        {"regex with groups", Pattern(QStringLiteral("(\\w+)@(\\w+)")), all, Outcome::Found, {Tag(1)}},
        {"regex dot is any", Pattern(QStringLiteral("a.b;")), all, Outcome::Found, {Tag(3)}},
        {"regex case", Pattern(QStringLiteral("^mail"), true), all, Outcome::NothingFound, {}},
        {"bad pattern", Pattern(QStringLiteral("(ab")), all, Outcome::PatternRejected, {}},
        // Records 0 (about) matches before record 3 runs out of the
        // engine's limits: what was found before is dropped.
        {"hostile pattern", Pattern(QStringLiteral("(a+)+b")), all, Outcome::PatternRejected, {}},
        {"no area at all", Keyword(QStringLiteral("milk")), Only(false, false, false, false),
         Outcome::NothingFound, {}},
    };
    for (const Case& c : cases) {
        const SearchEngine::ScanResult r = SearchEngine::Scan(*db, SearchEngine::BuildRegex(c.query), c.areas);
        EXPECT_EQ(r.Result, c.outcome) << c.name;
        // The list is compared for rejected patterns too. It must be empty there, so that a caller
        // can't take an interrupted scan for a result.
        EXPECT_EQ(r.Found, c.found) << c.name;
    }
}

TEST_F(SearchEngineTest, AnEmptyProjectFindsNothing)
{
    // With no records WriteProject stores NULL as the index and adds no rows to Data.
    const QString path = MakeProject({});
    auto db = Connect(path);
    ASSERT_TRUE(db);
    const auto r = SearchEngine::Scan(*db, SearchEngine::BuildRegex(Keyword(QStringLiteral("x"))),
                                      Areas::All());
    // A NULL index counts as readable and empty, so the outcome is NothingFound and not
    // IndexUnreadable.
    EXPECT_EQ(r.Result, Outcome::NothingFound);
}

// Headlines come from ProjectInfo, the other areas from Data. Renaming the tables one after the
// other makes the reads fail separately, so each outcome can be tied to its table.
TEST_F(SearchEngineTest, UnreadableTablesAreToldApart)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    const Regex re = SearchEngine::BuildRegex(Keyword(QStringLiteral("milk")));
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE ProjectInfo RENAME TO Gone")));
    db->Commit();
    EXPECT_EQ(SearchEngine::Scan(*db, re, Only(true, false, false, false)).Result, Outcome::IndexUnreadable);
    // A text-only scan must still succeed here, which shows that it doesn't depend on the index
    // when the headline area is off.
    EXPECT_EQ(SearchEngine::Scan(*db, re, Only(false, true, false, false)).Result, Outcome::Found);
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE Data RENAME TO Gone2")));
    db->Commit();
    // Now both tables are gone and all areas are on; the failure of Data is the one that gets
    // reported.
    EXPECT_EQ(SearchEngine::Scan(*db, re, Areas::All()).Result, Outcome::DataUnreadable);
}

TEST_F(SearchEngineTest, MarkingListsEachRowOncePerIdentifier)
{
    // Rows 1 and 3 carry the same identifier in different case, so that one tag can hit two rows.
    const QStringList rows = {QStringLiteral("id0"), QStringLiteral("id1"), QStringLiteral("id2"),
                              QStringLiteral("ID1"), QStringLiteral("id3")};
    struct Case {
        const char* name;
        QStringList found;
        QList<int> marked;
        int distinct;
    };
    // Rows come out in ascending order whatever the order of the finds, and a row is repeated for
    // a tag found twice: id2, id0, id2 gives 0, 2, 2. Distinct counts rows without the repeats,
    // which is 2 there. It is also 2 for the single tag Id1, because that hits rows 1 and 3.
    const Case cases[] = {
        {"nothing", {}, {}, 0},
        {"found twice", {QStringLiteral("id2"), QStringLiteral("id0"), QStringLiteral("id2")}, {0, 2, 2}, 2},
        {"case of the tag ignored, both rows", {QStringLiteral("Id1")}, {1, 3}, 2},
        {"no row for the identifier", {QStringLiteral("id9")}, {}, 0},
    };
    for (const Case& c : cases) {
        const SearchEngine::Marking m = SearchEngine::MarkRows(rows, c.found);
        EXPECT_EQ(m.Rows, c.marked) << c.name;
        EXPECT_EQ(m.Distinct, c.distinct) << c.name;
    }
}

TEST_F(SearchEngineTest, HistoryKeepsTenUniqueTermsOldestFirst)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    // A fixed time makes the stored date predictable. Later calls add days to it, so the date in
    // the file tells which call wrote last.
    const QDateTime when(QDate(2025, 6, 7), QTime(8, 9, 10));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(SearchEngine::StoreHistoryTerm(*db, QStringLiteral("term%1").arg(i), when).Result,
                  SearchEngine::HistoryOutcome::Stored);
    // The fixture had set this date to 2024-01-01 00:00:00, so the new value comes from storing
    // the terms.
    EXPECT_EQ(StoredInfoDate(path), QStringLiteral("2025-06-07 08:09:10"));

    // Present in another case: nothing is written, nor moved, nor dated.
    EXPECT_EQ(SearchEngine::StoreHistoryTerm(*db, QStringLiteral("TERM3"), when.addDays(1)).Result,
              SearchEngine::HistoryOutcome::AlreadyPresent);
    // The call passed 8 June, so the old date shows that it left the row alone.
    EXPECT_EQ(StoredInfoDate(path), QStringLiteral("2025-06-07 08:09:10"));
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("term%1").arg(i);
    // The stored form is one string with a TAB between terms and none after the last. A TAB inside
    // a term would therefore split it in two when read back.
    EXPECT_EQ(StoredHistory(path), expected.join(QLatin1Char('\t')));

    // The eleventh drops the oldest; a pattern is kept as typed; TAB and
    // line ends become blanks so the list stays intact.
    EXPECT_EQ(SearchEngine::StoreHistoryTerm(*db, QStringLiteral("(\\w+)@\\1"), when.addDays(2)).Result,
              SearchEngine::HistoryOutcome::Stored);
    EXPECT_EQ(SearchEngine::StoreHistoryTerm(*db, QStringLiteral("a\tb\r\nc"), when.addDays(2)).Result,
              SearchEngine::HistoryOutcome::Stored);
    // Two terms were added to a full list of ten, so term1 and term2 fall out and term3 now leads.
    expected.removeFirst();
    expected.removeFirst();
    // CR and LF each become a blank of their own, hence the two blanks before the c.
    expected << QStringLiteral("(\\w+)@\\1") << QStringLiteral("a b  c");
    EXPECT_EQ(StoredHistory(path), expected.join(QLatin1Char('\t')));
    EXPECT_EQ(StoredInfoDate(path), QStringLiteral("2025-06-09 08:09:10"));

    // Starts as false so that the check below proves that ReadHistory set it.
    bool ok = false;
    EXPECT_EQ(SearchEngine::ReadHistory(*db, &ok), expected);
    EXPECT_TRUE(ok);
}

TEST_F(SearchEngineTest, AFailedHistoryWriteIsRolledBack)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    // The trigger aborts an update of ProjectInfo, the table that holds the history, so the
    // failure comes from the database while the term is being written.
    ASSERT_TRUE(db->SQLExecute(QStringLiteral(
        "CREATE TRIGGER NoHistory BEFORE UPDATE ON ProjectInfo BEGIN SELECT RAISE(ABORT, 'injected'); END")));
    // Committed on its own, so that the trigger survives the rollback under test and the later
    // check of InTransaction sees only what StoreHistoryTerm left behind.
    db->Commit();
    const auto r = SearchEngine::StoreHistoryTerm(*db, QStringLiteral("milk"), QDateTime::currentDateTime());
    EXPECT_EQ(r.Result, SearchEngine::HistoryOutcome::EngineError);
    // The text given to RAISE has to reach the caller; it also shows that the injected failure was
    // the one that struck.
    EXPECT_TRUE(r.ErrorMessage.contains(QStringLiteral("injected"))) << r.ErrorMessage.toStdString();
    EXPECT_FALSE(db->InTransaction());
    // The fixture stores no history, so an empty string is the state before the call.
    EXPECT_EQ(StoredHistory(path), QString());
}

// --- replacing ---------------------------------------------------------------

TEST_F(SearchEngineTest, ReplaceWithGroupsKeepsEveryRunsStyle)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    // The stored texts are kept, not their plain text, so that a change of formatting alone in an
    // untouched record would show as well.
    const QStringList before = AllTexts(path);
    bool ok = false;
    const QStringList targets = SearchEngine::AllRecordIds(*db, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(targets.size(), 4);

    // The replacement swaps the two groups. On "anna@example" the lazy second group stops after
    // "e", which gives "e at anna" and leaves "xample" behind.
    const Regex re = SearchEngine::BuildReplaceRegex(Pattern(QStringLiteral("(\\w+)@(\\w+)")),
                                                     QStringLiteral("\\2 at \\1"));
    const SearchEngine::ReplaceResult r = SearchEngine::ReplaceInRecords(*db, re, targets);
    EXPECT_EQ(r.Result, SearchEngine::ReplaceOutcome::Replaced);
    // The matches are anna@e and bob@h, both in record 1: two positions, but one record.
    EXPECT_EQ(r.Positions, 2);
    EXPECT_EQ(r.Records, 1);
    EXPECT_FALSE(db->InTransaction());

    // Quantifiers are lazy: the second group takes one character. The
    // match from the bold "anna" into the plain "@example" is replaced
    // once, in the style of its first character; the runs around it keep
    // their own.
    const QList<QList<StyledRun>> runs = ReadRuns(StoredText(path, 1));
    // Fatal, because runs[0] is read below.
    ASSERT_EQ(runs.size(), 1);
    // The second replacement, "h at bob", lies wholly within a plain run and merges with the text
    // around it, so three runs remain.
    const QList<StyledRun> expected = {Plain(QStringLiteral("Mail ")), Bold(QStringLiteral("e at anna")),
                                 Plain(QStringLiteral("xample or h at bobome."))};
    EXPECT_EQ(runs[0], expected);

    // The other records are not written at all.
    const QStringList after = AllTexts(path);
    for (int i : {0, 2, 3})
        EXPECT_EQ(after[i], before[i]) << "record " << i;
    // Record 1 was rewritten, yet its date is still the one the fixture stored: a replacement
    // changes the text but not UpdateDate.
    EXPECT_EQ(DbReader::Value(path, Key(), QStringLiteral("SELECT UpdateDate FROM Data WHERE IDTag = ?"),
                              {Tag(1)}),
              QVariant(QStringLiteral("2024-03-06 11:12:13")));
}

// Matching works on the joined text of a record, not run by run. The pattern ^\w changes only the
// M of record 1, although the bold "anna" and the plain "@example" start runs of their own.
TEST_F(SearchEngineTest, ReplaceCasesOverTheWholeText)
{
    struct Case {
        const char* name;
        Query query;
        QString replacement;
        int record;
        int positions;
        QString plain;   // the record's plain text afterwards
    };
    // The counts follow from the texts. As a pattern, a.b would hit record 3 three times: at a.b,
    // at axb and at the a!b that ends it. As a keyword it hits once. The lazy x* matches nothing
    // before each of the 30 characters of record 1 and once more at its end, so 31 dashes go in
    // and even the x stays.
    const Case cases[] = {
        {"keyword dot only matches a dot", Keyword(QStringLiteral("a.b")), QStringLiteral("X"), 3, 1,
         QStringLiteral("Costs $100 for X or axb; ") + QString(40, QLatin1Char('a')) + QStringLiteral("!b")},
        {"keyword dollar and group-like replacement", Keyword(QStringLiteral("$100")), QStringLiteral("$1 \\2"),
         3, 1,
         QStringLiteral("Costs $1 \\2 for a.b or axb; ") + QString(40, QLatin1Char('a')) + QStringLiteral("!b")},
        {"case ignored", Keyword(QStringLiteral("MAIL")), QStringLiteral("Post"), 1, 1,
         QStringLiteral("Post anna@example or bob@home.")},
        {"case kept", Keyword(QStringLiteral("MAIL"), true), QStringLiteral("Post"), 1, 0,
         QStringLiteral("Mail anna@example or bob@home.")},
        {"empty replacement deletes", Keyword(QStringLiteral("o")), QString(), 1, 3,
         QStringLiteral("Mail anna@example r bb@hme.")},
        // \b at a run edge: "cat" after the bold "con" is no whole word.
        {"whole word judged on the whole text", Keyword(QStringLiteral("cat"), false, true),
         QStringLiteral("dog"), 2, 1, QStringLiteral("Plan\nAn green dog in concatenate at C:\\temp")},
        {"anchor judged on the whole text", Pattern(QStringLiteral("^\\w")), QStringLiteral("#"), 1, 1,
         QStringLiteral("#ail anna@example or bob@home.")},
        {"empty matches end", Pattern(QStringLiteral("x*")), QStringLiteral("-"), 1, 31,
         QStringLiteral("-M-a-i-l- -a-n-n-a-@-e-x-a-m-p-l-e- -o-r- -b-o-b-@-h-o-m-e-.-")},
    };
    for (const Case& c : cases) {
        // The distance of c from the start of the array is its index, so the cases get files of
        // their own, r0.qov, r1.qov and so on, and none sees the replacements of another. For this
        // c has to stay a reference: a copy would lie outside the array.
        const QString path = MakeProject(FourRecords(), QStringLiteral("r%1.qov").arg(&c - cases));
        auto db = Connect(path);
        ASSERT_TRUE(db);
        const auto r = SearchEngine::ReplaceInRecords(
            *db, SearchEngine::BuildReplaceRegex(c.query, c.replacement), {Tag(c.record)});
        EXPECT_EQ(r.Positions, c.positions) << c.name;
        // Finding nothing isn't an error, but it has an outcome of its own, which must agree with
        // a count of zero.
        EXPECT_EQ(r.Result, c.positions > 0 ? SearchEngine::ReplaceOutcome::Replaced
                                             : SearchEngine::ReplaceOutcome::NothingFound)
            << c.name;
        // Checked for zero positions too, where the text has to be the original.
        EXPECT_EQ(StoredPlain(path, c.record), c.plain) << c.name;
    }
}

TEST_F(SearchEngineTest, ReplaceKeepsStylesAndAlignmentOfTheRecord)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    // "Foo bar" in bold red, with Foo replaced: a bold red "Baz bar".
    const auto r0 = SearchEngine::ReplaceInRecords(
        *db, SearchEngine::BuildReplaceRegex(Keyword(QStringLiteral("eggs")), QStringLiteral("ham")), {Tag(0)});
    EXPECT_EQ(r0.Positions, 1);
    // If no paragraph came back, value(0) yields an empty list, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(ReadRuns(StoredText(path, 0)).value(0),
              (QList<StyledRun>{Plain(QStringLiteral("Buy milk and ")), Bold(QStringLiteral("ham"), QColor(255, 0, 0)),
                          Plain(QStringLiteral(" about noon."))}));

    // Read before the replacement to serve as the model for the expected runs. Only the text of
    // one run is altered in it, so the styles are compared with those really stored.
    const QList<QList<StyledRun>> before = ReadRuns(StoredText(path, 2));
    const auto r2 = SearchEngine::ReplaceInRecords(
        *db, SearchEngine::BuildReplaceRegex(Keyword(QStringLiteral("temp")), QStringLiteral("tmp")), {Tag(2)});
    EXPECT_EQ(r2.Positions, 1);
    const QString after = StoredText(path, 2);
    // The change falls in the second paragraph. The first must stay centred, and the second
    // mustn't take that over.
    EXPECT_EQ(ReadAlignments(after), (QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignLeft}));
    QList<QList<StyledRun>> expected = before;
    expected[1].last().text = QStringLiteral("catenate at C:\\tmp");
    EXPECT_EQ(ReadRuns(after), expected);
}

TEST_F(SearchEngineTest, AFailureInTheMiddleLeavesEveryRecordAsItWas)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    // The update fails at the third of four targets, when two rewrites have already succeeded and
    // need undoing.
    ASSERT_TRUE(db->SQLExecute(FailTextUpdateOf(Tag(2))));
    db->Commit();
    const QStringList before = AllTexts(path);

    // Records 0, 1 and 2 all hold an "a"; 0 and 1 are rewritten first.
    const auto r = SearchEngine::ReplaceInRecords(
        *db, SearchEngine::BuildReplaceRegex(Keyword(QStringLiteral("a")), QStringLiteral("A")),
        {Tag(0), Tag(1), Tag(2), Tag(3)});
    EXPECT_EQ(r.Result, SearchEngine::ReplaceOutcome::EngineError);
    EXPECT_TRUE(r.ErrorMessage.contains(QStringLiteral("injected failure"))) << r.ErrorMessage.toStdString();
    // A transaction left open would keep those rewrites pending until somebody commits.
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(AllTexts(path), before);

    // A later, unrelated commit on the same connection takes nothing along.
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET ProjectDescription = ?"),
                               {QStringLiteral("saved later")}));
    db->Commit();
    EXPECT_FALSE(db->Error());
    // Had records 0 and 1 still been pending, the commit above would have saved them together with
    // the description.
    EXPECT_EQ(AllTexts(path), before);
}

// The pattern finds "ab" in the "about" of record 0. In record 3 forty a's are followed by "!",
// and the nested quantifiers can divide them in so many ways that the matching stops at its limit.
TEST_F(SearchEngineTest, APatternThatFailsHalfWayRollsBack)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    const QStringList before = AllTexts(path);
    bool ok = false;
    // Record 0 ("about") is rewritten before record 3 runs out of limits.
    const auto hostile = SearchEngine::ReplaceInRecords(
        *db, SearchEngine::BuildReplaceRegex(Pattern(QStringLiteral("(a+)+b")), QStringLiteral("#")),
        SearchEngine::AllRecordIds(*db, &ok));
    EXPECT_EQ(hostile.Result, SearchEngine::ReplaceOutcome::PatternRejected);
    // The replacement in record 0 was undone, so it mustn't be counted either.
    EXPECT_EQ(hostile.Positions, 0);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(AllTexts(path), before);

    // Here the group is never closed, so the pattern is invalid whatever the record holds. The
    // caller gets the same outcome as for a pattern that fails while matching.
    const auto bad = SearchEngine::ReplaceInRecords(
        *db, SearchEngine::BuildReplaceRegex(Pattern(QStringLiteral("(ab")), QStringLiteral("#")), {Tag(0)});
    EXPECT_EQ(bad.Result, SearchEngine::ReplaceOutcome::PatternRejected);
    EXPECT_EQ(AllTexts(path), before);
}

TEST_F(SearchEngineTest, AnUnreadableRecordRollsBackAndAMissingOneIsPassedOver)
{
    const QString path = MakeProject(FourRecords());
    auto db = Connect(path);
    ASSERT_TRUE(db);
    const QStringList before = AllTexts(path);
    const Regex re = SearchEngine::BuildReplaceRegex(Keyword(QStringLiteral("a")), QStringLiteral("A"));

    // For an empty tag and for a tag without a row the table can still be read, there is just
    // nothing to replace. That ends as NothingFound and not as an error.
    const auto missing = SearchEngine::ReplaceInRecords(*db, re, {QString(), Tag(9)});
    EXPECT_EQ(missing.Result, SearchEngine::ReplaceOutcome::NothingFound);

    ASSERT_TRUE(db->SQLExecute(QStringLiteral("ALTER TABLE Data RENAME TO Gone")));
    db->Commit();
    // With the table gone the read itself fails, and this must not look like a record that is
    // merely missing.
    const auto unreadable = SearchEngine::ReplaceInRecords(*db, re, {Tag(0)});
    EXPECT_EQ(unreadable.Result, SearchEngine::ReplaceOutcome::RecordUnreadable);
    EXPECT_FALSE(db->InTransaction());
    // Starts as true so that the check proves that a failed read clears it.
    bool ok = true;
    SearchEngine::AllRecordIds(*db, &ok);
    EXPECT_FALSE(ok);
    Q_UNUSED(before);
}
