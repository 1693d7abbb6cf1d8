// The editor's main screen: head line, string list, status line, and the main loop that
// hands keys (through the command table) and clicks to the list and the dialogs.
#pragma once
#include <cstdint>

#include "app/main/exit_dialog.h"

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
