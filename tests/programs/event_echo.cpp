// Shows the terminal's input as the program receives it: every event of every kind, one
// line each, in the file named by the first argument ("ready" first, once the full screen
// and the mouse reporting are on). Ctrl-C (key 3) ends it.
#include <cstdio>

#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"
#include "screen/screen_start.h"

namespace {

void describe(std::FILE* out, const EventRecord& e) {
    switch (e.kind) {
        case kindKey: std::fprintf(out, "key %u", e.keyCode); break;
        case kindRawKey: std::fprintf(out, "raw %02X/%02X", e.scanCode, e.shiftState); break;
        case kindShiftKey: std::fprintf(out, "shift %02X", e.shiftChange); break;
        default: {
            const char* name = e.kind == kindMouseMove ? "move"
                               : e.kind == kindLeftDown ? "ldown"
                               : e.kind == kindLeftUp ? "lup"
                               : e.kind == kindRightDown ? "rdown"
                               : e.kind == kindRightUp ? "rup" : "?";
            std::fprintf(out, "%s %u,%u b%u", name, e.mouseX, e.mouseY, e.buttons);
        }
    }
    std::fprintf(out, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 2;
    heapReset();
    startScreen();
    if (!startEvents(screenColumns(), screenRows())) return 1;
    terminalEnterFullScreen();
    terminalFlush();
    std::fprintf(out, "ready\n");
    std::fflush(out);
    for (;;) {
        EventRecord e = waitEvent(kindAll);
        describe(out, e);
        std::fflush(out);
        if (e.kind == kindKey && e.keyCode == 3) break;
    }
    terminalLeaveFullScreen();
    std::fclose(out);
    return 0;
}
