#include "framework/Ticks.h"

#include <chrono>

namespace Ticks {

std::int32_t Ticks()
{
    // steady_clock is CLOCK_MONOTONIC on Linux: time since boot, never set back.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    const auto sixtieths = static_cast<std::uint64_t>(ms) * 60u / 1000u;
    // Wraps like a 32-bit counter.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sixtieths));
}

}  // namespace Ticks
