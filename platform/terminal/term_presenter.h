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

// The screens the program draws: from 80 by 20 (below that a notice) up to these bounds;
// a larger terminal is used up to them and the rest left blank.
constexpr int presenterMinColumns = 80;
constexpr int presenterMinRows = 20;
constexpr int presenterMaxColumns = 320;
constexpr int presenterMaxRows = 100;

enum TerminalCursorShape : uint8_t { cursorShapeBlock, cursorShapeUnderline };

// The view of the cell buffer (PC layout, 2 bytes a cell) that frames are made from.
void terminalAttachScreen(const uint8_t* cells, int columns, int rows);
// The screen layer moved the cells of columns x1..x2 of rows top..bottom by n rows
// (up or down); the presenter may scroll the terminal likewise and repair the rest.
void terminalScrollHint(int x1, int x2, int top, int bottom, int n, bool up);
// A terminal of fewer rows than the buffer shows from this buffer row on (as far as the
// buffer allows); -1 shows its bottom rows. Mouse rows follow.
void terminalSetViewTop(int top);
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
// The program can draw on a terminal of that size (80 by 20 or more).
bool presenterFits(int columns, int rows);
// The terminal's rows: where they are fewer than the buffer's, the rows above those shown
// are left out, the head line with them, and its text goes to the window title where the
// terminal can have it given back.
void presenterSetTerminalRows(int rows);
// Rows of the buffer above the terminal's first row.
int presenterHiddenRows();
// The restore gave the terminal's own title back (a plain store: safe in a signal handler).
void presenterTitleGivenBack();
// The window title was set in this run.
bool presenterTitleSent();
// A cursor shape was sent since the last reset: the restore must put the default back.
bool presenterShapeTouched();
void presenterClearShapeTouched();
