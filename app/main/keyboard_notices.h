// Notices about keys that reach the editor in a form it cannot act on, each shown once:
// Alt keys that arrive as eight-bit letters (a multiplexer kept xterm's metaSendsEscape
// from the terminal), and bytes that the locale's character set cannot read.
#pragma once
#include <cstdint>

// On the main screen: an eight-bit letter (or one that code page 437 lacks) is what an
// Alt key sends where Alt sets the eighth bit; the first one brings the hint.
void noteEightBitLetter(uint16_t key);
// From now on the first unreadable byte, wherever it is typed, brings the notice that
// names the locale (the bell has rung already); the key goes on to be refused as before.
void watchUnreadableKeys();
// "LANG=C": the variable that chose the character set, and its value.
const char* localeSetting();
void resetKeyboardNotices();  // test hook, app/start/test_hook.h
