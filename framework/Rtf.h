#pragma once
// Styled text <-> RTF.
//
// The writer produces one fixed, compact form and nothing else, so that a
// record's text compares equal from one save to the next:
//
//   {\rtf1\ansi\ansicpg256{\fonttbl{\f0\fnil Name;}...}{\colortbl\red0\green0\blue0;...}\uc0 <runs>}
//
// Fonts and colours are numbered from 0 in the order of their first use
// among the runs. Before each run come only the controls that differ from
// the previous run (at the start: no alignment yet, plain, no font, black,
// size 0), in the order \ql|\qc|\qr, \b, \i, \ul, \f, \cf, \fs, then one blank.
// In the text a line end is \par, a UTF-16 unit above 7-bit ASCII is \uN
// (signed 16-bit, so units from 32768 up are negative), "\", "{", "}" are
// escaped, and one blank follows a row of \par / \u controls before the
// next plain character or at the end of the run. The text is 7-bit apart
// from font names, which stand in the font table as they are (UTF-8 once
// stored).
//
// The reader takes that form back into the same runs (font, size, bold,
// italic, underline, colour, paragraph alignment), and also the RTF of
// other programs: unknown control words and {\*...} destinations, \pict,
// \info, \stylesheet and the like are skipped; \'hh is decoded in the
// code page of \ansicpg (Windows-1252 when absent); \uN honours \ucN. It
// parses in one linear pass, caps group nesting and never loops or grows
// without bound on hostile input.

#include <QColor>
#include <QString>

#include <atomic>
#include <memory>

class QTextDocument;

namespace Rtf {

// The document's text and character/paragraph formats in the form above.
QString Write(const QTextDocument& doc);

// A document's text and formats, taken on the document's thread, so that
// its RTF can be written on another one.
class Snapshot {
public:
    Snapshot();
    ~Snapshot();
    Snapshot(Snapshot&&) noexcept;
    Snapshot& operator=(Snapshot&&) noexcept;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
    friend Snapshot Take(const QTextDocument& doc);
    friend QString Write(const Snapshot& snapshot);
};
Snapshot Take(const QTextDocument& doc);
// The same RTF as Write of the document the snapshot was taken from.
QString Write(const Snapshot& snapshot);

// Replaces the content of `doc` with the styled text of `rtf`. An empty
// text gives an empty document. A text that is not RTF at all (it does not
// begin with "{\rtf") is put in as plain text, so that nothing is lost, and
// the result is false. Damaged or truncated RTF gives what could be read,
// and true.
//
// The document may belong to another thread than the GUI's as long as it
// has no layout yet (nothing is laid out while it is filled). When `stop`
// is given and becomes true, the reading ends early: the document then holds
// part of the text, and the result is false.
bool Read(const QString& rtf, QTextDocument& doc, const std::atomic_bool* stop = nullptr);

// The plain text of an RTF text, line ends as "\n": what Read would put in
// a document, without building one.
QString PlainText(const QString& rtf);

// The RTF of a new record's text: one blank in the given font, point size
// and colour.
QString DefaultText(const QString& fontName, double pointSize, const QColor& colour);

// The deepest group nesting the reader follows; deeper groups are skipped
// as a whole (their text is dropped), which bounds the reader's memory.
inline constexpr int MaxGroupDepth = 200;

} // namespace Rtf
