// Before the Save dialog writes over a file: the file that the editor read or wrote last
// is compared with what is on disk now, so that another program's write is not lost
// unasked, and a read-only file is not overwritten unasked either.
#pragma once

#include "platform/files/file_paths.h"
#include "platform/files/file_stamps.h"
#include "platform/short_string.h"

// The library file as a load read it or a save left it; a new library has none.
void noteLibraryOnDisk(const ShortString& path, const FileStamp& stamp);
void forgetLibraryOnDisk();

// True when the save may go ahead: nothing to ask, or the user chose "Overwrite" in the
// box "NAME has been changed on disk since it was loaded." or "NAME is read-only.".
// readOnlyAnswered tells that the file is read-only and may now be overwritten. target is
// the file the name was found as, for the whole save.
bool overwriteAllowed(const ShortString& name, const FoundPath& target, bool& readOnlyAnswered);
