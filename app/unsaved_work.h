// The user's unsaved work when the program is ended from outside (a hang-up, a shutdown,
// kill): kept in a recovery file, and reported at the next start.
#pragma once
#include "platform/short_string.h"

// The end hook of the terminal session: writes the recovery file when the library is
// modified and returns the console line that names it (empty when nothing was modified).
ShortString keepUnsavedWork(int signal);

// A recovery file newer than the library named on the command line is reported in the
// start-up messages ("Unsaved changes of ... were kept in ...: load it with Alt-L", over two
// boxes, since the sentence is longer than one box is wide). Nothing is loaded or removed.
void noteNewerRecoveryFile(const ShortString& libraryPath);
