// Bringing the screen layer up: the cell buffer, the window stack and the window text
// device together.
#pragma once

// Start-up: geometry and display kind from the terminal layer, the whole screen as the
// current window, the window stack's id map cleared, standard output bound to the window
// text device, the text cursor where the visible cursor is. Runs once, first of all.
void startScreen();

// A fresh screen of blanks in attribute 07h without any terminal, the
// window stack emptied (its blocks are not given back: call heapReset beside it);
// test hook, app/test_hook.h.
void resetScreen(bool colour = true);
