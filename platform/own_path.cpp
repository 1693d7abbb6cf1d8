/*
 * Finds the executable's path and keeps it in one global that the getters read. setOwnPath tries
 * the /proc link first, then a name containing a slash, then a PATH search, and falls back to
 * argv[0] unchanged. ownPath hands out a reference to that global, so a later set changes what its
 * holder sees.
 */
#include "platform/own_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

struct OwnPathState {
    std::string path;  // the executable's path, absolute where it could be found
};

OwnPathState own;

std::string fromProc() {
    char buffer[PATH_MAX];
    // readlink writes no terminating 0, so the string is built from the returned count.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string absolute(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string result(real);
    std::free(real);
    return result;
}

// The shell found a bare name through PATH; do the same.
std::string fromSearchPath(std::string_view name) {
    const char* search = std::getenv("PATH");
    if (!search) return {};
    std::string_view rest(search);
    while (true) {
        std::size_t colon = rest.find(':');
        // With no colon left, substr takes the whole remainder; an empty entry, as between the
        // colons of "/bin::/usr/bin", means the current directory.
        std::string_view dir = rest.substr(0, colon);
        std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(name);
        if (isExecutableFile(candidate)) return absolute(candidate);
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

void setOwnPath(const char* argv0) {
    std::string name = argv0 ? argv0 : "";
    own.path = fromProc();
    if (!own.path.empty()) return;
    if (name.find('/') != std::string::npos)
        own.path = isExecutableFile(name) ? absolute(name) : name;
    else if (!name.empty())
        own.path = fromSearchPath(name);
    if (own.path.empty()) own.path = name;
}

void useOwnPath(const std::string& path) { own.path = path; }

const std::string& ownPath() { return own.path; }

std::string ownDirectory() {
    // The slash is kept: "/opt/a/b" gives "/opt/a/", and a bare name gives "".
    std::size_t slash = own.path.rfind('/');
    return slash == std::string::npos ? std::string() : own.path.substr(0, slash + 1);
}
