// The string edit dialog: the reference text beside the library text of one string, the
// length the string may have, and OK to store the new text in the library.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

// Opens the dialog for the string at index (the main loop passes selectedIndex). A string
// without room for text (length limit 0) shows the "Empty string" box instead. True when
// the dialog was left with Alt-0 (the text kept as with OK): the caller opens the menu.
bool editDialog(uint16_t index);

// " Edit 181 ": the title names the string by its number, counted from 0.
ShortString editTitleText(uint16_t index);

// "Length: ", the two limits right-aligned in 3 characters each, " characters!".
ShortString lengthLineText(uint8_t minLength, uint8_t maxLength);
