// The names in a directory, one at a time in directory order ("." and ".." among them).
#pragma once
#include <string_view>

struct DirectoryHandle {
    void* stream = nullptr;  // the DIR of opendir
};
bool directoryOpen(DirectoryHandle& directory, std::string_view path);  // "" is the working directory
// The next name, valid until the next call or the close; false after the last.
bool directoryNext(DirectoryHandle& directory, std::string_view& name);
void directoryClose(DirectoryHandle& directory);
