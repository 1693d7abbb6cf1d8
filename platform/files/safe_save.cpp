#include "platform/files/safe_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/files/directories.h"
#include "platform/files/file_keeping.h"

namespace {

bool fsyncDirectory(std::string_view dir) {
    FilePath name;
    if (!name.assign(dir.empty() ? std::string_view(".") : dir)) return false;
    int fd = openDescriptor(name.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ---- temporary files ------------------------------------------------------------------

constexpr std::string_view tempMarker = ".saving-";
constexpr std::size_t tempRandomLength = 6;  // mkstemp's XXXXXX

// The directory of target, then ".LEAF.saving-": every temporary name of that target starts so.
bool tempPrefixFor(std::string_view target, FilePath& prefix) {
    return prefix.assign(directoryOf(target)) && prefix.append(".") && prefix.append(leafOf(target)) &&
           prefix.append(tempMarker);
}

// The save in progress, for removeSaveInProgress: a fixed buffer, since a signal handler
// may read it.
char saveInProgress[PATH_MAX + 1];
volatile sig_atomic_t saveInProgressSet = 0;

void noteSaveInProgress(const FilePath& temp) {
    saveInProgressSet = 0;
    static_assert(sizeof saveInProgress == sizeof temp.text);
    std::memcpy(saveInProgress, temp.text, temp.length + 1);
    saveInProgressSet = 1;
}

// Temporary files of earlier saves to this target that were killed. Each save holds a lock
// on its own file while it writes, so a file that can be locked belongs to no running save.
void removeStaleTemporaries(std::string_view target) {
    FilePath prefixPath;
    const std::string_view dirPart = directoryOf(target);
    if (!tempPrefixFor(target, prefixPath)) return;
    const std::string_view prefix = prefixPath.view().substr(dirPart.size());
    DirectoryHandle d;
    if (!directoryOpen(d, dirPart)) return;
    std::string_view name;
    while (directoryNext(d, name)) {
        if (name.size() != prefix.size() + tempRandomLength || name.substr(0, prefix.size()) != prefix) continue;
        FilePath path;
        if (!path.assign(dirPart) || !path.append(name)) continue;
        int fd = openDescriptor(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    directoryClose(d);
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

// ---- safe save -----------------------------------------------------------------------

namespace {

// Fails the save with the system's reason.
bool failSave(SafeSave& save, int error) {
    save.error = error != 0 ? error : EIO;
    return false;
}

// The file-size limit signal off for the save's writes.
void ignoreFileSizeSignal(SafeSave& save) {
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    save.fileSizeActionSaved = ::sigaction(SIGXFSZ, &ignore, &save.fileSizeAction) == 0;
}

// The target as the user named it, then the file its links end at.
bool resolveTarget(SafeSave& save, std::string_view target, bool exactName) {
    FilePath named;
    if (target.empty() || target.back() == '/') return failSave(save, target.empty() ? ENOENT : EISDIR);
    if (exactName ? !named.assign(target) : !resolveFileName(target, named)) return failSave(save, ENAMETOOLONG);
    if (!followLinks(named.c_str(), save.targetPath.text)) return failSave(save, errno);
    save.targetPath.length = std::strlen(save.targetPath.text);
    return true;
}

// The temporary file beside the target, with what the target has; false with the reason,
// or with needsInPlace when only the target itself can keep it.
bool createTemporary(SafeSave& save, const struct stat* old) {
    FilePath& temp = save.tempPath;
    removeStaleTemporaries(save.targetPath.view());
    int fd = -1;
    if (!tempPrefixFor(save.targetPath.view(), temp) || !temp.append("XXXXXX") || (fd = ::mkstemp(temp.text)) < 0) {
        const int error = temp.empty() ? ENAMETOOLONG : errno;
        temp = FilePath{};  // nothing of ours to remove
        // A directory the user may not write, while the file itself may be written.
        save.needsInPlace = old && (error == EACCES || error == EPERM);
        return failSave(save, error);
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::flock(fd, LOCK_EX | LOCK_NB);
    const bool kept = old ? keepFileAttributes(save.targetPath.c_str(), *old, fd) : ::fchmod(fd, creationMode()) == 0;
    if (!kept) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        temp = FilePath{};
        save.needsInPlace = old != nullptr;
        return failSave(save, error);
    }
    noteSaveInProgress(temp);
    save.file.fd = fd;
    if (old) save.modeToKeep = static_cast<int>(old->st_mode & 07777);
    return true;
}

// Room for a file of newSize bytes in place of the open one. The blocks are reserved
// behind its end without changing its size, so nothing of it changes; where the file
// system reserves none, its free space has to hold what the new file adds.
bool roomInPlace(int fd, const struct stat& st, int64_t newSize) {
    if (newSize <= 0) return true;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    struct statvfs fs;
    if (::fstatvfs(fd, &fs) != 0) return true;  // nothing known: the write will tell
    const int64_t block = fs.f_frsize > 0 ? static_cast<int64_t>(fs.f_frsize) : 4096;
    const int64_t added = newSize - static_cast<int64_t>(st.st_size) + block;
    if (added <= 0 || static_cast<int64_t>(fs.f_bavail) > added / block) return true;
    errno = ENOSPC;
    return false;
}

// The target itself, emptied for the new contents once there is room for all of them.
bool openInPlace(SafeSave& save, int64_t newSize) {
    const int fd = openDescriptor(save.targetPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failSave(save, errno);
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular || !roomInPlace(fd, st, newSize)) {
        const int error = regular ? errno : EISDIR;
        ::close(fd);
        return failSave(save, error);
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return failSave(save, error);
    }
    // Emptying gave the old blocks back: the new contents get theirs reserved at once, so
    // that only another program taking the room in between can make a write fail.
    if (newSize > 0) (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    save.file.fd = fd;
    save.inPlace = true;
    save.modeToKeep = static_cast<int>(st.st_mode & 07777);
    return true;
}

}  // namespace

bool beginSafeSave(SafeSave& save, std::string_view target) { return beginSafeSave(save, target, SaveOptions{}); }

bool beginSafeSave(SafeSave& save, std::string_view target, SaveOptions options) {
    save = SafeSave{};
    save.newFileOnly = options.newFileOnly;
    if (!resolveTarget(save, target, options.exactName)) return false;
    struct stat st;
    const bool exists = ::stat(save.targetPath.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return failSave(save, errno);
    if (exists && options.newFileOnly) {
        save.nameTaken = true;
        return failSave(save, EEXIST);
    }
    if (exists && !S_ISREG(st.st_mode)) return failSave(save, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // A read-only file system is no question of the file's mode: nothing can be written.
    if (exists && ::access(save.targetPath.c_str(), W_OK) != 0 && errno == EROFS) return failSave(save, EROFS);
    if (exists && fileReadOnlyAs(save.targetPath.c_str(), st) && !options.overwriteReadOnly) return failSave(save, EACCES);

    bool ok;
    if (exists && renameLosesLinks(st)) {
        // Only a write in place keeps the other links: without one, "Too many links".
        save.needsInPlace = true;
        save.error = EMLINK;
        ok = false;
    } else {
        ok = createTemporary(save, exists ? &st : nullptr);
    }
    // Only a file the user may write can be written in place.
    if (!ok && save.needsInPlace && ::access(save.targetPath.c_str(), W_OK) != 0) {
        save.needsInPlace = false;
        return failSave(save, errno);
    }
    if (!ok && save.needsInPlace) {
        if (!options.inPlaceAllowed) return failSave(save, save.error);
        save.error = 0;
        save.needsInPlace = false;
        ok = openInPlace(save, options.newSize);
    }
    if (!ok) return false;
    if (options.newMode >= 0 && !save.inPlace) save.modeToKeep = options.newMode & 07777;
    if (options.newMode >= 0 && !save.inPlace && ::fchmod(save.file.fd, static_cast<mode_t>(options.newMode & 07777)) != 0) {
        const int error = errno;
        abandonSafeSave(save);
        return failSave(save, error);
    }
    // A write past the file-size limit must fail like a full disk, not end the program;
    // outside the save the signal keeps whatever meaning it had.
    ignoreFileSizeSignal(save);
    return true;
}

namespace {

// The finished file under the target's name, unless one is there already: renameat2 where
// the file system knows RENAME_NOREPLACE, else a hard link, which fails the same way.
bool placeAsNewFile(SafeSave& save) {
    if (::renameat2(AT_FDCWD, save.tempPath.c_str(), AT_FDCWD, save.targetPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        save.nameTaken = errno == EEXIST;
        return false;
    }
    if (::link(save.tempPath.c_str(), save.targetPath.c_str()) != 0) {
        save.nameTaken = errno == EEXIST;
        return false;
    }
    ::unlink(save.tempPath.c_str());
    return true;
}

// Flushes the written file to disk, notes it as it now stands and closes it; false with
// the system's reason kept when any of it fails.
bool flushAndClose(SafeSave& save, bool syncMayBeUnsupported) {
    // A write by a user without the right to keep them clears the set-id bits.
    if (save.modeToKeep >= 0 && (save.modeToKeep & 06000) != 0)
        ::fchmod(save.file.fd, static_cast<mode_t>(save.modeToKeep));
    bool ok = ::fsync(save.file.fd) == 0 || (syncMayBeUnsupported && errno == EINVAL);
    if (!ok) save.error = errno;
    save.written = fileStampOf(save.file);
    if (::close(save.file.fd) != 0 && ok) {
        save.error = errno;
        ok = false;
    }
    save.file.fd = -1;
    return ok;
}

bool commitInPlace(SafeSave& save) {
    const bool ok = flushAndClose(save, true);
    endSave(save);
    return ok;
}

}  // namespace

bool commitSafeSave(SafeSave& save) {
    if (!save.file.isOpen()) return failSave(save, EBADF);
    if (save.inPlace) return commitInPlace(save);
    bool ok = flushAndClose(save, false);
    if (ok && !(save.newFileOnly ? placeAsNewFile(save) : ::rename(save.tempPath.c_str(), save.targetPath.c_str()) == 0)) {
        save.error = errno;
        ok = false;
    }
    if (!ok) ::unlink(save.tempPath.c_str());
    endSave(save);
    if (!ok) return false;
    fsyncDirectory(directoryOf(save.targetPath.view()));
    return true;
}

void abandonSafeSave(SafeSave& save) {
    fileClose(save.file);
    if (!save.tempPath.empty()) ::unlink(save.tempPath.c_str());
    save.tempPath = FilePath{};
    endSave(save);
}

void removeSaveInProgress() {
    if (!saveInProgressSet) return;
    saveInProgressSet = 0;
    ::unlink(saveInProgress);
}
