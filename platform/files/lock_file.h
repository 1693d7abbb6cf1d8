// A lock file: a small text file that says which process of which user on which host
// holds something, and since when. It is made complete under a temporary name and then
// linked to its own name, so that it appears whole or not at all, and never twice; on a
// file system without hard links it is created exclusively instead. One lock is held at a
// time.
#pragma once
#include <cstdint>

#include "platform/files/file_paths.h"

struct LockHolder {
    long pid = 0;
    char user[64] = {};
    char host[256] = {};
    int64_t since = 0;  // seconds since the epoch
    // What tells this process from a later one under the same id: the system's boot and
    // the process's start in clock ticks after it ("" and 0 where /proc does not say).
    char boot[40] = {};
    unsigned long long started = 0;
    // A lock that is not the user's own regular file is held whatever it says: it is never
    // judged stale, for it may be a trap (a link) or another user's, which the user may
    // not take. Its owner is named then.
    bool notOwn = false;      // another user's file
    bool notRegular = false;  // a link (or anything but a regular file)
    char keptBy[64] = {};     // the owner of such a lock
};

enum LockResult : uint8_t {
    lockTaken,        // ours now (a lock whose holder is gone was taken over)
    lockHeld,         // another live process holds it; `holder` says who
    lockUnavailable,  // the directory takes no lock file: go on without one
};

// Takes the lock file at the path, giving up the one held before once this one is ours.
// A lock already ours stays ours. A holder on this host is alive while its process
// exists (the same process: not one that got its id after a reboot or after it ended);
// one on another host is taken as alive.
LockResult takeLockFile(const FilePath& path, LockHolder& holder);
// Who holds the lock at the path, when it is a live process other than this one, or the
// lock is not the user's own regular file.
bool lockHeldElsewhere(const FilePath& path, LockHolder& holder);
// Removes the lock file held, if it still is ours. The second form is async-signal-safe.
void releaseLockFile();
void releaseLockFileNow();
// The path of the lock held, empty for none.
FilePath heldLockPath();
