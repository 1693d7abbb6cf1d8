// The tick source of the event time stamps and of every deadline.
#pragma once
#include <cstdint>

// One tick is one millisecond.
constexpr std::int32_t ticksPerSecond = 1000;

// Milliseconds since the clock was first read, from the monotonic clock: never goes back
// when the wall clock is changed. As a signed 32-bit count it lasts 24 days before it wraps.
std::int32_t tickCount();

// The same clock in 64 bits, for deadlines.
std::int64_t monotonicMilliseconds();
