#pragma once
// Large styled texts for the tests of large records.
#include <QString>

namespace largerecord {

// A styled RTF text of at least `size` characters: `marker` as its first
// paragraph, then paragraphs in two fonts and sizes, bold, italic and red.
inline QString StyledRtf(const QString& marker, qsizetype size)
{
    QString rtf;
    rtf.reserve(size + 512);
    rtf += QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}{\\f1\\fnil Courier;}}"
                          "{\\colortbl\\red0\\green0\\blue0;\\red200\\green30\\blue30;}\\uc0 \\f0\\fs24 ");
    rtf += marker + QStringLiteral("\\par ");
    for (int n = 0; rtf.size() < size; ++n) {
        rtf += QStringLiteral("\\b\\fs28 Paragraph ") + QString::number(n)
            + QStringLiteral("\\b0\\fs24  with \\i italic\\i0  words, \\cf1 red\\cf0  ones and \\f1 others in "
                             "another font\\f0  that fill a line or two of the editor.\\par ");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

}  // namespace largerecord
