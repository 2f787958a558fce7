// The RTF writer's exact form, write-then-read of styled documents, and the
// reader on RTF as other programs write it.
#include "framework/Rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QMimeData>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <atomic>
#include <memory>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One character style as a user sets it in the editor.
struct Look {
    // These defaults show up in the expected strings: Helvetica is the first font, 12 points is
    // \fs24 because RTF counts half points, and black is the first colour.
    QString font = QStringLiteral("Helvetica");
    double points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = QColor(0, 0, 0);
};

QTextCharFormat FormatOf(const Look& l)
{
    // Each property is set, even at its default, because Seen() reads them back from the character
    // format, where an unset point size reads as 0 and an unset family as an empty name.
    QTextCharFormat f;
    f.setFontFamilies(QStringList{l.font});
    f.setFontPointSize(l.points);
    f.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(l.italic);
    f.setFontUnderline(l.underline);
    f.setForeground(l.colour);
    return f;
}

// Builds a document piece by piece: text in a look, paragraph breaks with
// the alignment of the paragraph that follows.
class DocBuilder {
public:
    // The cursor starts at the front of the document and moves behind what it inserts, so chained
    // calls append in the order they are written. A second builder on a filled document would
    // insert at the front.
    explicit DocBuilder(QTextDocument& doc) : m_cursor(&doc) {}
    DocBuilder& Text(const QString& text, const Look& look)
    {
        // insertText turns a line end inside the text into a new block, so "x\n\n" makes
        // paragraphs without a call to Paragraph().
        m_cursor.insertText(text, FormatOf(look));
        return *this;
    }
    DocBuilder& Align(Qt::Alignment a)
    {
        // Changes the paragraph the cursor is in, starting from its present format so that its
        // other properties stay. Paragraph() below instead opens a new block that has nothing but
        // an alignment.
        QTextBlockFormat bf = m_cursor.blockFormat();
        bf.setAlignment(a);
        m_cursor.setBlockFormat(bf);
        return *this;
    }
    DocBuilder& Paragraph(const Look& look, Qt::Alignment next = Qt::AlignLeft)
    {
        QTextBlockFormat bf;
        bf.setAlignment(next);
        // The look becomes the character format of the new block. If no text follows before the
        // next break, it is the one place where the look of the empty paragraph is kept, and
        // Seen() reads it there.
        m_cursor.insertBlock(bf, FormatOf(look));
        return *this;
    }

private:
    QTextCursor m_cursor;
};

// What a reader of the text sees: each character's look and its paragraph's
// alignment, merged into runs. Independent of the writer's own run model.
struct SeenRun {
    // Ends with a line feed when the run closes its paragraph; the line end belongs to the run
    // before it.
    QString text;
    QString font;
    double points;
    bool bold, italic, underline;
    QRgb colour;
    int align;   // 0 left, 1 centre, 2 right
    bool operator==(const SeenRun& o) const
    {
        // Sizes are compared exactly. That works because the form stores half points, and halves
        // such as 9.5 or 13.5 have an exact value as a double.
        return text == o.text && font == o.font && points == o.points && bold == o.bold
            && italic == o.italic && underline == o.underline && colour == o.colour && align == o.align;
    }
};

std::ostream& operator<<(std::ostream& os, const SeenRun& r)
{
    // gtest prints a differing run through this operator. The alpha byte is masked off and leading
    // zeros are not written, so red shows as #ff0000 and black as #0. std::dec is needed because
    // std::hex stays in force on the stream and would reach later numbers.
    return os << "{\"" << r.text.toStdString() << "\" " << r.font.toStdString() << ' ' << r.points
              << (r.bold ? " b" : "") << (r.italic ? " i" : "") << (r.underline ? " u" : "")
              << " #" << std::hex << (r.colour & 0xFFFFFF) << std::dec << " a" << r.align << '}';
}

QList<SeenRun> Seen(const QTextDocument& doc)
{
    // Qt may cut text of one look into several fragments, and a document read back need not be cut
    // where the original was. Merging neighbours that look alike makes the two lists comparable.
    QList<SeenRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const Qt::Alignment h = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Whatever is neither centred nor right, justified or unset included, counts as left.
        const int align = (h & Qt::AlignHCenter) ? 1 : (h & Qt::AlignRight) ? 2 : 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            const QStringList fam = c.fontFamilies().toStringList();
            // Weights above Medium count as bold, which puts Normal on one side and Bold on the
            // other. Alpha is forced to opaque so that colours compare by red, green and blue
            // alone.
            SeenRun r{f.text(), fam.value(0), c.fontPointSize(), c.fontWeight() > QFont::Medium,
                      c.fontItalic(), c.fontUnderline(), c.foreground().color().rgb() | 0xFF000000u, align};
            // A run that already ends with a line feed is closed: text of the next paragraph
            // starts a new run even in the same look. So "a", a break and "b" give two runs, "a\n"
            // and "b".
            if (!runs.isEmpty() && runs.last().font == r.font && runs.last().points == r.points
                && runs.last().bold == r.bold && runs.last().italic == r.italic
                && runs.last().underline == r.underline && runs.last().colour == r.colour
                && runs.last().align == r.align && !runs.last().text.endsWith(QLatin1Char('\n')))
                runs.last().text += r.text;
            else
                runs.append(r);
        }
        // The last block has no line end after it, so it gets no line feed. An empty last
        // paragraph adds no run of its own but still shows, through the line feed on the run
        // before it.
        if (b.next().isValid()) {
            // An empty paragraph shows the look of the block itself.
            if (b.length() == 1) {
                // The length of a block counts its separator, so 1 means no text. Such a block has
                // no fragments and the loop above adds nothing for it; without this entry an empty
                // paragraph would lose its look.
                const QTextCharFormat c = b.charFormat();
                runs.append(SeenRun{QString(), c.fontFamilies().toStringList().value(0), c.fontPointSize(),
                                    c.fontWeight() > QFont::Medium, c.fontItalic(), c.fontUnderline(),
                                    c.foreground().color().rgb() | 0xFF000000u, align});
            }
            // The list cannot be empty here: the block either had a fragment or was given its
            // entry just above.
            runs.last().text += QLatin1Char('\n');
        }
    }
    return runs;
}

const Look kPlain;
Look Bold() { Look l; l.bold = true; return l; }
Look Italic() { Look l; l.italic = true; return l; }
Look RedCourierUnderlined() { Look l; l.font = QStringLiteral("Courier New"); l.points = 10; l.underline = true; l.colour = QColor(255, 0, 0); return l; }
Look RedCourier() { Look l = RedCourierUnderlined(); l.underline = false; return l; }

} // namespace

// The exact form: header, tables in order of first use, only changed
// controls, escapes, \uN (negative above 32767) and the blanks after them.
TEST(RtfWrite, GoldenDocumentMatchesByteForByte)
{
    // The pieces are chosen so that each step changes something else: bold on, bold to italic,
    // then font, colour, size and underline together, then underline off, and last a new alignment
    // with everything back to plain.
    QTextDocument doc;
    DocBuilder(doc)
        .Text(QStringLiteral("Hi "), kPlain)
        .Text(QStringLiteral("bold"), Bold())
        .Text(QStringLiteral(" it"), Italic())
        .Text(QStringLiteral(" ul"), RedCourierUnderlined())
        .Text(QStringLiteral(" \u00E9\u20AC"), RedCourier())
        .Paragraph(RedCourier(), Qt::AlignHCenter)
        .Text(QStringLiteral("\uAC00{x}\\"), kPlain);

    // The first blank after a control word ends that word and is not text, so " it" after \i shows
    // two blanks. U+AC00 is 44032, above 32767, and is written as 44032 - 65536 = -21504.
    // Helvetica and black come first in their tables, Courier New and red second, which gives the
    // numbers in \f1\cf1 and \f0\cf0.
    const QString expected = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg256"
        "{\\fonttbl{\\f0\\fnil Helvetica;}{\\f1\\fnil Courier New;}}"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
        "\\uc0 "
        "\\ql\\f0\\fs24 Hi "
        "\\b bold"
        "\\b0\\i  it"
        "\\i0\\ul\\f1\\cf1\\fs20  ul"
        "\\ul0  \\u233\\u8364\\par "
        "\\qc\\f0\\cf0\\fs24 \\u-21504 \\{x\\}\\\\"
        "}");
    // Compared as std::string so that gtest prints a mismatch as readable text.
    EXPECT_EQ(Rtf::Write(doc).toStdString(), expected.toStdString());
}

TEST(RtfWrite, SmallFormsByteForByte)
{
    struct Case {
        const char* name;
        QString rtf;
        const char* expected;
    };
    QTextDocument empty;
    QTextDocument rows;
    // Two line ends in a row leave an empty paragraph between them. The emoji is stored as the
    // surrogates D83D and DE00, which become 55357 - 65536 = -10179 and 56832 - 65536 = -8704.
    DocBuilder(rows).Text(QStringLiteral("x\n\n\U0001F600"), kPlain);
    QTextDocument right;
    DocBuilder(right).Align(Qt::AlignRight).Text(QStringLiteral("r"), kPlain);
    QTextDocument justified;
    DocBuilder(justified).Align(Qt::AlignJustify).Text(QStringLiteral("j"), kPlain);
    QTextDocument tab;
    DocBuilder(tab).Text(QStringLiteral("a\tb"), kPlain);

    const Case cases[] = {
        {"empty document", Rtf::Write(empty), "{\\rtf1\\ansi\\ansicpg256{\\fonttbl}{\\colortbl}\\uc0 }"},
        {"default record text", Rtf::DefaultText(QStringLiteral("Helvetica"), 12, QColor(0, 0, 0)),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl\\red0\\green0\\blue0;}"
         "\\uc0 \\ql\\f0\\fs24  }"},
        {"default text in a colour and a half size",
         Rtf::DefaultText(QStringLiteral("Lucida Grande"), 13.5, QColor(10, 20, 30)),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Lucida Grande;}}"
         "{\\colortbl\\red10\\green20\\blue30;}\\uc0 \\ql\\f0\\cf0\\fs27  }"},
        {"row of controls, surrogate pair, blank at end of run", Rtf::Write(rows),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl\\red0\\green0\\blue0;}"
         "\\uc0 \\ql\\f0\\fs24 x\\par\\par\\u-10179\\u-8704 }"},
        {"right aligned", Rtf::Write(right),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl\\red0\\green0\\blue0;}"
         "\\uc0 \\qr\\f0\\fs24 r}"},
        {"justified is written as left", Rtf::Write(justified),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl\\red0\\green0\\blue0;}"
         "\\uc0 \\ql\\f0\\fs24 j}"},
        {"tab stays a plain character", Rtf::Write(tab),
         "{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl\\red0\\green0\\blue0;}"
         "\\uc0 \\ql\\f0\\fs24 a\tb}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rtf.toStdString(), std::string(c.expected)) << c.name;
}

TEST(RtfWrite, FontNameStaysAsItIsAndOutputIsOtherwiseSevenBit)
{
    const QString rtf = Rtf::DefaultText(QStringLiteral("Hiragino Kaku Gothic \u30D7\u30ED"), 12, Qt::black);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\f0\\fnil Hiragino Kaku Gothic \u30D7\u30ED;}")));
    QTextDocument doc;
    // Values at the edges: U+0080 is the first above ASCII, and U+FFFF becomes 65535 - 65536 = -1.
    // The font is Helvetica, so the whole output, tables included, must stay below 128.
    DocBuilder(doc).Text(QStringLiteral("\u00FC\u4E2D\uFFFF\u0080"), kPlain);
    const QString body = Rtf::Write(doc);
    for (QChar c : body)
        EXPECT_LT(c.unicode(), 128);
    EXPECT_TRUE(body.contains(QStringLiteral("\\u252\\u20013\\u-1\\u128 }")));
}

// The blank after a row of \par/\u comes before escaped characters too, and a
// style change after a line end leaves the blank at the end of the run.
TEST(RtfWrite, BlankAfterControlsBeforeEscapesAndStyleChanges)
{
    QTextDocument doc;
    DocBuilder(doc)
        .Text(QStringLiteral("\u00E9{"), kPlain)
        .Paragraph(kPlain)
        .Text(QStringLiteral("b"), Bold());
    EXPECT_TRUE(Rtf::Write(doc).endsWith(QStringLiteral("\\ql\\f0\\fs24 \\u233 \\{\\par \\b b}")))
        << Rtf::Write(doc).toStdString();
}

TEST(RtfRoundTrip, WriteThenReadKeepsEveryRun)
{
    struct Case {
        const char* name;
        std::function<void(DocBuilder&)> build;
    };
    // Two looks that differ in each property, so a step between them has to switch all of them at
    // once, in both directions.
    Look big;
    big.font = QStringLiteral("Times New Roman");
    big.points = 36;
    big.bold = big.italic = big.underline = true;
    big.colour = QColor(0, 128, 255);
    Look odd;
    // A non-ASCII font name and a half size, 9.5 points or \fs19, must both survive.
    odd.font = QStringLiteral("Gill Sans \u00C9dition");
    odd.points = 9.5;
    odd.colour = QColor(1, 2, 3);
    const Case cases[] = {
        {"one blank", [](DocBuilder& b) { b.Text(QStringLiteral(" "), kPlain); }},
        {"styles on and off",
         [](DocBuilder& b) {
             // The step from d back to e has to undo font, size, colour and underline together.
             b.Text(QStringLiteral("a"), kPlain).Text(QStringLiteral("b"), Bold()).Text(QStringLiteral("c"), Italic())
                 .Text(QStringLiteral("d"), RedCourierUnderlined()).Text(QStringLiteral("e"), kPlain);
         }},
        {"three alignments",
         [](DocBuilder& b) {
             b.Text(QStringLiteral("left"), kPlain).Paragraph(kPlain, Qt::AlignHCenter)
                 .Text(QStringLiteral("centre"), kPlain).Paragraph(kPlain, Qt::AlignRight)
                 .Text(QStringLiteral("right"), Bold());
         }},
        {"empty paragraphs between centred ones",
         [](DocBuilder& b) {
             // The middle paragraph has no text to carry the alignment, so it shows whether
             // centring is kept on the paragraph itself.
             b.Align(Qt::AlignHCenter).Text(QStringLiteral("x"), kPlain).Paragraph(kPlain, Qt::AlignHCenter)
                 .Paragraph(kPlain, Qt::AlignHCenter).Text(QStringLiteral("y"), kPlain);
         }},
        {"escapes and non-ASCII",
         [](DocBuilder& b) {
             b.Text(QStringLiteral("{\\}} \u00E9\u20AC\uAC00\U0001F600 ;"), kPlain);
         }},
        {"big and odd looks",
         [&](DocBuilder& b) {
             b.Text(QStringLiteral("big"), big).Text(QStringLiteral("odd"), odd).Paragraph(odd)
                 .Text(QStringLiteral("big again"), big);
         }},
        {"style changes right after a line end",
         [](DocBuilder& b) {
             // Here the line ends come inside Text(), and the second piece is nothing but a line
             // end, so a style change falls where there is no visible character to hold it.
             b.Text(QStringLiteral("a\n"), kPlain).Text(QStringLiteral("\n"), Bold())
                 .Text(QStringLiteral("\u00E9"), RedCourier());
         }},
        {"empty paragraph in its own look",
         [](DocBuilder& b) {
             // Two breaks in a row leave a middle paragraph whose bold look exists in its block
             // format alone, the case Seen() handles apart from the fragments.
             b.Text(QStringLiteral("a"), kPlain).Paragraph(Bold()).Paragraph(kPlain).Text(QStringLiteral("b"), kPlain);
         }},
        {"text ending with a line end",
         [](DocBuilder& b) { b.Text(QStringLiteral("last\n"), kPlain); }},
    };
    for (const Case& c : cases) {
        QTextDocument original;
        DocBuilder builder(original);
        c.build(builder);
        // The string is read back and checked in four ways: same text, same runs, the same bytes
        // when written again, and the same text from PlainText(), which takes the RTF without a
        // document. Equal bytes matter because a text loaded and stored without an edit then stays
        // unchanged.
        const QString rtf = Rtf::Write(original);
        QTextDocument back;
        ASSERT_TRUE(Rtf::Read(rtf, back)) << c.name;
        EXPECT_EQ(back.toPlainText(), original.toPlainText()) << c.name;
        EXPECT_EQ(Seen(back), Seen(original)) << c.name << "\n" << rtf.toStdString();
        EXPECT_EQ(Rtf::Write(back), rtf) << c.name;
        EXPECT_EQ(Rtf::PlainText(rtf), original.toPlainText()) << c.name;
    }
}

TEST(RtfRead, DefaultTextGivesOneBlankInTheLook)
{
    QTextDocument doc;
    // The stored string ends with two blanks, one closing \fs28 and one that is the text. Exactly
    // one run with one blank must come back, carrying the look in which typing goes on.
    ASSERT_TRUE(Rtf::Read(Rtf::DefaultText(QStringLiteral("Helvetica"), 14, QColor(0, 0, 255)), doc));
    const QList<SeenRun> runs = Seen(doc);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0], (SeenRun{QStringLiteral(" "), QStringLiteral("Helvetica"), 14, false, false, false,
                                qRgb(0, 0, 255), 0}));
}

TEST(RtfRead, EmptyAndNonRtfInput)
{
    QTextDocument doc;
    // The document holds old text beforehand, so the checks also prove that Read replaces the
    // content instead of adding to it.
    DocBuilder(doc).Text(QStringLiteral("old"), kPlain);
    EXPECT_TRUE(Rtf::Read(QString(), doc));
    EXPECT_TRUE(doc.toPlainText().isEmpty());

    // The return value tells whether the input was RTF. False still fills the document, with the
    // input taken as plain text, line end included.
    EXPECT_FALSE(Rtf::Read(QStringLiteral("just words\nand more"), doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("just words\nand more"));
    EXPECT_EQ(Rtf::PlainText(QStringLiteral("just words")), QStringLiteral("just words"));

    // A byte order mark and blanks before the opening brace do not stop the input from being
    // recognised as RTF.
    EXPECT_TRUE(Rtf::Read(QStringLiteral("\uFEFF  {\\rtf1 ok}"), doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ok"));
}

// Samples in the style of other programs' RTF.
TEST(RtfRead, ForeignRtf)
{
    struct Case {
        const char* name;
        QString rtf;
        QString text;
    };
    const Case cases[] = {
        {"word processor with generator, \\uc1 fallback and cp1252",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
                        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang7 Gr\\'fc\\'dfe \\u8364?\\'80\\par\r\n}"),
         QStringLiteral("Gr\u00FC\u00DFe \u20AC\u20AC\n")},
        {"no \\ansicpg means Windows-1252", QStringLiteral("{\\rtf1\\ansi \\'93q\\'94 \\'85}"),
         QStringLiteral("\u201Cq\u201D \u2026")},
        {"\\ansicpg1251", QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1}"), QStringLiteral("\u0430\u0431")},
        {"font charset overrides the document code page",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                        "\\f0\\'e0\\f1\\'e0}"),
         QStringLiteral("\u00E0\u0430")},
        {"the default font's charset applies where no font is set",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}"
                        "\\pard\\plain \\'e0\\'e1}"),
         QStringLiteral("\u0430\u0431")},
        // Double-byte code pages write a lead byte escaped and a trail byte
        // in the ASCII range as it is (an escaped one too).
        {"Shift_JIS with plain trail bytes",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg932 \\'83e\\'83X\\'83g}"), QStringLiteral("\u30C6\u30B9\u30C8")},
        {"Shift_JIS with a backslash as trail byte",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg932 \\'95\\\\\\'8e\\'a6}"), QStringLiteral("\u8868\u793A")},
        {"Big5 with plain trail bytes", QStringLiteral("{\\rtf1\\ansi\\ansicpg950 \\'a4@\\'a4G}"),
         QStringLiteral("\u4E00\u4E8C")},
        {"\\mac code page", QStringLiteral("{\\rtf1\\mac \\'8e}"), QStringLiteral("\u00E9")},
        {"\\uc2 skips two fallback characters, also as escapes",
         QStringLiteral("{\\rtf1\\uc2 \\u8364\\'80\\'80x\\u-4064 ab}"), QStringLiteral("\u20ACx\uF020")},
        {"\\uc0 skips nothing", QStringLiteral("{\\rtf1\\uc0\\u233 e}"), QStringLiteral("\u00E9e")},
        {"fallback skip ends at a group", QStringLiteral("{\\rtf1\\uc3{\\u233}z}"), QStringLiteral("\u00E9z")},
        {"skipped destinations",
         QStringLiteral("{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}"
                        "{\\*\\unknownthing {nested} text}{\\pict\\pngblip 89504e47}"
                        "{\\header head}{\\footnote foot}{\\*\\bkmkstart b}kept}"),
         QStringLiteral("kept")},
        {"\\bin skips raw bytes, braces included", QStringLiteral("{\\rtf1 a{\\pict\\bin4 }}{{ more}b}"),
         QStringLiteral("ab")},
        {"fields keep their result only",
         QStringLiteral("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}"),
         QStringLiteral("link")},
        {"unknown control words and symbols",
         QStringLiteral("{\\rtf1\\foo123 a\\bar-5 b\\|c\\:d\\-e\\~f}"), QStringLiteral("abcde\u00A0f")},
        {"special characters",
         QStringLiteral("{\\rtf1\\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet\\tab x\\line y}"),
         QStringLiteral("\u2018\u2019\u201C\u201D\u2014\u2013\u2022\tx\ny")},
        {"truncated input keeps what was read", QStringLiteral("{\\rtf1 abc{\\b de"), QStringLiteral("abcde")},
        {"text after the document's group is ignored", QStringLiteral("{\\rtf1 in}out"), QStringLiteral("in")},
        {"raw line ends are not text", QStringLiteral("{\\rtf1 a\r\nb\\\nc}"), QStringLiteral("ab\nc")},
        {"lone surrogates become replacement characters",
         QStringLiteral("{\\rtf1\\uc0\\u-10179 a\\u-8704 }"), QStringLiteral("\uFFFDa\uFFFD")},
        {"UTF-8 read file: raw non-ASCII taken as it is", QStringLiteral("{\\rtf1 caf\u00E9}"),
         QStringLiteral("caf\u00E9")},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        EXPECT_TRUE(Rtf::Read(c.rtf, doc)) << c.name;
        // toPlainText() would turn the no-break space from \~ into a plain blank and hide a wrong
        // character. The raw text keeps it, but separates paragraphs with U+2029, which is mapped
        // to a line feed for the comparison.
        QString raw = doc.toRawText();
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        EXPECT_EQ(raw.toStdString(), c.text.toStdString()) << c.name;
        // PlainText() must decode code pages, fallbacks and skipped groups exactly as Read does,
        // so it runs on the same rows.
        EXPECT_EQ(Rtf::PlainText(c.rtf).toStdString(), c.text.toStdString()) << c.name;
    }
}

TEST(RtfRead, ForeignStylesAndTables)
{
    // In the style of a macOS text editor: font table entries without
    // groups, a colour table with an automatic first entry.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0"
        "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset0 Menlo-Regular;}\n"
        "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\n"
        "{\\*\\expandedcolortbl;;\\csgenericrgb\\c100000\\c0\\c0;}\n"
        "\\paperw11900\\paperh16840\\margl1440\\margr1440\n"
        "\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n"
        "\\f0\\fs24 \\cf0 Hello \\cf2 red \\f1\\b\\fs30 bold\\b0\\par\n"
        "\\pard\\qc\\i\\ul centred\\ulnone  end}");
    QTextDocument doc;
    ASSERT_TRUE(Rtf::Read(rtf, doc));
    const QList<SeenRun> runs = Seen(doc);
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0);
    const QList<SeenRun> expected = {
        {QStringLiteral("Hello "), QStringLiteral("Helvetica"), 12, false, false, false, black, 0},
        {QStringLiteral("red "), QStringLiteral("Helvetica"), 12, false, false, false, red, 0},
        {QStringLiteral("bold\n"), QStringLiteral("Menlo-Regular"), 15, true, false, false, red, 0},
        {QStringLiteral("centred"), QStringLiteral("Menlo-Regular"), 15, false, true, true, red, 1},
        {QStringLiteral(" end"), QStringLiteral("Menlo-Regular"), 15, false, true, false, red, 1},
    };
    EXPECT_EQ(runs, expected);
}

TEST(RtfRead, GroupsRestoreTheStyleAndPlainResets)
{
    QTextDocument doc;
    // The text a has no \f before it and takes font A from \deff0, although \deff0 comes after the
    // font table. Closing the inner group drops italic but keeps bold and font B for d; closing
    // the outer one returns e to A. \plain then takes f's bold and 20 points back to 12 points in
    // the default font.
    ASSERT_TRUE(Rtf::Read(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\deff0 a{\\b\\f1 b{\\i c}d}e\\b\\fs40 f\\plain g}"), doc));
    const QList<SeenRun> runs = Seen(doc);
    const QRgb k = qRgb(0, 0, 0);
    const QList<SeenRun> expected = {
        {QStringLiteral("a"), QStringLiteral("A"), 12, false, false, false, k, 0},
        {QStringLiteral("b"), QStringLiteral("B"), 12, true, false, false, k, 0},
        {QStringLiteral("c"), QStringLiteral("B"), 12, true, true, false, k, 0},
        {QStringLiteral("d"), QStringLiteral("B"), 12, true, false, false, k, 0},
        {QStringLiteral("e"), QStringLiteral("A"), 12, false, false, false, k, 0},
        {QStringLiteral("f"), QStringLiteral("A"), 20, true, false, false, k, 0},
        {QStringLiteral("g"), QStringLiteral("A"), 12, false, false, false, k, 0},
    };
    EXPECT_EQ(runs, expected);
}

// Hostile shapes that must neither crash nor run away: the reader is one
// pass and caps nesting.
TEST(RtfRead, HostileShapesStayBounded)
{
    // Large enough that recursion for each brace would exhaust the stack, or work that grows with
    // the square of the input would be noticed as a very slow test.
    const int n = 200000;
    struct Case {
        const char* name;
        QString rtf;
    };
    // The rows strain different parts: the group stack, the number parser with values beyond any
    // integer type, the tables, the style handling, and input that stops in the middle of an
    // escape.
    const Case cases[] = {
        {"deep nesting", QStringLiteral("{\\rtf1 ") + QString(n, QLatin1Char('{')) + QStringLiteral("x")
                             + QString(n, QLatin1Char('}')) + QStringLiteral("after}")},
        {"unbalanced opening", QStringLiteral("{\\rtf1 ") + QString(n, QLatin1Char('{'))},
        {"unbalanced closing", QStringLiteral("{\\rtf1 a") + QString(n, QLatin1Char('}'))},
        {"many style changes", QStringLiteral("{\\rtf1 ") + QStringLiteral("\\b a\\b0 b").repeated(n / 4) + QStringLiteral("}")},
        {"many paragraphs", QStringLiteral("{\\rtf1 ") + QStringLiteral("\\par").repeated(n / 4) + QStringLiteral("}")},
        {"huge numbers", QStringLiteral("{\\rtf1\\fs99999999999999999999 \\f-99999999999 \\uc99999999 \\u99999999999 \\cf77777777777 \\bin99999999999 x}")},
        {"long control word", QStringLiteral("{\\rtf1\\") + QString(n, QLatin1Char('a')) + QStringLiteral(" x}")},
        {"many fonts", QStringLiteral("{\\rtf1{\\fonttbl") + QStringLiteral("{\\f1 F;}").repeated(n / 8) + QStringLiteral("}x}")},
        {"long font name", QStringLiteral("{\\rtf1{\\fonttbl{\\f0 ") + QString(n, QLatin1Char('F')) + QStringLiteral(";}}\\f0 x}")},
        {"escape at end", QStringLiteral("{\\rtf1 \\")},
        {"hex at end", QStringLiteral("{\\rtf1 \\'")},
        {"many hex bytes", QStringLiteral("{\\rtf1\\ansicpg932 ") + QStringLiteral("\\'82\\'a0").repeated(n / 8) + QStringLiteral("}")},
    };
    // The results are not compared; coming back at all is the check. What was read is also
    // written, so an odd document must not upset the writer either.
    for (const Case& c : cases) {
        QTextDocument doc;
        Rtf::Read(c.rtf, doc);
        Rtf::PlainText(c.rtf);
        Rtf::Write(doc);
        SUCCEED() << c.name;
    }
    // The x sits below the nesting limit and is dropped, but the braces beyond the limit are still
    // counted. After as many closing braces the reader is back in the outer group and takes
    // "after" as text.
    QTextDocument doc;
    Rtf::Read(cases[0].rtf, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("after"));
    // Reads one unit of the row with many hex bytes with its result checked: the bytes 82 and A0
    // are one Shift_JIS character, U+3042. The document is reused, so the earlier text must be
    // gone.
    Rtf::Read(QStringLiteral("{\\rtf1\\ansicpg932 \\'82\\'a0}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("\u3042"));
}

// What the stored form cannot carry is left out where it is written, so that
// writing what was read back gives the same text again: a NUL in the text
// (it would cut the text short for many readers) and a control character in
// a font name (a line end there is dropped by every reader).
TEST(RtfRoundTrip, WhatTheFormCannotCarryIsLeftOutConsistently)
{
    QTextDocument withNul;
    Look plain;
    DocBuilder(withNul).Text(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), plain);
    const QString a = Rtf::Write(withNul);
    EXPECT_TRUE(a.endsWith(QStringLiteral("\\fs24 ab}"))) << a.toStdString();
    QTextDocument onlyNul;
    // Such a document has a character but nothing to write, so it must not leave a font or colour
    // in the tables either; the output equals that of an empty document.
    DocBuilder(onlyNul).Text(QString(QChar(0)), plain);
    QTextDocument empty;
    EXPECT_EQ(Rtf::Write(onlyNul), Rtf::Write(empty)) << "a run of nothing but NUL writes no controls";

    // A line end reaches a font name through \uN in foreign RTF.
    QTextDocument read;
    ASSERT_TRUE(Rtf::Read(QStringLiteral("{\\rtf1\\uc0{\\fonttbl{\\f0 Two\\u10 Lines\\u9 ;}}\\f0 x}"), read));
    const QString once = Rtf::Write(read);
    EXPECT_TRUE(once.contains(QStringLiteral("{\\f0\\fnil TwoLines;}"))) << once.toStdString();
    // The first write may differ from the foreign input; from then on reading and writing must
    // give the same bytes.
    QTextDocument again;
    ASSERT_TRUE(Rtf::Read(once, again));
    EXPECT_EQ(Rtf::Write(again), once);

    // The font table ends a name at ";": a name that holds one would move
    // the other runs onto the wrong font.
    QTextDocument semicolon;
    Look withSemicolon;
    withSemicolon.font = QStringLiteral("A;B");
    Look courier;
    courier.font = QStringLiteral("Courier");
    // Two runs are needed: written as it is, "A;B" would make two table entries, and the second
    // run, \f1, would come back in font B instead of Courier.
    DocBuilder(semicolon).Text(QStringLiteral("one"), withSemicolon).Text(QStringLiteral("two"), courier);
    QTextDocument semicolonBack;
    ASSERT_TRUE(Rtf::Read(Rtf::Write(semicolon), semicolonBack));
    const QTextBlock block = semicolonBack.begin();
    ASSERT_TRUE(block.isValid());
    QStringList fonts;
    // Pairs each piece of text with its font, so a shifted font table shows as the wrong name
    // beside the right text.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        fonts << it.fragment().text() + QLatin1Char('=') + it.fragment().charFormat().fontFamilies().toStringList().value(0);
    EXPECT_EQ(fonts, (QStringList{QStringLiteral("one=AB"), QStringLiteral("two=Courier")}));

    // A pasted picture: the form has no room for it, and its placeholder
    // character must not come back as a box in the text.
    QTextDocument picture;
    QTextCursor cursor(&picture);
    cursor.insertText(QStringLiteral("before "));
    QTextImageFormat image;
    image.setName(QStringLiteral("mem:pic"));
    // Qt stores an inserted image as one character, U+FFFC. When that is dropped, the blanks on
    // both sides of it meet, hence two blanks in the expected text.
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" after"));
    EXPECT_EQ(Rtf::PlainText(Rtf::Write(picture)).toStdString(), std::string("before  after"));

    // A document whose font family holds one is written without it.
    QTextDocument named;
    Look odd;
    // Here the line end comes from the document itself and not through RTF, so the writer has to
    // drop it without help from the reader.
    odd.font = QStringLiteral("Odd\nName");
    DocBuilder(named).Text(QStringLiteral("x"), odd);
    EXPECT_TRUE(Rtf::Write(named).contains(QStringLiteral("{\\f0\\fnil OddName;}"))) << Rtf::Write(named).toStdString();
}

// Rich text pasted into the editor often sizes its characters by a step
// (a heading, <big>, <font size=5>, font-size:x-large) instead of in
// points. The editor shows them in the stepped size; that size is what the
// stored text must keep.
TEST(RtfRoundTrip, PastedTextKeepsTheSizeTheEditorShows)
{
    struct Case {
        const char* name;
        const char* html;
    };
    // The rows cover a step on the default size, a step on top of a size in points or in pixels,
    // and a size in points with no step as the control case.
    const Case cases[] = {
        {"heading", "<h1>Heading</h1><p>body</p>"},
        {"font size", "<p><font size=5>five</font> plain</p>"},
        {"big and small", "<p><big>big</big> plain <small>small</small></p>"},
        {"css keyword", "<p><span style='font-size:x-large'>xl</span> plain</p>"},
        {"step on points", "<p><span style='font-size:14pt'><big>step</big></span> plain</p>"},
        {"step on pixels", "<p><span style='font-size:20px'><small>step</small></span> plain</p>"},
        {"points only", "<p><span style='font-size:10.5pt'>ten and a half</span> plain</p>"},
    };
    for (const Case& c : cases) {
        QTextEdit editor;
        // The clipboard takes ownership of the data in setMimeData(), so a new object is made for
        // each row and not deleted here. Going through paste() gives the formats a user's paste
        // would leave.
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(c.html));
        QApplication::clipboard()->setMimeData(mime);
        editor.paste();
        ASSERT_FALSE(editor.toPlainText().isEmpty()) << c.name;

        // The second document also lives in a QTextEdit, so that text without a size of its own
        // resolves against the same kind of default font on both sides.
        QTextEdit reloaded;
        ASSERT_TRUE(Rtf::Read(Rtf::Write(*editor.document()), *reloaded.document())) << c.name;
        // The size each character is shown in, in the half points the form keeps.
        auto shown = [](const QTextDocument& doc) {
            QStringList sizes;
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QFont f = it.fragment().charFormat().font();
                    // pointSizeF() is negative for a font sized in pixels. Pixels then count as
                    // 1/96 inch and points as 1/72, a factor of 0.75: 20 pixels are 15 points, or
                    // 30 in the half points compared below.
                    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
                    // Listed by character and not by fragment, because the two documents may be
                    // cut into fragments at different places.
                    for (QChar ch : it.fragment().text())
                        sizes << QString(ch) + QLatin1Char('=') + QString::number(qRound(points * 2));
                }
            return sizes.join(QLatin1Char(' ')).toStdString();
        };
        EXPECT_EQ(shown(*reloaded.document()), shown(*editor.document())) << c.name;
    }
}

// U+FFFC stands for an embedded object, which the stored form cannot carry:
// the writer drops it, so the reader drops it too, and every text read
// writes and reads back the same.
TEST(RtfRoundTrip, AnObjectPlaceholderReadFromRtfIsDroppedLikeTheWriterDropsIt)
{
    const struct {
        const char* rtf;
        const char* plain;
    } cases[] = {
        {"{\\rtf1\\uc0 a\\u-4 b}", "ab"},
        {"{\\rtf1\\uc1 a\\u-4?b}", "ab"},
        {"{\\rtf1\\uc0 \\u-4 }", ""},
        {"{\\rtf1\\uc0 x{\\b \\u-4 y}\\par\\u-4\\u-4 z}", "xy\nz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const QString rtf = QString::fromLatin1(c.rtf);
        EXPECT_EQ(Rtf::PlainText(rtf).toStdString(), std::string(c.plain));
        QTextDocument read;
        ASSERT_TRUE(Rtf::Read(rtf, read));
        // Checks the document itself, since a placeholder dropped by PlainText() alone would still
        // show as a box in the editor.
        EXPECT_FALSE(read.toRawText().contains(QChar::ObjectReplacementCharacter));
        const QString once = Rtf::Write(read);
        QTextDocument again;
        ASSERT_TRUE(Rtf::Read(once, again));
        EXPECT_EQ(again.toPlainText(), read.toPlainText());
        EXPECT_EQ(Rtf::Write(again), once);
    }
}

// A large text is read, and written, away from the GUI thread: a document
// created and filled on a worker, and a snapshot written on one, give what
// the same work gives on the GUI thread.
TEST(RtfThreads, ReadingIntoADocumentOfAWorkerAndWritingASnapshotThereGiveTheSameText)
{
    QTextDocument doc;
    DocBuilder(doc)
        .Text(QStringLiteral("Hi "), kPlain)
        .Text(QStringLiteral("bold"), Bold())
        .Paragraph(RedCourier(), Qt::AlignHCenter)
        .Text(QStringLiteral(" it\u00E9"), Italic())
        .Text(QStringLiteral(" ul"), RedCourierUnderlined());
    const QString rtf = Rtf::Write(doc);

    QString readThere;
    QString writtenThere;
    // The snapshot is taken here, on the thread that owns the document, and the worker gets the
    // snapshot alone. A QTextDocument must not be used from two threads at once.
    Rtf::Snapshot snapshot = Rtf::Take(doc);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Created inside the worker, so the document belongs to the thread that fills it and is
        // gone before that thread ends.
        QTextDocument there;
        Rtf::Read(rtf, there);
        readThere = Rtf::Write(there);
        writtenThere = Rtf::Write(snapshot);
    }));
    worker->start();
    // The worker writes into local strings of this function, so they may be read only after wait()
    // has reported its end.
    ASSERT_TRUE(worker->wait(20000));
    EXPECT_EQ(readThere.toStdString(), rtf.toStdString());
    EXPECT_EQ(writtenThere.toStdString(), rtf.toStdString());
}

TEST(RtfThreads, AReadAskedToStopEndsEarlyAndSaysSo)
{
    // Each paragraph switches bold on and off, so there is work to interrupt throughout the text.
    // The 20000 \par controls give 20001 blocks, as the last one opens an empty paragraph.
    const QString paragraph = QStringLiteral("\\b bold\\b0  plain\\par ");
    const QString rtf = QStringLiteral("{\\rtf1\\ansi ") + paragraph.repeated(20000) + QLatin1Char('}');
    std::atomic_bool stop{false};
    QTextDocument whole;
    // The flag is passed but not set: being able to stop must not change the result of a full
    // read.
    EXPECT_TRUE(Rtf::Read(rtf, whole, &stop));
    EXPECT_EQ(whole.blockCount(), 20001);

    // Set before the read starts, so the result does not depend on timing. The check asks for
    // fewer blocks than the full text has and leaves open how far the reader gets before it looks
    // at the flag.
    stop = true;
    QTextDocument stopped;
    EXPECT_FALSE(Rtf::Read(rtf, stopped, &stop));
    EXPECT_LT(stopped.blockCount(), 20001);
}
