/*
 * Maps stored configuration values to rows of the settings pop-ups and builds the texts of the
 * font, size and separator choices. Stored values are read as text first, so a number and its
 * decimal text select the same row. A value without a row falls back to a default row instead of
 * reporting an error.
 */
#include "settings/ConfigurationRows.h"

#include "core/MyIdentity.h"

#include "framework/FontFamilies.h"

namespace {
// SizeRows and SizeRow both count from this bound, which keeps rows and sizes in step when it
// changes.
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 100;

// The stored value read as a whole number; ok false for anything else.
int wholeNumber(const QVariant& stored, bool* ok)
{
    return MyIdentity::ValueAsText(stored).trimmed().toInt(ok);
}
}  // namespace

namespace ConfigurationRows {

QStringList InstalledFonts() { return FontFamilies::Installed(); }

int FontRow(const QStringList& fonts, const QString& stored)
{
    if (fonts.isEmpty())
        return -1;
    // A name stored with its foundry ("Nimbus Sans [urw]") is that family.
    const QString family = FontFamilies::WithoutFoundry(stored);
    for (int row = 0; row < fonts.size(); ++row) {
        if (fonts[row].compare(family, Qt::CaseInsensitive) == 0)
            return row;
    }
    // List order decides between the two names: whichever is listed first wins.
    for (int row = 0; row < fonts.size(); ++row) {
        if (fonts[row].compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0 ||
            fonts[row].compare(QStringLiteral("Helvetica"), Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

QStringList SizeRows()
{
    QStringList rows;
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        rows.append(QString::number(size));
    return rows;
}

int SizeRow(const QVariant& stored, int factorySize)
{
    bool ok = false;
    int size = wholeNumber(stored, &ok);
    if (!ok || size < kSmallestSize || size > kLargestSize)
        size = factorySize;
    // Stored "12" gives row 4. Stored "7" or "abc" with factorySize 11 gives row 3. factorySize
    // itself is not checked, so it must lie within 8 to 100.
    return size - kSmallestSize;
}

int SeparatorRow(const QVariant& stored)
{
    bool ok = false;
    const int row = wholeNumber(stored, &ok);
    return ok && row >= 0 && row <= CustomSeparatorRow ? row : 0;
}

QString SeparatorLine(int row)
{
    switch (row) {
    case 0: return QString(60, QLatin1Char('-'));
    case 1: return QString(60, QLatin1Char('_'));
    case 2: return QString(60, QLatin1Char('*'));
    case 3: return QString(60, QLatin1Char('#'));
    case 4: return QString(55, QLatin1Char('='));
    case 5: return QString(10, QLatin1Char(' '));
    default: return QString();
    }
}

}  // namespace ConfigurationRows
