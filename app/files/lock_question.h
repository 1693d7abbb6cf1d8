// A library that another editor is editing is opened only when the user says so, at
// start-up and in the Load dialog; the library being edited holds its lock.
#pragma once

#include "platform/short_string.h"

// True when the library may be opened: no live editor elsewhere holds it, or the user
// chose "Open anyway" in the box "GERMAN.VLT is being edited by USER on HOST (process
// PID) since TIME.". Abort gives false.
bool mayOpenLibrary(const ShortString& path);
// The library at the path is now the one edited (loaded): its lock is taken where it can
// be, and the lock of the one edited before goes.
void lockEditedLibrary(const ShortString& path);
// The library was saved under the path: the editor has left a library of another name,
// whose lock goes. The file saved is not locked: only a loaded library is.
void keepLockOnlyFor(const ShortString& path);
