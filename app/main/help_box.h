// F1 on the main screen: a box that lists the main screen's keys and what they do.
#pragma once

struct HelpLine {
    const char* keys;    // as the user presses them, e.g. "Alt-F, F3"
    const char* action;  // at most 40 characters
};

extern const HelpLine helpLines[];
extern const int helpLineCount;

void showHelpBox();
