// What a save keeps of the file it replaces: the file a chain of symbolic links ends at,
// and the owner, group, mode and extended attributes (the POSIX ACL among them) carried
// over to the new file before it takes the old one's place.
#pragma once
#include <sys/stat.h>

#include <climits>

// The file a path names once every symbolic link on its last part is followed (relative
// targets from the link's own directory). A dangling link gives the name it points to,
// which a save then creates. False, with errno, on a loop or a name that does not fit.
bool followLinks(const char* path, char (&end)[PATH_MAX + 1]);

// Gives the open new file the owner, group, mode and extended attributes of the file at
// `from` (whose stat is `old`). False, with errno, when one of them cannot be had: the new
// file would then not be what the old one was, and the save has to write in place.
bool keepFileAttributes(const char* from, const struct stat& old, int toFd);

// The owner, group, hard links and attributes stay only when the file is written in
// place: true when a rename would lose one of them for certain (several hard links).
bool renameLosesLinks(const struct stat& old);
