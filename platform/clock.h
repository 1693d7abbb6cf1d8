// The tick source of the event time stamps and of every deadline.
#pragma once
#include <cstdint>

// One tick is one millisecond.
constexpr std::int32_t ticksPerSecond = 1000;

// Milliseconds since the clock was first read, from the monotonic clock: never goes back
// when the wall clock is changed. Event time stamps take its low 32 bits, which wrap after
// 24 days; deadlines use all 64.
std::int64_t monotonicMilliseconds();
