/*
 * Converts between a QTextDocument and RTF held in a QString, with a list of styled runs as the
 * middle form of both directions. Writing goes from the document's blocks through RunsOf to runs,
 * which Emit turns into RTF; a Snapshot keeps just the runs, so the second half can happen later.
 * Reading sends the characters through Parser, which collects runs and one alignment per
 * paragraph, and Build then fills the document from both. The parser keeps its formatting in a
 * stack of states that follows the braces, and it gathers escaped bytes and text in buffers that
 * must be flushed before the state they belong to changes.
 */
#include "Rtf.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace Rtf {

namespace {

// ---------------------------------------------------------------------------
// The run model both directions share.

enum class Align { None, Left, Center, Right };

// The look of one stretch of text. Sizes are whole half points, so 10.5 points is held as 21.
struct Style {
    QString font;          // empty: no font named
    bool hasFont = false;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QRgb colour = qRgb(0, 0, 0);

    // Decides whether neighbouring texts can share a run. A field added to Style must be compared
    // here too, or texts that differ only in it would be merged and one look lost.
    bool operator==(const Style& o) const
    {
        return hasFont == o.hasFont && font == o.font && halfPoints == o.halfPoints && bold == o.bold
            && italic == o.italic && underline == o.underline && colour == o.colour;
    }
};

// Text of one look and one alignment. It may span several paragraphs, as line ends are held inside
// it as "\n".
struct Run {
    QString text;
    Style style;
    Align align = Align::Left;
};

// Extends the last run when style and alignment are the same, so "a", "\n" and "b" of one look end
// up as the single run "a\nb" and cost one set of control words.
void AppendRun(QList<Run>& runs, const QString& text, const Style& style, Align align)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().style == style && runs.last().align == align) {
        runs.last().text += text;
        return;
    }
    runs.append(Run{text, style, align});
}

// ---------------------------------------------------------------------------
// Writer

Align AlignOf(Qt::Alignment a)
{
    // Only the horizontal part counts. Justified text matches neither test below and is kept as
    // left aligned.
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        return Align::Center;
    if (h & (Qt::AlignRight | Qt::AlignTrailing))
        return Align::Right;
    return Align::Left;
}

// Flattens a format to explicit values: whatever the format does not set comes from the document's
// default font, since the written text has no other place to name that default.
Style StyleOf(const QTextCharFormat& fmt, const QFont& def)
{
    Style s;
    s.hasFont = true;
    // The family list goes before the single family name; with a list present, just its first name
    // is kept.
    if (fmt.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = fmt.property(QTextFormat::FontFamilies).toStringList();
        s.font = families.isEmpty() ? QString() : families.first();
    } else if (fmt.hasProperty(QTextFormat::FontFamily)) {
        s.font = fmt.stringProperty(QTextFormat::FontFamily);
    } else {
        s.font = def.family();
    }
    // The first source that applies wins: a size step, a point size, a pixel size, then the
    // default font. Pixels count as 96 to the inch and points as 72, hence the factor 0.75: 16
    // pixels give 12 points, stored as 24 half points.
    double points = 0;
    if (fmt.intProperty(QTextFormat::FontSizeAdjustment) != 0) {
        // A size step (pasted headings, <big>, font-size:x-large): the
        // editor shows the size the document resolves it to.
        const QFont shown = fmt.font();
        points = shown.pointSizeF() > 0 ? shown.pointSizeF() : shown.pixelSize() * 0.75;
    } else if (fmt.hasProperty(QTextFormat::FontPointSize))
        points = fmt.fontPointSize();
    else if (fmt.hasProperty(QTextFormat::FontPixelSize))
        points = fmt.intProperty(QTextFormat::FontPixelSize) * 0.75;
    else if (def.pointSizeF() > 0)
        points = def.pointSizeF();
    else if (def.pixelSize() > 0)
        points = def.pixelSize() * 0.75;
    s.halfPoints = qMax(0, qRound(points * 2));
    // Weights above Medium count as bold, so a DemiBold text is written as bold and read back with
    // the weight Bold.
    s.bold = fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() > QFont::Medium : def.bold();
    s.italic = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : def.italic();
    if (fmt.hasProperty(QTextFormat::TextUnderlineStyle) || fmt.hasProperty(QTextFormat::FontUnderline))
        s.underline = fmt.fontUnderline();
    else
        s.underline = def.underline();
    const QBrush fg = fmt.foreground();
    // Text without a foreground brush counts as black. The alpha is forced to opaque so that equal
    // colours also compare equal as numbers.
    s.colour = fg.style() == Qt::NoBrush ? qRgb(0, 0, 0) : (fg.color().rgb() | 0xFF000000u);
    return s;
}

// Takes out what the stored form cannot carry: a soft line break or a
// paragraph separator is stored as a line end (the stored form knows only
// one kind); a NUL would cut the stored text short for many readers; a
// pasted picture is U+FFFC plus an image format, and the stored form carries
// no pictures, so the bare character would come back as a box in the text.
void CleanRunText(QString& text)
{
    // A first pass that only reads: ordinary text leaves after it without the four replacing
    // passes below.
    bool special = false;
    for (QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u == 0 || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
            || u == QChar::ObjectReplacementCharacter) {
            special = true;
            break;
        }
    }
    if (!special)
        return;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.remove(QChar(0));
    text.remove(QChar::ObjectReplacementCharacter);
}

// The runs of a document. A line end belongs to the paragraph it ends and
// takes the style of that paragraph's last character, or of the empty
// paragraph itself.
QList<Run> RunsOf(const QTextDocument& doc)
{
    QList<Run> runs;
    const QFont def = doc.defaultFont();
    // A document has few formats and many fragments: each format's style is
    // worked out once.
    QHash<int, Style> styles;
    // The format comes as a callable so that it is fetched from the document only on a cache miss.
    // Fragments and empty blocks share the cache, as both index the document's one list of
    // formats.
    const auto styleOf = [&styles, &def](int index, const auto& format) {
        auto it = styles.constFind(index);
        if (it == styles.constEnd())
            it = styles.insert(index, StyleOf(format(), def));
        return it.value();
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Alignment belongs to the block, so it is passed with each of its runs and with its line
        // end.
        const Align align = AlignOf(block.blockFormat().alignment());
        Style last;
        bool any = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.length() == 0)
                continue;
            // The text may become empty by the cleaning, for example when the fragment was just a
            // picture. Such a fragment must not set the style of the line end either.
            QString text = f.text();
            CleanRunText(text);
            if (text.isEmpty())
                continue;
            last = styleOf(f.charFormatIndex(), [&f] { return f.charFormat(); });
            any = true;
            AppendRun(runs, text, last, align);
        }
        // The last block gets no line end: three blocks give two, and the reader opens a new block
        // for each of them, which makes three again.
        if (block.next().isValid()) {
            const Style s = any ? last : styleOf(block.charFormatIndex(), [&block] { return block.charFormat(); });
            AppendRun(runs, QStringLiteral("\n"), s, align);
        }
    }
    return runs;
}

// Writes a font name so that the reader gets it back as one entry. A ";" is dropped because it
// would end the entry early, and braces and backslashes are escaped.
void AppendEscapedName(QString& out, const QString& name)
{
    for (QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\');
        // Control characters (a line end among them) would not read back.
        if (c.category() != QChar::Other_Control && c != QLatin1Char(';'))
            out += c;
    }
}

// Builds the font and colour tables first, since runs refer to them by index, and then writes each
// run as the control words that changed followed by its text.
QString Emit(const QList<Run>& runs)
{
    QStringList fonts;
    QHash<QString, int> fontIndex;
    QList<QRgb> colours;
    QHash<QRgb, int> colourIndex;
    // Indexes follow first use, so the table positions written below are the same numbers that the
    // hashes return for \f and \cf.
    for (const Run& r : runs) {
        if (!fontIndex.contains(r.style.font)) {
            fontIndex.insert(r.style.font, int(fonts.size()));
            fonts.append(r.style.font);
        }
        if (!colourIndex.contains(r.style.colour)) {
            colourIndex.insert(r.style.colour, int(colours.size()));
            colours.append(r.style.colour);
        }
    }

    QString out;
    out.reserve(256);
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg256{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil ");
        AppendEscapedName(out, fonts.at(i));
        out += QLatin1String(";}");
    }
    out += QLatin1String("}{\\colortbl");
    for (QRgb c : std::as_const(colours)) {
        out += QLatin1String("\\red") + QString::number(qRed(c)) + QLatin1String("\\green")
            + QString::number(qGreen(c)) + QLatin1String("\\blue") + QString::number(qBlue(c))
            + QLatin1Char(';');
    }
    out += QLatin1String("}\\uc0 ");

    // These start values decide what the first run must spell out. None and -1 match no run, so
    // alignment and font are always written first; black needs no \cf, as a reader without one
    // shows black as well.
    Align prevAlign = Align::None;
    bool prevBold = false, prevItalic = false, prevUnderline = false;
    int prevFont = -1;
    QRgb prevColour = qRgb(0, 0, 0);
    int prevSize = 0;
    for (const Run& r : runs) {
        // For a bold black run of 12 points in the first font, left aligned and first in the text,
        // this collects "\ql\b\f0\fs24"; a following run that differs only by not being bold gets
        // just "\b0".
        QString ctl;
        if (r.align != prevAlign) {
            ctl += r.align == Align::Center ? QLatin1String("\\qc")
                 : r.align == Align::Right  ? QLatin1String("\\qr")
                                            : QLatin1String("\\ql");
            prevAlign = r.align;
        }
        if (r.style.bold != prevBold)
            ctl += r.style.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
        if (r.style.italic != prevItalic)
            ctl += r.style.italic ? QLatin1String("\\i") : QLatin1String("\\i0");
        if (r.style.underline != prevUnderline)
            ctl += r.style.underline ? QLatin1String("\\ul") : QLatin1String("\\ul0");
        const int font = fontIndex.value(r.style.font);
        if (font != prevFont)
            ctl += QLatin1String("\\f") + QString::number(font);
        if (r.style.colour != prevColour)
            ctl += QLatin1String("\\cf") + QString::number(colourIndex.value(r.style.colour));
        if (r.style.halfPoints != prevSize)
            ctl += QLatin1String("\\fs") + QString::number(r.style.halfPoints);
        // The space ends the last control word and is not part of the text. Without it the text
        // "5" after "\fs24" would read as size 245.
        if (!ctl.isEmpty())
            out += ctl + QLatin1Char(' ');
        prevBold = r.style.bold;
        prevItalic = r.style.italic;
        prevUnderline = r.style.underline;
        prevFont = font;
        prevColour = r.style.colour;
        prevSize = r.style.halfPoints;

        // True while the output ends in a control word that still lacks its delimiter. A plain
        // character then needs a space before it, while another backslash ends the word by itself:
        // "\par\par x".
        bool afterControl = false;
        for (QChar c : r.text) {
            const char16_t u = c.unicode();
            if (u == '\r' || u == '\n') {
                out += QLatin1String("\\par");
                afterControl = true;
            } else if (u > 127) {
                out += QLatin1String("\\u") + QString::number(qint16(u));
                afterControl = true;
            } else {
                if (afterControl)
                    out += QLatin1Char(' ');
                afterControl = false;
                if (u == '\\' || u == '{' || u == '}')
                    out += QLatin1Char('\\');
                out += c;
            }
        }
        // Closes a control word that ends the run. The reader takes this space as the delimiter,
        // so no blank is added to the text.
        if (afterControl)
            out += QLatin1Char(' ');
    }
    out += QLatin1Char('}');
    return out;
}

// ---------------------------------------------------------------------------
// Reader

// Windows-1252 for 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// The name under which QStringDecoder is asked for a code page. Null sends FlushBytes to its own
// Windows-1252 table, and so does a name for which no decoder can be made.
const char* CodecName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;   // 1252 and everything unknown
    }
}

// Translates the \fcharset number of a font into a code page. The result 0 means that the font
// makes no choice and CodePage() falls back to the document's.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;         // 0 (ANSI), 1 (default), 2 (symbol), ...: the document's
    }
}

// Where characters go at the moment: into the runs, into a font name, into the colour list (where
// only ";" matters), or nowhere.
enum class Dest { Text, FontTable, ColourTable, Skip };

// Everything that a group restores at its end. "{" stores a copy and "}" brings it back, so a
// setting that must end with its group belongs here and not in Parser. A size of 24 is 12 points.
struct State {
    Dest dest = Dest::Text;
    int font = -1;             // font number, -1 for none
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = -1;           // colour table index, -1 for automatic
    Align align = Align::Left;
    int uc = 1;                // fallback characters after \uN
};

// One font of the table; a code page of 0 leaves the choice to the document.
struct FontEntry {
    QString name;
    int codePage = 0;
};

// Components stay at -1 until named. An entry with none named, as the one before the first ";"
// often is, stands for the automatic colour and becomes black in CurrentStyle.
struct Colour {
    int r = -1, g = -1, b = -1;
};

constexpr int kMaxWordLength = 32;
// The largest size accepted from \fs, which is 1638 points.
constexpr int kMaxHalfPoints = 3276;

// Reads one RTF text in a single pass. An object serves for one call of Parse(), after which runs
// and paragraphAligns hold the result; nothing resets them for a second text.
class Parser {
public:
    Parser(const QString& s, const std::atomic_bool* stop) : m_s(s), m_stop(stop) {}

    void Parse();

    QList<Run> runs;
    QList<Align> paragraphAligns;    // one per paragraph, the last one included

private:
    void ControlWord(const QString& word, bool hasParam, int param);
    void ControlSymbol(QChar c);
    void Text(QChar c);
    void Text(const QString& text);
    void Byte(quint8 b);
    void FlushBytes();
    void LineEnd();
    void EndFontEntry();
    int CodePage() const;
    Style CurrentStyle() const;
    bool SkipFallback();

    // Held by reference: the string must outlive the parser.
    const QString& m_s;
    const std::atomic_bool* m_stop;   // asked to end early; may be null
    qsizetype m_pos = 0;
    QList<State> m_stack;
    State m_st;
    // Groups past the cap are counted and not stored. With the stack full, "{{" raises this to 2,
    // and the two matching "}" bring it back to 0 without popping a state that belongs to an outer
    // group.
    int m_excessDepth = 0;          // groups deeper than the cap, skipped whole
    int m_pendingSkip = 0;          // fallback characters still to skip after \uN
    // The first half of a surrogate pair, kept until the next character arrives; 0 when none
    // waits.
    char16_t m_highSurrogate = 0;
    QByteArray m_bytes;             // consecutive \'hh, decoded together
    int m_docCodePage = 1252;
    int m_defaultFont = -1;
    std::map<int, FontEntry> m_fonts;
    // -1 while no \f has named an entry.
    int m_fontNumber = -1;          // the font table entry being read
    QString m_fontName;
    int m_fontCodePage = 0;
    // True once the entry's name has its first character, so a name without a number is still
    // stored.
    bool m_fontOpen = false;
    QList<Colour> m_colours;
    Colour m_colour;
    // Alignment of the last character stored, used for the last paragraph, which has no line end
    // of its own.
    Align m_lastAlign = Align::Left;
    // Code that changes a part of m_st, m_defaultFont, m_fonts or m_colours that CurrentStyle
    // reads must be followed by a bump before the next text, or that text keeps the old cached
    // style.
    quint64 m_stateVersion = 1;     // bumped whenever the character state may change
    quint64 m_styleVersion = 0;     // the state m_style was computed for
    Style m_style;
    // Text gathers here until style or alignment changes, so a long stretch of one look becomes a
    // run in one step and not character by character.
    QString m_pending;              // text of the current run
    Style m_pendingStyle;
    Align m_pendingAlign = Align::Left;
    // Creating a decoder means a search by name, so each code page keeps the one made for its
    // first use.
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
    bool m_leadPending = false;     // the last \'hh is a double-byte lead byte
};

// Groups whose content is not body text. Without an entry here, the title or style names in such a
// group would show up as text. Names are matched exactly, including upper and lower case.
bool IsSkippedDestination(const QString& w)
{
    static const QSet<QString> words = {
        QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"),
        QStringLiteral("object"), QStringLiteral("objdata"), QStringLiteral("header"),
        QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"),
        QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"),
        QStringLiteral("footerf"), QStringLiteral("footnote"), QStringLiteral("annotation"),
        QStringLiteral("atnid"), QStringLiteral("atnauthor"), QStringLiteral("atndate"),
        QStringLiteral("atnref"), QStringLiteral("fldinst"), QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"), QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"), QStringLiteral("rsidtbl"), QStringLiteral("generator"),
        QStringLiteral("xmlnstbl"), QStringLiteral("themedata"), QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"), QStringLiteral("datastore"), QStringLiteral("filetbl"),
        QStringLiteral("mmathPr"), QStringLiteral("shp"), QStringLiteral("shpinst"),
        QStringLiteral("shprslt"), QStringLiteral("nonshppict"), QStringLiteral("userprops"),
        QStringLiteral("docvar"), QStringLiteral("template"), QStringLiteral("xe"),
        QStringLiteral("tc"), QStringLiteral("txe"), QStringLiteral("rxe"),
        QStringLiteral("pgdsctbl"), QStringLiteral("ftnsep"), QStringLiteral("ftnsepc"),
        QStringLiteral("ftncn"), QStringLiteral("aftnsep"), QStringLiteral("aftnsepc"),
        QStringLiteral("aftncn"), QStringLiteral("pntxta"), QStringLiteral("pntxtb"),
        QStringLiteral("listpicture"), QStringLiteral("falt"), QStringLiteral("panose"),
        QStringLiteral("fontemb"), QStringLiteral("fontfile"), QStringLiteral("author"),
        QStringLiteral("operator"), QStringLiteral("title"), QStringLiteral("subject"),
        QStringLiteral("keywords"), QStringLiteral("comment"), QStringLiteral("doccomm"),
        QStringLiteral("company"), QStringLiteral("category"), QStringLiteral("manager"),
        QStringLiteral("expandedcolortbl"), QStringLiteral("passwordhash"), QStringLiteral("protusertbl"),
        QStringLiteral("wgrffmtfilter"), QStringLiteral("blipuid"), QStringLiteral("picprop"),
    };
    return words.contains(w);
}

int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Code pages given by a bare word instead of \ansicpg. 0 means that the word is none of these,
// which lets ControlWord go on to its other tests.
int CodePageName(const QString& w)
{
    if (w == QLatin1String("mac"))
        return 10000;
    if (w == QLatin1String("pc"))
        return 437;
    if (w == QLatin1String("pca"))
        return 850;
    return 0;
}

// Splits the text into braces, control words, \'hh bytes, control symbols and plain characters,
// and hands each to its handler. It ends with the "}" of the first group, so anything after it is
// ignored. Input that stops in the middle of a group still yields what was read so far.
void Parser::Parse()
{
    const qsizetype n = m_s.size();
    // The text before the first "{" is not part of the document.
    while (m_pos < n && m_s.at(m_pos) != QLatin1Char('{'))
        ++m_pos;
    bool started = false;
    // One look per 4096 turns of the loop. The early return skips the final flush, so the runs are
    // incomplete then; Read checks the flag again before it uses them.
    unsigned steps = 0;
    while (m_pos < n) {
        // A reader on a worker thread is asked to stop when its result is no
        // longer wanted: a few thousand characters are read between looks.
        if (m_stop && (++steps & 0xFFFu) == 0 && m_stop->load(std::memory_order_relaxed))
            return;
        const QChar c = m_s.at(m_pos);
        if (c == QLatin1Char('{')) {
            ++m_pos;
            m_pendingSkip = 0;
            // Waiting bytes are decoded with the font in force now, so this comes before any
            // change of group.
            FlushBytes();
            if (m_excessDepth > 0 || m_stack.size() >= MaxGroupDepth) {
                ++m_excessDepth;
                continue;
            }
            // m_st itself stays as it is: the new group starts with the formatting of the outer
            // one.
            m_stack.append(m_st);
            started = true;
            continue;
        }
        if (c == QLatin1Char('}')) {
            ++m_pos;
            m_pendingSkip = 0;
            // Must come before the state is taken back, as the bytes belong to the font of the
            // group that ends here.
            FlushBytes();
            if (m_excessDepth > 0) {
                --m_excessDepth;
                continue;
            }
            if (m_stack.isEmpty())
                break;
            // Closes an entry that lacks its ";", as in "{\f0 Arial}". After a proper ";" nothing
            // is open any more and the call stores nothing.
            if (m_st.dest == Dest::FontTable)
                EndFontEntry();
            m_st = m_stack.takeLast();
            ++m_stateVersion;
            if (m_stack.isEmpty() && started)
                break;      // the document's own group has ended
            continue;
        }
        if (m_excessDepth > 0) {
            // Inside a group too deep to follow: only braces and escapes count.
            if (c == QLatin1Char('\\'))
                ++m_pos;
            ++m_pos;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            ++m_pos;
            if (m_pos >= n)
                break;
            const QChar d = m_s.at(m_pos);
            if (d.isLetter() && d.unicode() < 128) {
                const qsizetype start = m_pos;
                while (m_pos < n && m_s.at(m_pos).unicode() < 128 && m_s.at(m_pos).isLetter())
                    ++m_pos;
                // A longer word is read to its end but kept only up to the limit, so its remaining
                // letters do not turn into text.
                const QString word = m_s.mid(start, qMin<qsizetype>(m_pos - start, kMaxWordLength));
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                // The "-" belongs to the number only with a digit behind it; otherwise it is text
                // after the word.
                if (m_pos + 1 < n && m_s.at(m_pos) == QLatin1Char('-') && m_s.at(m_pos + 1).isDigit()
                    && m_s.at(m_pos + 1).unicode() < 128) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < n && m_s.at(m_pos).unicode() >= '0' && m_s.at(m_pos).unicode() <= '9') {
                    hasParam = true;
                    // Further digits are read but no longer counted, which keeps the value below
                    // ten thousand million; the clamp below then brings it into the range of an
                    // int.
                    if (value < 1000000000)
                        value = value * 10 + (m_s.at(m_pos).unicode() - '0');
                    ++m_pos;
                }
                // Just one space is the delimiter. A second one is text.
                if (m_pos < n && m_s.at(m_pos) == QLatin1Char(' '))
                    ++m_pos;
                const int param = int(std::clamp<qint64>(negative ? -value : value, -1000000000, 1000000000));
                // Handled before anything else looks at the data, since it may contain braces or
                // backslashes that mean nothing.
                if (word == QLatin1String("bin")) {
                    // Binary data: skipped by count, whatever it holds.
                    m_pos += qMin<qint64>(qMax(0, param), n - m_pos);
                    continue;
                }
                // Within a fallback, a whole control word counts as one character, and so do a
                // \'hh byte and a control symbol below.
                if (SkipFallback())
                    continue;
                ControlWord(word, hasParam, param);
                continue;
            }
            if (d == QLatin1Char('\'')) {
                ++m_pos;
                int v = 0;
                int digits = 0;
                // Takes up to two hex digits. "\'e" followed by a space gives 0x0E, and with no
                // digit at all the escape is dropped.
                while (digits < 2 && m_pos < n) {
                    const int h = HexValue(m_s.at(m_pos).unicode());
                    if (h < 0)
                        break;
                    v = v * 16 + h;
                    ++digits;
                    ++m_pos;
                }
                if (digits == 0 || SkipFallback())
                    continue;
                Byte(quint8(v));
                continue;
            }
            ++m_pos;
            if (SkipFallback())
                continue;
            ControlSymbol(d);
            continue;
        }
        ++m_pos;
        // Bare line ends only wrap the RTF source. They are dropped before the fallback test, so
        // they do not use up a character to be skipped.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            continue;
        if (SkipFallback())
            continue;
        Text(c);
    }
    // The order matters: the bytes may still add to a font name or to the pending text, so both
    // are closed after them.
    FlushBytes();
    if (m_fontOpen)
        EndFontEntry();
    if (!m_pending.isEmpty()) {
        AppendRun(runs, m_pending, m_pendingStyle, m_pendingAlign);
        m_pending.clear();
    }
    // Completes the list to one more entry than there are line ends. An empty last paragraph takes
    // the alignment of the line end before it.
    paragraphAligns.append(m_lastAlign);
}

// After \uN the next uc characters are the fallback for readers without
// Unicode: skipped here.
bool Parser::SkipFallback()
{
    if (m_pendingSkip <= 0)
        return false;
    --m_pendingSkip;
    return true;
}

// The code page for \'hh bytes: in the font table that of the entry being read, in body text that
// of the current or default font, and otherwise the document's.
int Parser::CodePage() const
{
    if (m_st.dest == Dest::FontTable && m_fontCodePage != 0)
        return m_fontCodePage;
    const int font = m_st.font >= 0 ? m_st.font : m_defaultFont;
    if (m_st.dest == Dest::Text && font >= 0) {
        const auto it = m_fonts.find(font);
        if (it != m_fonts.end() && it->second.codePage != 0)
            return it->second.codePage;
    }
    return m_docCodePage;
}

// Collects a byte instead of decoding it at once, because a double-byte character arrives as two
// escapes that only make sense together.
void Parser::Byte(quint8 b)
{
    if (m_st.dest == Dest::Skip || m_st.dest == Dest::ColourTable)
        return;
    m_bytes.append(char(b));
    const int cp = CodePage();
    // The ranges of first bytes in the four double-byte code pages; in all others a byte stands
    // alone here.
    const bool lead = cp == 932 ? ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
                    : (cp == 936 || cp == 949 || cp == 950) ? (b >= 0x81 && b <= 0xFE) : false;
    // A byte after a lead byte is its trail byte, whatever its value. In code page 932, 0x83 0x83
    // sets this and clears it again, so the second byte does not wait for a third.
    m_leadPending = !m_leadPending && lead;
}

void Parser::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Emptied before Text() is called below: Text flushes waiting bytes itself and would call back
    // here, and a lead byte still marked as pending would draw in the decoded characters.
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    m_leadPending = false;
    const int cp = CodePage();
    const char* name = CodecName(cp);
    QString decoded;
    if (name) {
        // Stateless, so a broken sequence at the end of one stretch of bytes cannot spill into the
        // next one that uses the same decoder.
        auto& dec = m_decoders[cp];
        if (!dec)
            dec = std::make_unique<QStringDecoder>(name, QStringDecoder::Flag::Stateless);
        if (dec->isValid())
            decoded = (*dec)(bytes);
        else
            name = nullptr;
    }
    if (!name) {
        decoded.reserve(bytes.size());
        for (char ch : bytes) {
            const quint8 b = quint8(ch);
            // Bytes outside 0x80..0x9F have the same number in Unicode. Within that range 0x93
            // reads entry 19 of the table, U+201C.
            decoded += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
        }
    }
    Text(decoded);
}

// Resolves font and colour numbers to a name and a value. A font missing from the table leaves
// hasFont false, and a colour index outside its table gives black.
Style Parser::CurrentStyle() const
{
    Style s;
    int font = m_st.font >= 0 ? m_st.font : m_defaultFont;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end()) {
        s.hasFont = true;
        s.font = it->second.name;
    }
    s.halfPoints = m_st.halfPoints;
    s.bold = m_st.bold;
    s.italic = m_st.italic;
    s.underline = m_st.underline;
    s.colour = qRgb(0, 0, 0);
    if (m_st.colour >= 0 && m_st.colour < m_colours.size()) {
        const Colour& c = m_colours.at(m_st.colour);
        if (c.r >= 0 || c.g >= 0 || c.b >= 0)
            s.colour = qRgb(qMax(0, c.r), qMax(0, c.g), qMax(0, c.b));
    }
    return s;
}

// The one way into the runs, the font names and the colour list for every character, whether
// plain, escaped or decoded. In body text it makes line ends uniform, joins surrogates and starts
// a new run when the look changes.
void Parser::Text(QChar c)
{
    // In code page 932, "\'83A" is one character made of the bytes 0x83 and 0x41, so the "A" joins
    // the bytes and is not text of its own.
    if (m_leadPending && c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        // An escaped lead byte with its trail byte written as it is.
        m_bytes.append(char(c.unicode()));
        m_leadPending = false;
        return;
    }
    // Bytes that came before this character must be stored before it to keep the order.
    if (!m_bytes.isEmpty())
        FlushBytes();
    switch (m_st.dest) {
    case Dest::Skip:
        return;
    case Dest::ColourTable:
        // Each ";" closes one entry, even an empty one. In "{\colortbl;\red255\green0\blue0;}" the
        // automatic colour is therefore number 0 and red is number 1.
        if (c == QLatin1Char(';')) {
            m_colours.append(m_colour);
            m_colour = Colour();
        }
        return;
    case Dest::FontTable:
        if (c == QLatin1Char(';')) {
            EndFontEntry();
        } else if (c.category() == QChar::Other_Control) {
            // A control character has no place in a font name, and a line
            // end there would not survive being written and read again.
        } else if (m_fontName.size() < 256) {
            m_fontName += c;
            m_fontOpen = true;
        }
        return;
    case Dest::Text:
        break;
    }
    switch (c.unicode()) {
    case '\r':
    case '\n':
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        // Every line end, however it came, is one paragraph end.
        c = QLatin1Char('\n');
        // A paragraph has the alignment in force at its end, so a \qc in its middle centres the
        // whole of it.
        paragraphAligns.append(m_st.align);
        break;
    case 0:
    // The stand-in of an embedded object: the writer drops it (the form
    // carries no pictures), so a text read with it would not come back the
    // same.
    case QChar::ObjectReplacementCharacter:
        return;
    case 0xFDD0:            // the editor's frame marks: never plain text
    case 0xFDD1:
        c = QChar(0xFFFD);
        break;
    default:
        break;
    }
    // UTF-16 from \uN arrives unit by unit; a lone surrogate becomes U+FFFD.
    if (c.isHighSurrogate()) {
        if (m_highSurrogate)
            Text(QString(QChar(0xFFFD)));
        m_highSurrogate = c.unicode();
        return;
    }
    QString text;
    if (c.isLowSurrogate()) {
        if (m_highSurrogate) {
            text += QChar(m_highSurrogate);
            text += c;
        } else {
            text += QChar(0xFFFD);
        }
        m_highSurrogate = 0;
    } else {
        if (m_highSurrogate)
            text += QChar(0xFFFD);
        m_highSurrogate = 0;
        text += c;
    }
    // The style is worked out again only after a bump, as looking up the font for each character
    // would be repeated for nothing.
    if (m_styleVersion != m_stateVersion) {
        m_style = CurrentStyle();
        m_styleVersion = m_stateVersion;
    }
    const Style& style = m_style;
    // The pending text is stored under its own style before the new one takes over.
    if (!m_pending.isEmpty() && !(style == m_pendingStyle && m_st.align == m_pendingAlign)) {
        AppendRun(runs, m_pending, m_pendingStyle, m_pendingAlign);
        m_pending.clear();
    }
    if (m_pending.isEmpty()) {
        m_pendingStyle = style;
        m_pendingAlign = m_st.align;
    }
    m_pending += text;
    m_lastAlign = m_st.align;
}

void Parser::Text(const QString& text)
{
    for (QChar c : text)
        Text(c);
}

void Parser::LineEnd()
{
    Text(QChar(QLatin1Char('\n')));
}

// Stores the entry being read and resets the fields for the next. It may be called again at once:
// with no number and no name it stores nothing.
void Parser::EndFontEntry()
{
    if (m_fontNumber >= 0 || m_fontOpen) {
        // A name without a number takes the count of fonts so far, so the first one becomes font
        // 0.
        const int number = m_fontNumber >= 0 ? m_fontNumber : int(m_fonts.size());
        // The first entry of a number wins; a later one with the same number is dropped.
        if (m_fonts.find(number) == m_fonts.end())
            m_fonts[number] = FontEntry{m_fontName.trimmed(), m_fontCodePage};
    }
    m_fontNumber = -1;
    m_fontName.clear();
    m_fontCodePage = 0;
    m_fontOpen = false;
}

void Parser::ControlSymbol(QChar c)
{
    switch (c.unicode()) {
    // No flush here: the character may be the trail byte of a waiting lead byte, and Text()
    // decides that.
    case '\\':
    case '{':
    case '}':
        Text(c);
        break;
    case '~':
        Text(QChar(QChar::Nbsp));
        break;
    case '_':
        Text(QChar(0x2011));
        break;
    // A backslash at the end of a source line is a paragraph end, unlike a bare line end.
    case '\r':
    case '\n':
        FlushBytes();
        LineEnd();
        break;
    case '*':
        // An optional destination this reader does not know: skip its group.
        FlushBytes();
        // Not final: a destination word that follows and is handled in ControlWord, such as
        // \fonttbl, sets its own destination again.
        m_st.dest = Dest::Skip;
        break;
    default:
        break;      // \- (optional hyphen), \: and the rest carry no text
    }
}

void Parser::ControlWord(const QString& w, bool hasParam, int param)
{
    // Before any change, since a following \f may switch the code page for bytes already read.
    FlushBytes();
    ++m_stateVersion;
    // A switch without a number is on: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;

    if (w == QLatin1String("u")) {
        if (!hasParam)
            return;
        // Undoes the signed form: -3 becomes 65533, which is U+FFFD.
        Text(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_pendingSkip = m_st.uc;
        return;
    }
    if (w == QLatin1String("uc")) {
        m_st.uc = qBound(0, param, 16);
        return;
    }

    // Destinations.
    if (w == QLatin1String("fonttbl")) {
        m_st.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        m_fontOpen = false;
        return;
    }
    if (w == QLatin1String("colortbl")) {
        m_st.dest = Dest::ColourTable;
        m_colour = Colour();
        return;
    }
    if (IsSkippedDestination(w)) {
        m_st.dest = Dest::Skip;
        return;
    }
    // Placed after the destination words, so those can still take effect behind "\*".
    if (m_st.dest == Dest::Skip)
        return;

    if (m_st.dest == Dest::ColourTable) {
        if (w == QLatin1String("red"))
            m_colour.r = qBound(0, param, 255);
        else if (w == QLatin1String("green"))
            m_colour.g = qBound(0, param, 255);
        else if (w == QLatin1String("blue"))
            m_colour.b = qBound(0, param, 255);
        // Formatting words have no meaning inside the table and must not reach the tests for body
        // text.
        return;
    }
    if (m_st.dest == Dest::FontTable) {
        if (w == QLatin1String("f") && hasParam) {
            // A new \f also ends an entry whose ";" is missing.
            if (m_fontOpen || m_fontNumber >= 0)
                EndFontEntry();
            m_fontNumber = qMax(0, param);
        } else if (w == QLatin1String("fcharset")) {
            m_fontCodePage = CodePageOfCharset(param);
        } else if (w == QLatin1String("cpg") && hasParam) {
            m_fontCodePage = param;
        }
        return;
    }

    // Document and character formatting.
    if (w == QLatin1String("ansicpg")) {
        if (hasParam)
            m_docCodePage = param;
    } else if (const int cp = CodePageName(w)) {
        // Tested as a value: 0 is false and passes the word on to the next branch.
        m_docCodePage = cp;
    } else if (w == QLatin1String("deff")) {
        m_defaultFont = param;
    } else if (w == QLatin1String("par") || w == QLatin1String("line") || w == QLatin1String("page")
               || w == QLatin1String("sect") || w == QLatin1String("row")
               || w == QLatin1String("nestrow")) {
        // Table rows become lines and the cells in them end in tabs, so a row of two cells reads
        // "a\tb\t" and a line end.
        LineEnd();
    } else if (w == QLatin1String("tab") || w == QLatin1String("cell")
               || w == QLatin1String("nestcell")) {
        Text(QChar(QLatin1Char('\t')));
    } else if (w == QLatin1String("pard")) {
        // Alignment is the only paragraph setting kept, so it is all there is to reset.
        m_st.align = Align::Left;
    } else if (w == QLatin1String("ql") || w == QLatin1String("qj") || w == QLatin1String("qd")) {
        m_st.align = Align::Left;
    } else if (w == QLatin1String("qc")) {
        m_st.align = Align::Center;
    } else if (w == QLatin1String("qr")) {
        m_st.align = Align::Right;
    } else if (w == QLatin1String("plain")) {
        m_st.bold = m_st.italic = m_st.underline = false;
        m_st.font = -1;
        m_st.halfPoints = 24;
        m_st.colour = -1;
    } else if (w == QLatin1String("b")) {
        m_st.bold = on;
    } else if (w == QLatin1String("i")) {
        m_st.italic = on;
    } else if (w == QLatin1String("ulnone")) {
        m_st.underline = false;
    } else if (w.startsWith(QLatin1String("ul")) && w != QLatin1String("ulc")) {
        m_st.underline = on;
    } else if (w == QLatin1String("f")) {
        if (hasParam)
            m_st.font = qMax(0, param);
    } else if (w == QLatin1String("fs")) {
        // A size of 0 or below is ignored and the old size stays.
        if (hasParam && param > 0)
            m_st.halfPoints = qMin(param, kMaxHalfPoints);
    } else if (w == QLatin1String("cf")) {
        m_st.colour = hasParam ? param : -1;
    } else if (w == QLatin1String("emdash")) {
        Text(QChar(0x2014));
    } else if (w == QLatin1String("endash")) {
        Text(QChar(0x2013));
    } else if (w == QLatin1String("emspace")) {
        Text(QChar(0x2003));
    } else if (w == QLatin1String("enspace")) {
        Text(QChar(0x2002));
    } else if (w == QLatin1String("qmspace")) {
        Text(QChar(0x2005));
    } else if (w == QLatin1String("bullet")) {
        Text(QChar(0x2022));
    } else if (w == QLatin1String("lquote")) {
        Text(QChar(0x2018));
    } else if (w == QLatin1String("rquote")) {
        Text(QChar(0x2019));
    } else if (w == QLatin1String("ldblquote")) {
        Text(QChar(0x201C));
    } else if (w == QLatin1String("rdblquote")) {
        Text(QChar(0x201D));
    }
    // Everything else is formatting this text model does not keep.
}

// The counterpart of StyleOf. Font and size are left out when unknown, so the document's default
// font shows through; 21 half points give 10.5 points.
QTextCharFormat FormatOf(const Style& s)
{
    QTextCharFormat f;
    if (s.hasFont)
        f.setFontFamilies(QStringList{s.font});
    if (s.halfPoints > 0)
        f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setForeground(QColor::fromRgb(s.colour));
    return f;
}

Qt::Alignment QtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Replaces the document's content with the runs. Text between two "\n" goes in as one piece, and
// each "\n" opens a new block with the next alignment. When cancelled, the document keeps the part
// inserted so far, but its edit block is closed and its undo setting restored.
void Build(const QList<Run>& runs, const QList<Align>& aligns, QTextDocument& doc,
           const std::atomic_bool* cancel)
{
    // Undo is off during filling, so the insertions are not recorded as steps to be undone.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    // One edit block for the whole text: the document's layout then catches
    // up once at the end instead of after every insertion, which would make
    // a text of many short runs quadratic.
    cursor.beginEditBlock();
    qsizetype paragraph = 0;
    QTextBlockFormat bf;
    // A cleared document already has one block, so the first paragraph formats that one and only
    // later ones are inserted. An index past the list gives left.
    bf.setAlignment(QtAlign(aligns.value(paragraph, Align::Left)));
    cursor.setBlockFormat(bf);
    bool blockEmpty = true;
    unsigned steps = 0;
    for (const Run& r : runs) {
        if (cancel && (++steps & 0x3Fu) == 0 && cancel->load(std::memory_order_relaxed))
            break;
        const QTextCharFormat fmt = FormatOf(r.style);
        qsizetype start = 0;
        // A run that ends in "\n" comes here once more with start equal to its size, finds no
        // further line end and leaves. "a\n\nb" gives the blocks "a", an empty one and "b".
        while (start <= r.text.size()) {
            qsizetype end = r.text.indexOf(QLatin1Char('\n'), start);
            const qsizetype stop = end < 0 ? r.text.size() : end;
            if (stop > start) {
                cursor.insertText(r.text.mid(start, stop - start), fmt);
                blockEmpty = false;
            }
            if (end < 0)
                break;
            if (cancel && (++steps & 0x3FFu) == 0 && cancel->load(std::memory_order_relaxed))
                break;
            // An empty paragraph keeps the look of its line end.
            if (blockEmpty)
                cursor.setBlockCharFormat(fmt);
            ++paragraph;
            bf.setAlignment(QtAlign(aligns.value(paragraph, Align::Left)));
            cursor.insertBlock(bf, fmt);
            blockEmpty = true;
            start = end + 1;
        }
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
    // Filling the document does not count as an edit.
    doc.setModified(false);
}

// Blanks and a byte order mark may stand before the opening brace; Parse passes over them too.
bool LooksLikeRtf(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i).isSpace() || s.at(i).unicode() == 0xFEFF))
        ++i;
    return QStringView(s).mid(i).startsWith(QLatin1String("{\\rtf"));
}

} // namespace

QString Write(const QTextDocument& doc)
{
    return Emit(RunsOf(doc));
}

// Runs only, with no link to the document, which may change or go away after Take().
struct Snapshot::Data {
    QList<Run> runs;
};

// These are defaulted here because Data is a complete type only from this point on.
Snapshot::Snapshot() = default;
Snapshot::~Snapshot() = default;
Snapshot::Snapshot(Snapshot&&) noexcept = default;
Snapshot& Snapshot::operator=(Snapshot&&) noexcept = default;

// Does the part that needs the document. Write() on the result then works from the copied runs
// alone.
Snapshot Take(const QTextDocument& doc)
{
    Snapshot taken;
    taken.m_data = std::make_unique<Snapshot::Data>(Snapshot::Data{RunsOf(doc)});
    return taken;
}

QString Write(const Snapshot& snapshot)
{
    // A snapshot without data is written as RTF with empty tables and no text.
    return snapshot.m_data ? Emit(snapshot.m_data->runs) : Emit({});
}

// Returns true when the text was read as RTF to the end, or was empty. False means either plain
// text, which the document then holds, or a stop.
bool Read(const QString& rtf, QTextDocument& doc, const std::atomic_bool* stop)
{
    if (rtf.isEmpty()) {
        doc.clear();
        return true;
    }
    if (!LooksLikeRtf(rtf)) {
        // Not RTF: keep what it says rather than losing it.
        doc.clear();
        doc.setPlainText(rtf);
        return false;
    }
    Parser p(rtf, stop);
    p.Parse();
    // A stop during parsing leaves the document as it was; one during Build leaves it partly
    // filled.
    if (stop && stop->load(std::memory_order_relaxed))
        return false;
    Build(p.runs, p.paragraphAligns, doc, stop);
    return !(stop && stop->load(std::memory_order_relaxed));
}

// Gives the text without formatting, paragraphs separated by "\n", and needs no document for it.
// Text that is not RTF comes back unchanged.
QString PlainText(const QString& rtf)
{
    if (rtf.isEmpty())
        return QString();
    if (!LooksLikeRtf(rtf))
        return rtf;
    Parser p(rtf, nullptr);
    p.Parse();
    QString text;
    for (const Run& r : std::as_const(p.runs))
        text += r.text;
    return text;
}

QString DefaultText(const QString& fontName, double pointSize, const QColor& colour)
{
    Style s;
    s.hasFont = true;
    s.font = fontName;
    s.halfPoints = qMax(0, qRound(pointSize * 2));
    s.colour = colour.isValid() ? (colour.rgb() | 0xFF000000u) : qRgb(0, 0, 0);
    // Emit writes formatting only together with a run, and a run needs text, so a single space
    // carries the font, size and colour.
    return Emit(QList<Run>{Run{QStringLiteral(" "), s, Align::Left}});
}

} // namespace Rtf
