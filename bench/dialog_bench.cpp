// Figures for the dialog toolkit: terminal bytes to show and close a dialog and per edit in
// an input line (only changed cells should go out), heap taken by a dialog, and the time
// the run loop spends per key. Prints figures; nothing here passes or fails.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/capture.h"
#include "events/events.h"
#include "platform/heap.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace {

// Advanced before each use, so every key made here carries a later time than the one before; the
// first gets 2.
int32_t tick = 1;

// Codes below 256 go into the first byte with a zero second byte, higher ones into the second byte
// with a zero first: 97 gives {97, 0}, 331 gives {0, 75}. Codes must stay below 512, or the cast
// drops the high bits.
void key(uint16_t code) {
    Keystroke k = code < 256 ? Keystroke{static_cast<uint8_t>(code), 0}
                             : Keystroke{0, static_cast<uint8_t>(code - 256)};
    keyboardEvent(0x1E, true, k, storedShiftState(), ++tick);
}

// Terminal bytes written by what f draws, once flushed.
template <class F>
uint64_t bytesFor(F f) {
    // Output still pending from earlier drawing goes out before the first reading, so it is not
    // charged to f.
    terminalFlush();
    uint64_t before = terminalBytesWritten();
    f();
    terminalFlush();
    return terminalBytesWritten() - before;
}

}  // namespace

int main() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    // Output is discarded but still counted. The pipe's write end stays open and unused, so input
    // neither delivers a byte nor reaches end of file.
    int devNull = open("/dev/null", O_WRONLY);
    heapReset();
    terminalStartOn(pipeFds[0], devNull, colours16);
    resetScreen(true);
    terminalAttachScreen(displayBase(), 80, 25);
    startEvents(80, 25);

    openWindow(0, 0, 79, 24);
    fillRect(0, 0, 79, 24, 0xB0, 0x17);
    terminalFlush();

    // The Save dialog's layout.
    Button buttons[2] = {newButton(3, 7, keyEnter, 0, "#OK"), newButton(29, 7, keyEsc, 1, "#Abort")};
    ButtonControl group = newButtonControl(1, 2, buttons);
    InputLine name = newInputLine(2, 3, 128, 24, "#Filename: ", "");
    InputLine language = newInputLine(2, 5, 12, 12, "#Speechname: ", "DEUTSCH");
    Dialog dialog = newDialog(20, 4, 60, 12);
    // Taken after the controls are built, so the difference covers only what adding them to the
    // dialog uses.
    size_t freeBefore = totalFree();
    addControl(dialog, name);
    addControl(dialog, language);
    addControl(dialog, group);
    size_t nodes = freeBefore - totalFree();
    uint64_t shown = bytesFor([&] { drawDialog(dialog); });
    // Measured from the same starting point, so this figure includes the nodes.
    size_t withWindow = freeBefore - totalFree();
    std::printf("heap: %zu bytes for 3 nodes, %zu bytes with the window and its save-under\n", nodes,
                withWindow);
    std::printf("terminal: %llu bytes to show the Save dialog\n", static_cast<unsigned long long>(shown));

    name.focus(focusForward);
    uint64_t plain = bytesFor([&] {
        for (int i = 0; i < 20; ++i) name.handleKey('a' + i % 26);
    });
    // These twenty bring the text to 40 characters, past the field's 24.
    uint64_t scrolling = bytesFor([&] {
        for (int i = 0; i < 20; ++i) name.handleKey('a' + i % 26);
    });
    name.handleKey(keyHome);
    name.handleKey(keyHome);
    name.handleKey(keyInsert);
    uint64_t inserting = bytesFor([&] {
        for (int i = 0; i < 20; ++i) name.handleKey('A' + i % 26);
    });
    // One key between two flushes bears the cost of a whole frame, which the batches above spread
    // over twenty keys.
    uint64_t one = bytesFor([&] { name.handleKey('z'); });
    std::printf("terminal: %.1f bytes per typed character, %.1f while the field scrolls, "
                "%.1f inserting; %llu for one character in its own frame\n",
                plain / 20.0, scrolling / 20.0, inserting / 20.0, static_cast<unsigned long long>(one));
    uint64_t hot = bytesFor([&] {
        group.showHotKeys();
        name.showHotKeys();
        language.showHotKeys();
    });
    std::printf("terminal: %llu bytes to show the hot keys\n", static_cast<unsigned long long>(hot));
    name.unfocus();

    // The run loop: batches of keys through the queue (it holds 99 events).
    const int batches = 2000, perBatch = 90;
    auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < batches; ++b) {
        // Every third key is a Left: 60 letters and 30 Lefts, which with Enter make 91 events and
        // fit the queue.
        for (int i = 0; i < perBatch; ++i) key(i % 3 == 2 ? keyLeft : 'a' + i % 26);
        // Enter is the OK button's key and ends the batch; without it runDialog would wait on a
        // pipe that stays silent.
        key(keyEnter);
        runDialog(dialog, 1);
    }
    // The time covers queueing the keys as well as running the dialog, shared over 2000 * 91 =
    // 182000 keys.
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("run loop: %.3f us per key (%d keys in %.1f ms, all queued before, so no frame in between)\n",
                us / (batches * (perBatch + 1.0)), batches * (perBatch + 1), us / 1000.0);

    uint64_t closed = bytesFor([&] { closeDialog(dialog); });
    std::printf("terminal: %llu bytes to close the dialog\n", static_cast<unsigned long long>(closed));
    // Teardown runs opposite to the setup: dialog, background window, events, then terminal.
    disposeDialog(dialog);
    closeWindow(true);
    stopEvents();
    terminalStop();
    return 0;
}
