// The user's unsaved work when the program is ended from outside (a hang-up, a shutdown,
// kill): kept in a recovery file, and reported at the next start.
#pragma once
#include <cstdint>

#include "dialogs/input_line.h"
#include "platform/short_string.h"

// The end hook of the terminal session: writes the recovery file when the library is
// modified, or when an open edit dialog holds a changed text, and returns the console line
// that names the file (empty when nothing was kept).
ShortString keepUnsavedWork(int signal);

// While an edit dialog runs: its string, its library field and the field's cells as they
// were drawn. The end hook takes the field's text as the string's, as OK would store it
// but without a check, before the library is kept. forgetOpenEdit when the dialog ends.
void noteOpenEdit(uint16_t index, InputLine& field, const ShortString& openedCells);
void forgetOpenEdit();

// A recovery file newer than the library named on the command line is reported in the
// start-up messages ("Unsaved changes of ... were kept in ...: load it with Alt-L", on two
// lines of one box, since the sentence is longer than one line). Nothing is loaded or
// removed.
void noteNewerRecoveryFile(const ShortString& libraryPath);
