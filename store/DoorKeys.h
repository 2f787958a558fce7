#pragma once
// The keys of the settings a door call carries beyond the output options.
#include <QString>

namespace DoorKeys {
// SearchProject: the query ("" for the quick search).
inline const QString Query = QStringLiteral("Query");
}  // namespace DoorKeys
