// F7 in the edit dialog: the spelling box over the text in the library field, its
// replacements put into the field, which OK then stores.
#pragma once
#include <cstdint>

#include "app/edit/live_checks.h"
#include "dialogs/dialog.h"

// The text in the field from its start, word after word.
void spellEditField(uint16_t index, CheckedInputLine& field);

// runDialog for the edit dialog from control startIndex, with the spelling box between
// as often as F7 asks for it; the result of the button that ended it.
uint16_t runEditDialogWithSpelling(Dialog& dialog, uint8_t startIndex, uint16_t index, CheckedInputLine& field);
