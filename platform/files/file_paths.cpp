/*
 * Turns a requested path into the name to use on disk, building it in fixed buffers. The exact
 * name is tried first with lstat; only when that fails is the directory read for another spelling,
 * and just the last part of the path is matched this way. The existence and same-file checks build
 * on this search, except where a name is taken as written.
 */
#include "platform/files/file_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/files/directories.h"
#include "platform/short_string.h"

namespace {

// A name in the directory that differs from the leaf only in letter case. When several
// match, the first in directory order wins; an exact match never gets here. False when
// there is none (or the directory cannot be read).
bool caseInsensitiveMatch(std::string_view path, FilePath& found) {
    std::string_view leaf = leafOf(path);
    if (leaf.empty()) return false;
    std::string_view dirPart = directoryOf(path);
    DirectoryHandle d;
    if (!directoryOpen(d, dirPart)) return false;
    bool matched = false;
    std::string_view name;
    while (directoryNext(d, name)) {
        if (sameNameIgnoringCase(name, leaf)) {
            // The name is valid only until the directory is closed, so it is copied here. dirPart
            // still ends in "/": "data/" and "german.vlt" join to "data/german.vlt".
            matched = found.assign(dirPart) && found.append(name);
            break;
        }
    }
    directoryClose(d);
    return matched;
}

}  // namespace

bool resolveFileName(std::string_view path, FilePath& name) {
    if (!name.assign(path)) return false;
    struct stat st;
    // lstat does not follow links, so a dangling link under the exact name counts as found and no
    // other spelling is sought.
    if (path.empty() || ::lstat(name.c_str(), &st) == 0) return true;
    // A separate buffer, because a match too long to append leaves only the directory part in it;
    // name then keeps the path as given.
    FilePath other;
    if (caseInsensitiveMatch(path, other)) name = other;
    return true;
}

std::string_view directoryOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view leafOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool FilePath::assign(std::string_view from) {
    if (from.size() > PATH_MAX) return false;
    if (!from.empty()) std::memmove(text, from.data(), from.size());
    length = from.size();
    text[length] = '\0';
    return true;
}

bool FilePath::append(std::string_view more) {
    // assign and append keep length at or below PATH_MAX, so the subtraction cannot wrap: 10 below
    // the limit, 10 more bytes fit and 11 do not.
    if (more.size() > PATH_MAX - length) return false;
    if (!more.empty()) std::memmove(text + length, more.data(), more.size());
    length += more.size();
    text[length] = '\0';
    return true;
}

bool findPath(std::string_view path, FoundPath& found) { return resolveFileName(path, found.path); }

std::string resolveFileName(std::string_view path) {
    FilePath name;
    if (!resolveFileName(path, name)) return std::string(path);
    return std::string(name.view());
}

std::size_t currentDirectory(char* buffer, std::size_t size) {
    if (size == 0 || !::getcwd(buffer, size)) return 0;
    return std::strlen(buffer);
}

bool homeDirectory(FilePath& home) {
    const char* named = std::getenv("HOME");
    if (!named || !*named) {
        struct passwd* entry = ::getpwuid(::getuid());
        named = entry ? entry->pw_dir : nullptr;
    }
    return named && *named && home.assign(named);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upcaseChar(static_cast<uint8_t>(a[i])) != upcaseChar(static_cast<uint8_t>(b[i]))) return false;
    }
    return true;
}

bool fileExists(std::string_view path) {
    FilePath name;
    if (path.empty() || !resolveFileName(path, name)) return false;
    struct stat st;
    // Resolving succeeds even when nothing was found, so presence needs its own check.
    return ::lstat(name.c_str(), &st) == 0;
}

bool sameFile(std::string_view found, std::string_view exact) {
    FilePath first, second;
    struct stat a, b;
    if (found.empty() || exact.empty() || !resolveFileName(found, first) || !second.assign(exact)) return false;
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    // Inode numbers can repeat across file systems, so the device must match too; two hard links
    // to one file count as the same.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool existsAsNamed(std::string_view path) {
    FilePath name;
    struct stat st;
    return !path.empty() && name.assign(path) && ::stat(name.c_str(), &st) == 0;
}

