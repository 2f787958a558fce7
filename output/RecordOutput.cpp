/*
 * Turns chosen index rows into one styled document and turns documents into file text. ChosenRows
 * copies what the list shows into plain values; Build then fetches each row's record by its tag
 * and hands both to AppendBlock. That writes through one shared cursor, using AppendPiece for
 * generated text and AppendRuns for the record's own styled text. Each insertion leaves the cursor
 * behind what it wrote, so the order of the calls is the order in the output. PlainText, FileText
 * and SetExportStyledText work on whole documents and need no record.
 */
#include "output/RecordOutput.h"

#include "core/App.h"
#include "core/ConfigKeys.h"
#include "core/MyLog.h"
#include "core/SayProject.h"
#include "framework/Database.h"
#include "framework/ListBox.h"
#include "framework/Regex.h"
#include "framework/Rtf.h"
#include "output/OutputKeys.h"
#include "store/OutputSettingsKeys.h"
#include "store/GeneralTasks.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace RecordOutput {

namespace {

const QString kLineEnd = QStringLiteral("\n");
const QString kListIndent = QStringLiteral("     ");

// Without an application object this gives an invalid QVariant, which reads as an empty string, or
// as a number whose conversion fails, so callers need no check of their own.
QVariant Config(const QString& key)
{
    App* app = App::instance();
    return app ? app->ConfigDetails.Value(key) : QVariant();
}

// "Courier New" at a size, plain, in a colour: the style of every piece the
// block makes itself.
QTextCharFormat PieceFormat(double pointSize, const QColor& colour)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Courier New")});
    f.setFontPointSize(pointSize);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setForeground(colour);
    return f;
}

const QTextCharFormat& PlainPiece()
{
    static const QTextCharFormat f = PieceFormat(11, QColor(0, 0, 0));
    return f;
}

// An empty list drops its heading too. The list brings its own line ends, so one name gives
// "Attachments:", a blank line, "     a.pdf" and another blank line.
void AppendList(QTextCursor& out, const QString& heading, const QString& list)
{
    if (list.isEmpty())
        return;
    AppendPiece(out, heading + QStringLiteral(":") + kLineEnd + kLineEnd, PlainPiece());
    AppendPiece(out, list, PlainPiece());
    AppendPiece(out, kLineEnd, PlainPiece());
}

}  // namespace

Options FromSettings(const Dictionary& settings)
{
    Options o;
    o.showHeadlines = settings.Value(OutputSettingsKeys::ShowHeadlines).toBool();
    o.includeAttachments = settings.Value(OutputSettingsKeys::IncludeAttachments).toBool();
    o.includeHyperlinks = settings.Value(OutputSettingsKeys::IncludeHyperlinks).toBool();
    o.separatorLine = Config(ConfigKeys::DefaultRecordSeparatorLine).toString();
    return o;
}

// The headline comes from column 0, but the colour and the check mark hang on column 1. The values
// are copies, so Build can work without the list.
QList<IndexRow> ChosenRows(const ListBox& list, bool all)
{
    QList<IndexRow> rows;
    for (int row = 0; row < list.ListCount(); ++row) {
        if (!all && !list.Selected(row))
            continue;
        IndexRow r;
        r.idTag = list.RowTag(row).toString();
        r.headline = list.Cell(row, 0);
        r.colour = list.CellTag(row, 1).toString();
        r.completed = list.CellCheck(row, 1);
        rows.append(r);
    }
    return rows;
}

QStringList AttachmentNames(const QString& stored)
{
    // The match must not be greedy: in "a.pdf\tb.jpg\t" each one stops at the nearest TAB and
    // gives a name of its own, where a greedy one would run to the last TAB and give a single
    // name.
    Regex re(QStringLiteral("(.+)\\x09"));
    re.Options.Greedy = false;
    QStringList names;
    int pos = 0;
    for (RegexMatch m = re.Search(stored, pos); m; m = re.Search(stored, pos)) {
        names.append(m.SubExpressionString(1));
        pos = m.End();
    }
    return names;
}

QList<QPair<QString, QString>> HyperlinkEntries(const QString& stored)
{
    // The second group may be empty, so a link without a title, "url\t\t\t", still gives the pair
    // (url, "").
    Regex re(QStringLiteral("(.+)\\x09(.*)\\x09\\x09"));
    re.Options.Greedy = false;
    QList<QPair<QString, QString>> links;
    int pos = 0;
    for (RegexMatch m = re.Search(stored, pos); m; m = re.Search(stored, pos)) {
        links.append({m.SubExpressionString(1), m.SubExpressionString(2)});
        pos = m.End();
    }
    return links;
}

void AppendPiece(QTextCursor& out, const QString& text, const QTextCharFormat& format)
{
    // The first line end of an empty document is its first block's: give
    // that block the piece's style, as every later line end gets it.
    if (out.document()->isEmpty())
        out.setBlockCharFormat(format);
    // "a\n\n" inserts "a", then a block for each of the two line ends, and the last pass finds
    // nothing left. The fresh QTextBlockFormat keeps a new paragraph from taking over the
    // alignment or indent of the one before it.
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype stop = end < 0 ? text.size() : end;
        if (stop > from)
            out.insertText(text.mid(from, stop - from), format);
        if (end < 0)
            break;
        out.insertBlock(QTextBlockFormat(), format);
        from = end + 1;
    }
}

// The first paragraph of doc goes on in the block where the cursor stands, and no line end follows
// the last one; the caller supplies both breaks. Passing on each block's character format keeps
// the style of empty lines, which have no fragment to carry it.
void AppendRuns(QTextCursor& out, const QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!first)
            out.insertBlock(QTextBlockFormat(), block.charFormat());
        first = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.length() > 0)
                out.insertText(f.text(), f.charFormat());
        }
    }
}

void AppendBlock(QTextCursor& out, const RecordData& record, const IndexRow& row,
                 const Options& options)
{
    // An empty separator line still leaves its line end, so the block starts with a blank line.
    AppendPiece(out, options.separatorLine + kLineEnd, PlainPiece());

    if (options.showHeadlines) {
        // The check mark and its blank fill the two plain characters exactly. The other mark has
        // three characters, so "-  Title" splits into "- " and " Title", and its second blank is
        // set in bold.
        const QString mark = row.completed ? QStringLiteral("\u2714 ") : QStringLiteral("-  ");
        const QString line = mark + row.headline + kLineEnd + kLineEnd;
        QTextCharFormat plain = PieceFormat(12, GeneralTasks::GetColourFromConfigDetails(row.colour));
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        // Characters 0 and 1 stay plain; the bold part takes in the
        // headline and its line ends.
        AppendPiece(out, line.left(2), plain);
        AppendPiece(out, line.mid(2), bold);
    }

    if (!record.rtf.isEmpty()) {
        QTextDocument text;
        text.setUndoRedoEnabled(false);
        Rtf::Read(record.rtf, text);
        AppendRuns(out, text);
    }

    // Written for a record without text as well, so what follows keeps the same distance.
    AppendPiece(out, kLineEnd + kLineEnd, PlainPiece());

    if (options.includeAttachments) {
        QString list;
        for (const QString& name : AttachmentNames(record.attachments))
            list += kListIndent + name + kLineEnd;
        AppendList(out, SayProject::Attachments(), list);
    }
    if (options.includeHyperlinks) {
        QString list;
        // Stored as URL then title, but listed the other way round: "     Title | url".
        for (const auto& [url, title] : HyperlinkEntries(record.hyperlinks))
            list += kListIndent + title + QStringLiteral(" | ") + url + kLineEnd;
        AppendList(out, SayProject::Hyperlinks(), list);
    }
}

bool Build(Database& db, const QList<IndexRow>& rows, const Options& options, QTextDocument& out,
           const QString& where)
{
    out.setUndoRedoEnabled(false);
    out.clear();
    QTextCursor cursor(&out);
    // One edit block for the whole output: a layout catches up once at the
    // end instead of after every insertion.
    cursor.beginEditBlock();
    for (const IndexRow& row : rows) {
        // The tag is bound, whatever it holds.
        std::unique_ptr<RecordSet> rs = db.SQLSelect(
            QStringLiteral("SELECT Text,Attachments,Hyperlinks FROM Data WHERE IDTag = ?"), {row.idTag});
        // A missing record set is a failed query and ends the whole build. A record set without a
        // row is no failure: the record stays empty and the block still shows the separator and,
        // if chosen, the headline.
        if (!rs) {
            MyLog::AddEntry(QStringLiteral("Error"),
                            where + QStringLiteral(": Error in project file; cannot read data from table 'Data'."),
                            true);
            // Each way out after beginEditBlock has to close the edit block, this early one too.
            cursor.endEditBlock();
            return false;
        }
        RecordData record;
        if (!rs->EOF_()) {
            record.rtf = rs->Field(QStringLiteral("Text")).StringValue();
            record.attachments = rs->Field(QStringLiteral("Attachments")).StringValue();
            record.hyperlinks = rs->Field(QStringLiteral("Hyperlinks")).StringValue();
        }
        rs->Close();
        AppendBlock(cursor, record, row, options);
    }
    cursor.endEditBlock();
    return true;
}

QString PlainText(const QTextDocument& doc)
{
    // toPlainText would turn no-break spaces into blanks.
    QString text = doc.toRawText();
    // Raw text marks paragraph ends and breaks within a paragraph with two different characters.
    // Both become "\n", one for one, so the length stays the same but the two can no longer be
    // told apart.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void SetExportStyledText(QTextDocument& out, const QString& text)
{
    QTextCharFormat f;
    bool ok = false;
    // A size that is no number, or not above zero, is left unset, and the document's default size
    // applies.
    const double size = Config(ConfigKeys::DefaultExportFontSize).toDouble(&ok);
    if (ok && size > 0)
        f.setFontPointSize(size);
    f.setFontFamilies({Config(ConfigKeys::DefaultExportFont).toString()});
    f.setForeground(GeneralTasks::GetColourFromConfigDetails(
        Config(ConfigKeys::DefaultExportTextColour).toString()));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    out.setUndoRedoEnabled(false);
    out.clear();
    QTextCursor cursor(&out);
    cursor.beginEditBlock();
    AppendPiece(cursor, text, f);
    cursor.endEditBlock();
}

// Any format other than OutputFormats::Rtf, an empty one included, gives plain text.
QString FileText(const QTextDocument& doc, const QString& format)
{
    return format == OutputFormats::Rtf ? Rtf::Write(doc) : PlainText(doc);
}

}  // namespace RecordOutput
