/*
 * Runs small patterns against fixed texts and compares what Regex finds and replaces with values
 * worked out by hand. A Regex is built from a pattern; its public Options and ReplacementPattern
 * are then set on the same object and apply to the next Search, Replace or ReplaceAll. Search
 * returns a RegexMatch that tests as true or false and carries positions, groups and a failure
 * flag. Several tests are tables of cases, with a trace of the pattern or name so that a failing
 * row can be told from the others.
 */
#include "framework/Regex.h"

#include <gtest/gtest.h>

TEST(RegexTest, DefaultsAreCaseInsensitiveGreedyAndDotStopsAtLineEnd)
{
    // Greedy matching starts at the A at index 1 and runs to the last B before the line end, index
    // 7. The b after the line feed would make a longer match but lies out of the reach of the dot.
    Regex re(QStringLiteral("a.+b"));
    const RegexMatch m = re.Search(QStringLiteral("xAxxbyyB\nzzb"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Start(), 1);
    EXPECT_EQ(m.MatchedText(), QStringLiteral("AxxbyyB")) << "greedy, yet not across the line end";

    // The options change on an object that has already searched, so a compiled form kept from the
    // first Search must not outlive the change.
    re.Options.CaseSensitive = true;
    EXPECT_FALSE(re.Search(QStringLiteral("AxxB")));
    re.Options.CaseSensitive = false;

    // The lazy quantifier stops at the first b it can reach, which is the fourth character after
    // the x: Axxb instead of AxxbyyB.
    re.Options.Greedy = false;
    EXPECT_EQ(re.Search(QStringLiteral("xAxxbyyB")).MatchedText(), QStringLiteral("Axxb"));

    re.Options.Greedy = true;
    re.Options.DotMatchAll = true;
    EXPECT_EQ(re.Search(QStringLiteral("a\nb")).MatchedText(), QStringLiteral("a\nb"));
}

// Texts arrive with CR, LF or CRLF line ends; "." stops at each of them.
TEST(RegexTest, DotStopsAtEveryKindOfLineEnd)
{
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"LF", QStringLiteral("url\ttitle\nnext")},
        {"CR", QStringLiteral("url\ttitle\rnext")},
        {"CRLF", QStringLiteral("url\ttitle\r\nnext")},
    };
    for (const Case& c : cases) {
        // The second group is the probe. If the dot stopped at LF alone, the CRLF row would give
        // "title" with a CR still attached, and the CR row would run on into "next".
        Regex re(QStringLiteral("(.+)\\x09(.*)"));
        const RegexMatch m = re.Search(c.text);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m.MatchedText(), QStringLiteral("url\ttitle")) << c.name;
        EXPECT_EQ(m.SubExpressionString(2), QStringLiteral("title")) << c.name;
        // The count includes group 0, the whole match, so two pairs of parentheses give 3.
        EXPECT_EQ(m.SubExpressionCount(), 3) << c.name;

        re.Options.DotMatchAll = true;
        EXPECT_TRUE(re.Search(c.text).MatchedText().endsWith(QStringLiteral("next"))) << c.name;
    }
}

TEST(RegexTest, SearchFromAPositionWalksEveryMatchWithItsGroups)
{
    // The record-index layout: five TAB-separated fields ending with two TABs.
    const QString text = QStringLiteral("junk1\t2\t3\t4\t5\t\ta\tb\tc\td\te\t\t");
    // The dot matches a TAB too, so the lazy option is what keeps the records apart. Greedy, the
    // first group would swallow the whole first record plus "a", and the two records would come
    // back as one match.
    Regex re(QStringLiteral("(.+)\\x09(.+)\\x09(.+)\\x09(.+)\\x09(.+)\\x09\\x09"));
    re.Options.Greedy = false;
    QStringList firsts;
    int pos = 0;
    // The next search starts where the last match ended. The pattern needs at least eleven
    // characters, so pos moves on each round, and the loop ends when no record is left after the
    // second one.
    for (RegexMatch m = re.Search(text, pos); m; m = re.Search(text, pos)) {
        EXPECT_EQ(m.SubExpressionCount(), 6);
        firsts << m.SubExpressionString(1) + QLatin1Char('|') + m.SubExpressionString(5);
        pos = m.End();
    }
    EXPECT_EQ(firsts, (QStringList{QStringLiteral("junk1|5"), QStringLiteral("a|e")}));
}

TEST(RegexTest, SubExpressionDetails)
{
    Regex re(QStringLiteral("(\\d+)-(x)?(\\d+)"));
    // The search starts at 1, yet positions count from the start of the text: 12 begins at 3, the
    // hyphen is 5 and 345 begins at 6.
    const RegexMatch m = re.Search(QStringLiteral("ab 12-345 cd"), 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Start(), 3);
    EXPECT_EQ(m.Length(), 6);
    EXPECT_EQ(m.SubExpressionString(0), QStringLiteral("12-345"));
    EXPECT_EQ(m.SubExpressionString(1), QStringLiteral("12"));
    EXPECT_EQ(m.SubExpressionStart(3), 6);
    EXPECT_EQ(m.SubExpressionString(2), QString()) << "a group that took no part reads empty";
    EXPECT_EQ(m.SubExpressionStart(2), -1);
    // There is no group 9; asking for one beyond the count reads empty as well.
    EXPECT_EQ(m.SubExpressionString(9), QString());
    // From position 4 the search can still match, but from the 2 onwards, so group 1 is "2" and
    // not "12". A start beyond the end of the text, 99 in five characters, finds nothing.
    EXPECT_FALSE(re.Search(QStringLiteral("ab 12-345 cd"), 4).SubExpressionString(1) == QStringLiteral("12"));
    EXPECT_FALSE(re.Search(QStringLiteral("short"), 99));
}

TEST(RegexTest, InvalidPatternFindsNothingAndSaysWhy)
{
    Regex re(QStringLiteral("(unclosed"));
    EXPECT_FALSE(re.IsValid());
    EXPECT_FALSE(re.ErrorString().isEmpty());
    EXPECT_FALSE(re.Search(QStringLiteral("(unclosed")));
    // A replacement is set on purpose: the text comes back unchanged because the pattern is
    // invalid, not because there was nothing to insert.
    re.ReplacementPattern = QStringLiteral("x");
    EXPECT_EQ(re.ReplaceAll(QStringLiteral("(unclosed")), QStringLiteral("(unclosed"));
}

TEST(RegexTest, ReplacementPatterns)
{
    struct Case {
        const char* pattern;
        const char* replacement;
        const char* text;
        const char* first;
        const char* all;
    };
    // Both \1 and $1 name a group, \0 is the whole match, and a backslash before a dot or dollar
    // makes it literal. The x* row matches the empty string before a, before b and at the end,
    // hence three hyphens for ReplaceAll and one for Replace. The row with B finds a small b, so
    // \0\0 doubles the text found and not the pattern.
    const Case cases[] = {
        {"(\\w+)@(\\w+)", "\\2 at \\1", "a@b c@d", "b at a c@d", "b at a d at c"},
        {"(\\w+)@(\\w+)", "$2/$1", "a@b", "b/a", "b/a"},
        {"o", "0", "foo", "f0o", "f00"},
        {"[ \\-\\.\\:]", "", "2013-09-25 14:03.07", "201309-25 14:03.07", "20130925140307"},
        {"\\\\", "\\\\\\\\", "a\\b\\c", "a\\\\b\\c", "a\\\\b\\\\c"},
        {"(\\?|\\+|\\*|\\.|\\||\\{|\\}|\\[|\\]|\\(|\\)|\\=|\\<|\\>|\\!|\\-|\\^){1}", "\\\\\\1", "a.b(c)$",
         "a\\.b(c)$", "a\\.b\\(c\\)$"},
        {"x*", "-", "ab", "-ab", "-a-b-"},
        {"B", "\\0\\0", "abc", "abbc", "abbc"},
        {"a", "\\.\\$1", "a", ".$1", ".$1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Regex re(QString::fromUtf8(c.pattern));
        re.ReplacementPattern = QString::fromUtf8(c.replacement);
        EXPECT_EQ(re.Replace(QString::fromUtf8(c.text)), QString::fromUtf8(c.first));
        EXPECT_EQ(re.ReplaceAll(QString::fromUtf8(c.text)), QString::fromUtf8(c.all));
        // With this option Replace must give the result of ReplaceAll, so the last column is
        // checked by both routes.
        re.Options.ReplaceAllMatches = true;
        EXPECT_EQ(re.Replace(QString::fromUtf8(c.text)), QString::fromUtf8(c.all));
    }
}

TEST(RegexTest, ReplaceStartsAtThePositionGiven)
{
    Regex re(QStringLiteral("a"));
    re.ReplacementPattern = QStringLiteral("X");
    // The part before the start position is kept, and one match is replaced: index 1 changes,
    // index 2 does not.
    EXPECT_EQ(re.Replace(QStringLiteral("aaa"), 1), QStringLiteral("aXa"));
}

// Word boundaries and word characters know letters beyond ASCII: a whole
// word search is "\b" + text + "\b".
TEST(RegexTest, WordBoundariesKnowEveryLetter)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool found;
    };
    // If \b knew ASCII alone, there would be no boundary between the accented last letter of the
    // first row and the blank after it. The two rows that find nothing hold the word inside a
    // longer one, where the neighbouring letter rules the boundary out.
    const Case cases[] = {
        {"\\bcaf\u00e9\\b", "un caf\u00e9 noir", true},
        {"\\b\u00fcber\\b", "das \u00fcber alles", true},
        {"\\b\u00c4rger\\b", "kein \u00c4rger hier", true},
        {"\\bgr\u00fcn\\b", "gr\u00fcnes Haus", false},
        {"\\bhaus\\b", "Gasthaus", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Regex re(QString::fromUtf8(c.pattern));
        EXPECT_EQ(bool(re.Search(QString::fromUtf8(c.text))), c.found);
    }
    // An ASCII-only \w would stop after the M.
    Regex word(QStringLiteral("\\w+"));
    const RegexMatch m = word.Search(QStringLiteral("M\u00fcller"));
    ASSERT_TRUE(bool(m));
    EXPECT_EQ(m.SubExpressionString(0), QStringLiteral("M\u00fcller"));
}

// After an empty match the search steps over one whole character: half a
// surrogate pair stopped it, and a CRLF was split.
TEST(RegexTest, ReplaceAllStepsOverWholeCharactersAfterAnEmptyMatch)
{
    struct Case {
        const char* pattern;
        const char* replacement;
        QString text;
        QString replaced;
    };
    // In the first row b* matches empty before the emoji, steps over both of its code units,
    // matches bb, then empty before c and at the end: four hyphens. In the last row $ matches
    // before the CRLF and after it, but not between CR and LF.
    const Case cases[] = {
        {"b*", "-", QString::fromUtf8("\U0001F600bbc"), QString::fromUtf8("-\U0001F600--c-")},
        {"x*", "-", QString::fromUtf8("a\U0001F600b"), QString::fromUtf8("-a-\U0001F600-b-")},
        {"$", "!", QStringLiteral("ab\r\n"), QStringLiteral("ab!\r\n!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Regex re(QString::fromUtf8(c.pattern));
        re.ReplacementPattern = QString::fromUtf8(c.replacement);
        EXPECT_EQ(re.ReplaceAll(c.text), c.replaced);
    }
}

// "\x" takes exactly two hex digits; anything else is the letter x.
TEST(RegexTest, HexEscapesInAReplacementNeedTwoHexDigits)
{
    // The failing forms are ones a lenient number parser accepts: QString::toInt takes a sign or
    // leading blanks, so "+1", " 9" and "-1" would pass for numbers unless both characters are
    // checked as hex digits.
    const struct {
        const char* replacement;
        QString result;
    } cases[] = {
        {"\\x41", QStringLiteral("A")},
        {"\\x+1", QStringLiteral("x+1")},
        {"\\x 9", QStringLiteral("x 9")},
        {"\\x-1", QStringLiteral("x-1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        Regex re(QStringLiteral("a"));
        re.ReplacementPattern = QString::fromUtf8(c.replacement);
        EXPECT_EQ(re.ReplaceAll(QStringLiteral("a")), c.result);
    }
}

// A search that could not be decided is told apart from "no match": an
// invalid pattern, and a pattern whose backtracking runs out of the
// engine's limits on a hostile text. Neither hangs.
TEST(RegexTest, AnUndecidedSearchIsAFailureNotANoMatch)
{
    // Forty letters a can be split among the nested groups of (a+)+b in 2^39 ways, and the !
    // before the b makes each of them fail. The same text is harmless for a+!, which matches at
    // once.
    const QString hostile = QString(40, QLatin1Char('a')) + QStringLiteral("!b");
    struct Case {
        const char* name;
        QString pattern;
        QString text;
        bool found;
        bool failed;
    };
    const Case cases[] = {
        {"match", QStringLiteral("a+!"), hostile, true, false},
        {"no match", QStringLiteral("xyz"), hostile, false, false},
        {"invalid pattern", QStringLiteral("(ab"), QStringLiteral("ab"), false, true},
        {"limit reached", QStringLiteral("(a+)+b"), hostile, false, true},
        {"same pattern, harmless text", QStringLiteral("(a+)+b"), QStringLiteral("xaab"), true, false},
    };
    for (const Case& c : cases) {
        Regex re(c.pattern);
        re.Options.Greedy = false;
        const RegexMatch m = re.Search(c.text);
        EXPECT_EQ(bool(m), c.found) << c.name;
        EXPECT_EQ(m.Failed(), c.failed) << c.name;

        re.ReplacementPattern = QStringLiteral("#");
        // The flag starts as the opposite of the expected value, so ReplaceAll must write it on
        // success as well as on failure.
        bool failed = !c.failed;
        const QString replaced = re.ReplaceAll(c.text, &failed);
        EXPECT_EQ(failed, c.failed) << c.name;
        if (c.failed) {
            EXPECT_EQ(replaced, c.text) << c.name << ": a failed replace changes nothing";
        }
    }
}

// A limit reached after an earlier match was replaced still gives the
// text back whole, never half replaced.
TEST(RegexTest, AReplaceThatFailsHalfWayChangesNothing)
{
    // The leading "aab" matches and would become "#" before the run of forty is reached. The
    // result must be the whole input, not a text that begins with "#".
    const QString text = QStringLiteral("aab ") + QString(40, QLatin1Char('a')) + QStringLiteral("!b");
    Regex re(QStringLiteral("(a+)+b"));
    re.ReplacementPattern = QStringLiteral("#");
    bool failed = false;
    EXPECT_EQ(re.ReplaceAll(text, &failed), text);
    EXPECT_TRUE(failed);
}
