// Moving blocks of cells and the window text device that draws standard output.
#pragma once
#include <cstdint>
#include <string_view>

// Given as the fill attribute of a scroll: move the cells, clear nothing.
constexpr uint8_t scrollNoFill = 0xFF;

// The block (x1, y1)-(x2, y2) moves by n rows or columns; the cells it frees are
// cleared to spaces in attr unless attr is FFh. Rows and columns that would fall off
// the buffer are dropped.
void scrollRegionUp(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr);
void scrollRegionDown(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr);
void scrollRegionLeft(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr);
void scrollRegionRight(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2, uint8_t n, uint8_t attr);

// The window text device: a teletype inside the current window at the text cursor.
// 7 rings the terminal's bell (without waiting), 8 steps back, 10 goes down a line
// (scrolling the window at its bottom), 13 returns to the left edge; every other code is
// drawn in textAttr, wrapping as soon as the last column of a row is written.
// Standard output reaches it through consoleWrite (screen/console.h).
bool deviceOpen();
// glyphsOnly: the four control codes are drawn as their glyphs too, as the screen shows
// them (for names and texts that came from outside).
bool deviceWrite(std::string_view characters, bool glyphsOnly = false);
bool deviceIsOpen();  // standard output is bound to the device (after startScreen)
