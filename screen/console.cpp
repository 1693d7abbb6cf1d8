#include "screen/console.h"

#include "platform/terminal/term_session.h"
#include "screen/scroll.h"

// Once the screen runs, standard output is drawn by the window text device into the cell
// buffer; there a line ends with CR LF, as the program's lines always did. Until the first
// window opens (and again after the last one closes) the same text also goes to the
// terminal's normal screen as plain text, so that the console lines stay in the terminal
// after the program; when standard output is not a terminal it is only plain text.
void consoleWrite(std::string_view text) {
    if (deviceIsOpen()) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            deviceWrite(text.substr(start, i - start));
            deviceWrite("\r\n");
            start = i + 1;
        }
        deviceWrite(text.substr(start));
    }
    terminalConsoleText(text);
}

void consoleWriteName(const ShortString& text) {
    if (deviceIsOpen()) deviceWrite(text.view(), true);
    terminalConsoleText(text.view(), true);
}
