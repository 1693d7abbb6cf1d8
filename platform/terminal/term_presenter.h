// The presenter: turns a view of the cell buffer into the bytes that make the terminal
// show it. It keeps a copy of what the terminal shows and writes only the cells that
// differ, with the fewest cursor moves and colour changes, in one write per frame. It
// knows nothing of windows or drawing: the screen layer hands it the buffer once and
// tells it about scrolls and the cursor. The terminal session decides when frames go out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/term_caps.h"
#include "platform/terminal/term_colours.h"

enum TerminalCursorShape : uint8_t { cursorShapeBlock, cursorShapeUnderline };

// The view of the cell buffer (PC layout, 2 bytes a cell) that frames are made from.
void terminalAttachScreen(const uint8_t* cells, int columns, int rows);
// The screen layer moved the cells of columns x1..x2 of rows top..bottom by n rows
// (up or down); the presenter may scroll the terminal likewise and repair the rest.
void terminalScrollHint(int x1, int x2, int top, int bottom, int n, bool up);
// The visible cursor; a position off the screen hides it.
void terminalSetCursor(int x, int y);
void terminalSetCursorShape(TerminalCursorShape shape);
// Rings the bell with the next frame (the normal screen gets it with the console text).
void terminalBell();
// Forget what the terminal shows: the next flush repaints everything.
void terminalRepaint();

// ---- For the terminal session ----
// Everything forgotten: no cursor wishes, no pending bells or hints, nothing in the frame.
void presenterReset(TerminalColourMode mode);
// Live while the full screen is shown on an available terminal: only then are hints
// and bells kept.
void presenterSetLive(bool live);
// What the terminal has (the presenter starts with xterm's).
void presenterSetCaps(const TermCaps& caps);
// Each frame wrapped in synchronized output (mode 2026), for a terminal that reports it.
void presenterSetSyncOutput(bool on);
// Scrolls narrower than the screen within left and right margins, for a terminal whose
// entry has them and that reports the mode (GNU screen's entry claims them wrongly).
void presenterSetMargins(bool on);
// Autowrap is off while the full screen is shown: a character written in the last column
// leaves the cursor there, and no move has to wait for a wrap.
void presenterSetNoWrap(bool on);
// The frame being made: sequences of the session go into it in order.
void presenterAppend(const char* text);
// Writes the frame made so far.
void presenterSend();
// The cells that differ, the scrolls that pay, the cursor.
void presenterDraw();
// Hints and bells of a frame that is not drawn are dropped.
void presenterDropPending();
void presenterRingBells();
// The terminal is smaller than the screen: a notice instead.
void presenterNotice(int columns, int rows);
// The attached screen fits a terminal of that size (one row short: without its head line).
bool presenterFits(int columns, int rows);
// The terminal's rows: one row short of the screen leaves the head line out, and its text
// goes to the window title where the terminal has one.
void presenterSetTerminalRows(int rows);
// Rows of the screen above the terminal's first row (0 or 1).
int presenterHiddenRows();
// The window title was set in this run.
bool presenterTitleSent();
// A cursor shape was sent since the last reset: the restore must put the default back.
bool presenterShapeTouched();
void presenterClearShapeTouched();
