/*
 * Waits by reading terminal input until a fixed end time, unless a handler takes the pause over.
 */
#include "platform/terminal/pause.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/terminal/term_input.h"
#include "platform/terminal/term_session.h"

namespace {

struct PauseState {
    void (*handler)(int ms) = nullptr;  // set by tests only
};

PauseState state;

}  // namespace

void setPauseHandler(void (*handler)(int ms)) { state.handler = handler; }

void pauseMilliseconds(int ms) {
    if (state.handler) {
        state.handler(ms);
        return;
    }
    // Zero or negative ms still flushes the frame, but reads no input.
    std::int64_t end = monotonicMilliseconds() + (ms > 0 ? ms : 0);
    terminalFlush();
    for (;;) {
        std::int64_t left = end - monotonicMilliseconds();
        if (left <= 0) return;
        // left is at most ms here, so the cast loses nothing.
        readTerminalInput(static_cast<int>(left));
    }
}
