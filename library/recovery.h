// Recovery files: the library in memory written, when the program is ended with unsaved
// changes, beside its file under the file's name with ".save" appended (GERMAN.VLT gives
// GERMAN.VLT.save, then GERMAN.VLT.save.1, .save.2 when those exist; a new library gives
// UNKNOWN.VLT.save in the working directory), or in the home directory when the library's
// directory takes no file.
#pragma once
#include "platform/short_string.h"

// The name a library path stands under: "UNKNOWN.VLT" for a new library (empty path).
ShortString recoveryBaseName(const ShortString& libraryPath);

// Writes the library with its current language through the safe save. Returns the path
// written, or "" when no place took it (or memory ran out). Nothing here takes memory
// beyond the program's heap and fixed buffers.
ShortString writeRecoveryFile(const ShortString& libraryPath);

// The newest recovery file of a library file that is newer than the file itself, beside it
// or in the home directory; "" when there is none or the library file is not there.
ShortString newerRecoveryFile(const ShortString& libraryPath);
