#include "platform/files/user_directories.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

bool isDirectory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// "/" alone stays.
void dropTrailingSlashes(FilePath& path) {
    while (path.length > 1 && path.text[path.length - 1] == '/') path.text[--path.length] = '\0';
}

}  // namespace

bool userBaseDirectory(FilePath& directory, const char* variable, std::string_view underHome) {
    const char* named = std::getenv(variable);
    if (named && named[0] == '/') {
        if (!directory.assign(named)) return false;
    } else {
        if (!homeDirectory(directory)) return false;
        dropTrailingSlashes(directory);
        if (directory.view() == "/") directory.assign("");  // the root as home: "/.config"
        if (!directory.append("/") || !directory.append(underHome)) return false;
    }
    dropTrailingSlashes(directory);
    return true;
}

bool makeDirectories(std::string_view path) {
    FilePath part;
    if (!part.assign(path)) return false;
    // Each "/" after the first character ends one directory of the path, the last one the
    // end of the text; every missing one is made on the way down.
    for (std::size_t i = 1; i <= part.length; ++i) {
        if (i < part.length && part.text[i] != '/') continue;
        const char kept = part.text[i];
        part.text[i] = '\0';
        const bool there = ::mkdir(part.text, 0700) == 0 || isDirectory(part.text);
        part.text[i] = kept;
        if (!there) return false;
    }
    return true;
}
