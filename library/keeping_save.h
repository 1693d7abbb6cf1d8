// The editor's save of the library over its file. Mostly the safe save (a temporary file
// renamed over the old one). Where only a write in place keeps what the file has (hard
// links, owner, group, a directory the user may not write), the complete new library is
// first written to a recovery file, and only then is the file itself overwritten, once
// there is room for the whole of it: a kill or a full disk during that write loses nothing.
#pragma once
#include <cstdint>

#include "library/library.h"
#include "platform/files/file_paths.h"
#include "platform/short_string.h"

// Status 0, 4 or 5 as saveLibrary. A read-only file is overwritten only with
// overwriteReadOnly. The model is unchanged: the language goes to the file (and to the
// copy before a write in place) as an argument, and no step is added to undo.
// The outcome tells why a save failed: an errno value, 0 when no reason is known; and
// whether a write in place was cut off half way (damaged).
// The file written is target, the name found once for the whole save (each attempt
// writes that file); the copy before a write in place is named after fileName, as typed.
SaveOutcome saveLibraryKeeping(const ShortString& fileName, const FoundPath& target, const ShortString& language,
                               bool overwriteReadOnly);
// The same, the target found from fileName here.
SaveOutcome saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly);
// After a write in place that failed half way (the file is damaged): the recovery file that
// holds the complete library, "" otherwise. It stays until a save of that file succeeds.
ShortString keepingSaveCompleteCopy();
// Test hook (README, "Test hooks"): no copy remembered (none is removed).
void keepingSaveReset();
