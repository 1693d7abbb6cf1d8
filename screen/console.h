// The program's standard text output (the console lines at start-up and shutdown).
// Everything the program prints goes through here, so that it can reach both the
// window text device and the terminal's normal screen.
#pragma once
#include <string_view>

#include "platform/short_string.h"

void consoleWrite(std::string_view text);  // raw CP437 bytes, "\n" ends a line, 7 is the bell
inline void consoleWriteShort(const ShortString& text) { consoleWrite(text.view()); }
// A name or text from outside (a file name, a language): every code as the glyph the screen
// shows for it, the bell, backspace and line ends included, so that none of them acts.
void consoleWriteName(const ShortString& text);
inline void consoleWriteLine(std::string_view text = {}) {
    consoleWrite(text);
    consoleWrite("\n");
}
