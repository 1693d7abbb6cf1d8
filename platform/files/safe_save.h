// The safe save: a temporary file beside the target, renamed over it only when complete,
// or, where only that keeps what the file has, the target written in place.
#pragma once
#include <signal.h>

#include "platform/files/file_paths.h"
#include "platform/files/file_stamps.h"
#include "platform/files/files.h"

// Safe save: beginSafeSave creates a temporary file in the target's directory with the
// target's owner, group, mode and extended attributes (ACLs among them); the caller
// writes through `file`; commitSafeSave flushes it to disk and renames it over the
// target; abandonSafeSave removes it. After either the handle is closed. The target is
// untouched until the rename. A symbolic link stays: the file it ends at is written (a
// dangling link's target is created).
//
// Where the rename cannot keep what the target has (several hard links, an owner or a
// group the user cannot give, an attribute that does not take, a directory the user may
// not write while the file is writable), the target is written in place instead, but
// only with `inPlaceAllowed`: the caller must first have put the complete new contents
// somewhere safe. Without it the begin fails with `needsInPlace` set. A read-only target
// is written only with `overwriteReadOnly`.
//
// A failure leaves the system's reason in `error` (an errno value).
//
// A save that was killed leaves its temporary file behind; its name (".NAME.saving-XXXXXX")
// is never the library's, and the next save to the same target removes it. While a save
// writes, the file-size limit signal is ignored (the write then fails like a full disk).
struct SaveOptions {
    bool overwriteReadOnly = false;
    bool inPlaceAllowed = false;
    bool exactName = false;  // the target as named: no file differing in letter case stands for it
    int newMode = -1;          // the file's permission bits instead of the target's (-1: the target's)
    bool newFileOnly = false;  // a file already under the name is left alone: the save fails
    // The size the new file will have: a write in place first makes sure of room for all
    // of it, and touches nothing of the old file when there is none (error ENOSPC).
    int64_t newSize = -1;
};
struct SafeSave {
    FileHandle file;
    FilePath targetPath;  // where the file lands (an existing case-insensitive match, symlinks followed)
    FilePath tempPath;    // empty while writing in place
    bool inPlace = false;       // the target itself is being written: once begun, a failure
                                // leaves it damaged
    bool needsInPlace = false;  // the begin failed since only a write in place keeps the file
    int error = 0;              // errno of the failure
    FileStamp written;          // the file as the commit left it
    bool newFileOnly = false;   // from the options: the commit replaces nothing
    bool nameTaken = false;     // the save failed because newFileOnly found a file there
    struct sigaction fileSizeAction {};  // SIGXFSZ as it was before the save
    bool fileSizeActionSaved = false;
    int modeToKeep = -1;  // permission bits that a write by a user may clear (set-id), put back at the commit
};
bool beginSafeSave(SafeSave& save, std::string_view target, SaveOptions options);
bool beginSafeSave(SafeSave& save, std::string_view target);  // default options
bool commitSafeSave(SafeSave& save);
void abandonSafeSave(SafeSave& save);
// Removes the temporary file of the save now in progress, if any. Async-signal-safe: for
// an end of the program that cannot wait for the save to finish.
void removeSaveInProgress();
