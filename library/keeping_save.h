// The editor's save of the library over its file. Mostly the safe save (a temporary file
// renamed over the old one). Where only a write in place keeps what the file has (hard
// links, owner, group, a directory the user may not write), the complete new library is
// first written to a recovery file, and only then is the file itself overwritten: a kill
// during that write loses nothing.
#pragma once
#include <cstdint>

#include "library/library.h"
#include "platform/short_string.h"

// Status 0, 4 or 5 as saveLibrary. A read-only file is overwritten only with
// overwriteReadOnly. The model is unchanged: the language goes to the file (and to the
// copy before a write in place) as an argument, and no step is added to undo.
// The outcome tells why a save failed: an errno value, 0 when no reason is known.
SaveOutcome saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly);
