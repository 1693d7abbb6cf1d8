#include "platform/clock.h"

#include <time.h>

#include "platform/term_input.h"
#include "platform/term_session.h"

namespace {

std::int64_t rawMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct ClockState {
    std::int64_t origin = rawMilliseconds();  // the moment the clock was first read
    void (*pauseHandler)(int ms) = nullptr;   // set by tests only
};

ClockState& clockState() {
    static ClockState state;
    return state;
}

}  // namespace

std::int64_t monotonicMilliseconds() { return rawMilliseconds() - clockState().origin; }

std::int32_t tickCount() { return static_cast<std::int32_t>(monotonicMilliseconds()); }

void setPauseHandler(void (*handler)(int ms)) { clockState().pauseHandler = handler; }

void pauseMilliseconds(int ms) {
    if (clockState().pauseHandler) {
        clockState().pauseHandler(ms);
        return;
    }
    std::int64_t end = monotonicMilliseconds() + (ms > 0 ? ms : 0);
    terminalFlush();
    for (;;) {
        std::int64_t left = end - monotonicMilliseconds();
        if (left <= 0) return;
        readTerminalInput(static_cast<int>(left));
    }
}
