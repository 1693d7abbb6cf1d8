// The cell buffer of the 80 by 25 text screen and everything that draws into it.
// The buffer has the PC's text-mode layout: row after row, two bytes per cell, the
// code page 437 character first, then the attribute. Drawing only changes the buffer;
// the terminal layer shows it when the program flushes a frame (before it waits for
// input). Coordinates are 8-bit; nothing here ever touches a byte outside the buffer:
// whatever a caller passes, the part of a text or rectangle past the last cell is dropped.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

constexpr int maxScreenColumns = 80;
constexpr int maxScreenRows = 25;
constexpr int displayBytes = maxScreenColumns * maxScreenRows * 2;

struct ScreenState {
    uint8_t screenColumns = maxScreenColumns;  // cell columns, always 80
    uint8_t screenRows = maxScreenRows;        // cell rows, always 25
    uint16_t rowBytes = maxScreenColumns * 2;  // bytes per row in the buffer
    bool colourDisplay = true;                 // false when NO_COLOR asks for monochrome
    uint8_t windowLeft = 0, windowTop = 0;     // the current window, inclusive
    uint8_t windowRight = maxScreenColumns - 1, windowBottom = maxScreenRows - 1;
    uint8_t textCursorX = 0, textCursorY = 0;  // where the text device writes next
    uint16_t textCursorCell = 0;               // byte offset of that cell in the buffer
    uint8_t hardwareCursorX = 0, hardwareCursorY = 0;  // last position of the visible cursor
    uint8_t displayBase[displayBytes] = {};    // the cell buffer itself
};

// Read access for everybody; only the functions below change it.
const ScreenState& screenState();
uint8_t screenColumns();
uint8_t screenRows();
bool colourDisplay();
const uint8_t* displayBase();
uint8_t windowLeft();
uint8_t windowTop();
uint8_t windowRight();
uint8_t windowBottom();
uint8_t hardwareCursorX();
uint8_t hardwareCursorY();

// The attribute of a blank screen and of everything the text device writes: light grey
// on black.
constexpr uint8_t textAttr = 0x07;

// The cell buffer from the terminal's answers: geometry and display kind, the whole screen
// as the current window, the text cursor where the visible cursor is. startScreen
// (screen/screen_start.h) brings the rest of the layer up around it.
void startCellBuffer();
// Tests: a fresh buffer of blanks in textAttr without any terminal.
void clearCellBuffer(bool colour);

// Window-relative coordinates, modulo 256; negative offsets are allowed.
uint8_t winX(int16_t dx);
uint8_t winY(int16_t dy);
uint8_t winRight(int16_t dx);
uint8_t winBottom(int16_t dy);

void setWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

// The text cursor (used by the window text device); the visible cursor does not move.
uint16_t cursorX();
uint16_t cursorY();
void moveCursor(uint8_t x, uint8_t y);

// The visible cursor. A position off the screen, such as (80, 25), hides it.
void setCursorPos(uint8_t x, uint8_t y);
void setCursorShape(uint8_t start, uint8_t end);  // scan lines as on the PC
void cursorBlock();
void cursorUnderline();

// Cells and text; no cursor moves.
uint16_t cellAddress(uint8_t x, uint8_t y);  // byte offset of cell (x, y) in the buffer
void putCell(uint8_t x, uint8_t y, uint8_t ch, uint8_t attr);
ShortString repeatChar(uint8_t ch, int n);  // n is taken modulo 256
void putText(uint8_t x, uint8_t y, uint8_t attr, const ShortString& text);
void fillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr);
void paintRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr);

// Rectangles in the save format: rows y1 to y2, each x2 - x1 + 1 cells, 2 bytes a cell.
// An empty rectangle (x2 < x1 or y2 < y1) has no cells.
uint32_t rectBytes(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void saveRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer);
void restoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer);

// For the window stack, scrolling and the text device, which move cells as blocks: count
// cells from byte offset `from` to byte offset `to` (overlap allowed), clipped to the buffer;
// and one cell stored at the text cursor cell, which then advances by one cell.
void moveCells(int32_t to, int32_t from, int count);
void putAtTextCursor(uint8_t ch, uint8_t attr);

// Reading cells back (tests, the presenter's view).
uint8_t cellChar(uint8_t x, uint8_t y);
uint8_t cellAttr(uint8_t x, uint8_t y);
