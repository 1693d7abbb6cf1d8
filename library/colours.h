// The eight screen colours and the colour file "ZADIZAR.COL".
#pragma once
#include <cstdint>
#include <string>

#include "platform/short_string.h"

struct ColourScheme {
    uint8_t headLine = 0x1F;       // row 0, the head line with the title
    uint8_t statusline = 0x1F;     // row 24, the status line
    uint8_t strings = 0x70;        // list rows 1 to 23
    uint8_t scrollbar = 0x1F;      // column 79 of rows 1 to 23
    uint8_t selectbar = 0x30;      // the selected list row
    uint8_t menues = 0x1E;         // menu, dialog and box frames and backgrounds
    uint8_t menuselectbar = 0x3E;  // highlighted entry of the menu and the colour dialog
    uint8_t menuhighlight = 0x1B;  // dialog titles and labels
};
constexpr int colourEntryCount = 8;
const ColourScheme& colourScheme();
uint8_t colourEntry(int entry);         // entry 0 (HeadLine) to 7 (Menuhighlight) of the scheme
void setColourEntry(int entry, uint8_t attr);
const char* colourEntryName(int entry);  // "HeadLine" .. "Menuhighlight"
void colourSchemeReset();               // back to the defaults (test hook, app/test_hook.h)
// For a monochrome display: normal and reverse, so that every bar stands out from what it
// lies on (the list, the head and status lines and the boxes reverse against the normal
// list rows, the selected entries and the focus normal against reverse boxes).
void colourSchemeMonochrome();

// Colour names by colour number 0 to 15 (foreground bits 0-3, background bits 4-6).
constexpr const char* colourNames[16] = {
    "Black", "Blue",     "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "LightGray",
    "DarkGray", "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White",
};

// The user's own colour file ($XDG_CONFIG_HOME/vltedit/, by default ~/.config/vltedit/)
// comes first. A program run from its build directory (CMakeCache.txt beside it) also has
// one beside itself: read when the user has none, saved to when the user has none and that
// directory takes a file. An installed program reads the system's default from
// PREFIX/etc/vltedit/ (/etc/vltedit/ for /usr/bin/vltedit) and saves only to the user's own.
// Nothing is ever written beside an installed program.
std::string colourFilePath();      // the running program's directory + "ZADIZAR.COL"
std::string userColourFilePath();  // the user's own, "" when no home directory is known
uint8_t loadColourFile();          // status 0, 1 (neither there), 2 (not 8 bytes), 3 (short read)
uint8_t saveColourFile();          // status 0 or 4; written through a temporary file
