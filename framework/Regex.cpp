#include "framework/Regex.h"

// Qt marks a match object invalid when PCRE2 ended with an error rather
// than with "no match" (a match or depth limit, a JIT stack it could not
// grow): that is the only way its API tells the two apart.
RegexMatch::RegexMatch(QRegularExpressionMatch m)
    : m_match(std::move(m)), m_valid(m_match.hasMatch()), m_failed(!m_match.isValid())
{
}

RegexMatch RegexMatch::Failure()
{
    RegexMatch m;
    m.m_failed = true;
    return m;
}

int RegexMatch::Start() const
{
    return m_valid ? static_cast<int>(m_match.capturedStart(0)) : -1;
}

int RegexMatch::Length() const
{
    return m_valid ? static_cast<int>(m_match.capturedLength(0)) : 0;
}

QString RegexMatch::MatchedText() const
{
    return m_valid ? m_match.captured(0) : QString();
}

int RegexMatch::SubExpressionCount() const
{
    return m_valid ? m_match.regularExpression().captureCount() + 1 : 0;
}

QString RegexMatch::SubExpressionString(int n) const
{
    if (!m_valid || n < 0 || n > m_match.lastCapturedIndex())
        return QString(QLatin1String(""));
    return m_match.captured(n);
}

int RegexMatch::SubExpressionStart(int n) const
{
    if (!m_valid || n < 0 || n > m_match.lastCapturedIndex())
        return -1;
    return static_cast<int>(m_match.capturedStart(n));
}

QString RegexMatch::Expanded(const QString& replacementPattern) const
{
    return m_valid ? Regex::Expand(replacementPattern, m_match) : QString();
}

const QRegularExpression& Regex::compiled() const
{
    QRegularExpression::PatternOptions opts = QRegularExpression::UseUnicodePropertiesOption;
    if (!Options.CaseSensitive)
        opts |= QRegularExpression::CaseInsensitiveOption;
    if (!Options.Greedy)
        opts |= QRegularExpression::InvertedGreedinessOption;
    if (Options.DotMatchAll)
        opts |= QRegularExpression::DotMatchesEverythingOption;
    if (!m_haveCompiled || m_compiledPattern != SearchPattern || m_compiledOptions != opts) {
        // A line end is CR, LF or CRLF here, as in the stored texts: "."
        // stops at each of them, and "$" may stand before a final one.
        m_re = QRegularExpression(QStringLiteral("(*ANYCRLF)") + SearchPattern, opts);
        m_compiledPattern = SearchPattern;
        m_compiledOptions = opts;
        m_haveCompiled = true;
    }
    return m_re;
}

bool Regex::IsValid() const
{
    return compiled().isValid();
}

QString Regex::ErrorString() const
{
    const QRegularExpression& re = compiled();
    return re.isValid() ? QString() : re.errorString();
}

RegexMatch Regex::Search(const QString& text, int startPosition) const
{
    const QRegularExpression& re = compiled();
    if (!re.isValid())
        return RegexMatch::Failure();
    if (startPosition < 0 || startPosition > text.size())
        return RegexMatch();
    return RegexMatch(re.match(text, startPosition));
}

QString Regex::Expand(const QString& pattern, const QRegularExpressionMatch& match)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const bool hasNext = i + 1 < pattern.size();
        if (c == QLatin1Char('\\') && hasNext) {
            const QChar n = pattern[i + 1];
            ++i;
            if (n.isDigit()) {
                out += match.captured(n.digitValue());
            } else if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
            } else if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
            } else if (n == QLatin1Char('r')) {
                out += QLatin1Char('\r');
            } else if (n == QLatin1Char('x') && i + 2 < pattern.size()) {
                // Two ASCII hex digits exactly: toInt would also take a
                // sign or a blank, and a negative code is no character.
                const auto hex = [](QChar h) {
                    const char16_t u = h.unicode();
                    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
                };
                const bool ok = hex(pattern[i + 1]) && hex(pattern[i + 2]);
                const int code = ok ? pattern.mid(i + 1, 2).toInt(nullptr, 16) : 0;
                if (ok) {
                    out += QChar(code);
                    i += 2;
                } else {
                    out += n;
                }
            } else {
                out += n;   // "\\" gives one backslash, "\." a dot, ...
            }
        } else if (c == QLatin1Char('$') && hasNext && pattern[i + 1].isDigit()) {
            out += match.captured(pattern[i + 1].digitValue());
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString Regex::replaceFrom(const QString& text, int startPosition, bool all, bool* failed) const
{
    if (failed)
        *failed = false;
    const QRegularExpression& re = compiled();
    if (!re.isValid()) {
        if (failed)
            *failed = true;
        return text;
    }
    if (startPosition < 0 || startPosition > text.size())
        return text;
    QString out;
    qsizetype copied = 0;
    qsizetype pos = startPosition;
    while (pos <= text.size()) {
        const QRegularExpressionMatch m = re.match(text, pos);
        if (!m.isValid()) {
            // Half a replacement is no answer: give the text back whole.
            if (failed)
                *failed = true;
            return text;
        }
        if (!m.hasMatch())
            break;
        out += QStringView(text).mid(copied, m.capturedStart(0) - copied);
        out += Expand(ReplacementPattern, m);
        copied = m.capturedEnd(0);
        if (!all)
            break;
        if (m.capturedLength(0) == 0) {
            // An empty match: step over one whole character so the search
            // moves on (a surrogate pair or a CRLF counts as one).
            qsizetype step = 1;
            if (copied + 1 < text.size()
                && ((text[copied].isHighSurrogate() && text[copied + 1].isLowSurrogate())
                    || (text[copied] == QLatin1Char('\r') && text[copied + 1] == QLatin1Char('\n'))))
                step = 2;
            if (copied < text.size())
                out += QStringView(text).mid(copied, step);
            copied += step;
            pos = copied;
        } else {
            pos = copied;
        }
    }
    if (copied < text.size())
        out += QStringView(text).mid(copied);
    return out;
}

QString Regex::Replace(const QString& text, int startPosition, bool* failed) const
{
    return replaceFrom(text, startPosition, Options.ReplaceAllMatches, failed);
}

QString Regex::ReplaceAll(const QString& text, bool* failed) const
{
    return replaceFrom(text, 0, true, failed);
}
