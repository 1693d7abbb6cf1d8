// The editor's main screen: head line, string list, status line, and the main loop that
// hands keys and clicks to the list and the dialogs. Also the application state that the
// dialogs change, and the two drawing helpers every editor dialog uses.
#pragma once
#include <cstdint>

#include "events/events.h"
#include "platform/short_string.h"

struct AppState {
    bool libraryModified = false;  // a string was changed since the last load, save or new library
    bool quitRequested = false;    // set by the exit confirmation; ends the main loop
    EventRecord currentEvent{};    // the event the main loop last took; the colour dialog waits into it
    uint8_t startCursorX = 0;      // text cursor when the main screen was built, put back at the end
    uint8_t startCursorY = 0;
};

AppState& appState();
void resetAppState();

// Builds the main screen, runs the main loop until the exit is confirmed, takes the screen down.
void runMainScreen();

// Builds the main screen (head line, list, scrollbar, status line) without running the loop,
// and takes it down again; runMainScreen is these two around the loop. False, with a console
// line, when the heap has no room for the main window: nothing is drawn then.
bool buildMainScreen();
void takeDownMainScreen();
// Waits for one event and dispatches it as the main loop does.
void mainLoopStep();

// Writes text on screen row y centred on the 80-column screen (from column (81 - length) div 2).
void putCentered(uint8_t y, uint8_t attr, const ShortString& text);

// Step 3 of every editor dialog: the frame again along the current window's edges in
// Menues and the title centred on its top row in Menuhighlight.
void drawEditorDialogFrame(const ShortString& title);

// Row 24: reference language, library language, display name, and "*" when modified.
void drawStatusLine();
