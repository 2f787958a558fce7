/*
 * Reduces the font database's family names to plain names and lists each one once.
 */
#include "framework/FontFamilies.h"

#include <QFontDatabase>
#include <QSet>

namespace FontFamilies {
QString WithoutFoundry(const QString& family)
{
    if (!family.endsWith(QLatin1Char(']')))
        return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    // "Nimbus Sans [urw]" has " [" at 11 and gives "Nimbus Sans". No match (-1), or a match at 0
    // that would leave an empty name, returns the family unchanged.
    if (open <= 0)
        return family;
    return family.left(open).trimmed();
}

QStringList Installed()
{
    QStringList families;
    QSet<QString> seen;
    const QStringList all = QFontDatabase::families();
    for (const QString& family : all) {
        const QString plain = WithoutFoundry(family);
        if (plain.isEmpty() || seen.contains(plain))
            continue;
        seen.insert(plain);
        families.append(plain);
    }
    return families;
}
}  // namespace FontFamilies
