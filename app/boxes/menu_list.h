// A menu of text rows in a framed, shadowed window: a bar marks the current row, Up and
// Down move it round from one end to the other, Enter or a left press on a row chooses,
// Esc, F10 or the right button cancel. The pop-up menu and the colour list are such menus.
// A menu taller than the screen below its top shows as many rows as fit and scrolls with
// the bar; arrows on the right edge tell that rows lie above or below.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

struct MenuList {
    uint8_t left, top, right;  // the window's corner and right edge; one row per item below the top
    uint8_t itemCount;         // at least 1
    const char* const* items;  // the labels, drawn two columns inside the left edge
    const ShortString* keys = nullptr;  // a second column per item (the keys that do the same), or none
    uint8_t keyColumn = 0;              // where it starts, counted from the left edge
};

constexpr int menuCancelled = -1;

// Opens the menu with the bar on the first item, runs it and closes it again; the chosen
// item counted from 0, or menuCancelled. Without room for the window nothing is drawn and
// the menu counts as cancelled.
int runMenuList(const MenuList& menu);
