// What every part of the editor shares: the application state that the dialogs change,
// the status line, centred texts, and the way an editor dialog is drawn and run.
#pragma once
#include <cstdint>

#include "dialogs/dialog.h"
#include "events/events.h"
#include "platform/short_string.h"

struct AppState {
    bool libraryModified = false;  // a string was changed since the last load, save or new library
    bool quitRequested = false;    // set by the exit confirmation; ends the main loop
    EventRecord currentEvent{};    // the event the main loop last took; the menus wait into it
    uint8_t startCursorX = 0;      // text cursor when the main screen was built, put back at the end
    uint8_t startCursorY = 0;
    ShortString workNotKept;       // why unsaved work has no recovery file; empty while it has one
};

AppState& appState();
void resetAppState();  // the state at its start (test hook, app/test_hook.h)

// Writes text on screen row y centred on the 80-column screen (from column (81 - length) div 2).
void putCentered(uint8_t y, uint8_t attr, const ShortString& text);

// The frame again along the current window's edges in Menues, so that frames follow the
// colour scheme while the toolkit keeps its start-up colours, and the title centred on
// its top row in Menuhighlight.
void drawEditorDialogFrame(const ShortString& title);

// Row 24: reference language, library language, display name, "*" when modified, and the
// progress right-aligned in columns 70 to 78. While unsaved work cannot be kept in any
// recovery file, the left half says so with the reason instead ("Not kept: " and the system's reason).
void drawStatusLine();
// After a change of many strings at once (undo, redo, a replace): the visible rows, the
// selection and the status line drawn anew.
void redrawLibraryView();
// The progress: how many strings of the library are translated (not empty) of all its
// strings, as "287/314".
ShortString progressText();

// Light red on the background of Menues, for what the translator has to mend; white when
// Menues already writes in light red or on red.
uint8_t errorColour();

// Hides the mouse and draws the dialog, its frame and its title. False when the heap had
// no room for the dialog's window: nothing is drawn then, and running it cancels it.
bool drawEditorDialog(Dialog& dialog, const ShortString& title);
// Once the dialog's own texts are drawn: runs it from control startIndex, closes and
// disposes it, and returns the value of the button that ended it.
uint16_t runEditorDialog(Dialog& dialog, uint8_t startIndex);
