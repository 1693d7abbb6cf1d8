/*
 * Turns what stat reports about a file into a comparable stamp, and reads or sets its modification
 * time, mode bits and read-only state. Calls given a path first resolve it through the path
 * helpers and then ask stat, which follows symbolic links. A failed lookup comes back as a default
 * stamp, -1 or false.
 */
#include "platform/files/file_stamps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_paths.h"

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

}  // namespace

// Mode 0444 counts as read-only even for root, since no write bit is set. Mode 0464 has one, so
// access() decides, and only for the file's owner. EROFS is left out because it describes the
// mount, not the file. errno is read straight after access() fails, so no other call may come
// between them.
bool fileReadOnlyAs(const char* path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || (st.st_uid == ::geteuid() && ::access(path, W_OK) != 0 && errno != EROFS);
}

FileStamp fileStampOf(const FileHandle& file) {
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd, &st) != 0) return {};
    return stampOf(st);
}

FileStamp fileStampAt(std::string_view path) {
    FoundPath found;
    if (path.empty() || !findPath(path, found)) return {};
    return fileStampAt(found);
}

FileStamp fileStampAt(const FoundPath& found) {
    struct stat st;
    if (found.path.empty() || ::stat(found.path.c_str(), &st) != 0) return {};
    return stampOf(st);
}

bool fileReadOnly(std::string_view path) {
    FoundPath found;
    if (path.empty() || !findPath(path, found)) return false;
    return fileReadOnly(found);
}

bool fileReadOnly(const FoundPath& found) {
    struct stat st;
    if (found.path.empty() || ::stat(found.path.c_str(), &st) != 0) return false;
    return fileReadOnlyAs(found.path.c_str(), st);
}

int64_t fileModifiedTime(std::string_view path) {
    FilePath name;
    if (path.empty() || !resolveFileName(path, name)) return -1;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool setFileModifiedTime(std::string_view path, int64_t nanoseconds) {
    FilePath name;
    if (path.empty() || !resolveFileName(path, name)) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; tv_sec of this entry is then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    // 1500000000 splits into 1 second and 500000000 nanoseconds.
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    return ::utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

int fileModeBits(std::string_view path) {
    FilePath name;
    struct stat st;
    if (path.empty() || !resolveFileName(path, name) || ::stat(name.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}
