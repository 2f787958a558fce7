#pragma once
// Regular expressions with the framework's defaults: case-insensitive,
// greedy, "." not matching a line end, "^"/"$" only at the ends of the text.
// Patterns use the common backslash syntax ("\b", "\x09", "\d{22}"); a
// replacement pattern names groups as \1..\9 or $1..$9, \0 is the whole
// match, and a backslash before any other character makes it literal.
//
// Positions and lengths count QString characters (UTF-16 units).
// One Regex object belongs to one thread.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct RegexOptions {
    bool CaseSensitive = false;
    bool Greedy = true;
    bool DotMatchAll = false;          // "." also matches a line end
    bool ReplaceAllMatches = false;    // Replace() replaces every match
};

// One match: empty (IsValid() false) when the search found nothing.
// Failed() tells an empty result that is no answer apart from "no match":
// the pattern did not compile, or the engine gave up on the text (a
// backtracking or recursion limit, as "(a+)+b" reaches on a long run of
// "a" without a "b" after it). Such a text may still hold a match.
class RegexMatch {
public:
    RegexMatch() = default;
    explicit RegexMatch(QRegularExpressionMatch m);
    static RegexMatch Failure();
    bool IsValid() const { return m_valid; }
    bool Failed() const { return m_failed; }
    explicit operator bool() const { return m_valid; }
    int Start() const;                 // of the whole match
    int Length() const;
    int End() const { return Start() + Length(); }
    QString MatchedText() const;
    // The whole match and its groups: a pattern with two groups gives 3.
    int SubExpressionCount() const;
    // Group n (0 = the whole match); "" for a group that did not take part.
    QString SubExpressionString(int n) const;
    int SubExpressionStart(int n) const;   // -1 when the group did not take part
    // The replacement text for this match: Regex::Expand on it.
    QString Expanded(const QString& replacementPattern) const;
private:
    QRegularExpressionMatch m_match;
    bool m_valid = false;
    bool m_failed = false;
};

class Regex {
public:
    Regex() = default;
    explicit Regex(const QString& searchPattern) : SearchPattern(searchPattern) {}

    QString SearchPattern;
    QString ReplacementPattern;
    RegexOptions Options;

    // False when the pattern does not compile; ErrorString() then says why.
    bool IsValid() const;
    QString ErrorString() const;

    // The first match at or after startPosition; an empty match when none.
    // An invalid pattern or a match the engine gave up on gives an empty
    // match whose Failed() is true.
    RegexMatch Search(const QString& text, int startPosition = 0) const;
    // Replaces the first match at or after startPosition (every match when
    // Options.ReplaceAllMatches) with ReplacementPattern. When the pattern
    // is invalid or the engine gives up, the text comes back unchanged and
    // *failed (when given) is set; it is cleared otherwise.
    QString Replace(const QString& text, int startPosition = 0, bool* failed = nullptr) const;
    QString ReplaceAll(const QString& text, bool* failed = nullptr) const;

    // The compiled expression with the options applied, for a caller that
    // matches with Qt's API directly and wants the very same behaviour.
    const QRegularExpression& Expression() const { return compiled(); }

    // The replacement text of one match, with group references expanded.
    static QString Expand(const QString& replacementPattern, const QRegularExpressionMatch& match);

private:
    const QRegularExpression& compiled() const;
    QString replaceFrom(const QString& text, int startPosition, bool all, bool* failed) const;

    mutable QRegularExpression m_re;
    mutable QString m_compiledPattern;
    mutable QRegularExpression::PatternOptions m_compiledOptions;
    mutable bool m_haveCompiled = false;
};
