// The stack of overlapping windows. Opening a window saves the cells beneath it (and the
// current window and visible cursor) in one heap block; closing the top window puts them
// back, so nothing underneath is ever redrawn. Windows are strictly last in, first out.
// While any window is open the terminal shows the program's own full screen.
#pragma once
#include <cstdint>

struct WindowRecord {
    uint8_t shadowed;                  // 1 when opened by openShadowWindow
    uint8_t id;                        // the id openWindow handed out
    uint16_t x1, x2;                   // the saved rectangle, inclusive
    uint8_t y1, y2;
    uint16_t savedLeft, savedRight;    // current window at opening
    uint8_t savedTop, savedBottom;
    uint8_t dialogLayer;               // 1 when opened over another window: a dialog's
    uint8_t savedCursorX, savedCursorY;                    // visible cursor at opening
    WindowRecord* below;               // the window that was on top before, or none
    WindowRecord* above;               // the window opened on top of this one, or none
    // the saved cells follow the record in the same block
};

constexpr int shadowWidth = 2;
constexpr int shadowHeight = 1;
constexpr int windowIdLimit = 256;  // ids are stored in 8 bits: a 257th window is refused

struct WindowStack {
    WindowRecord* topWindow = nullptr;
    WindowRecord* bottomWindow = nullptr;
    uint16_t windowCount = 0;
    uint8_t windowIdMap[64] = {};  // bit (i mod 8) of byte (i div 8): id i in use
};

const WindowStack& windowStack();
uint16_t windowCount();

// Frame characters in the order top-left, top-right, bottom-left, bottom-right, vertical,
// horizontal; styles 1 (single line), 2 (double line), 3 (shaded), 4 (solid).
extern const uint8_t frameChars[4][6];

// Returns the new window's id, or -1 when memory or ids run short (nothing changes then).
// A window opened while another is open belongs to the dialogs: its coordinates count
// from the dialog origin (screen/screen.h).
int16_t openWindow(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2);
int16_t openShadowWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Pops the top window; with restore its saved cells go back on the screen. Without an
// open window nothing happens.
void closeWindow(bool restore);

// A frame on the border cells; a style outside 1 to 4 draws nothing.
void drawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style, uint8_t attr);
void shadeRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

// Start-up and tests: an empty stack with all ids free (blocks are not given back).
void resetWindowStack();
