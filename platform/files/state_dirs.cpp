/*
 * Finds a writable directory of the user's own and turns paths into absolute ones. Both directory
 * functions build a name from the environment in the caller's buffer, make it on request, and
 * accept it only after isWritableDirectory has looked at the result. On false the buffer may hold
 * a partial or refused path, so it must not be used.
 */
#include "platform/files/state_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr mode_t privateMode = 0700;

// An absolute path from the environment, or nullptr: relative ones are to be ignored.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

bool endWithSlash(FilePath& path) { return (path.length > 0 && path.text[path.length - 1] == '/') || path.append("/"); }

// Every directory of the path from the first one missing on, each private to the user.
bool makeDirectories(FilePath& path) {
    // Cuts the text at each slash after the root's, so the path must end in "/" for its last
    // directory to be made: "/a/b/" makes "/a", then "/a/b".
    for (std::size_t i = 1; i < path.length; ++i) {
        if (path.text[i] != '/') continue;
        path.text[i] = '\0';
        // EEXIST also comes back for a plain file of that name; the next mkdir below it, or the
        // caller's isWritableDirectory, then fails.
        const bool made = ::mkdir(path.text, privateMode) == 0 || errno == EEXIST;
        path.text[i] = '/';
        if (!made) return false;
    }
    return true;
}

bool isWritableDirectory(const FilePath& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

bool stateDirectory(FilePath& directory, bool make) {
    directory = FilePath{};
    const char* state = absoluteVariable("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    bool named = false;
    // An absolute XDG_STATE_HOME decides alone: if its path does not fit, HOME is not tried.
    if (state) named = directory.assign(state) && endWithSlash(directory) && directory.append("vltedit/");
    else if (home && *home)
        named = directory.assign(home) && endWithSlash(directory) && directory.append(".local/state/vltedit/");
    if (!named) return false;
    // A home directory that is not there is not made: it would be nobody's.
    if (!state) {
        struct stat st;
        if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    if (make && !makeDirectories(directory)) return false;
    return isWritableDirectory(directory);
}

bool privateTempDirectory(FilePath& directory, bool make) {
    directory = FilePath{};
    const char* temp = absoluteVariable("TMPDIR");
    if (!directory.assign(temp ? temp : "/tmp") || !endWithSlash(directory) || !directory.append("vltedit-"))
        return false;
    char digits[24];
    int n = 0;
    // Digits come out lowest first and are appended from the back: 1000 is stored as 0,0,0,1. The
    // n == 0 test gives user 0 its one digit.
    for (unsigned long uid = ::geteuid(); n == 0 || uid > 0; uid /= 10) digits[n++] = static_cast<char>('0' + uid % 10);
    while (n > 0)
        if (!directory.append(std::string_view(&digits[--n], 1))) return false;
    if (make && ::mkdir(directory.c_str(), privateMode) != 0 && errno != EEXIST) return false;
    // Another user could have put a directory or a link of theirs under the name first.
    struct stat st;
    // lstat has to see the name without its closing slash, since with one it would follow a link.
    // Mode 0750 is refused: 0750 & 077 leaves 050.
    if (::lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return false;
    return directory.append("/") && isWritableDirectory(directory);
}

bool wholePath(std::string_view path, FilePath& whole) {
    FilePath name;
    if (!resolveFileName(path, name) || name.empty()) return false;
    char real[PATH_MAX];
    if (::realpath(name.c_str(), real)) return whole.assign(real);
    const std::size_t slash = name.view().rfind('/');
    const std::string_view leaf = slash == std::string_view::npos ? name.view() : name.view().substr(slash + 1);
    FilePath directory;
    if (!directory.assign(slash == std::string_view::npos ? std::string_view(".") : name.view().substr(0, slash + 1)))
        return false;
    // For a file not there yet, "/new.txt" gives directory "/", and endWithSlash keeps that from
    // becoming "//new.txt".
    if (::realpath(directory.c_str(), real))
        return whole.assign(real) && endWithSlash(whole) && whole.append(leaf);
    if (name.text[0] == '/') return whole.assign(name.view());
    const std::size_t length = currentDirectory(whole.text, sizeof whole.text);
    if (length == 0) return false;
    whole.length = length;
    whole.text[length] = '\0';
    return endWithSlash(whole) && whole.append(name.view());
}
