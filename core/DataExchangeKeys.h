#pragma once
// The keys of App.DataExchange, the run-time dictionary shared between
// windows and modules.
#include <QString>

namespace DataExchangeKeys {
inline const QString OpenProjectFiles = QStringLiteral("OpenProjectFiles");
inline const QString ForcedQuit = QStringLiteral("ForcedQuit");
}  // namespace DataExchangeKeys
