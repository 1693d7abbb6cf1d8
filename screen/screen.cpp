#include "screen/screen.h"

#include <cstring>

#include "platform/terminal/term_session.h"

namespace {

// A reset assigns a new value into this same object, so the address given to terminalAttachScreen
// stays valid.
ScreenState screen;

// The bytes of the cells in use: the buffer has room for the largest screen.
inline uint32_t bufferBytes() { return static_cast<uint32_t>(screen.screenColumns) * screen.screenRows * 2; }

// Every store and load goes through these two, so that no caller's coordinates can reach
// past the buffer: a cell whose offset lies beyond the last cell is simply not there.
inline bool cellInBuffer(uint32_t offset) { return offset + 1 < bufferBytes(); }

// Fills the whole fixed buffer, not just the rows and columns in use, so a smaller geometry leaves
// no zero bytes behind.
void clearBuffer() {
    for (int i = 0; i < displayBytes; i += 2) {
        screen.displayBase[i] = ' ';
        screen.displayBase[i + 1] = textAttr;
    }
}

// Width and height of an inclusive rectangle; 0 when it is empty.
int spanOf(int from, int to) { return to >= from ? to - from + 1 : 0; }

// Bytes a row of a rectangle may take from offset at, within the buffer.
int insideFrom(uint32_t at, int rowLength) {
    int inside = at < bufferBytes() ? static_cast<int>(bufferBytes() - at) : 0;
    return inside > rowLength ? rowLength : inside;
}

}  // namespace

// ---- state ----

const ScreenState& screenState() { return screen; }
uint16_t screenColumns() { return screen.screenColumns; }
uint8_t screenRows() { return screen.screenRows; }
bool colourDisplay() { return screen.colourDisplay; }
const uint8_t* displayBase() { return screen.displayBase; }
uint16_t windowLeft() { return screen.windowLeft; }
uint8_t windowTop() { return screen.windowTop; }
uint16_t windowRight() { return screen.windowRight; }
uint8_t windowBottom() { return screen.windowBottom; }
uint8_t hardwareCursorX() { return screen.hardwareCursorX; }
uint8_t hardwareCursorY() { return screen.hardwareCursorY; }

void clearCellBuffer(bool colour) {
    screen = ScreenState{};
    screen.colourDisplay = colour;
    clearBuffer();
}

void setCellBufferSize(int columns, int rows, int originX, int originY) {
    columns = columns < layoutColumns ? layoutColumns : (columns > maxScreenColumns ? maxScreenColumns : columns);
    rows = rows < layoutRows ? layoutRows : (rows > maxScreenRows ? maxScreenRows : rows);
    const bool same = columns == screen.screenColumns && rows == screen.screenRows;
    screen.screenColumns = static_cast<uint16_t>(columns);
    screen.screenRows = static_cast<uint8_t>(rows);
    screen.rowBytes = static_cast<uint16_t>(columns * 2);
    screen.originX = static_cast<uint16_t>(originX < 0 ? 0 : originX);
    screen.originY = static_cast<uint8_t>(originY < 0 ? 0 : originY);
    // A screen of the same size keeps its cells: the windows' saved cells stay true.
    if (!same) clearBuffer();
    terminalAttachScreen(screen.displayBase, columns, rows);
    setWindow(0, 0, static_cast<uint16_t>(columns - 1), static_cast<uint8_t>(rows - 1));
}

bool setDialogLayer(bool on) {
    bool was = screen.dialogLayer;
    screen.dialogLayer = on;
    return was;
}

bool dialogLayer() { return screen.dialogLayer; }

int screenX(int x) { return screen.dialogLayer ? x + screen.originX : x; }
int screenY(int y) { return screen.dialogLayer ? y + screen.originY : y; }

uint8_t layoutX(int x) {
    int v = x - screen.originX;
    return static_cast<uint8_t>(v >= 0 && v < 255 ? v : 255);
}

uint8_t layoutY(int y) {
    int v = y - screen.originY;
    return static_cast<uint8_t>(v >= 0 && v < 255 ? v : 255);
}

void startCellBuffer() {
    TerminalInfo info = terminalStart();
    screen = ScreenState{};
    screen.colourDisplay = info.colour;
    // The size follows the terminal once the screen layer has it (screen/screen_size.h).
    setCellBufferSize(layoutColumns, layoutRows, 0, 0);
    setCursorPos(info.cursorX, info.cursorY);
    moveCursor(screen.hardwareCursorX, screen.hardwareCursorY);
}

// ---- window-relative coordinates ----

uint8_t winX(int16_t dx) { return static_cast<uint8_t>(screen.windowLeft + dx); }
// With the window's top at 0, an offset of -1 gives row 255, which at 80 columns lies past the
// buffer, so drawing there is dropped.
uint8_t winY(int16_t dy) { return static_cast<uint8_t>(screen.windowTop + dy); }
uint8_t winRight(int16_t dx) { return static_cast<uint8_t>(screen.windowRight + dx); }
uint8_t winBottom(int16_t dy) { return static_cast<uint8_t>(screen.windowBottom + dy); }

void setWindow(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2) {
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

// The program takes the cursor off the screen with a place off the layout area, which on
// a larger terminal would still be a cell: such a place hides it.
void setCursorPos(uint8_t x, uint8_t y) {
    screen.hardwareCursorX = x;
    screen.hardwareCursorY = y;
    if (x >= layoutColumns || y >= layoutRows) terminalSetCursor(-1, -1);
    else terminalSetCursor(screenX(x), screenY(y));
}

// The terminal knows two shapes; a start line in the lower half of the cell is an underline.
void setCursorShape(uint8_t start, uint8_t end) {
    // With end 7 the middle is 3, so start 0 gives the block and start 6 the underline; with end
    // 13 it is 6, and start 12 gives the underline.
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

uint16_t cellAddress(uint16_t x, uint8_t y) {
    uint32_t at = (static_cast<uint32_t>(screenY(y)) * screen.screenColumns + static_cast<uint32_t>(screenX(x))) * 2;
    return static_cast<uint16_t>(at < bufferBytes() ? at : 0xFFFF);
}

void putCell(uint16_t x, uint8_t y, uint8_t ch, uint8_t attr) {
    uint32_t at = cellAddress(x, y);
    if (!cellInBuffer(at)) return;
    screen.displayBase[at] = ch;
    screen.displayBase[at + 1] = attr;
}

uint8_t cellChar(uint16_t x, uint8_t y) {
    uint32_t at = cellAddress(x, y);
    return cellInBuffer(at) ? screen.displayBase[at] : 0;
}

uint8_t cellAttr(uint16_t x, uint8_t y) {
    uint32_t at = cellAddress(x, y);
    return cellInBuffer(at) ? screen.displayBase[at + 1] : 0;
}

ShortString repeatChar(uint8_t ch, int n) {
    ShortString s;
    // Keeps the count within the length byte: 300 becomes 44, and -1 becomes 255, so a caller has
    // to rule out negative counts itself, as drawFrame does.
    int count = n & 0xFF;
    std::memset(s.chars(), ch, static_cast<size_t>(count));
    s.data[0] = static_cast<uint8_t>(count);
    return s;
}

void putText(uint16_t x, uint8_t y, uint8_t attr, const ShortString& text) {
    uint32_t at = cellAddress(x, y);
    for (int i = 0; i < text.length() && cellInBuffer(at); ++i, at += 2) {
        screen.displayBase[at] = text.at(static_cast<size_t>(i));
        screen.displayBase[at + 1] = attr;
    }
}

void fillRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t ch, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        for (int i = 0; i < width && cellInBuffer(at); ++i, at += 2) {
            screen.displayBase[at] = ch;
            screen.displayBase[at + 1] = attr;
        }
    }
}

void paintRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t attr) {
    int width = spanOf(x1, x2);
    for (int y = y1; width > 0 && y <= y2; ++y) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        for (int i = 0; i < width && cellInBuffer(at); ++i, at += 2) screen.displayBase[at + 1] = attr;
    }
}

uint32_t rectBytes(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2) {
    return static_cast<uint32_t>(spanOf(x1, x2) * spanOf(y1, y2) * 2);
}

// Cells past the buffer are saved as zeros and not restored, so a rectangle that runs off
// the screen comes back exactly as far as it was there.
void saveRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t* buffer) {
    int rowLength = spanOf(x1, x2) * 2;
    for (int y = y1; rowLength > 0 && y <= y2; ++y, buffer += rowLength) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        int inside = insideFrom(at, rowLength);
        if (inside > 0) std::memcpy(buffer, screen.displayBase + at, static_cast<size_t>(inside));
        std::memset(buffer + inside, 0, static_cast<size_t>(rowLength - inside));
    }
}

void restoreRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, const uint8_t* buffer) {
    int rowLength = spanOf(x1, x2) * 2;
    for (int y = y1; rowLength > 0 && y <= y2; ++y, buffer += rowLength) {
        uint32_t at = cellAddress(x1, static_cast<uint8_t>(y));
        int inside = insideFrom(at, rowLength);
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
    const auto end = static_cast<int32_t>(bufferBytes());
    if (highest > end) count -= static_cast<int>((highest - end + 1) / 2);
    if (count <= 0) return;
    std::memmove(screen.displayBase + to, screen.displayBase + from, static_cast<size_t>(count) * 2);
}

void putAtTextCursor(uint8_t ch, uint8_t attr) {
    uint32_t at = screen.textCursorCell;
    if (cellInBuffer(at)) {
        screen.displayBase[at] = ch;
        screen.displayBase[at + 1] = attr;
    }
    // Advances even when nothing was stored. textCursorX and textCursorY stay behind, so
    // deviceWrite tracks the column itself and calls moveCursor to bring all three together.
    screen.textCursorCell = static_cast<uint16_t>(at + 2);
}

