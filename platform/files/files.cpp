/*
 * Byte-level file access over POSIX descriptors, with one read buffer inside each handle. Reading,
 * writing and seeking share the rule that the logical position is descriptorPosition -
 * bufferLength + bufferCursor, so each of them must keep these three fields in step with the
 * descriptor. Writes are not buffered, and they give up held bytes first. Opening or creating
 * closes what the handle held before, so a failed attempt leaves it closed.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_paths.h"

// Never blocks: a FIFO without a writer or a device would hold the open or the first read
// for ever, so the open does not wait, and only a regular file is kept.
bool fileOpenRead(FileHandle& file, std::string_view path) {
    fileClose(file);
    FilePath name;
    if (path.empty() || !resolveFileName(path, name)) return false;
    int fd = openDescriptor(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    // The flags are read back so that O_NONBLOCK alone can be cleared; it was needed only to get
    // past the open, and later reads should behave as ordinary blocking ones.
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
    // The name is taken as given, without the lookup fileOpenRead does, so creating does not go
    // through a match that differs in letter case.
    if (path.empty() || !name.assign(path)) return false;
    int fd = openDescriptor(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
    // At the end or on error the fields stay as the caller left them, which is why fileRead drops
    // the buffer before calling this.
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
        // A remainder below 8192 bytes goes through the buffer, a larger one straight to the
        // caller's memory. With an empty buffer, a request for 10000 reads directly; if that
        // yields 9000, the last 1000 come through the buffer.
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
        // After a fill of 8192 bytes from offset 0 with 100 of them consumed, position is 8192 -
        // 8192 + 100 = 100, and the descriptor must go back there. If all were consumed, it
        // already stands right and no seek is needed.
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
        // write() sets no errno when it returns 0, so one is supplied for callers that look at it.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        file.descriptorPosition += static_cast<uint64_t>(n);
    }
    return true;
}

bool fileSeek(FileHandle& file, uint64_t position) {
    // off_t is signed, so a larger position would turn negative in the cast.
    if (!file.isOpen() || position > static_cast<uint64_t>(INT64_MAX)) return false;
    const uint64_t held = file.descriptorPosition - file.bufferLength;
    // With bytes 0 to 8191 held, seeking to 100 only sets the cursor to 100. Position 8192 is
    // accepted too: the cursor then equals the length, and the next read refills.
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
    // Resetting fd makes a second close do nothing, so the number is not closed again after the
    // system has reused it for another file.
    file.fd = -1;
    file.descriptorPosition = 0;
    dropBuffer(file);
}

bool fileRemove(std::string_view path) {
    FilePath name;
    return !path.empty() && name.assign(path) && ::unlink(name.c_str()) == 0;
}

int openDescriptor(const char* path, int flags, unsigned mode) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}
