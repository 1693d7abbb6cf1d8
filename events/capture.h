// Keyboard and mouse capture: turns the terminal's keystrokes, shift changes and mouse
// reports into the event records of events/events.h, keeps the screen owner map and the
// last mouse cell, and starts and stops the whole input layer.
#pragma once
#include <cstdint>

// ---- Start and stop -------------------------------------------------------------------
// Starts the input layer for a screen of columns x rows: owner map (all 255), empty
// queues, inactive hooks, mouse reporting and bracketed paste registered with the terminal,
// and stopEvents registered to run at program end. Runs right after screen start-up.
// false when the heap has no room for the map or the queues (nothing stays allocated).
bool startEvents(std::uint8_t columns, std::uint8_t rows);
// Mouse and paste reporting off, queues and owner map released. Safe to call twice.
void stopEvents();
bool eventsStarted();

// ---- Pointer --------------------------------------------------------------------------
// The terminal draws its own pointer; these keep the program's view of it balanced.
void showMouse();
void hideMouse();
bool mouseShown();
bool mousePresent();  // a terminal that reports the mouse is attached
// Remembers (x, y) as the last mouse cell, so that a report for that cell gives no move.
void setMousePos(std::uint16_t x, std::uint8_t y);
// The screen the pointer moves on, when it is not the size given to startEvents: a press
// beyond it is ignored, moves and releases count on its nearest edge cell.
void setPointerBounds(std::uint16_t columns, std::uint8_t rows);
std::uint16_t lastMouseX();
std::uint8_t lastMouseY();

// ---- Owner map ------------------------------------------------------------------------
constexpr std::uint8_t ownerNone = 255;
// Sets the owner byte of every cell of the inclusive rectangle (clipped to the screen).
void claimCells(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t owner);
std::uint8_t cellOwner(std::uint8_t x, std::uint8_t y);  // 255 outside the screen
// Four bytes per owner id: left column, top row, two unused. Until a table is given,
// mouse positions of owned cells stay absolute.
void setOwnerOrigins(const std::uint8_t* table, int owners);

// ---- Captures -------------------------------------------------------------------------
// A keystroke as the PC keyboard service returns it.
struct Keystroke {
    std::uint8_t charCode;  // 0 for keys without a character
    std::uint8_t scanCode;
};

// One key transition: the scan byte (below 80h a key going down), whether a translated
// keystroke is waiting, and the shift flags byte after the transition.
// A keystroke gives kindKey; otherwise unchanged flags and a key going down give
// kindRawKey, and flags that became numerically larger give kindShiftKey unless the
// change is the Insert bit alone.
// paste is the number of the bracketed paste a keystroke came from (0: typed).
void keyboardEvent(std::uint8_t scan, bool keystrokeWaiting, Keystroke keystroke,
                   std::uint8_t shiftFlags, std::int32_t time, std::uint8_t paste = 0);
// A typed character that code page 437 lacks: a kindKey event with keyForeignChar; a byte
// the locale's character set cannot read: one with keyUnreadableChar.
void foreignCharEvent(std::int32_t time, bool unreadable = false);
// One mouse report: condition bits (1 move, 2 left down, 4 left up, 8 right down,
// 16 right up), button state and the pointer's cell. Gives one event per condition bit in
// that order, all with the same time; no move event for the last reported cell.
void mouseEvent(std::uint16_t conditions, std::uint16_t buttons, std::uint16_t x, std::uint8_t y,
                std::int32_t time);
std::uint8_t storedShiftState();

// Moves what the terminal sent into the queues, as far as they have room; reads what the
// terminal has already sent first when readPending is true. Never waits.
void takeInInput(bool readPending);
