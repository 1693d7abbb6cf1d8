// Bytes written to the terminal and time per frame for the main screen's typical changes:
//  (a) the highlighted row moves down one line without scrolling,
//  (b) rows 1 to 23 scroll by one while the last column (the scrollbar) stays,
//  (c) a full repaint.
// Run in 16 colours and in 24-bit colour; the frames go to /dev/null for the timing and
// through libvterm once to show that what they draw is the cell buffer.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "harness/pty_harness.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"
#include "screen/scroll.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace {

constexpr uint8_t headLine = 0x70, strings = 0x1E, selectBar = 0x30, scrollBar = 0x13, statusLine = 0x70;
constexpr int stringCount = 314;

int topIndex = 0, selected = 0;

// Texts of varying words and lengths, as the library's strings are.
std::string textOf(int index, int salt) {
    static const char* words[] = {"Connect", "to", "station", "Disconnected", "from", "Link", "busy", "Port",
                                  "Mailbox", "message", "saved", "No", "route", "Frame", "retry", "timeout"};
    uint32_t h = static_cast<uint32_t>(index * 2654435761u + salt * 40503u);
    std::string text;
    int count = 2 + static_cast<int>(h % 5);
    for (int i = 0; i < count; ++i) {
        h = h * 1103515245u + 12345u;
        if (!text.empty()) text += ' ';
        text += words[(h >> 16) % 16];
    }
    return text;
}

void drawRow(int row, int index) {
    std::string left = textOf(index, 1);
    std::string right = textOf(index, 2);
    fillRect(0, static_cast<uint8_t>(row), 78, static_cast<uint8_t>(row), ' ', strings);
    putText(1, static_cast<uint8_t>(row), strings, ShortString(left.substr(0, 37)));
    putCell(39, static_cast<uint8_t>(row), 0xB3, strings);
    putText(41, static_cast<uint8_t>(row), strings, ShortString(right.substr(0, 37)));
}

void drawScrollbar() {
    int thumb = 2 + selected * 20 / (stringCount - 1);
    putCell(79, 1, 0x1E, scrollBar);
    putCell(79, 23, 0x1F, scrollBar);
    for (int y = 2; y <= 22; ++y) putCell(79, static_cast<uint8_t>(y), y == thumb ? 0xDB : 0xB1, scrollBar);
}

void drawMainScreen() {
    fillRect(0, 0, 79, 24, ' ', strings);
    fillRect(0, 0, 79, 0, ' ', headLine);
    putText(21, 0, headLine, "VL-Text-Library-Editor VLT-Edit v1.01");
    for (int row = 1; row <= 23; ++row) drawRow(row, topIndex + row - 1);
    drawScrollbar();
    fillRect(0, 24, 79, 24, ' ', statusLine);
    putText(1, 24, statusLine, "ORIGINAL (Original)");
    putCell(39, 24, 0xB3, statusLine);
    putText(42, 24, statusLine, "GERMAN (GERMAN.VLT)");
    paintRect(0, static_cast<uint8_t>(selected - topIndex + 1), 78, static_cast<uint8_t>(selected - topIndex + 1), selectBar);
}

// (a) within the page; (b) at its bottom, the list scrolls up by one.
void lineDown() {
    int row = selected - topIndex + 1;
    paintRect(0, static_cast<uint8_t>(row), 78, static_cast<uint8_t>(row), strings);
    selected = (selected + 1) % stringCount;
    if (selected == 0) {
        topIndex = 0;
        drawMainScreen();
        return;
    }
    if (selected - topIndex > 22) {
        topIndex++;
        scrollRegionUp(0, 2, 78, 23, 1, strings);
        drawRow(23, selected);
    }
    paintRect(0, static_cast<uint8_t>(selected - topIndex + 1), 78, static_cast<uint8_t>(selected - topIndex + 1), selectBar);
    drawScrollbar();
}

struct Figures {
    double bytes = 0, microseconds = 0;
};

template <class Change>
Figures measure(int frames, Change change) {
    Figures f;
    uint64_t bytes = terminalBytesWritten();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        change();
        terminalFlush();
    }
    auto end = std::chrono::steady_clock::now();
    f.bytes = static_cast<double>(terminalBytesWritten() - bytes) / frames;
    f.microseconds = std::chrono::duration<double, std::micro>(end - start).count() / frames;
    return f;
}

void prepare(int fd, TerminalColourMode mode) {
    heapReset();
    resetScreen();
    terminalStartOn(-1, fd, mode);
    terminalAttachScreen(displayBase(), 80, 25);
    topIndex = selected = 0;
    openWindow(0, 0, 79, 24);
    setCursorPos(80, 25);
    drawMainScreen();
    terminalFlush();
}

// Before a measured frame (not counted): for (a) the bar somewhere above the page's last
// row, for (b) on the last row, so that the next line down scrolls.
void startOfPage(bool atBottom) {
    int row = selected - topIndex;
    if (atBottom ? row == 22 && selected + 1 < stringCount : row < 22) return;
    topIndex = atBottom ? (topIndex + 23 < stringCount - 23 ? topIndex : 0) : selected + 1 < stringCount - 23 ? selected + 1 : 0;
    selected = atBottom ? topIndex + 22 : topIndex;
    drawMainScreen();
    terminalFlush();
}

void run(const char* name, TerminalColourMode mode) {
    int devNull = open("/dev/null", O_WRONLY);
    prepare(devNull, mode);
    // (a) is measured only on frames that move the bar, (b) only on frames that scroll.
    Figures a{}, b{}, c{};
    const int frames = 2000;
    for (int i = 0; i < frames; ++i) {
        startOfPage(false);
        Figures one = measure(1, lineDown);
        a.bytes += one.bytes / frames, a.microseconds += one.microseconds / frames;
    }
    for (int i = 0; i < frames; ++i) {
        startOfPage(true);
        Figures one = measure(1, lineDown);
        b.bytes += one.bytes / frames, b.microseconds += one.microseconds / frames;
    }
    c = measure(frames, [] { terminalRepaint(); });
    std::printf("%-14s (a) bar down one line: %7.1f bytes %7.2f us\n", name, a.bytes, a.microseconds);
    std::printf("%-14s (b) rows 1-23 scroll : %7.1f bytes %7.2f us\n", name, b.bytes, b.microseconds);
    std::printf("%-14s (c) full repaint     : %7.1f bytes %7.2f us\n", name, c.bytes, c.microseconds);
    closeWindow(false);
    terminalStop();
    close(devNull);
}

// The same frames through a terminal emulator: its cells must be the cell buffer.
bool emulatorAgrees() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    PtySession s;
    ptyEmulatorOnly(s);
    prepare(fds[1], colours16);
    char buffer[1 << 16];
    auto drain = [&] {
        for (;;) {
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            ptyFeed(s, std::string_view(buffer, static_cast<size_t>(n)));
        }
    };
    bool same = true;
    for (int i = 0; i < 400 && same; ++i) {
        startOfPage(i >= 200);
        lineDown();
        terminalFlush();
        drain();
        for (int y = 0; y < 25 && same; ++y)
            for (int x = 0; x < 80 && same; ++x)
                same = ptyCell(s, x, y).ch == cp437ToUnicode(cellChar(static_cast<uint8_t>(x), static_cast<uint8_t>(y)));
    }
    closeWindow(false);
    terminalStop();
    close(fds[0]);
    close(fds[1]);
    return same;
}

}  // namespace

int main() {
    run("16 colours", colours16);
    run("24-bit colour", coloursTrue);
    std::printf("emulator shows the cell buffer after every frame: %s\n", emulatorAgrees() ? "yes" : "NO");
    return 0;
}
