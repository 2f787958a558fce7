#pragma once
// The installed font families as a user chooses among them. The font
// database names a family once per foundry when several foundries supply it
// ("Nimbus Sans [urw]", "Nimbus Sans [UKWN]"); a font chosen by its plain
// family name matches any of them, so a list offers each family once.
#include <QString>
#include <QStringList>

namespace FontFamilies {
// The family name without a trailing " [foundry]".
QString WithoutFoundry(const QString& family);
// The font database's families in its own order, each plain name once (at
// the place of its first foundry).
QStringList Installed();
}  // namespace FontFamilies
