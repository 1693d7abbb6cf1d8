#include "screen/screen.h"

#include <cstring>

#include "platform/terminal/term_session.h"

namespace {

ScreenState screen;

// Every store and load goes through these two, so that no caller's coordinates can reach
// past the buffer: a cell whose offset lies beyond the last cell is simply not there.
inline bool cellInBuffer(uint32_t offset) { return offset + 1 < displayBytes; }

void clearBuffer() {
    for (int i = 0; i < displayBytes; i += 2) {
        screen.displayBase[i] = ' ';
        screen.displayBase[i + 1] = textAttr;
    }
}

// Width and height of an inclusive rectangle; 0 when it is empty.
int spanOf(uint8_t from, uint8_t to) { return to >= from ? to - from + 1 : 0; }

}  // namespace

// ---- state ----

const ScreenState& screenState() { return screen; }
uint8_t screenColumns() { return screen.screenColumns; }
uint8_t screenRows() { return screen.screenRows; }
bool colourDisplay() { return screen.colourDisplay; }
const uint8_t* displayBase() { return screen.displayBase; }
uint8_t windowLeft() { return screen.windowLeft; }
uint8_t windowTop() { return screen.windowTop; }
uint8_t windowRight() { return screen.windowRight; }
uint8_t windowBottom() { return screen.windowBottom; }
uint8_t hardwareCursorX() { return screen.hardwareCursorX; }
uint8_t hardwareCursorY() { return screen.hardwareCursorY; }

void clearCellBuffer(bool colour) {
    screen = ScreenState{};
    screen.colourDisplay = colour;
    clearBuffer();
}

void startCellBuffer() {
    TerminalInfo info = terminalStart();
    screen = ScreenState{};
    // The program's screen is 80 by 25 whatever the terminal says; it is shown top-left.
    screen.screenColumns = info.columns > 0 && info.columns <= maxScreenColumns ? info.columns
                                                                               : maxScreenColumns;
    screen.screenRows = info.rows > 0 && info.rows <= maxScreenRows ? info.rows : maxScreenRows;
    screen.rowBytes = static_cast<uint16_t>(screen.screenColumns * 2);
    screen.colourDisplay = info.colour;
    clearBuffer();
    terminalAttachScreen(screen.displayBase, screen.screenColumns, screen.screenRows);
    setCursorPos(info.cursorX, info.cursorY);
    setWindow(0, 0, static_cast<uint8_t>(screen.screenColumns - 1),
              static_cast<uint8_t>(screen.screenRows - 1));
    moveCursor(screen.hardwareCursorX, screen.hardwareCursorY);
}

// ---- window-relative coordinates ----

uint8_t winX(int16_t dx) { return static_cast<uint8_t>(screen.windowLeft + dx); }
uint8_t winY(int16_t dy) { return static_cast<uint8_t>(screen.windowTop + dy); }
uint8_t winRight(int16_t dx) { return static_cast<uint8_t>(screen.windowRight + dx); }
uint8_t winBottom(int16_t dy) { return static_cast<uint8_t>(screen.windowBottom + dy); }

void setWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    screen.windowLeft = x1;
    screen.windowTop = y1;
    screen.windowRight = x2;
    screen.windowBottom = y2;
}

// ---- cursors ----

uint16_t cursorX() { return screen.textCursorX; }
uint16_t cursorY() { return screen.textCursorY; }

void moveCursor(uint8_t x, uint8_t y) {
    screen.textCursorX = x;
    screen.textCursorY = y;
    screen.textCursorCell = cellAddress(x, y);
}

void setCursorPos(uint8_t x, uint8_t y) {
    screen.hardwareCursorX = x;
    screen.hardwareCursorY = y;
    terminalSetCursor(x, y);
}

// The terminal knows two shapes; a start line in the lower half of the cell is an underline.
void setCursorShape(uint8_t start, uint8_t end) {
    terminalSetCursorShape(start > end / 2 ? cursorShapeUnderline : cursorShapeBlock);
}

void cursorBlock() {
    if (screen.colourDisplay) setCursorShape(0, 7);
    else setCursorShape(0, 13);
}

void cursorUnderline() {
    if (screen.colourDisplay) setCursorShape(6, 7);
    else setCursorShape(12, 13);
}

// ---- cells and text ----

uint16_t cellAddress(uint8_t x, uint8_t y) {
    return static_cast<uint16_t>((y * screen.screenColumns + x) * 2);
}

void putCell(uint8_t x, uint8_t y, uint8_t ch, uint8_t attr) {
    uint32_t at = cellAddress(x, y);
    if (!cellInBuffer(at)) return;
    screen.displayBase[at] = ch;
    screen.displayBase[at + 1] = attr;
}

uint8_t cellChar(uint8_t x, uint8_t y) {
    uint32_t at = cellAddress(x, y);
    return cellInBuffer(at) ? screen.displayBase[at] : 0;
}

uint8_t cellAttr(uint8_t x, uint8_t y) {
    uint32_t at = cellAddress(x, y);
    return cellInBuffer(at) ? screen.displayBase[at + 1] : 0;
}

ShortString repeatChar(uint8_t ch, int n) {
    ShortString s;
    int count = n & 0xFF;
    std::memset(s.chars(), ch, static_cast<size_t>(count));
    s.data[0] = static_cast<uint8_t>(count);
    return s;
}

void putText(uint8_t x, uint8_t y, uint8_t attr, const ShortString& text) {
    uint32_t at = cellAddress(x, y);
    for (int i = 0; i < text.length() && cellInBuffer(at); ++i, at += 2) {
        screen.displayBase[at] = text.at(static_cast<size_t>(i));
        screen.displayBase[at + 1] = attr;
    }
}

void fillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        for (int i = 0; i < width && cellInBuffer(at); ++i, at += 2) {
            screen.displayBase[at] = ch;
            screen.displayBase[at + 1] = attr;
        }
    }
}

void paintRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        for (int i = 0; i < width && cellInBuffer(at); ++i, at += 2) screen.displayBase[at + 1] = attr;
    }
}

uint32_t rectBytes(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    return static_cast<uint32_t>(spanOf(x1, x2) * spanOf(y1, y2) * 2);
}

// Cells past the buffer are saved as zeros and not restored, so a rectangle that runs off
// the screen comes back exactly as far as it was there.
void saveRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer) {
    int rowLength = spanOf(x1, x2) * 2;
    for (int y = y1; rowLength > 0 && y <= y2; ++y, buffer += rowLength) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        int inside = at < displayBytes ? static_cast<int>(displayBytes - at) : 0;
        if (inside > rowLength) inside = rowLength;
        if (inside > 0) std::memcpy(buffer, screen.displayBase + at, static_cast<size_t>(inside));
        std::memset(buffer + inside, 0, static_cast<size_t>(rowLength - inside));
    }
}

void restoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer) {
    int rowLength = spanOf(x1, x2) * 2;
    for (int y = y1; rowLength > 0 && y <= y2; ++y, buffer += rowLength) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        int inside = at < displayBytes ? static_cast<int>(displayBytes - at) : 0;
        if (inside > rowLength) inside = rowLength;
        if (inside > 0) std::memcpy(screen.displayBase + at, buffer, static_cast<size_t>(inside));
    }
}

void moveCells(int32_t to, int32_t from, int count) {
    if (count <= 0 || to == from) return;
    // Clip both ranges to the buffer by the same number of cells at either end.
    int32_t lowest = to < from ? to : from;
    if (lowest < 0) {
        int skip = static_cast<int>((-lowest + 1) / 2);
        to += skip * 2;
        from += skip * 2;
        count -= skip;
    }
    int32_t highest = (to > from ? to : from) + count * 2;
    if (highest > displayBytes) count -= static_cast<int>((highest - displayBytes + 1) / 2);
    if (count <= 0) return;
    std::memmove(screen.displayBase + to, screen.displayBase + from, static_cast<size_t>(count) * 2);
}

void putAtTextCursor(uint8_t ch, uint8_t attr) {
    uint32_t at = screen.textCursorCell;
    if (cellInBuffer(at)) {
        screen.displayBase[at] = ch;
        screen.displayBase[at + 1] = attr;
    }
    screen.textCursorCell = static_cast<uint16_t>(at + 2);
}

