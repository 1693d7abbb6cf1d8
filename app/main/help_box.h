// F1 on the main screen: a box that lists the main screen's keys and what they do.
#pragma once

#include "platform/short_string.h"

struct HelpLine {
    ShortString keys;    // as the user presses them, e.g. "Alt-F, Ctrl-F, F3"; at most 28 characters
    const char* action;  // at most 40 characters
};

constexpr int maxHelpLines = 20;

// Shows the lines (at most maxHelpLines) until OK.
void showHelpBox(const HelpLine* lines, int count);
