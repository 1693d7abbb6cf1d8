#include "platform/files/lock_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files/file_trust.h"

namespace {

constexpr std::size_t contentSize = 512;
constexpr int takeOverTries = 5;

// The lock held: its path and its exact contents, in fixed buffers that a signal
// handler may read.
struct HeldLock {
    char path[PATH_MAX + 1] = {};
    char content[contentSize] = {};
    std::size_t contentLength = 0;
    volatile sig_atomic_t held = 0;
};

HeldLock heldLock;

// ---- contents --------------------------------------------------------------------------

// The first line of a small file under /proc, without its line end; "" when unreadable.
void readProcLine(const char* path, char* out, std::size_t size) {
    out[0] = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = ::read(fd, out, size - 1);
    ::close(fd);
    out[n > 0 ? n : 0] = '\0';
    out[std::strcspn(out, "\n")] = '\0';
}

// When the process started, in clock ticks after the boot (the 22nd field of its stat,
// counted after the name in parentheses, which may hold blanks); 0 when unknown.
unsigned long long processStart(long pid) {
    char path[64], line[1024];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    readProcLine(path, line, sizeof line);
    const char* at = std::strrchr(line, ')');
    for (int field = 2; at && field < 22; ++field) at = std::strchr(at + 1, ' ');
    return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

void thisHolder(LockHolder& me) {
    me = LockHolder{};
    me.pid = static_cast<long>(::getpid());
    const struct passwd* entry = ::getpwuid(::geteuid());
    const char* name = entry ? entry->pw_name : std::getenv("USER");
    if (name && *name)
        std::snprintf(me.user, sizeof me.user, "%s", name);
    else
        std::snprintf(me.user, sizeof me.user, "%u", static_cast<unsigned>(::geteuid()));
    if (::gethostname(me.host, sizeof me.host - 1) != 0 || !me.host[0]) std::snprintf(me.host, sizeof me.host, "localhost");
    me.since = static_cast<int64_t>(std::time(nullptr));
    readProcLine("/proc/sys/kernel/random/boot_id", me.boot, sizeof me.boot);
    me.started = processStart(me.pid);
}

std::size_t formatHolder(const LockHolder& h, char (&out)[contentSize]) {
    const int n = std::snprintf(out, sizeof out, "VLT-Edit lock\npid %ld\nuser %s\nhost %s\nsince %lld\nboot %s\nstarted %llu\n",
                                h.pid, h.user, h.host, static_cast<long long>(h.since), h.boot, h.started);
    return n < 0 ? 0 : static_cast<std::size_t>(n) < sizeof out ? static_cast<std::size_t>(n) : sizeof out - 1;
}

// The value of "key value" lines; a field that is missing stays as it was.
void readField(const char* text, const char* key, char* value, std::size_t size) {
    const std::size_t keyLength = std::strlen(key);
    for (const char* line = text; line && *line; line = std::strchr(line, '\n') ? std::strchr(line, '\n') + 1 : nullptr) {
        if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != ' ') continue;
        const char* start = line + keyLength + 1;
        const char* end = std::strchr(start, '\n');
        std::size_t n = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        if (n >= size) n = size - 1;
        std::memcpy(value, start, n);
        value[n] = '\0';
        return;
    }
}

bool parseHolder(const char* text, LockHolder& h) {
    h = LockHolder{};
    char pid[32] = {}, since[32] = {}, started[32] = {};
    readField(text, "boot", h.boot, sizeof h.boot);
    readField(text, "started", started, sizeof started);
    h.started = std::strtoull(started, nullptr, 10);
    readField(text, "pid", pid, sizeof pid);
    readField(text, "user", h.user, sizeof h.user);
    readField(text, "host", h.host, sizeof h.host);
    readField(text, "since", since, sizeof since);
    h.pid = std::strtol(pid, nullptr, 10);
    h.since = std::strtoll(since, nullptr, 10);
    return h.pid > 0;
}

// The whole lock file; false when there is none (or it cannot be read).
bool readLock(const char* path, char (&out)[contentSize], std::size_t& length) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const ssize_t n = ::read(fd, out, sizeof out - 1);
    ::close(fd);
    length = n > 0 ? static_cast<std::size_t>(n) : 0;
    out[length] = '\0';
    return n >= 0;
}

bool holderAlive(const LockHolder& h) {
    char host[sizeof h.host] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) std::snprintf(host, sizeof host, "localhost");
    if (std::strcmp(h.host, host) != 0) return true;  // another host: no way to know
    if (h.pid == static_cast<long>(::getpid())) return false;  // a lock of ours we no longer hold
    char boot[sizeof h.boot];
    readProcLine("/proc/sys/kernel/random/boot_id", boot, sizeof boot);
    if (h.boot[0] && boot[0] && std::strcmp(h.boot, boot) != 0) return false;  // from before a reboot
    if (::kill(static_cast<pid_t>(h.pid), 0) != 0 && errno != EPERM) return false;
    // Alive, unless the id now belongs to a process that started later.
    const unsigned long long started = processStart(h.pid);
    return h.started == 0 || started == 0 || started == h.started;
}

// A lock that is not the user's own regular file: held, with what it says where it can be
// read. False for the user's own (or none).
bool untrustedLock(const char* path, LockHolder& holder) {
    const FileOwner owner = fileOwnerOf(path);
    if (!owner.present || trustedFile(owner)) return false;
    char seen[contentSize];
    std::size_t length = 0;
    if (!owner.regular || !readLock(path, seen, length) || !parseHolder(seen, holder)) holder = LockHolder{};
    holder.notOwn = !owner.own;
    holder.notRegular = !owner.regular;
    std::snprintf(holder.keptBy, sizeof holder.keptBy, "%s", owner.user);
    return true;
}

bool ownedByUs(const char* path) {
    if (!heldLock.held || std::strcmp(path, heldLock.path) != 0) return false;
    char now[contentSize];
    std::size_t length = 0;
    return readLock(path, now, length) && length == heldLock.contentLength &&
           std::memcmp(now, heldLock.content, length) == 0;
}

}  // namespace

namespace {

// ---- placing the lock ------------------------------------------------------------------

bool joined(char (&out)[PATH_MAX + 1], const char* path, const char* suffix) {
    const int n = std::snprintf(out, sizeof out, "%s%s", path, suffix);
    return n > 0 && static_cast<std::size_t>(n) < sizeof out;
}

bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The complete lock under a temporary name beside it; false when the directory takes none.
bool writeCandidate(const char* lockPath, const char* content, std::size_t length, char (&temp)[PATH_MAX + 1]) {
    if (!joined(temp, lockPath, ".XXXXXX")) return false;
    const int fd = ::mkstemp(temp);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, content, length);
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp);
        return false;
    }
    return true;
}

enum Placed { placed, occupied, impossible };

// A file system without hard links: the lock is created exclusively and then filled.
Placed createExclusively(const char* lockPath, const char* content, std::size_t length) {
    const int fd = ::open(lockPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? occupied : impossible;
    const bool ok = writeAll(fd, content, length);
    if (::close(fd) != 0 || !ok) {
        ::unlink(lockPath);
        return impossible;
    }
    return placed;
}

Placed placeLock(const char* lockPath, const char* temp, const char* content, std::size_t length) {
    if (::link(temp, lockPath) == 0) return placed;
    if (errno == EEXIST) return occupied;
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS)
        return createExclusively(lockPath, content, length);
    return impossible;
}

// Moves a lock judged stale out of the way, unless it has changed since it was read (a
// live editor took it over first): that one goes back. True when the name is free.
bool removeStale(const char* lockPath, const char* seen, std::size_t seenLength) {
    char aside[PATH_MAX + 1];
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".stale-%ld", static_cast<long>(::getpid()));
    if (!joined(aside, lockPath, suffix)) return false;
    if (::rename(lockPath, aside) != 0) return errno == ENOENT;
    char now[contentSize];
    std::size_t length = 0;
    const bool same = readLock(aside, now, length) && length == seenLength && std::memcmp(now, seen, length) == 0;
    // Not the one judged stale: it goes back. When that fails, yet another lock stands
    // there now, and that newer one is the lock that counts.
    const bool putBack = !same && ::link(aside, lockPath) == 0;
    static_cast<void>(putBack);
    ::unlink(aside);
    return same;
}

void recordHeld(const char* lockPath, const char* content, std::size_t length) {
    releaseLockFile();
    heldLock.held = 0;
    std::snprintf(heldLock.path, sizeof heldLock.path, "%s", lockPath);
    std::memcpy(heldLock.content, content, length);
    heldLock.contentLength = length;
    heldLock.held = 1;
}

// One look at a lock that is there: held by a live process, or moved out of the way.
bool stillHeld(const char* lockPath, LockHolder& holder) {
    if (untrustedLock(lockPath, holder)) return true;
    char seen[contentSize];
    std::size_t length = 0;
    if (!readLock(lockPath, seen, length)) return false;  // gone since: try again
    if (parseHolder(seen, holder) && holderAlive(holder)) return true;
    removeStale(lockPath, seen, length);
    return false;
}

}  // namespace

LockResult takeLockFile(const FilePath& path, LockHolder& holder) {
    if (ownedByUs(path.c_str())) return lockTaken;
    LockHolder me;
    thisHolder(me);
    char content[contentSize];
    const std::size_t length = formatHolder(me, content);
    char temp[PATH_MAX + 1];
    if (!writeCandidate(path.c_str(), content, length, temp)) return lockUnavailable;
    LockResult result = lockUnavailable;
    for (int attempt = 0; attempt < takeOverTries; ++attempt) {
        const Placed p = placeLock(path.c_str(), temp, content, length);
        if (p == placed) {
            recordHeld(path.c_str(), content, length);
            result = lockTaken;
            break;
        }
        if (p == impossible) break;
        if (stillHeld(path.c_str(), holder)) {
            result = lockHeld;
            break;
        }
    }
    ::unlink(temp);
    return result;
}

bool lockHeldElsewhere(const FilePath& path, LockHolder& holder) {
    if (ownedByUs(path.c_str())) return false;
    if (untrustedLock(path.c_str(), holder)) return true;
    char seen[contentSize];
    std::size_t length = 0;
    return readLock(path.c_str(), seen, length) && parseHolder(seen, holder) && holderAlive(holder);
}

void releaseLockFile() { releaseLockFileNow(); }

void releaseLockFileNow() {
    if (!heldLock.held) return;
    if (ownedByUs(heldLock.path)) ::unlink(heldLock.path);
    heldLock.held = 0;
}

FilePath heldLockPath() {
    FilePath path;
    if (heldLock.held) path.assign(heldLock.path);
    return path;
}
