// The user's unsaved work: while the library has unsaved changes, or an open edit dialog
// holds a changed text (app/edit/open_edit.h), they are kept in this program's recovery
// file (library/recovery.h) within a second, and once more when the program is ended
// from outside (a hang-up, a shutdown, kill). A save, or leaving with the changes given
// up, removes the file.
#pragma once
#include <cstdint>

#include "library/recovery.h"
#include "platform/short_string.h"

// The wait hook of the input layer (events.h): keeps the recovery file up to date. A
// confirmed change is kept a tenth of a second after it, a text typed in the open edit
// dialog once it has rested for 0.3 seconds; both within a second, however the program is
// ended after that. With nothing pending it asks for no wake-up, so that the idle
// program makes no system call. Without unsaved work the recovery file is removed.
int64_t keepUnsavedWorkUpToDate(int64_t now);

// The end hook of the terminal session: keeps the unsaved work once more and returns the
// console line that names the recovery file (empty when there was nothing to keep).
ShortString keepUnsavedWork(int signal);

// The stop hook of the terminal session: before Ctrl-Z stops the program, what is not yet
// in the recovery file is written.
void keepUnsavedWorkBeforeStop();

// The user leaves the editor: with the changes given up in the exit question the recovery
// file goes; otherwise whatever is still unsaved is kept before the program ends.
void leaveUnsavedWork(bool givenUp);

// The console line for a recovery file: "Unsaved changes of GERMAN.VLT were kept in
// GERMAN.VLT.save", or that they could not be kept.
ShortString keptLine(bool kept);

// Test hook (README, "Test hooks"): nothing noted, nothing pending.
void unsavedWorkReset();
