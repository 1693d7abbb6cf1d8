// Drives the screen layer in a pseudo-terminal for the terminal tests.
//
//   screen_driver random SEED STEPS DUMP   per byte read: a step of random drawing, window
//                                           and scroll operations, a frame, then the cell
//                                           buffer and cursor written to DUMP
//   screen_driver hold [noread]            a full screen with mouse and paste modes on; reads
//                                           commands: q quit, s/b/f/a crash by SIGSEGV,
//                                           SIGBUS, SIGFPE, SIGABRT, Ctrl-Z suspend, w wide
//                                           repaint check (with noread it never reads)
//   screen_driver console [window]         console lines with code page 437 characters and a
//                                           bell; with window, a window opened and closed
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/heap.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/scroll.h"
#include "screen/windows.h"

namespace {

// A small generator of our own, so that a seed means the same sequence everywhere.
uint32_t randomState = 1;
// With these three shifts a nonzero state never becomes zero, while zero would stay zero for good,
// so the state must not start at 0. From state 1 the steps give 8193, 8193 and 270369.
uint32_t nextRandom() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}
// The result lies in 0 to n - 1 and n must be above 0, since n = 0 would divide by zero. Each call
// uses up one number, so a call added or removed anywhere changes the drawing that follows for the
// same seed.
int below(int n) { return static_cast<int>(nextRandom() % static_cast<uint32_t>(n)); }
uint8_t anyAttr() { return static_cast<uint8_t>(below(256)); }

// Stays -1 until a random step first chooses a shape.
int lastShape = -1;  // 0 block, 1 underline, as the dump reports it

void randomOperation() {
    int x1 = below(80), y1 = below(25);
    // The second corner is never left of or above the first and stays on the 80 by 25 screen: x1 =
    // 70 gives below(10), so x2 is 70 to 79. The argument cannot be 0, because x1 is at most 79
    // and y1 at most 24.
    int x2 = x1 + below(80 - x1), y2 = y1 + below(25 - y1);
    // Kinds with two case labels come up twice as often as the others, 2 in 16 against 1 in 16.
    // The default takes just the value 15.
    switch (below(16)) {
        case 0:
        case 1: {
            ShortString text;
            int n = 1 + below(30);
            for (int i = 0; i < n; ++i) text.append(static_cast<uint8_t>(below(256)));
            putText(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), anyAttr(), text);
            break;
        }
        case 2:
            putCell(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(below(256)), anyAttr());
            break;
        case 3:
            fillRect(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                     static_cast<uint8_t>(y2), static_cast<uint8_t>(below(256)), anyAttr());
            break;
        case 4:
            paintRect(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                      static_cast<uint8_t>(y2), anyAttr());
            break;
        case 5:
        case 6: {
            // Mostly the list's scrolls: whole rows or all but the last column.
            int left = below(3) ? 0 : x1;
            // Column 79 comes up half the time, 78 and x2 a quarter each. With left at 79 a right
            // of 78 would be reversed, which the next line corrects.
            int right = below(2) ? 79 : (below(2) ? 78 : x2);
            if (right < left) right = left;
            // The bottom row is 23 at most: top = 10 gives 10 + below(14).
            int top = 1 + below(10), bottom = top + below(24 - top);
            uint8_t n = static_cast<uint8_t>(1 + below(3));
            uint8_t attr = below(4) ? anyAttr() : scrollNoFill;
            if (below(2))
                scrollRegionUp(static_cast<uint8_t>(left), static_cast<uint8_t>(top), static_cast<uint8_t>(right),
                               static_cast<uint8_t>(bottom), n, attr);
            else
                scrollRegionDown(static_cast<uint8_t>(left), static_cast<uint8_t>(top - 1), static_cast<uint8_t>(right),
                                 static_cast<uint8_t>(bottom - n), n, attr);
            break;
        }
        case 7: {
            uint8_t n = static_cast<uint8_t>(1 + below(3));
            // The region moves n columns to the right, so its last column must still land on the
            // screen: x2 = 78 with n = 2 would reach column 80, and the operation is left out.
            if (x2 + n > 79) break;
            if (below(2))
                scrollRegionRight(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                                  static_cast<uint8_t>(y2), n, anyAttr());
            else if (x1 >= n)
                scrollRegionLeft(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                                 static_cast<uint8_t>(y2), n, anyAttr());
            break;
        }
        case 8:
        case 9: {
            // Leaves columns 78 and 79 and row 24 free for the shadow beside and below the window.
            if (x2 > 77) x2 = 77;
            if (y2 > 23) y2 = 23;
            // After the limits above x2 can lie left of x1, as with x1 = 79 and x2 = 77. A window
            // one cell wide or high is left out too, as its frame needs two sides.
            if (x2 <= x1 || y2 <= y1) break;
            // A negative result means that no window was opened, so nothing is filled or framed
            // either.
            if (openShadowWindow(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                                 static_cast<uint8_t>(y2)) < 0)
                break;
            uint8_t attr = anyAttr();
            fillRect(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2), static_cast<uint8_t>(y2),
                     ' ', attr);
            drawFrame(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2), static_cast<uint8_t>(y2),
                      static_cast<uint8_t>(1 + below(4)), attr);
            moveCursor(winX(1), winY(1));
            break;
        }
        case 10:
            // The main window stays, so the full screen does too.
            if (windowCount() > 1) closeWindow(below(4) != 0);
            break;
        case 11:
            // Column 80 and row 25 are one past the last cell in both directions, a cursor
            // position outside the visible screen. It is chosen one time in three.
            if (below(3) == 0) setCursorPos(80, 25);
            else setCursorPos(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1));
            break;
        case 12:
            if (below(2)) {
                cursorBlock();
                lastShape = 0;
            } else {
                cursorUnderline();
                lastShape = 1;
            }
            break;
        case 13: {
            std::string text;
            int n = 1 + below(40);
            for (int i = 0; i < n; ++i) {
                int r = below(20);
                // Newline, carriage return and backspace each come up once in 20. The rest are
                // printable characters, 32 + 0 to 32 + 94, so the last is the tilde (126).
                text += r == 0 ? '\n' : (r == 1 ? '\r' : (r == 2 ? '\b' : static_cast<char>(' ' + below(95))));
            }
            consoleWrite(text);
            break;
        }
        case 14:
            consoleWrite("\a");
            break;
        default:
            // Bytes above 7Fh stand next to 01h and 7Fh, so that high bytes and control codes pass
            // through putText in one string.
            putText(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), anyAttr(), "\xC9\xCD\xBB\xB3\xB1\x84\xE1\x01\x7F");
            break;
    }
}

// The dump is written under a temporary name and then renamed over the path, so a reader finds the
// previous dump or the new one, not one still being written.
bool writeDump(const char* path, int step) {
    std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    // One line of text comes before the raw cells: "5 12 8 1" is step 5, cursor at column 12, row
    // 8, underline. A reader must split at the first newline only, as a cell byte may have the
    // same value.
    std::fprintf(f, "%d %d %d %d\n", step, hardwareCursorX(), hardwareCursorY(), lastShape);
    std::fwrite(displayBase(), 1, displayBytes, f);
    std::fclose(f);
    return std::rename(tmp.c_str(), path) == 0;
}

// Waits for one byte as the input layer does: flush, poll, signals looked at after it.
int readRawByte() {
    // Returns the byte, or -1 at the end of input or on an error. Flushing at the start of each
    // round sends pending output before a wait that has no time limit.
    for (;;) {
        terminalFlush();
        pollfd in{terminalInputFd(), POLLIN, 0};
        int r = ::poll(&in, 1, -1);
        terminalHandleSignals();
        // A signal ends the wait with EINTR. Going round again flushes what its handling left to
        // write, and then waits anew.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return -1;
        unsigned char c;
        ssize_t n = ::read(terminalInputFd(), &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        return c;
    }
}

// The terminal's answer to the program's mode query (ESC [ ? ... $ y) is no step of its
// own; any other sequence is handed on byte by byte.
int readByte() {
    // A queue that outlives the call: bytes from heldNext up to heldCount were read ahead and are
    // handed out before anything new is read.
    static unsigned char held[32];
    static int heldCount = 0, heldNext = 0;
    if (heldNext < heldCount) return held[heldNext++];
    int c = readRawByte();
    // An ESC is held back until the next byte tells what it begins. A lone ESC therefore reaches
    // the caller only after another byte or the end of input.
    if (c != 0x1B) return c;
    heldCount = heldNext = 0;
    held[heldCount++] = 0x1B;
    const unsigned char prefix[] = {'[', '?'};
    for (unsigned char want : prefix) {
        int next = readRawByte();
        if (next < 0) break;
        held[heldCount++] = static_cast<unsigned char>(next);
        // Not a mode answer, so the bytes read so far are handed on in order. For ESC [ A this
        // call returns ESC, and the next two return [ and A.
        if (next != want) return held[heldNext++];
    }
    for (;;) {
        int next = readRawByte();
        if (next < 0 || heldCount == static_cast<int>(sizeof held)) break;
        held[heldCount++] = static_cast<unsigned char>(next);
        // A byte from 40h to 7Eh ends a control sequence. In ESC [ ? 1 ; 2 $ y the digits, the
        // semicolon and the $ lie below 40h, so y is the first to stop the loop.
        if (next >= 0x40 && next <= 0x7E) break;
    }
    if (heldCount >= 2 && held[heldCount - 1] == 'y' && held[heldCount - 2] == '$') {
        // The queue must be emptied before the call below, which would otherwise hand out the
        // answer's own bytes.
        heldCount = heldNext = 0;
        return readByte();
    }
    return held[heldNext++];
}

// Drawn from back to front: each call covers part of what the earlier ones drew, so the order
// matters.
void drawBackground() {
    fillRect(0, 0, 79, 24, 0xB0, 0x17);
    fillRect(0, 0, 79, 0, ' ', 0x70);
    putText(30, 0, 0x70, "screen driver");
    fillRect(10, 5, 50, 12, ' ', 0x1F);
    drawFrame(10, 5, 50, 12, 2, 0x1E);
    putText(12, 7, 0x1F, "READY");
}

// Works in step with its caller: a byte starts a step, and the window title reports that its dump
// is ready. Returns 2 when the main window cannot open, 3 when input ends and 4 when a dump fails.
int runRandom(uint32_t seed, int steps, const char* dump) {
    randomState = seed ? seed : 1;
    startScreen();
    consoleWriteLine("random drawing");
    if (openWindow(0, 0, 79, 24) < 0) return 2;
    for (int step = 1; step <= steps; ++step) {
        if (readByte() < 0) return 3;
        int ops = 1 + below(20);
        for (int i = 0; i < ops; ++i) randomOperation();
        // The frame goes out before the dump, so that the terminal has been sent the state that
        // the dump records.
        terminalFlush();
        if (!writeDump(dump, step)) return 4;
        // The window title tells the test that the dump of this step is there.
        std::string mark = "\x1b]2;step " + std::to_string(step) + "\x07";
        terminalWrite(mark);
    }
    // One more byte is awaited after the last step, so the final screen stays up until the caller
    // has looked at it.
    if (readByte() < 0) return 3;
    while (windowCount() > 0) closeWindow(true);
    return 0;
}

[[noreturn]] void crash(int kind) {
    // Volatile keeps the compiler from working out the bad write and the division in advance and
    // dropping them.
    volatile intptr_t address = 0;
    volatile int zero = 0, seven = 7;
    switch (kind) {
        case 's': *reinterpret_cast<volatile int*>(address) = 1; break;
        case 'f': zero = seven / zero; break;
        case 'b': ::raise(SIGBUS); break;
        default: std::abort();
    }
    // Reached when a signal's handler returns or the division does not trap, as on some
    // processors. A noreturn function must not come back to its caller.
    std::abort();
}

int runHold(bool noRead) {
    startScreen();
    consoleWriteLine("holding the screen");
    // Each mode comes as a pair, the sequence that sets it (h) and the one that resets it (l).
    terminalAddMode("\x1b[?1002h", "\x1b[?1002l");
    terminalAddMode("\x1b[?1006h", "\x1b[?1006l");
    terminalAddMode("\x1b[?2004h", "\x1b[?2004l");
    if (openWindow(0, 0, 79, 24) < 0) return 2;
    drawBackground();
    setCursorPos(12, 8);
    cursorUnderline();
    terminalFlush();
    // Input is left unread here, and pause returns only after a signal handler has run. The loop
    // has no exit of its own.
    if (noRead) {
        for (;;) {
            terminalFlush();
            ::pause();
            terminalHandleSignals();
        }
    }
    int count = 0;
    for (;;) {
        int c = readByte();
        if (c < 0 || c == 'q') break;
        // Ctrl-Z arrives as the byte 26, so the program suspends itself by a call. It is not
        // counted as a key.
        if (c == 26) {
            terminalSuspend();
            continue;
        }
        if (c == 's' || c == 'b' || c == 'f' || c == 'a') crash(c);
        char text[64];
        // The blanks at the end wipe what a longer text left behind: "key 9 count 2" is two
        // characters shorter than "key 100 count 1".
        std::snprintf(text, sizeof text, "key %d count %d   ", c, ++count);
        putText(12, 9, 0x1F, text);
    }
    closeWindow(true);
    return 0;
}

int runConsole(bool window) {
    startScreen();
    consoleWriteLine();
    consoleWriteLine("first line \x84\x94\x81\xE1 \xC9\xCD\xBB");
    consoleWrite("bell\a and tab\t done");
    consoleWriteLine();
    if (window) {
        if (openWindow(0, 0, 79, 24) < 0) return 2;
        drawBackground();
        // Without this flush the window could be closed again before its contents were sent to the
        // terminal.
        terminalFlush();
        closeWindow(true);
        consoleWriteLine("after the window");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    heapReset();
    std::string mode = argc > 1 ? argv[1] : "";
    // A seed that is no number reads as 0, which runRandom turns into 1. A wrong number of
    // arguments falls through to the usage line.
    if (mode == "random" && argc == 5) return runRandom(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3]), argv[4]);
    if (mode == "hold") return runHold(argc > 2 && std::strcmp(argv[2], "noread") == 0);
    if (mode == "console") return runConsole(argc > 2 && std::strcmp(argv[2], "window") == 0);
    std::fprintf(stderr, "usage: screen_driver random SEED STEPS DUMP | hold [noread] | console [window]\n");
    return 1;
}
