// F7: the spelling box. It shows a misspelt word in its text with up to five suggestions
// and asks "Replace" (with the chosen suggestion), "Skip", "Add" (to the translator's own
// word list) or "Abort", word after word, from the selected string or in the edit
// dialog's field.
#pragma once
#include <cstdint>

#include "app/edit/live_checks.h"
#include "platform/short_string.h"
#include "spell/spelling.h"

// The text with the misspelt word put in place of what stands there; a "~" inside the
// word stays before the same letter, or at the word's end when the new word is shorter.
ShortString replacedWord(const ShortString& text, const Misspelling& misspelling, const ShortString& word);

// F7 on the main screen: from the selected string on to the last. A replacement is stored
// in the library as an edit is; each string with a misspelt word is selected first.
void spellLibraryFromSelection();

// F7 in the edit dialog: the text in the field from its start; replacements go into the
// field, which OK then stores.
void spellEditField(uint16_t index, CheckedInputLine& field);

// runDialog for the edit dialog from control startIndex, with the spelling box between
// as often as F7 asks for it; the result of the button that ended it.
uint16_t runEditDialogWithSpelling(Dialog& dialog, uint8_t startIndex, uint16_t index, CheckedInputLine& field);
