// What tells one state of a file on disk from another (device, inode, size, modification
// time), its permission bits, and whether it is read-only: a save compares the file with
// what it read or wrote last, and another program's write changes one of these.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "platform/files/file_paths.h"
#include "platform/files/files.h"

struct FileStamp {
    bool present = false;  // the file was there
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStampOf(const FileHandle& file);
// Of the file a path names (case-insensitive match, symbolic links followed).
FileStamp fileStampAt(std::string_view path);
FileStamp fileStampAt(const FoundPath& found);  // links followed
// When the file's contents last changed, in nanoseconds since the epoch; -1 when it is not there.
int64_t fileModifiedTime(std::string_view path);
// Sets when the file's contents last changed; false when it cannot.
bool setFileModifiedTime(std::string_view path, int64_t nanoseconds);
// The permission bits of a file (symbolic links followed); -1 when it is not there.
int fileModeBits(std::string_view path);
// The file is there and is read-only: no write bit at all in its mode (whoever saves,
// root too), or it is the user's own and the user may not write it. Another user's file
// that the user may not write is not read-only but closed: no save can keep its owner,
// so the save fails.
bool fileReadOnly(std::string_view path);
bool fileReadOnly(const FoundPath& found);
// The same of a file already looked at (path is where it was found).
bool fileReadOnlyAs(const char* path, const struct stat& st);
