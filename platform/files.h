// Files in bytes with error results instead of exceptions, and the safe save that writes
// a temporary file beside the target and renames it over the target only when complete.
#pragma once
#include <signal.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A path in a fixed buffer, always ended by '\0'. Saves, loads and the end of the program
// build their paths in these: they must work, or fail with their status, when the process
// has no memory left for the standard library.
struct FilePath {
    char text[PATH_MAX + 1] = {};
    std::size_t length = 0;

    std::string_view view() const { return {text, length}; }
    const char* c_str() const { return text; }
    bool empty() const { return length == 0; }
    // Both false, and the path unchanged, when the result would not fit.
    bool assign(std::string_view from);
    bool append(std::string_view more);
};

constexpr std::size_t fileBufferSize = 8192;

// Reads shorter than the buffer go through it, and a seek that lands among the bytes it
// holds moves no descriptor: a load of many short records then costs a few system calls.
// While it holds bytes the descriptor stands at their end.
struct FileHandle {
    int fd = -1;
    uint64_t descriptorPosition = 0;  // where the descriptor stands in the file
    uint32_t bufferLength = 0;        // bytes held, the last ones before descriptorPosition
    uint32_t bufferCursor = 0;        // the read position among them
    uint8_t buffer[fileBufferSize];
    bool isOpen() const { return fd >= 0; }
};

// Opens for reading. When the exact name does not exist, a name in the same directory that
// differs only in letter case is opened instead (GERMAN.VLT finds german.vlt).
bool fileOpenRead(FileHandle& file, std::string_view path);
// The name that fileOpenRead would open: the exact one if it exists, else a case-insensitive
// match in the same directory, else the path unchanged. False when it does not fit.
bool resolveFileName(std::string_view path, FilePath& name);
// The same as a string, for the command-line modes, which may use the standard library.
std::string resolveFileName(std::string_view path);
bool fileCreate(FileHandle& file, std::string_view path);  // truncates an existing file
// Reads up to size bytes, fewer only at the end of the file; -1 on error.
long fileRead(FileHandle& file, void* buffer, std::size_t size);
// Writes all bytes; false unless every one was written.
bool fileWrite(FileHandle& file, const void* buffer, std::size_t size);
bool fileSeek(FileHandle& file, uint64_t position);
int64_t fileSize(FileHandle& file);  // -1 on error
void fileClose(FileHandle& file);

// The working directory into a buffer, without the standard library's allocator: its
// length, 0 when it cannot be had or does not fit.
std::size_t currentDirectory(char* buffer, std::size_t size);
// $HOME, else the user's entry in the password file; false when there is none or it does
// not fit.
bool homeDirectory(FilePath& home);
// True when the path, or a name differing from it only in letter case, is there.
bool fileExists(std::string_view path);
// When the file's contents last changed, in nanoseconds since the epoch; -1 when it is not there.
int64_t fileModifiedTime(std::string_view path);
// Whether two names are the same when letter case is ignored (ASCII letters only).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The names in a directory, one at a time in directory order ("." and ".." among them).
struct DirectoryHandle {
    void* stream = nullptr;  // the DIR of opendir
};
bool directoryOpen(DirectoryHandle& directory, std::string_view path);  // "" is the working directory
// The next name, valid until the next call or the close; false after the last.
bool directoryNext(DirectoryHandle& directory, std::string_view& name);
void directoryClose(DirectoryHandle& directory);

// What tells one state of a file on disk from another: a save compares the file with
// what it read or wrote last, and another program's write changes one of these.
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
// The file is there and is read-only: no write bit at all in its mode (whoever saves,
// root too), or it is the user's own and the user may not write it.
bool fileReadOnly(std::string_view path);
// Whether both names are there and are one file, after symbolic links; the first is found
// as fileOpenRead finds it (a name differing in letter case), the second only as written.
bool sameFile(std::string_view found, std::string_view exact);
// Whether the path names something that is there, exactly as written (links followed).
bool existsAsNamed(std::string_view path);
// Removes the file the path names (not a case-insensitive match); false when it cannot.
bool removeFile(std::string_view path);
// Sets when the file's contents last changed; false when it cannot.
bool setFileModifiedTime(std::string_view path, int64_t nanoseconds);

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
};
struct SafeSave {
    FileHandle file;
    FilePath targetPath;  // where the file lands (an existing case-insensitive match, symlinks followed)
    FilePath tempPath;    // empty while writing in place
    bool inPlace = false;       // the target itself is being written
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
// The permission bits of a file (symbolic links followed); -1 when it is not there.
int fileModeBits(std::string_view path);
// Removes a file (not a directory); false when it could not be removed.
bool fileRemove(std::string_view path);

// Removes the temporary file of the save now in progress, if any. Async-signal-safe: for
// an end of the program that cannot wait for the save to finish.
void removeSaveInProgress();
