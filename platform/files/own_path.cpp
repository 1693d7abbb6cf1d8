/*
 * Finds the path of the running executable once and keeps it in a static buffer for later queries.
 * /proc/self/exe is asked first; failing that, argv0 is used directly when it contains a slash, or
 * searched for along PATH when it does not. The views handed out point into that buffer, so a
 * later setOwnPath or useOwnPath changes what they show.
 */
#include "platform/files/own_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// A fixed buffer: the path is found before anything else at start, when the process may
// have no memory to spare for the standard library.
struct OwnPathState {
    char path[PATH_MAX] = {};  // the executable's path, absolute where it could be found
    std::size_t length = 0;
};

OwnPathState own;

void keep(std::string_view path) {
    // A path that does not fit with its terminator is stored as empty, never cut short, since a
    // truncated path could name another file.
    own.length = path.size() < sizeof own.path ? path.size() : 0;
    std::memcpy(own.path, path.data(), own.length);
    own.path[own.length] = '\0';
}

bool fromProc() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the count it returns sets the length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    keep(std::string_view(buffer, static_cast<std::size_t>(n)));
    return own.length > 0;
}

bool isExecutableFile(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

void keepAbsolute(const char* path) {
    char real[PATH_MAX];
    keep(::realpath(path, real) ? real : path);
}

// The shell found a bare name through PATH; do the same.
bool fromSearchPath(std::string_view name) {
    const char* search = std::getenv("PATH");
    if (!search) return false;
    std::string_view rest(search);
    while (true) {
        std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // An empty PATH element means the current directory: in "/bin::/usr/bin" the second one
        // becomes ".".
        if (dir.empty()) dir = ".";
        char candidate[PATH_MAX];
        // The 1 is for the slash, and the strict comparison leaves room for the terminator. A
        // candidate too long is skipped and the search goes on.
        if (dir.size() + 1 + name.size() < sizeof candidate) {
            std::memcpy(candidate, dir.data(), dir.size());
            candidate[dir.size()] = '/';
            std::memcpy(candidate + dir.size() + 1, name.data(), name.size());
            candidate[dir.size() + 1 + name.size()] = '\0';
            if (isExecutableFile(candidate)) {
                keepAbsolute(candidate);
                return true;
            }
        }
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

void setOwnPath(const char* argv0) {
    keep("");
    if (fromProc()) return;
    std::string_view name = argv0 ? argv0 : "";
    if (name.find('/') != std::string_view::npos) {
        if (isExecutableFile(argv0)) keepAbsolute(argv0);
        else keep(name);
    } else if (!name.empty() && !fromSearchPath(name)) {
        // Nothing matched, so the bare name is kept; it has no slash, and ownDirectory() then
        // returns an empty view.
        keep(name);
    }
}

void useOwnPath(std::string_view path) { keep(path); }

std::string_view ownPath() { return std::string_view(own.path, own.length); }

std::string_view ownDirectory() {
    std::string_view path = ownPath();
    std::size_t slash = path.rfind('/');
    // The slash stays on, so a file name can be appended directly: "/opt/bin/tool" gives
    // "/opt/bin/".
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}
