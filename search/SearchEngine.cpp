/*
 * Searches and rewrites the records of a project database using regular expressions built from a
 * Query. Scan collects the identifiers of matching records, MarkRows translates them into list
 * rows and StoreHistoryTerm saves the term; RunSearch chains the three. For replacing,
 * ReplaceInRecords loads each target's RTF, passes it through ReplaceInRtf and writes back only
 * changed texts, all under one Transaction. Patterns are built without being checked, so Scan and
 * ReplaceInRecords test IsValid before they touch the database. A match the engine gives up on is
 * kept apart from a plain miss and ends the whole run as PatternRejected.
 */
#include "search/SearchEngine.h"

#include "framework/Rtf.h"
#include "framework/SqlDate.h"
#include "framework/Transaction.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

namespace SearchEngine {

namespace {

bool isEscaped(QChar c)
{
    // The backslash is not in this list because the caller handles it in a branch of its own.
    static const QString special = QStringLiteral("?+*.|{}[]()=<>!-^$");
    return special.contains(c);
}

// -1: the engine gave up; 0: no match; 1: a match.
int firstMatch(const Regex& re, const QString& text)
{
    // Failed is tested before the match itself, so that giving up is not mistaken for finding
    // nothing.
    const RegexMatch m = re.Search(text);
    if (m.Failed())
        return -1;
    return m ? 1 : 0;
}

// The headline (fifth field) and IDTag (first field) of every entry of a
// stored record index: each entry is five TAB-ended fields and one more
// TAB, so the fields come in sixes, the last of each empty.
template <typename Visit>
void forEachIndexEntry(const QString& index, Visit visit)
{
    // One entry "A B C D E" with TABs for the blanks and two TABs at the end splits into seven
    // fields. The step at 0 visits A and E; at 6 the test 11 < 7 ends the loop. An empty index
    // gives one field and no visit, and an entry cut short before its fifth TAB is passed over.
    const QStringList fields = index.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i + 5 < fields.size(); i += 6)
        visit(fields[i], fields[i + 4]);
}

}  // namespace

QString RemoveRegExFromSearchString(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (isEscaped(c))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out;
}

Regex BuildRegex(const Query& query)
{
    Regex re;
    // Escaping has to come before the framing, or the added \b marks would themselves be turned
    // into literal text. The keyword a.b as a whole word gives \ba\.b\b as its pattern.
    QString pattern = query.Keyword ? RemoveRegExFromSearchString(query.Text) : query.Text;
    if (query.Keyword && query.WholeWord)
        pattern = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    re.SearchPattern = pattern;
    re.Options.CaseSensitive = query.CaseSensitive;
    // Lazy matching decides how much a replacement covers: a.*b on "axb axb" gives two matches of
    // three characters, not one of seven.
    re.Options.Greedy = false;
    re.Options.ReplaceAllMatches = true;
    return re;
}

Regex BuildReplaceRegex(const Query& query, const QString& replacement)
{
    Regex re = BuildRegex(query);
    // Escaped for keywords so that a replacement typed as \1 is inserted as those two characters
    // and not read as a group reference.
    re.ReplacementPattern = query.Keyword ? RemoveRegExFromSearchString(replacement) : replacement;
    return re;
}

ScanResult Scan(Database& db, const Regex& re, const Areas& areas)
{
    ScanResult result;
    if (!re.IsValid()) {
        result.Result = Outcome::PatternRejected;
        return result;
    }
    // Drops the identifiers collected so far, so a rejected scan never hands out a partial result.
    const auto rejected = [&result]() {
        result.Found.clear();
        result.Result = Outcome::PatternRejected;
        return result;
    };

    // The Data query is skipped when only headlines are wanted.
    if (areas.Text || areas.Attachments || areas.Hyperlinks) {
        auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag,Text,Attachments,Hyperlinks FROM Data"));
        if (!rs) {
            result.Result = Outcome::DataUnreadable;
            return result;
        }
        // IdxField counts from 1 in the order of the SELECT list. The areas are tried only while
        // hit is 0, so the first match, or a failure at -1, ends the work on this row and a record
        // is added at most once here.
        for (; !rs->EOF_(); rs->MoveNext()) {
            int hit = 0;
            if (areas.Text)
                hit = firstMatch(re, Rtf::PlainText(rs->IdxField(2).StringValue()));
            if (hit == 0 && areas.Attachments)
                hit = firstMatch(re, rs->IdxField(3).StringValue());
            if (hit == 0 && areas.Hyperlinks)
                hit = firstMatch(re, rs->IdxField(4).StringValue());
            if (hit < 0)
                return rejected();
            if (hit > 0)
                result.Found.append(rs->IdxField(1).StringValue());
        }
    }

    if (areas.Headlines) {
        auto rs = db.SQLSelect(QStringLiteral("SELECT RecordIndex FROM ProjectInfo"));
        if (!rs) {
            // Matches from the Data pass may already be in the list and must not survive an
            // unreadable index.
            result.Found.clear();
            result.Result = Outcome::IndexUnreadable;
            return result;
        }
        // The visitor cannot stop forEachIndexEntry, so after a failure the remaining calls return
        // at once and the result is decided after the walk.
        bool failed = false;
        if (!rs->EOF_()) {
            forEachIndexEntry(rs->IdxField(1).StringValue(),
                              [&](const QString& idTag, const QString& headline) {
                                  if (failed)
                                      return;
                                  const int hit = firstMatch(re, headline);
                                  if (hit < 0)
                                      failed = true;
                                  else if (hit > 0)
                                      result.Found.append(idTag);
                              });
        }
        if (failed)
            return rejected();
    }
    result.Result = result.Found.isEmpty() ? Outcome::NothingFound : Outcome::Found;
    return result;
}

Marking MarkRows(const QStringList& rowTags, const QStringList& found)
{
    // Counts each identifier under its case-folded form, then looks every row up once. Tags A, B,
    // C with found b, B, c give Rows 1, 1, 2 and Distinct 2. An identifier without a row leaves no
    // trace in the marking.
    QHash<QString, int> times;
    times.reserve(found.size());
    for (const QString& id : found)
        ++times[id.toCaseFolded()];
    Marking marking;
    for (int row = 0; row < rowTags.size(); ++row) {
        const int n = times.value(rowTags[row].toCaseFolded(), 0);
        for (int i = 0; i < n; ++i)
            marking.Rows.append(row);
        if (n > 0)
            ++marking.Distinct;
    }
    return marking;
}

QString HistoryTerm(const QString& term)
{
    QString clean = term;
    // Characters are replaced one for one, so the length stays the same and a CR LF pair becomes
    // two blanks.
    for (QChar& c : clean)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return clean;
}

QStringList ReadHistory(Database& db, bool* ok)
{
    auto rs = db.SQLSelect(QStringLiteral("SELECT SearchHistory FROM ProjectInfo"));
    *ok = rs != nullptr;
    // A missing row is no error here: the list is empty and *ok stays true, since it reports the
    // query alone.
    if (!rs || rs->EOF_())
        return {};
    const QString stored = rs->IdxField(1).StringValue();
    // Splitting an empty string would give a list with one empty term, hence the separate case.
    return stored.isEmpty() ? QStringList() : stored.split(QLatin1Char('\t'));
}

HistoryResult StoreHistoryTerm(Database& db, const QString& term, const QDateTime& now)
{
    HistoryResult result;
    // Cleaned before the comparison, because the stored terms are in that form; a term with a TAB
    // would otherwise never equal its own entry.
    const QString clean = HistoryTerm(term);
    auto rs = db.SQLSelect(QStringLiteral("SELECT SearchHistory,UpdateDate FROM ProjectInfo"));
    if (!rs) {
        result.Result = HistoryOutcome::Unreadable;
        return result;
    }
    if (rs->EOF_()) {
        // A ProjectInfo without its row has nowhere to keep the term.
        result.Result = HistoryOutcome::Unreadable;
        return result;
    }
    const QString stored = rs->Field(QStringLiteral("SearchHistory")).StringValue();
    QStringList terms = stored.isEmpty() ? QStringList() : stored.split(QLatin1Char('\t'));
    // A term already present keeps its place in the list, and UpdateDate is not touched.
    for (const QString& t : terms) {
        if (t.compare(clean, Qt::CaseInsensitive) == 0) {
            result.Result = HistoryOutcome::AlreadyPresent;
            return result;
        }
    }
    // Makes room before appending: ten stored terms drop to nine and end at ten again.
    if (terms.size() >= HistorySize)
        terms.removeFirst();
    terms.append(clean);

    // Opened only once a write is certain, so the early returns above leave no transaction behind.
    Transaction transaction(db);
    rs->Edit();
    rs->SetField(QStringLiteral("SearchHistory"), terms.join(QLatin1Char('\t')));
    rs->SetField(QStringLiteral("UpdateDate"), SqlDate::SQLDateTime(now));
    rs->Update();
    if (!transaction.Commit()) {
        // Read before the guard's rollback clears them.
        result.Result = HistoryOutcome::EngineError;
        result.ErrorCode = db.ErrorCode();
        result.ErrorMessage = db.ErrorMessage();
        return result;
    }
    result.Result = HistoryOutcome::Stored;
    return result;
}

SearchRun RunSearch(Database& db, const Query& query, const Areas& areas, const QStringList& rowTags,
                    const QDateTime& now)
{
    // On an early return Marks and History keep their defaults, and the default history result is
    // Stored, so callers must check Scan.Result before they read History.
    SearchRun run;
    run.Scan = Scan(db, BuildRegex(query), areas);
    if (run.Scan.Result != Outcome::Found)
        return run;
    run.Marks = MarkRows(rowTags, run.Scan.Found);
    run.History = StoreHistoryTerm(db, query.Text, now);
    return run;
}

QStringList AllRecordIds(Database& db, bool* ok)
{
    // A failed query and an empty table both give an empty list; only *ok tells them apart.
    QStringList ids;
    auto rs = db.SQLSelect(QStringLiteral("SELECT IDTag FROM Data"));
    *ok = rs != nullptr;
    if (!rs)
        return ids;
    for (; !rs->EOF_(); rs->MoveNext())
        ids.append(rs->IdxField(1).StringValue());
    return ids;
}

QString ReplaceInRtf(const QString& rtf, const Regex& re, int* positions, bool* failed)
{
    *positions = 0;
    *failed = false;
    QTextDocument doc;
    // The document lives only for this call, so recording undo steps for each edit would be
    // wasted.
    doc.setUndoRedoEnabled(false);
    if (!rtf.isEmpty())
        Rtf::Read(rtf, doc);
    // toPlainText keeps one character per document position (paragraph
    // ends read as "\n"), so a match's place in it is its place in doc.
    const QString plain = doc.toPlainText();

    struct Hit {
        int start;
        int length;
        QString replacement;
    };
    QList<Hit> hits;
    int pos = 0;
    // The bound includes the end of the text, so a pattern such as $ can match there and an empty
    // text is still searched once. Each search goes on from the end of the last match, so matches
    // do not overlap: aa in "aaa" is found once.
    while (pos <= plain.size()) {
        const RegexMatch m = re.Search(plain, pos);
        if (m.Failed()) {
            *failed = true;
            return rtf;
        }
        if (!m)
            break;
        // The replacement is expanded now, while the groups of this match are at hand; the edits
        // wait until the whole text has been searched.
        hits.append({m.Start(), m.Length(), m.Expanded(re.ReplacementPattern)});
        if (m.Length() == 0) {
            // An empty match: step over one whole character so the search
            // moves on (a surrogate pair counts as one).
            int step = 1;
            if (m.End() + 1 < plain.size() && plain[m.End()].isHighSurrogate()
                && plain[m.End() + 1].isLowSurrogate())
                step = 2;
            pos = m.End() + step;
        } else {
            pos = m.End();
        }
    }
    if (hits.isEmpty())
        return rtf;

    // From the last match to the first, so the earlier places stay valid.
    QTextCursor cursor(&doc);
    // With "a a" and the replacement bcd the matches start at 0 and 2. Replacing the first one
    // first would move the second to 4.
    for (auto it = hits.crbegin(); it != hits.crend(); ++it) {
        // The style of the match's first character: the cursor one place
        // after it reports that character's format.
        cursor.setPosition(it->length > 0 ? it->start + 1 : it->start);
        // Read before the edit, since replacing the selection removes the character that carries
        // the format.
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(it->start);
        cursor.setPosition(it->start + it->length, QTextCursor::KeepAnchor);
        if (it->replacement.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(it->replacement, format);
    }
    *positions = static_cast<int>(hits.size());
    return Rtf::Write(doc);
}

ReplaceResult ReplaceInRecords(Database& db, const Regex& re, const QStringList& targets)
{
    ReplaceResult result;
    if (!re.IsValid()) {
        result.Result = ReplaceOutcome::PatternRejected;
        return result;
    }
    // Each return before a successful Commit leaves the rollback to this guard, which is why those
    // paths also set both counts back to 0.
    Transaction transaction(db);
    const auto engineError = [&]() {
        result.Result = ReplaceOutcome::EngineError;
        result.ErrorCode = db.ErrorCode();
        result.ErrorMessage = db.ErrorMessage();
        result.Positions = 0;
        result.Records = 0;
        return result;   // read before the guard's rollback clears them
    };
    for (const QString& id : targets) {
        auto rs = db.SQLSelect(QStringLiteral("SELECT Text FROM Data WHERE IDTag = ?"), {id});
        if (!rs) {
            result.Result = ReplaceOutcome::RecordUnreadable;
            result.Positions = 0;
            result.Records = 0;
            return result;
        }
        // A target whose record does not exist is skipped and does not fail the run.
        if (rs->EOF_())
            continue;
        const QString rtf = rs->IdxField(1).StringValue();
        int positions = 0;
        bool failed = false;
        const QString rewritten = ReplaceInRtf(rtf, re, &positions, &failed);
        if (failed) {
            result.Result = ReplaceOutcome::PatternRejected;
            result.Positions = 0;
            result.Records = 0;
            return result;
        }
        if (positions == 0)
            continue;
        // A write counts as done only when the call succeeds and the database reports no error
        // afterwards.
        if (!db.SQLExecute(QStringLiteral("UPDATE Data SET Text = ? WHERE IDTag = ?"), {rewritten, id})
            || db.Error())
            return engineError();
        result.Positions += positions;
        ++result.Records;
    }
    if (!transaction.Commit())
        return engineError();
    // Decided from the total after the commit, so a run with no match, or with no targets, ends as
    // NothingFound.
    result.Result = result.Positions > 0 ? ReplaceOutcome::Replaced : ReplaceOutcome::NothingFound;
    return result;
}

}  // namespace SearchEngine
