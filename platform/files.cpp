#include "platform/files.h"

#include "platform/file_keeping.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/short_string.h"

namespace {

// ---- paths ---------------------------------------------------------------------------

// The directory part with its "/", "" for a bare name.
std::string_view directoryOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view leafOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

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
            matched = found.assign(dirPart) && found.append(name);
            break;
        }
    }
    directoryClose(d);
    return matched;
}

// The exact name when it exists, else the case-insensitive match, else the path as given.
bool resolveInto(std::string_view path, FilePath& name) {
    if (!name.assign(path)) return false;
    struct stat st;
    if (path.empty() || ::lstat(name.c_str(), &st) == 0) return true;
    FilePath other;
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

bool fsyncDirectory(std::string_view dir) {
    FilePath name;
    if (!name.assign(dir.empty() ? std::string_view(".") : dir)) return false;
    int fd = openRetrying(name.c_str(), O_RDONLY | O_DIRECTORY);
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
        int fd = openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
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

bool FilePath::assign(std::string_view from) {
    if (from.size() > PATH_MAX) return false;
    if (!from.empty()) std::memmove(text, from.data(), from.size());
    length = from.size();
    text[length] = '\0';
    return true;
}

bool FilePath::append(std::string_view more) {
    if (more.size() > PATH_MAX - length) return false;
    if (!more.empty()) std::memmove(text + length, more.data(), more.size());
    length += more.size();
    text[length] = '\0';
    return true;
}

bool resolveFileName(std::string_view path, FilePath& name) { return resolveInto(path, name); }

std::string resolveFileName(std::string_view path) {
    FilePath name;
    if (!resolveInto(path, name)) return std::string(path);
    return std::string(name.view());
}

// Never blocks: a FIFO without a writer or a device would hold the open or the first read
// for ever, so the open does not wait, and only a regular file is kept.
bool fileOpenRead(FileHandle& file, std::string_view path) {
    fileClose(file);
    FilePath name;
    if (path.empty() || !resolveInto(path, name)) return false;
    int fd = openRetrying(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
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
    FilePath name;
    if (path.empty() || !name.assign(path)) return false;
    int fd = openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    file.fd = fd;
    return true;
}

namespace {

void dropBuffer(FileHandle& file) {
    file.bufferLength = 0;
    file.bufferCursor = 0;
}

// One read() into the buffer from where the descriptor stands: its count, 0 at the end.
long fillBuffer(FileHandle& file) {
    ssize_t n;
    do n = ::read(file.fd, file.buffer, fileBufferSize);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n < 0 ? -1 : 0;
    file.descriptorPosition += static_cast<uint64_t>(n);
    file.bufferLength = static_cast<uint32_t>(n);
    file.bufferCursor = 0;
    return n;
}

}  // namespace

long fileRead(FileHandle& file, void* buffer, std::size_t size) {
    if (!file.isOpen()) return -1;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        if (file.bufferCursor < file.bufferLength) {
            std::size_t n = file.bufferLength - file.bufferCursor;
            if (n > size - done) n = size - done;
            std::memcpy(p + done, file.buffer + file.bufferCursor, n);
            file.bufferCursor += static_cast<uint32_t>(n);
            done += n;
            continue;
        }
        // All that was held is taken: the descriptor stands at the read position.
        dropBuffer(file);
        if (size - done < fileBufferSize) {
            long n = fillBuffer(file);
            if (n < 0) return -1;
            if (n == 0) break;
            continue;
        }
        ssize_t n = ::read(file.fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        file.descriptorPosition += static_cast<uint64_t>(n);
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

bool fileWrite(FileHandle& file, const void* buffer, std::size_t size) {
    if (!file.isOpen()) return false;
    if (file.bufferLength > 0) {
        // The bytes go where reading stopped, and what was held may no longer be the file's.
        uint64_t position = file.descriptorPosition - file.bufferLength + file.bufferCursor;
        if (position != file.descriptorPosition &&
            ::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) != static_cast<off_t>(position))
            return false;
        file.descriptorPosition = position;
        dropBuffer(file);
    }
    auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(file.fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        file.descriptorPosition += static_cast<uint64_t>(n);
    }
    return true;
}

bool fileSeek(FileHandle& file, uint64_t position) {
    if (!file.isOpen() || position > static_cast<uint64_t>(INT64_MAX)) return false;
    const uint64_t held = file.descriptorPosition - file.bufferLength;
    if (file.bufferLength > 0 && position >= held && position <= file.descriptorPosition) {
        file.bufferCursor = static_cast<uint32_t>(position - held);
        return true;
    }
    if (::lseek(file.fd, static_cast<off_t>(position), SEEK_SET) != static_cast<off_t>(position)) return false;
    file.descriptorPosition = position;
    dropBuffer(file);
    return true;
}

int64_t fileSize(FileHandle& file) {
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

void fileClose(FileHandle& file) {
    if (file.isOpen()) ::close(file.fd);
    file.fd = -1;
    file.descriptorPosition = 0;
    dropBuffer(file);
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

bool directoryOpen(DirectoryHandle& directory, std::string_view path) {
    directoryClose(directory);
    FilePath name;
    if (!name.assign(path.empty() ? std::string_view(".") : path)) return false;
    directory.stream = ::opendir(name.c_str());
    return directory.stream != nullptr;
}

bool directoryNext(DirectoryHandle& directory, std::string_view& name) {
    if (!directory.stream) return false;
    struct dirent* entry = ::readdir(static_cast<DIR*>(directory.stream));
    if (!entry) return false;
    name = entry->d_name;
    return true;
}

void directoryClose(DirectoryHandle& directory) {
    if (directory.stream) ::closedir(static_cast<DIR*>(directory.stream));
    directory.stream = nullptr;
}

bool fileExists(std::string_view path) {
    FilePath name;
    if (path.empty() || !resolveInto(path, name)) return false;
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

int64_t fileModifiedTime(std::string_view path) {
    FilePath name;
    if (path.empty() || !resolveInto(path, name)) return -1;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// ---- file stamps -----------------------------------------------------------------------

namespace {

FileStamp stampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.present = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// No write bit at all, whoever saves (root too), or the user's own file that the user may
// not write. Another user's file that the user may not write is not read-only but closed:
// no save can keep its owner, so the save fails.
bool readOnlyFile(const char* path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || (st.st_uid == ::geteuid() && ::access(path, W_OK) != 0 && errno != EROFS);
}

}  // namespace

FileStamp fileStampOf(const FileHandle& file) {
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd, &st) != 0) return {};
    return stampOf(st);
}

FileStamp fileStampAt(std::string_view path) {
    FilePath name;
    struct stat st;
    if (path.empty() || !resolveInto(path, name) || ::stat(name.c_str(), &st) != 0) return {};
    return stampOf(st);
}

bool fileReadOnly(std::string_view path) {
    FilePath name;
    struct stat st;
    if (path.empty() || !resolveInto(path, name) || ::stat(name.c_str(), &st) != 0) return false;
    return readOnlyFile(name.c_str(), st);
}

bool sameFile(std::string_view found, std::string_view exact) {
    FilePath first, second;
    struct stat a, b;
    if (found.empty() || exact.empty() || !resolveInto(found, first) || !second.assign(exact)) return false;
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool existsAsNamed(std::string_view path) {
    FilePath name;
    struct stat st;
    return !path.empty() && name.assign(path) && ::stat(name.c_str(), &st) == 0;
}

bool removeFile(std::string_view path) {
    FilePath name;
    return !path.empty() && name.assign(path) && ::unlink(name.c_str()) == 0;
}

bool setFileModifiedTime(std::string_view path, int64_t nanoseconds) {
    FilePath name;
    if (path.empty() || !resolveInto(path, name)) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    return ::utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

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
    if (exactName ? !named.assign(target) : !resolveInto(target, named)) return failSave(save, ENAMETOOLONG);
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

// The target itself, emptied for the new contents.
bool openInPlace(SafeSave& save) {
    const int fd = openRetrying(save.targetPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failSave(save, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        const int error = S_ISREG(st.st_mode) ? errno : EISDIR;
        ::close(fd);
        return failSave(save, error);
    }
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
    if (exists && readOnlyFile(save.targetPath.c_str(), st) && !options.overwriteReadOnly) return failSave(save, EACCES);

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
        ok = openInPlace(save);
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

int fileModeBits(std::string_view path) {
    FilePath name;
    struct stat st;
    if (path.empty() || !resolveInto(path, name) || ::stat(name.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

bool fileRemove(std::string_view path) {
    FilePath name;
    return !path.empty() && name.assign(path) && ::unlink(name.c_str()) == 0;
}

void removeSaveInProgress() {
    if (!saveInProgressSet) return;
    saveInProgressSet = 0;
    ::unlink(saveInProgress);
}
