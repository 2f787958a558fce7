#pragma once
// Checked narrowing of sizes and counts: Qt counts in qsizetype, many C APIs
// and our list interfaces in int. A value that does not fit is never cut
// silently: the caller learns of it (ToInt) or gets the nearest int that
// holds (ClampToInt) where a count of that size cannot occur in a list.
#include <QtGlobal>

#include <limits>
#include <optional>

namespace Checked {

// The value as an int, or nothing when it does not fit.
inline std::optional<int> ToInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// The value as an int, held within int's range.
inline int ClampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace Checked
