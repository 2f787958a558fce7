#pragma once
// The keys of the dictionary through which the add-link dialogue and its
// verification thread talk.
#include <QString>

namespace LinkCheckKeys {
inline const QString URL = QStringLiteral("URL");
inline const QString Result = QStringLiteral("Result");
inline const QString URLTitle = QStringLiteral("URLTitle");
inline const QString Status = QStringLiteral("Status");
}  // namespace LinkCheckKeys
