#pragma once
#include <cstdint>
// Sixtieths of a second since system start, from the monotonic clock,
// wrapping as a 32-bit count like the framework's tick counter.
namespace Ticks {
std::int32_t Ticks();
}
