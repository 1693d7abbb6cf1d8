/*
 * Gives monotonic milliseconds counted from an origin that the first call fixes.
 */
#include "platform/clock.h"

#include <time.h>


namespace {

std::int64_t rawMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 s and 345678901 ns give 2000 + 345 = 2345.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct ClockState {
    std::int64_t origin = rawMilliseconds();  // the moment the clock was first read
};

ClockState& clockState() {
    static ClockState state;
    return state;
}

}  // namespace

std::int64_t monotonicMilliseconds() { return rawMilliseconds() - clockState().origin; }
