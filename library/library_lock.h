// The lock of the library being edited: a lock file beside the library's file, named as
// the file with ".lock" appended (GERMAN.VLT.lock), so that a second editor on the same
// library is warned. Every name of one file (a symbolic link, another letter case) finds
// the same lock, for it lies beside the file the name ends at.
#pragma once

#include "platform/files/lock_file.h"
#include "platform/short_string.h"

// Takes the library's lock (giving up the one of the library edited before once this one
// is taken). lockUnavailable when the directory takes no lock file.
LockResult lockLibrary(const ShortString& libraryPath, LockHolder& holder);
// A live process other than this one holds the library's lock.
bool libraryLockedElsewhere(const ShortString& libraryPath, LockHolder& holder);
// The lock held is that of the library at the path.
bool libraryLockHeldFor(const ShortString& libraryPath);
// The editor leaves the library: its lock goes. The second form for a signal handler.
void unlockLibrary();
void unlockLibraryNow();

// The box's text about the holder, on two lines: "GERMAN.VLT is being edited by USER on
// HOST" and "(process PID) since TIME." (local time); for a lock that is not the user's own
// regular file "GERMAN.VLT has a lock kept by USER" (or "has a lock that is a link, kept
// by USER") and "not by you; it is never taken as stale.".
void lockHolderLines(const ShortString& displayName, const LockHolder& holder, ShortString& first, ShortString& second);
