// The exit confirmation and the state of the run it ends: whether the exit was confirmed,
// and where the text cursor stood before the main screen was built.
#pragma once
#include <cstdint>

struct AppState {
    bool quitRequested = false;    // set by the exit confirmation; ends the main loop
    uint8_t startCursorX = 0;      // text cursor when the main screen was built, put back at the end
    uint8_t startCursorY = 0;
};

AppState& appState();
void resetAppState();  // the state at its start (test hook, app/start/test_hook.h)

// "Are you shure ?" with OK and Abort (and "#Save first" when the library is modified);
// OK sets quitRequested.
void exitDialog();
