#include "platform/term_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct TermIoState {
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    uint64_t bytesWritten = 0;
    uint64_t writes = 0;
};

TermIoState io;
TermSignalFlags flags{};

}  // namespace

TermSignalFlags& termSignalFlags() { return flags; }

void termIoReset(int inputFd, int outputFd) {
    io.inputFd = inputFd;
    io.outputFd = outputFd;
    io.bytesWritten = 0;
    io.writes = 0;
}

int terminalInputFd() { return io.inputFd; }
int termOutputFd() { return io.outputFd; }

bool termWriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            // Another program left the terminal non-blocking and it is behind: a frame
            // waits for it, as a blocking write would, for a frame cut short would stay
            // wrong on the screen. The restore, run from signal handlers too, and a frame
            // with an end signal waiting give up after a moment.
            pollfd out{fd, POLLOUT, 0};
            int ready = ::poll(&out, 1, 100);
            if (ready < 0 && errno != EINTR) return false;
            if (ready == 0 && (flags.inRestore || flags.pendingEnd)) return false;
            continue;
        }
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
        io.bytesWritten += static_cast<uint64_t>(w);
    }
    return true;
}

void termWriteFrame(const char* p, size_t n) {
    flags.inWrite = 1;
    termWriteAll(io.outputFd, p, n);
    flags.inWrite = 0;
    io.writes++;
}

uint64_t terminalBytesWritten() { return io.bytesWritten; }
uint64_t terminalWrites() { return io.writes; }
