#pragma once
// What the spell checker shows, read as the user sees it: the ranges of a
// text block underlined as misspelt, and the red of the wavy underline in a
// widget's picture.
#include <QColor>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <utility>

namespace ibtest {

using SpellRanges = QList<std::pair<int, int>>;

// The (start, length) ranges of block marked as misspelt.
inline SpellRanges SpellMarks(const QTextBlock& block)
{
    SpellRanges marks;
    if (const QTextLayout* layout = block.layout())
        for (const QTextLayout::FormatRange& r : layout->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                marks.append({r.start, r.length});
    return marks;
}

// The marks of the first block of doc whose text is text.
inline SpellRanges SpellMarks(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return SpellMarks(block);
    return {};
}

// The pixels of a widget's picture that are plainly red.
inline int RedPixels(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    return red;
}

}  // namespace ibtest
