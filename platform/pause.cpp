/*
 * Pauses by flushing the screen and then reading terminal input until a monotonic deadline, or
 * hands over to pauseHandler.
 */
#include "platform/pause.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/term_input.h"
#include "platform/term_session.h"

namespace {

void (*pauseHandler)(int ms) = nullptr;  // set by tests only

}  // namespace

void setPauseHandler(void (*handler)(int ms)) { pauseHandler = handler; }

void pauseMilliseconds(int ms) {
    if (pauseHandler) {
        pauseHandler(ms);
        return;
    }
    std::int64_t end = monotonicMilliseconds() + (ms > 0 ? ms : 0);
    terminalFlush();
    for (;;) {
        // Recomputed each round, so a read that returns early does not end the pause.
        std::int64_t left = end - monotonicMilliseconds();
        if (left <= 0) return;
        readTerminalInput(static_cast<int>(left));
    }
}
