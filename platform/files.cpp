#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// ---- paths ---------------------------------------------------------------------------

std::string directoryOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view leafOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Paths of the reading side are built in fixed buffers: a load must work, or fail with its
// status, when the process has no memory left for the standard library.
struct PathBuffer {
    char text[PATH_MAX] = {};
};

bool copyPath(PathBuffer& out, std::string_view from) {
    if (from.size() >= sizeof out.text) return false;
    std::memcpy(out.text, from.data(), from.size());
    out.text[from.size()] = '\0';
    return true;
}

// A name in the directory that differs from the leaf only in letter case. When several
// match, the first in directory order wins; an exact match never gets here. False when
// there is none (or the directory cannot be read).
bool caseInsensitiveMatch(std::string_view path, PathBuffer& found) {
    std::string_view leaf = leafOf(path);
    if (leaf.empty()) return false;
    PathBuffer dir;
    std::size_t dirLength = path.size() - leaf.size();
    if (!copyPath(dir, dirLength == 0 ? std::string_view(".") : path.substr(0, dirLength))) return false;
    DIR* d = ::opendir(dir.text);
    if (!d) return false;
    bool matched = false;
    while (struct dirent* entry = ::readdir(d)) {
        if (sameIgnoringCase(entry->d_name, leaf)) {
            std::string_view name(entry->d_name);
            matched = dirLength + name.size() < sizeof found.text;
            if (matched) {
                std::memcpy(found.text, path.data(), dirLength);
                std::memcpy(found.text + dirLength, name.data(), name.size());
                found.text[dirLength + name.size()] = '\0';
            }
            break;
        }
    }
    ::closedir(d);
    return matched;
}

// The exact name when it exists, else the case-insensitive match, else the path as given.
bool resolveInto(std::string_view path, PathBuffer& name) {
    if (!copyPath(name, path)) return false;
    struct stat st;
    if (path.empty() || ::lstat(name.text, &st) == 0) return true;
    PathBuffer other;
    if (caseInsensitiveMatch(path, other)) name = other;
    return true;
}

// ---- raw descriptor work -------------------------------------------------------------

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool fsyncDirectory(const std::string& dir) {
    int fd = openRetrying(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ---- temporary files ------------------------------------------------------------------

constexpr std::string_view tempMarker = ".saving-";
constexpr std::size_t tempRandomLength = 6;  // mkstemp's XXXXXX

std::string tempPrefixFor(std::string_view leaf) {
    return "." + std::string(leaf) + std::string(tempMarker);
}

// The save in progress, for removeSaveInProgress: a fixed buffer, since a signal handler
// may read it.
char saveInProgress[PATH_MAX + 1];
volatile sig_atomic_t saveInProgressSet = 0;

void noteSaveInProgress(const std::string& temp) {
    saveInProgressSet = 0;
    if (temp.size() > PATH_MAX) return;
    std::memcpy(saveInProgress, temp.c_str(), temp.size() + 1);
    saveInProgressSet = 1;
}

// Temporary files of earlier saves to this target that were killed. Each save holds a lock
// on its own file while it writes, so a file that can be locked belongs to no running save.
void removeStaleTemporaries(const std::string& target) {
    std::string dir = directoryOf(target);
    std::string prefix = tempPrefixFor(leafOf(target));
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (struct dirent* entry = ::readdir(d)) {
        std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + tempRandomLength || name.substr(0, prefix.size()) != prefix) continue;
        std::string path = dir + std::string(name);
        int fd = openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

void restoreFileSizeAction(SafeSave& save) {
    if (!save.fileSizeActionSaved) return;
    ::sigaction(SIGXFSZ, &save.fileSizeAction, nullptr);
    save.fileSizeActionSaved = false;
}

void endSave(SafeSave& save) {
    saveInProgressSet = 0;
    restoreFileSizeAction(save);
}

mode_t creationMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string resolveFileName(std::string_view path) {
    PathBuffer name;
    if (!resolveInto(path, name)) return std::string(path);
    return std::string(name.text);
}

// Never blocks: a FIFO without a writer or a device would hold the open or the first read
// for ever, so the open does not wait, and only a regular file is kept.
bool fileOpenRead(FileHandle& file, std::string_view path) {
    fileClose(file);
    PathBuffer name;
    if (path.empty() || !resolveInto(path, name)) return false;
    int fd = openRetrying(name.text, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    file.fd = fd;
    return true;
}

bool fileCreate(FileHandle& file, std::string_view path) {
    fileClose(file);
    if (path.empty()) return false;
    int fd = openRetrying(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    file.fd = fd;
    return true;
}

long fileRead(FileHandle& file, void* buffer, std::size_t size) {
    if (!file.isOpen()) return -1;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(file.fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

bool fileWrite(FileHandle& file, const void* buffer, std::size_t size) {
    if (!file.isOpen()) return false;
    auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(file.fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fileSeek(FileHandle& file, uint64_t position) {
    if (!file.isOpen() || position > static_cast<uint64_t>(INT64_MAX)) return false;
    return ::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

int64_t fileSize(FileHandle& file) {
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

void fileClose(FileHandle& file) {
    if (file.isOpen()) ::close(file.fd);
    file.fd = -1;
}

std::size_t currentDirectory(char* buffer, std::size_t size) {
    if (size == 0 || !::getcwd(buffer, size)) return 0;
    return std::strlen(buffer);
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return std::string(buffer, currentDirectory(buffer, sizeof buffer));
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    struct passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

bool fileExists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st;
    return ::lstat(resolveFileName(path).c_str(), &st) == 0;
}

int64_t fileModifiedTime(std::string_view path) {
    if (path.empty()) return -1;
    struct stat st;
    if (::stat(resolveFileName(path).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// ---- safe save -----------------------------------------------------------------------

bool beginSafeSave(SafeSave& save, std::string_view target) {
    save = SafeSave{};
    if (target.empty() || target.back() == '/') return false;
    std::string path = resolveFileName(target);

    // Saving through a symbolic link replaces the file it points to, not the link.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            path = real;
            std::free(real);
        }
    }
    // A read-only target stays read-only: the rename would otherwise replace it regardless.
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
    }

    removeStaleTemporaries(path);
    std::string temp = directoryOf(path) + tempPrefixFor(leafOf(path)) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::flock(fd, LOCK_EX | LOCK_NB);
    noteSaveInProgress(temp);
    // A write past the file-size limit must fail like a full disk, not end the program;
    // outside the save the signal keeps whatever meaning it had.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    save.fileSizeActionSaved = ::sigaction(SIGXFSZ, &ignore, &save.fileSizeAction) == 0;
    save.file.fd = fd;
    save.targetPath = path;
    save.tempPath = temp;
    return true;
}

bool commitSafeSave(SafeSave& save) {
    if (!save.file.isOpen()) return false;
    struct stat st;
    bool ok = true;
    if (::stat(save.targetPath.c_str(), &st) == 0) {
        ok = ::fchmod(save.file.fd, st.st_mode & 07777) == 0;
        // Keeping the owner works only for root; for anyone else the file is theirs anyway.
        if (ok && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            (void)::fchown(save.file.fd, st.st_uid, st.st_gid);
    } else {
        ok = ::fchmod(save.file.fd, creationMode()) == 0;
    }
    ok = ok && ::fsync(save.file.fd) == 0;
    ok = (::close(save.file.fd) == 0) && ok;
    save.file.fd = -1;
    ok = ok && ::rename(save.tempPath.c_str(), save.targetPath.c_str()) == 0;
    if (!ok) ::unlink(save.tempPath.c_str());
    endSave(save);
    if (!ok) return false;
    fsyncDirectory(directoryOf(save.targetPath));
    return true;
}

void abandonSafeSave(SafeSave& save) {
    fileClose(save.file);
    if (!save.tempPath.empty()) ::unlink(save.tempPath.c_str());
    save.tempPath.clear();
    endSave(save);
}

void removeSaveInProgress() {
    if (!saveInProgressSet) return;
    saveInProgressSet = 0;
    ::unlink(saveInProgress);
}
