// The tick source of the event time stamps and the millisecond pause.
#pragma once
#include <cstdint>

// One tick is one millisecond.
constexpr std::int32_t ticksPerSecond = 1000;

// Milliseconds since the clock was first read, from the monotonic clock: never goes back
// when the wall clock is changed. As a signed 32-bit count it lasts 24 days before it wraps.
std::int32_t tickCount();

// The same clock in 64 bits, for deadlines.
std::int64_t monotonicMilliseconds();

// Pauses for ms milliseconds. The pending screen frame is shown first, and terminal input
// that arrives meanwhile is taken in (so a key pressed during the pause is not lost and
// a lone Esc is still recognised in time). Asleep in poll(), never spinning.
void pauseMilliseconds(int ms);

// Tests: while set, a pause calls the handler with its length instead of waiting, so that
// what happens "during" a pause (input arriving) can be staged exactly. nullptr to end.
void setPauseHandler(void (*handler)(int ms));
