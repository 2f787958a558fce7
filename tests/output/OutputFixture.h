#pragma once
// Helpers of the output and import tests: the style runs of a document as
// the user sees them, option-sheet settings, and record texts with styles.
#include "framework/Dictionary.h"
#include "framework/Rtf.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <ostream>

namespace outputtest {

// One style run: its text (line ends as "\n") and the style of its
// characters.
struct Run {
    QString text;
    QString font;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour;

    bool sameStyle(const Run& o) const
    {
        return font == o.font && size == o.size && bold == o.bold && italic == o.italic &&
               underline == o.underline && colour == o.colour;
    }
    bool operator==(const Run& o) const { return text == o.text && sameStyle(o); }
};

inline std::ostream& operator<<(std::ostream& os, const Run& r)
{
    QString shown = r.text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return os << "{\"" << shown.toStdString() << "\" " << r.font.toStdString() << ' ' << r.size
              << (r.bold ? " bold" : "") << (r.italic ? " italic" : "") << (r.underline ? " underline" : "")
              << ' ' << r.colour.name().toStdString() << '}';
}

inline Run Style(const QTextCharFormat& f)
{
    Run r;
    const QStringList families = f.fontFamilies().toStringList();
    r.font = families.isEmpty() ? QString() : families.first();
    r.size = f.fontPointSize();
    r.bold = f.fontWeight() > QFont::Medium;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.colour = f.foreground().style() == Qt::NoBrush ? QColor(0, 0, 0) : f.foreground().color();
    return r;
}

// The runs of a document, neighbours of one style merged. A line end takes
// the style that the paragraph it begins was given.
inline QList<Run> Runs(const QTextDocument& doc)
{
    QList<Run> runs;
    auto add = [&](const QString& text, const QTextCharFormat& f) {
        Run r = Style(f);
        r.text = text;
        if (!runs.isEmpty() && runs.last().sameStyle(r))
            runs.last().text += text;
        else
            runs.append(r);
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            add(QStringLiteral("\n"), b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                add(it.fragment().text(), it.fragment().charFormat());
    }
    return runs;
}

inline Run R(const QString& text, const QString& font, double size, bool bold, bool italic, bool underline,
             const QColor& colour)
{
    return Run{text, font, size, bold, italic, underline, colour};
}
// A piece the output makes itself: "Courier New" 11, plain, black.
inline Run Plain(const QString& text)
{
    return R(text, QStringLiteral("Courier New"), 11, false, false, false, QColor(0, 0, 0));
}
// The headline line's parts: "Courier New" 12 in the index colour.
inline Run Head(const QString& text, bool bold, const QColor& colour)
{
    return R(text, QStringLiteral("Courier New"), 12, bold, false, false, colour);
}

// Confirmed settings of an option sheet.
inline Dictionary Settings(const QString& format, bool headlines, bool attachments, bool hyperlinks)
{
    Dictionary d;
    d.SetValue(QStringLiteral("OutputFormat"), format);
    d.SetValue(QStringLiteral("ShowHeadlines"), headlines);
    d.SetValue(QStringLiteral("IncludeAttachments"), attachments);
    d.SetValue(QStringLiteral("IncludeHyperlinks"), hyperlinks);
    d.SetValue(QStringLiteral("SuccessFlag"), true);
    return d;
}

// The stored RTF of a record text made of these runs.
inline QString RecordRtf(const QList<Run>& runs)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setFontFamilies({r.font});
        f.setFontPointSize(r.size);
        f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r.italic);
        f.setFontUnderline(r.underline);
        f.setForeground(r.colour);
        c.insertText(r.text, f);
    }
    return Rtf::Write(doc);
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The bytes of a file, or "<missing>".
inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace outputtest
