// The user's unsaved work when the program is ended from outside (a hang-up, a shutdown,
// kill): kept in a recovery file, and reported at the next start.
#pragma once
#include "platform/short_string.h"

// The end hook of the terminal session: writes the recovery file when the library is
// modified and returns the console line that names it (empty when nothing was modified).
ShortString keepUnsavedWork(int signal);

// The start-up message about a recovery file newer than the library named on the command
// line, or an empty text when there is none.
ShortString recoveryFileNotice(const ShortString& libraryPath);
