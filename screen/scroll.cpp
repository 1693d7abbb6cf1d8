#include "screen/scroll.h"

#include "platform/terminal/term_presenter.h"
#include "screen/screen.h"

namespace {

int spanOf(int from, int to) { return to >= from ? to - from + 1 : 0; }

// Clears the rows or columns a scroll freed; bounds are taken as plain integers so that
// a distance larger than the block clears nothing beyond what the table names.
void clearFreed(int x1, int y1, int x2, int y2, uint8_t attr) {
    if (attr == scrollNoFill) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > 0xFFFF) x2 = 0xFFFF;
    if (y2 > 255) y2 = 255;
    if (x1 > x2 || y1 > y2) return;
    fillRect(static_cast<uint16_t>(x1), static_cast<uint8_t>(y1), static_cast<uint16_t>(x2),
             static_cast<uint8_t>(y2), ' ', attr);
}

// Offsets and the terminal's hints count from the screen's corner, whichever layer draws.
int32_t offsetOf(int x, int y) { return (screenY(y) * screenColumns() + screenX(x)) * 2; }

void hint(int x1, int x2, int top, int bottom, int n, bool up) {
    terminalScrollHint(screenX(x1), screenX(x2), screenY(top), screenY(bottom), n, up);
}

void moveRow(int x1, int width, int fromY, int toY) {
    moveCells(offsetOf(x1, toY), offsetOf(x1, fromY), width);
}

}  // namespace

void scrollRegionUp(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y) moveRow(x1, width, y, y - n);
    if (n > 0 && y1 <= y2) hint(x1, x2, y1 - n, y2, n, true);
    clearFreed(x1, y2 - n + 1, x2, y2, attr);
}

void scrollRegionDown(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y2; width > 0 && y >= y1; --y) moveRow(x1, width, y, y + n);
    if (n > 0 && y1 <= y2) hint(x1, x2, y1, y2 + n, n, false);
    clearFreed(x1, y1, x2, y1 + n - 1, attr);
}

void scrollRegionLeft(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y)
        moveCells(offsetOf(x1 - n, y), offsetOf(x1, y), width);
    clearFreed(x2 - n + 1, y1, x2, y2, attr);
}

void scrollRegionRight(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y)
        moveCells(offsetOf(x1 + n, y), offsetOf(x1, y), width);
    clearFreed(x1, y1, x1 + n - 1, y2, attr);
}

// ---- the window text device ----

namespace {

// A line feed at the window's bottom scrolls the window; elsewhere it moves down a row.
void lineFeed(uint8_t& y) {
    if (y == windowBottom()) {
        scrollRegionUp(windowLeft(), static_cast<uint8_t>(windowTop() + 1), windowRight(),
                       windowBottom(), 1, textAttr);
    } else {
        y = static_cast<uint8_t>(y + 1);
    }
}

bool deviceOpened = false;

}  // namespace

bool deviceOpen() {
    deviceOpened = true;
    return true;
}

bool deviceIsOpen() { return deviceOpened; }

bool deviceWrite(std::string_view characters, bool glyphsOnly) {
    uint8_t x = static_cast<uint8_t>(cursorX());
    uint8_t y = static_cast<uint8_t>(cursorY());
    for (char raw : characters) {
        uint8_t c = static_cast<uint8_t>(raw);
        switch (glyphsOnly ? uint8_t{' '} : c) {
            case 0x07:
                terminalBell();
                continue;
            case 0x08:
                if (x == windowLeft()) {
                    // Back over the left edge goes to the end of the row above, but never
                    // above the top of the screen.
                    if (y == 0) continue;
                    x = windowRight();
                    y = static_cast<uint8_t>(y - 1);
                } else {
                    x = static_cast<uint8_t>(x - 1);
                }
                break;
            case 0x0A:
                lineFeed(y);
                break;
            case 0x0D:
                x = windowLeft();
                break;
            default:
                putAtTextCursor(c, textAttr);
                x = static_cast<uint8_t>(x + 1);
                if (x > windowRight()) {
                    x = windowLeft();
                    lineFeed(y);
                } else {
                    // The store already advanced the cell; the row did not change.
                    continue;
                }
                break;
        }
        moveCursor(x, y);
    }
    moveCursor(x, y);
    return true;
}
