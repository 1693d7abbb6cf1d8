// The screen at the terminal's size. The cell buffer takes the terminal's columns and its
// rows, at least 25 of them: a terminal of fewer rows (down to 20) shows the buffer's bottom
// rows, where the main screen has its list and status line, or while a dialog is open the
// rows that show it. Dialogs keep their 80 by 25 layout, placed in an area of that size
// centred in the screen (on fewer than 25 rows, centred across and from the top). A
// resize takes effect at once: the main screen is drawn anew at the new size by its
// owner, and the open windows are put back over it at their new place.
#pragma once
#include <cstdint>

struct ScreenGeometry {
    int terminalColumns = 80, terminalRows = 25;  // as the terminal says
    int columns = 80, rows = 25;                  // the buffer's
    int shownRows = 25;                           // of the buffer on the terminal
    int firstShownRow = 0;                        // of the main screen: rows - shownRows
    int originX = 0, originY = 0;                 // the dialog area's corner in the buffer
};

const ScreenGeometry& screenGeometry();

// Draws the main screen anew at the current size; called with the main screen's layer set
// (screen/screen.h) and the windows above it taken off.
using ScreenRedrawHook = void (*)();
void setScreenRedrawHook(ScreenRedrawHook hook);

// Takes the terminal's size now and follows it from here on: the buffer is sized, the
// resize and frame hooks of the terminal layer installed. Before the main window opens.
void fitScreenToTerminal();
// A terminal of that size (the resize hook, and tests): buffer, origin and windows anew,
// the main screen redrawn, in one frame.
void resizeScreen(int columns, int rows);
// Before each frame: which of the buffer's rows a shorter terminal shows. The main screen's
// bottom rows; a dialog that does not fit there is shown whole from its top where it fits
// in the rows, else around the cursor.
void placeShownRows();
// A key no control of a dialog took, in a dialog taller than the terminal: the rows shown
// move by direction (negative up), until the cursor moves. False where nothing moves.
bool pageShownRows(int direction);
// Tests: back to 80 by 25 without a terminal (the hooks stay).
void resetScreenGeometry();
