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
class RegexMatch {
public:
    RegexMatch() = default;
    explicit RegexMatch(QRegularExpressionMatch m);
    bool IsValid() const { return m_valid; }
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
private:
    QRegularExpressionMatch m_match;
    bool m_valid = false;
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

    // The first match at or after startPosition; an empty match when none
    // (or when the pattern is invalid).
    RegexMatch Search(const QString& text, int startPosition = 0) const;
    // Replaces the first match at or after startPosition (every match when
    // Options.ReplaceAllMatches) with ReplacementPattern.
    QString Replace(const QString& text, int startPosition = 0) const;
    QString ReplaceAll(const QString& text) const;

    // The replacement text of one match, with group references expanded.
    static QString Expand(const QString& replacementPattern, const QRegularExpressionMatch& match);

private:
    const QRegularExpression& compiled() const;
    QString replaceFrom(const QString& text, int startPosition, bool all) const;

    mutable QRegularExpression m_re;
    mutable QString m_compiledPattern;
    mutable QRegularExpression::PatternOptions m_compiledOptions;
    mutable bool m_haveCompiled = false;
};
