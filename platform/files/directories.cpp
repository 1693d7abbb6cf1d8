/*
 * Walks a directory through a handle whose null stream means closed, so after a failed open
 * directoryNext returns false and directoryClose does nothing.
 */
#include "platform/files/directories.h"

#include <dirent.h>

#include <climits>
#include <cstring>

bool directoryOpen(DirectoryHandle& directory, std::string_view path) {
    directoryClose(directory);
    const std::string_view named = path.empty() ? std::string_view(".") : path;
    // The view need not end in '\0', which opendir requires, so the path is copied.
    char name[PATH_MAX + 1];
    if (named.size() > PATH_MAX) return false;
    std::memcpy(name, named.data(), named.size());
    name[named.size()] = '\0';
    directory.stream = ::opendir(name);
    return directory.stream != nullptr;
}

bool directoryNext(DirectoryHandle& directory, std::string_view& name) {
    if (!directory.stream) return false;
    struct dirent* entry = ::readdir(static_cast<DIR*>(directory.stream));
    // A read error ends the walk just as the last name does.
    if (!entry) return false;
    name = entry->d_name;
    return true;
}

void directoryClose(DirectoryHandle& directory) {
    if (directory.stream) ::closedir(static_cast<DIR*>(directory.stream));
    directory.stream = nullptr;
}
