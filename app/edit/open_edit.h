// The text of a running edit dialog, which counts as unsaved work before OK stores it:
// the recovery file keeps it too.
#pragma once
#include <cstdint>

#include "dialogs/input_line.h"
#include "library/recovery.h"
#include "platform/short_string.h"

// While an edit dialog runs: its string, its library field and the field's cells as they
// were drawn. What the field holds counts as the string's text, as OK would store it but
// without a check. forgetOpenEdit when the dialog ends.
void noteOpenEdit(uint16_t index, InputLine& field, const ShortString& openedCells);
void forgetOpenEdit();
// The text of the open edit dialog when it differs from its string; index -1 otherwise.
OpenText openEditText();
