#pragma once
// The search and replace engine of a project: the scan of its records and
// its index, the search history and the replacement in the records' styled
// text. It works on an open project database alone and touches no widget,
// so a window, a test or a benchmark drives it alike. Each function keeps
// nothing between calls.

#include "framework/Database.h"
#include "framework/Regex.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace SearchEngine {

// A keyword made into a pattern that matches it literally: every backslash
// doubled, then one backslash before each of ? + * . | { } [ ] ( ) = < > !
// - ^ and $. Used as a replacement pattern, the result inserts the keyword
// unchanged.
QString RemoveRegExFromSearchString(const QString& text);

// What to look for.
struct Query {
    QString Text;                 // as typed
    bool Keyword = false;         // true: the text is taken literally
    bool CaseSensitive = false;
    bool WholeWord = false;       // keyword only: framed by \b
};
// The expression of a query: lazy quantifiers, case per the query.
Regex BuildRegex(const Query& query);
// The same, with the replacement pattern: the replacement escaped for a
// keyword query, as typed for a regular expression (\1 ... its groups).
Regex BuildReplaceRegex(const Query& query, const QString& replacement);

// The areas of a project a search looks at.
struct Areas {
    bool Headlines = false;       // the headlines of the record index
    bool Text = false;            // each record's text, read as plain text
    bool Attachments = false;     // each record's attachment names, as stored
    bool Hyperlinks = false;      // each record's hyperlink entries, as stored
    static Areas All() { return {true, true, true, true}; }
};

enum class Outcome {
    Found,              // Found holds at least one identifier
    NothingFound,
    PatternRejected,    // the pattern did not compile, or a match ran out of the engine's limits
    DataUnreadable,     // the Data query failed
    IndexUnreadable,    // the ProjectInfo query failed
};

struct ScanResult {
    Outcome Result = Outcome::NothingFound;
    // IDTag texts in the order found: each record once from its Data row
    // (its first matching area), and once more when its headline matches.
    QStringList Found;
};
ScanResult Scan(Database& db, const Regex& re, const Areas& areas);

// The index rows to mark: `rowTags` are the IDTags of the index list's
// rows in row order, `found` a scan's identifiers. Each row is listed once
// for every identifier that equals its tag (letter case ignored), in
// ascending row order; Distinct counts the rows listed. Linear in the
// number of rows plus identifiers.
struct Marking {
    QList<int> Rows;
    int Distinct = 0;
};
Marking MarkRows(const QStringList& rowTags, const QStringList& found);

// --- the search history (ProjectInfo.SearchHistory) -----------------------

inline constexpr int HistorySize = 10;
// A term as the history keeps it: TAB, CR and LF become blanks, since the
// stored list is TAB-separated.
QString HistoryTerm(const QString& term);
// The stored terms, oldest first; an empty list for NULL or "". False in
// *ok when ProjectInfo cannot be read.
QStringList ReadHistory(Database& db, bool* ok);

enum class HistoryOutcome { Stored, AlreadyPresent, Unreadable, EngineError };
struct HistoryResult {
    HistoryOutcome Result = HistoryOutcome::Stored;
    int ErrorCode = 0;            // EngineError: the engine's code and message
    QString ErrorMessage;
};
// Appends the term (dropping the oldest when ten are stored) and sets
// UpdateDate to `now`, committed; nothing is written when a term equal to
// it without regard to case is already there. An engine error is rolled
// back.
HistoryResult StoreHistoryTerm(Database& db, const QString& term, const QDateTime& now);

// --- one whole search -------------------------------------------------------

// A search as the project window runs it, without the window: the scan,
// the rows of `rowTags` (the index list's IDTags in row order) to mark, and
// the term stored in the history when something was found.
struct SearchRun {
    ScanResult Scan;
    Marking Marks;
    HistoryResult History;        // only when Scan found something
};
SearchRun RunSearch(Database& db, const Query& query, const Areas& areas, const QStringList& rowTags,
                    const QDateTime& now);

// --- replacing ------------------------------------------------------------

// The IDTag of every Data row, in the order the database gives them. False
// in *ok when the query fails.
QStringList AllRecordIds(Database& db, bool* ok);

enum class ReplaceOutcome {
    Replaced,           // at least one position replaced, committed
    NothingFound,       // committed, nothing changed
    PatternRejected,    // rolled back
    RecordUnreadable,   // a record's Text could not be read; rolled back
    EngineError,        // a write failed; rolled back
};
struct ReplaceResult {
    ReplaceOutcome Result = ReplaceOutcome::NothingFound;
    int Positions = 0;            // matches replaced, over all records
    int Records = 0;              // records with at least one
    int ErrorCode = 0;            // EngineError: the engine's code and message
    QString ErrorMessage;
};
// Replaces every match of `re` (its ReplacementPattern, group references
// expanded) in the styled text of each target record, in one transaction.
// Each record is matched once on its whole plain text, so "\b" and anchors
// see the whole text; each match is replaced in place in the styled text
// and takes the style of its first character, so every other run keeps its
// font, size, styles and colour, and paragraph alignment stays. A record
// without a match is not written; one without a Data row is passed over.
// Any failure rolls the whole run back, so no half-rewritten record waits
// in an open transaction.
ReplaceResult ReplaceInRecords(Database& db, const Regex& re, const QStringList& targets);

// One record's RTF with every match replaced; *positions matches. False in
// *failed when the engine gave up on the text (the RTF then comes back as
// given).
QString ReplaceInRtf(const QString& rtf, const Regex& re, int* positions, bool* failed);

}  // namespace SearchEngine
