// Recovery files: the library in memory, its unsaved changes included, kept in a file of
// its own while it has them, so that they outlive any end of the program. This program owns
// one recovery file from the first time it keeps a library on: beside the library file under
// its name with ".save" appended (GERMAN.VLT gives GERMAN.VLT.save, then GERMAN.VLT.save.1,
// .save.2 when another program's are there; a new library gives UNKNOWN.VLT.save in the
// working directory). Where that directory takes no file, the user's state directory and
// then a private directory under the temporary one take it, under a name that spells the
// library's whole path ("/" as %2F, "%" as %25), so that no other library's file is taken
// for this one's. Nothing here takes memory beyond the program's heap and fixed buffers.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/files/file_paths.h"
#include "platform/short_string.h"

// The name a library path stands under: "UNKNOWN.VLT" for a new library (empty path).
ShortString recoveryBaseName(const ShortString& libraryPath);

// What an open edit dialog holds: written as its string's text.
struct OpenText {
    int index = -1;  // the string; -1 for no open text
    ShortString text;
};

// Writes the library with its current language and the open text, through the safe save,
// to the recovery file this program owns, or to the first free name of the first place
// that takes one, which it owns from then on. The file gets the library file's permission
// bits (and read and write for its owner, who rewrites it). False when no place took it
// or memory ran out.
bool keepRecoveryFile(const ShortString& libraryPath, const OpenText& open);
// A recovery file of its own beside the one this program keeps, for a save that writes
// its file in place: the library as it is under the language the save gives it, under the
// first free name of the first place that takes one. Its path, or "" when none took it (or
// the path would pass 255 bytes). The model is unchanged.
ShortString writeRecoveryFile(const ShortString& libraryPath, const ShortString& language);
// Why the last keepRecoveryFile found no place: the system's reason at the first place
// that refused it (an errno value; ENOMEM when memory ran out).
int recoveryFailure();
// The recovery file this program owns; "" for none.
std::string_view ownedRecoveryFile();
// A recovered file is taken over: kept up to date from now on, and removed with the rest.
void adoptRecoveryFile(std::string_view path);
// The changes were saved or given up: the owned file goes, and the next change makes a new one.
void removeRecoveryFile();
// Test hook (README, "Test hooks"): no file owned (none is removed).
void recoveryReset();

// The newest recovery file of a library file that is newer than the file itself, in any of
// the places; path empty when there is none or the library file is not there. Nothing is made.
// Only regular files count, never a link, and the user's own come first: another user's
// (in a directory that others write too) is found only when the user has none, and marked.
struct FoundRecovery {
    FilePath path;
    int64_t modifiedTime = -1;  // nanoseconds since the epoch
    bool foreign = false;       // another user's file, whose owner is named
    char owner[64] = {};
    // The newest of the user's own that is not newer than the library: passed over.
    FilePath passedOver;
    int64_t passedOverTime = -1;
};
// For a library file that does not load (a write in place cut off), the newest of any age
// is found: whatever it holds is more than the damaged file.
FoundRecovery newerRecoveryFile(const ShortString& libraryPath, bool libraryUnreadable = false);
