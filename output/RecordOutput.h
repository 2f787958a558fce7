#pragma once
// The record output block and the concatenated output that showing,
// printing and exporting build from the chosen index rows: the engine
// behind those tasks, working on a database and plain values, without a
// window.
//
// A block is, in this order: the separator line; with ShowHeadlines the
// headline line ("✔ " for a completed record, "-  " otherwise, then the
// headline and two line ends, bold from its third character, size 12, in
// the index colour); the record's own style runs; two line ends; with
// IncludeAttachments the "Attachments:" list and with IncludeHyperlinks the
// "Hyperlinks:" list, each only when the record has entries. Every piece
// but the record's runs is "Courier New" 11, plain, black.

#include "framework/Dictionary.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;
class ListBox;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace RecordOutput {

// What the option sheet chose, and the separator line of the configuration.
struct Options {
    bool showHeadlines = false;
    bool includeAttachments = false;
    bool includeHyperlinks = false;
    QString separatorLine;
};
// The three choices of confirmed UserSettings, with the configured
// separator line.
Options FromSettings(const Dictionary& settings);

// The stored columns of one record.
struct RecordData {
    QString rtf;           // Data.Text
    QString attachments;   // Data.Attachments ("" for NULL)
    QString hyperlinks;    // Data.Hyperlinks
};

// What an index row supplies to its block.
struct IndexRow {
    QString idTag;
    QString headline;      // as the index shows it, indent blanks included
    QString colour;        // colour text "r|g|b"
    bool completed = false;
};

// The rows of the index list that are output: every row, or the selected
// ones, in index order.
QList<IndexRow> ChosenRows(const ListBox& list, bool all);

// The names of a stored attachment name list ("a.pdf\tb.jpg\t"); text
// after the last TAB is no name.
QStringList AttachmentNames(const QString& stored);
// The (URL, title) pairs of stored hyperlink entries ("url\ttitle\t\t"...);
// an incomplete last entry is left out.
QList<QPair<QString, QString>> HyperlinkEntries(const QString& stored);

// Appends one record output block at the end of the cursor's document.
void AppendBlock(QTextCursor& out, const RecordData& record, const IndexRow& row,
                 const Options& options);

// Appends the style runs of doc (its text with each character's style and
// its line ends; paragraph alignment is left behind) at the cursor.
void AppendRuns(QTextCursor& out, const QTextDocument& doc);

// Appends text in one style; each "\n" becomes a line end in that style.
void AppendPiece(QTextCursor& out, const QString& text, const QTextCharFormat& format);

// The concatenated output of the rows, read from table Data of db, into
// out (emptied first). False when a record cannot be read: logged, and
// shown, as "<where>: Error in project file; cannot read data from table
// 'Data'.", and out is then incomplete.
bool Build(Database& db, const QList<IndexRow>& rows, const Options& options, QTextDocument& out,
           const QString& where);

// The characters of a document without styles, line ends as "\n";
// no-break spaces and every other character are kept.
QString PlainText(const QTextDocument& doc);

// Replaces the content of out with text in the configured export font,
// size and colour, over its whole length.
void SetExportStyledText(QTextDocument& out, const QString& text);

// What an export file or a saved view holds: the plain text ("txt") or the
// RTF form ("rtf") of the document.
QString FileText(const QTextDocument& doc, const QString& format);

}  // namespace RecordOutput
