// The editor's main screen: head line, string list, status line, and the main loop that
// hands keys and clicks to the list and the dialogs; beside it the pop-up menu and the
// exit confirmation, which lead from the main screen to the dialogs and out of the editor.
#pragma once
#include <cstdint>

struct AppState {
    bool quitRequested = false;    // set by the exit confirmation; ends the main loop
    uint8_t startCursorX = 0;      // text cursor when the main screen was built, put back at the end
    uint8_t startCursorY = 0;
};

AppState& appState();
void resetAppState();  // the state at its start (test hook, app/start/test_hook.h)

// Builds the main screen, runs the main loop until the exit is confirmed, takes the screen down.
// False when the screen could not be built (no memory for its window, said on the console).
bool runMainScreen();

// Builds the main screen (head line, list, scrollbar, status line) without running the loop,
// and takes it down again; runMainScreen is these two around the loop. False, with a console
// line, when the heap has no room for the main window: nothing is drawn then.
bool buildMainScreen();
void takeDownMainScreen();
// Waits for one event and dispatches it as the main loop does.
void mainLoopStep();

// F10 or the right button: Save, Load, Info, Colors, Exit; runs the chosen entry.
void popupMenu();
// "Are you shure ?" with OK and Abort (and "#Save first" when the library is modified);
// OK sets quitRequested.
void exitDialog();
