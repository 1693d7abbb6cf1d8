// The main screen's commands in one table: each with its keys, its menu row and its line
// in the help box. The main loop's keys, the pop-up menu and the help box are all taken
// from it, so a new command is one row of the table.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

constexpr int maxCommandKeys = 4;

struct Command {
    const char* menuLabel;           // its row in the menu; nullptr for moves in the list
    const char* help;                // its help line; nullptr: its keys join the line above
    uint16_t keys[maxCommandKeys];   // the key codes that run it, 0 after the last
    const char* mouse;               // a mouse action that runs it too, for the help line
    void (*run)();
    uint16_t alias = 0;              // a key that runs it too where a terminal sends it, not listed
};

extern const Command commands[];
extern const int commandCount;

// The command a key runs on the main screen, or nullptr.
const Command* commandForKey(uint16_t key);
// "Alt-F", "Ctrl-F", "F3", "Esc": a key as the help box and the menu name it.
ShortString keyName(uint16_t key);
// The command's keys by name, ", " between them.
ShortString commandKeyText(const Command& command);
// The help box's line of keys for the command at index, those of the rows joined to it
// included, with the mouse action; empty for a row that joins the line above.
ShortString helpKeyText(int index);

// Runs the command that key stands for; false when the key stands for none.
bool runCommandForKey(uint16_t key);

// F10, Alt-0 or the right button: every command of the main screen with its keys;
// runs the chosen one.
void popupMenu();
// F1: the help box, one line for each command (or pair of commands) of the table.
void showKeysHelp();
