#include "platform/files/file_keeping.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int maxLinkHops = 40;  // the kernel's own limit for a path

// The directory part of a path with its "/", written into out; "" for a bare name.
std::size_t directoryLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<std::size_t>(slash - path + 1) : 0;
}

// One link's target in place of the link in `path`.
bool replaceByTarget(char (&path)[PATH_MAX + 1], const char* target, std::size_t targetLength) {
    const std::size_t keep = target[0] == '/' ? 0 : directoryLength(path);
    if (keep + targetLength > PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memmove(path + keep, target, targetLength);
    path[keep + targetLength] = '\0';
    return true;
}

// An attribute that the new file already has with the same value (a security label that
// the system gave it) needs no setting.
bool alreadyThere(int fd, const char* name, const char* value, ssize_t length) {
    char have[1024];
    if (length > static_cast<ssize_t>(sizeof have)) return false;
    const ssize_t n = ::fgetxattr(fd, name, have, sizeof have);
    return n == length && std::memcmp(have, value, static_cast<std::size_t>(n)) == 0;
}

// Every extended attribute the old file shows (ACLs are "system.posix_acl_access"). The
// buffers are the largest the kernel hands out, on the stack: saves work without the
// standard library's memory.
bool copyAttributes(const char* from, int toFd) {
    char names[XATTR_LIST_MAX];
    const ssize_t listed = ::listxattr(from, names, sizeof names);
    if (listed < 0) return errno == ENOTSUP || errno == ENOSYS;  // a file system without them
    static char value[XATTR_SIZE_MAX];
    for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        const char* name = names + at;
        const ssize_t length = ::getxattr(from, name, value, sizeof value);
        if (length < 0) {
            if (errno == ENODATA) continue;  // gone since the list was read
            return false;
        }
        if (::fsetxattr(toFd, name, value, static_cast<std::size_t>(length), 0) != 0 &&
            !alreadyThere(toFd, name, value, length))
            return false;
    }
    return true;
}

}  // namespace

bool followLinks(const char* path, char (&end)[PATH_MAX + 1]) {
    const std::size_t length = std::strlen(path);
    if (length > PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(end, path, length + 1);
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(end, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[PATH_MAX + 1];
        const ssize_t n = ::readlink(end, target, PATH_MAX);
        if (n < 0) return false;
        if (!replaceByTarget(end, target, static_cast<std::size_t>(n))) return false;
    }
    errno = ELOOP;
    return false;
}

bool keepFileAttributes(const char* from, const struct stat& old, int toFd) {
    struct stat now;
    if (::fstat(toFd, &now) != 0) return false;
    // Owner first: a change of owner clears the set-id bits that the mode then puts back.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(toFd, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(toFd, old.st_mode & 07777) != 0) return false;
    return copyAttributes(from, toFd);
}

bool renameLosesLinks(const struct stat& old) { return old.st_nlink > 1; }
