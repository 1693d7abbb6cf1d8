// Files in bytes with error results instead of exceptions, and the safe save that writes
// a temporary file beside the target and renames it over the target only when complete.
#pragma once
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FileHandle {
    int fd = -1;
    bool isOpen() const { return fd >= 0; }
};

// Opens for reading. When the exact name does not exist, a name in the same directory that
// differs only in letter case is opened instead (GERMAN.VLT finds german.vlt).
bool fileOpenRead(FileHandle& file, std::string_view path);
// The name that fileOpenRead would open: the exact one if it exists, else a case-insensitive
// match in the same directory, else the path unchanged.
std::string resolveFileName(std::string_view path);
bool fileCreate(FileHandle& file, std::string_view path);  // truncates an existing file
// Reads up to size bytes, fewer only at the end of the file; -1 on error.
long fileRead(FileHandle& file, void* buffer, std::size_t size);
// Writes all bytes; false unless every one was written.
bool fileWrite(FileHandle& file, const void* buffer, std::size_t size);
bool fileSeek(FileHandle& file, uint64_t position);
int64_t fileSize(FileHandle& file);  // -1 on error
void fileClose(FileHandle& file);

std::string currentDirectory();  // the working directory, "" if it cannot be had
// The same into a buffer, without the standard library's allocator: its length, 0 when
// it cannot be had or does not fit.
std::size_t currentDirectory(char* buffer, std::size_t size);
std::string homeDirectory();     // $HOME, else the user's entry in the password file, else ""
// True when the path, or a name differing from it only in letter case, is there.
bool fileExists(std::string_view path);
// When the file's contents last changed, in nanoseconds since the epoch; -1 when it is not there.
int64_t fileModifiedTime(std::string_view path);

// Safe save: beginSafeSave creates a temporary file in the target's directory; the caller
// writes through `file`; commitSafeSave flushes it to disk, gives it the target's
// permissions and renames it over the target; abandonSafeSave removes it. After either
// the handle is closed. The target is untouched until the rename.
//
// A save that was killed leaves its temporary file behind; its name (".NAME.saving-XXXXXX")
// is never the library's, and the next save to the same target removes it. While a save
// writes, the file-size limit signal is ignored (the write then fails like a full disk).
struct SafeSave {
    FileHandle file;
    std::string targetPath;  // where the file lands (an existing case-insensitive match, symlinks followed)
    std::string tempPath;
    struct sigaction fileSizeAction {};  // SIGXFSZ as it was before the save
    bool fileSizeActionSaved = false;
};
bool beginSafeSave(SafeSave& save, std::string_view target);
bool commitSafeSave(SafeSave& save);
void abandonSafeSave(SafeSave& save);
// Removes the temporary file of the save now in progress, if any. Async-signal-safe: for
// an end of the program that cannot wait for the save to finish.
void removeSaveInProgress();
