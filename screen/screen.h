// The cell buffer of the text screen, of the terminal's size, and everything that draws into it.
// The buffer has the PC's text-mode layout: row after row, two bytes per cell, the
// code page 437 character first, then the attribute. Drawing only changes the buffer;
// the terminal layer shows it when the program flushes a frame (before it waits for
// input). Rows are 8-bit, columns 16-bit (a terminal may be wider than 255); nothing here
// ever touches a byte outside the buffer: whatever a caller passes, the part of a text or
// rectangle past the last cell is dropped.
//
// Dialogs keep the layout they have on an 80 by 25 screen: while a window opened above
// the main screen's is on top, coordinates count from the dialog origin, the top-left corner
// of an 80 by 25 area centred in the screen (screen/screen_size.h); the main screen's own
// drawing counts from the screen's corner (MainScreenDrawing).
#pragma once
#include <cstdint>

#include "platform/short_string.h"
#include "platform/terminal/term_presenter.h"

// The dialogs' layout area, and the screen's bounds: a larger terminal is used up to them.
constexpr int layoutColumns = 80;
constexpr int layoutRows = 25;
constexpr int maxScreenColumns = presenterMaxColumns;
constexpr int maxScreenRows = presenterMaxRows;
constexpr int displayBytes = maxScreenColumns * maxScreenRows * 2;  // fits 16-bit offsets

struct ScreenState {
    uint16_t screenColumns = layoutColumns;  // cell columns, the terminal's
    uint8_t screenRows = layoutRows;         // cell rows: the terminal's, at least 25
    uint16_t rowBytes = layoutColumns * 2;   // bytes per row in the buffer
    bool colourDisplay = true;               // false when NO_COLOR asks for monochrome
    uint16_t originX = 0;                    // the dialog origin in the buffer
    uint8_t originY = 0;
    bool dialogLayer = false;                // coordinates count from the dialog origin
    uint16_t windowLeft = 0;                 // the current window, inclusive
    uint8_t windowTop = 0;
    uint16_t windowRight = layoutColumns - 1;
    uint8_t windowBottom = layoutRows - 1;
    uint8_t textCursorX = 0, textCursorY = 0;  // where the text device writes next
    uint16_t textCursorCell = 0;               // byte offset of that cell in the buffer
    uint8_t hardwareCursorX = 0, hardwareCursorY = 0;  // last position of the visible cursor
    uint8_t displayBase[displayBytes] = {};    // the cell buffer itself
};

// Read access for everybody; only the functions below change it.
const ScreenState& screenState();
uint16_t screenColumns();
uint8_t screenRows();
bool colourDisplay();
const uint8_t* displayBase();
uint16_t windowLeft();
uint8_t windowTop();
uint16_t windowRight();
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

// A new size (clipped to 80 by 25 .. the bounds): the cells are blanked, the dialog origin
// set, the whole screen the current window. screen/screen_size.h keeps the windows over it.
void setCellBufferSize(int columns, int rows, int originX, int originY);
// Coordinates from the dialog origin (true) or the screen's corner; returns the old choice.
bool setDialogLayer(bool on);
bool dialogLayer();
// A cell of the buffer from coordinates as drawing takes them, and back (mouse positions);
// a cell off the layout area gives 255 on the way back.
int screenX(int x);
int screenY(int y);
uint8_t layoutX(int x);
uint8_t layoutY(int y);

// The main screen draws from the screen's corner also while a dialog is open over it.
struct MainScreenDrawing {
    MainScreenDrawing() : was(setDialogLayer(false)) {}
    ~MainScreenDrawing() { setDialogLayer(was); }
    MainScreenDrawing(const MainScreenDrawing&) = delete;
    MainScreenDrawing& operator=(const MainScreenDrawing&) = delete;
    bool was;
};

// Window-relative coordinates, modulo 256; negative offsets are allowed.
uint8_t winX(int16_t dx);
uint8_t winY(int16_t dy);
uint8_t winRight(int16_t dx);
uint8_t winBottom(int16_t dy);

void setWindow(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2);

// The text cursor (used by the window text device); the visible cursor does not move.
uint16_t cursorX();
uint16_t cursorY();
void moveCursor(uint8_t x, uint8_t y);

// The visible cursor. A position off the layout area, such as (80, 25), hides it.
void setCursorPos(uint8_t x, uint8_t y);
void setCursorShape(uint8_t start, uint8_t end);  // scan lines as on the PC
void cursorBlock();
void cursorUnderline();

// Cells and text; no cursor moves.
uint16_t cellAddress(uint16_t x, uint8_t y);  // byte offset of cell (x, y) in the buffer
void putCell(uint16_t x, uint8_t y, uint8_t ch, uint8_t attr);
ShortString repeatChar(uint8_t ch, int n);  // n is taken modulo 256
void putText(uint16_t x, uint8_t y, uint8_t attr, const ShortString& text);
void fillRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t ch, uint8_t attr);
void paintRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t attr);

// Rectangles in the save format: rows y1 to y2, each x2 - x1 + 1 cells, 2 bytes a cell.
// An empty rectangle (x2 < x1 or y2 < y1) has no cells.
uint32_t rectBytes(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2);
void saveRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t* buffer);
void restoreRect(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, const uint8_t* buffer);

// For the window stack, scrolling and the text device, which move cells as blocks: count
// cells from byte offset `from` to byte offset `to` (overlap allowed), clipped to the buffer;
// and one cell stored at the text cursor cell, which then advances by one cell.
void moveCells(int32_t to, int32_t from, int count);
void putAtTextCursor(uint8_t ch, uint8_t attr);

// Reading cells back (tests, the presenter's view).
uint8_t cellChar(uint16_t x, uint8_t y);
uint8_t cellAttr(uint16_t x, uint8_t y);
