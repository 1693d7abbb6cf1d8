// Paths: a path in a fixed buffer, the directory and file-name parts, and how a name is
// found on disk (the exact name, else one differing only in letter case in the same
// directory), the working and the home directory.
#pragma once
#include <climits>
#include <cstddef>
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

// The directory part with its "/", "" for a bare name.
std::string_view directoryOf(std::string_view path);
// The file-name part: what follows the last "/".
std::string_view leafOf(std::string_view path);

// The name that fileOpenRead would open: the exact one if it exists, else a case-insensitive
// match in the same directory, else the path unchanged. False when it does not fit.
bool resolveFileName(std::string_view path, FilePath& name);
// The same as a string, for the command-line modes, which may use the standard library.
std::string resolveFileName(std::string_view path);
// A name found on disk once, as resolveFileName finds it. The steps of one save take it
// and use the file it names as it stands, without looking for the name again: each step
// then sees the same file.
struct FoundPath {
    FilePath path;
};
bool findPath(std::string_view path, FoundPath& found);  // false when it does not fit
// Whether two names are the same when letter case is ignored (ASCII letters only).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// True when the path, or a name differing from it only in letter case, is there.
bool fileExists(std::string_view path);
// Whether the path names something that is there, exactly as written (links followed).
bool existsAsNamed(std::string_view path);
// Whether both names are there and are one file, after symbolic links; the first is found
// as fileOpenRead finds it (a name differing in letter case), the second only as written.
bool sameFile(std::string_view found, std::string_view exact);

// The working directory into a buffer, without the standard library's allocator: its
// length, 0 when it cannot be had or does not fit.
std::size_t currentDirectory(char* buffer, std::size_t size);
// $HOME, else the user's entry in the password file; false when there is none or it does
// not fit.
bool homeDirectory(FilePath& home);
