#include "platform/terminal/term_io.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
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

// For termHurryBegin, set by it and read by the writes (one thread; handlers that hurry
// end the program).
long long hurryDeadline = 0;
int hurryFlags = -1;  // the output descriptor's flags before, -1 when they were not changed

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

long long termMonotonicMilliseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void termHurryBegin(int milliseconds) {
    hurryDeadline = termMonotonicMilliseconds() + milliseconds;
    if (!flags.hurry) {
        int was = ::fcntl(io.outputFd, F_GETFL);
        hurryFlags = was >= 0 && !(was & O_NONBLOCK) && ::fcntl(io.outputFd, F_SETFL, was | O_NONBLOCK) == 0 ? was : -1;
    }
    flags.hurry = 1;
}

long long termHurryDeadline() { return hurryDeadline; }

void termHurryEnd() {
    if (!flags.hurry) return;
    if (hurryFlags >= 0) ::fcntl(io.outputFd, F_SETFL, hurryFlags);
    hurryFlags = -1;
    flags.hurry = 0;
}

bool termWriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // A frame that an end signal cut short is not finished: the terminal is given back
        // next. A restore that the signal finds under way goes on in a hurry.
        if (flags.pendingEnd && !flags.inRestore) return false;
        if (flags.pendingEnd && !flags.hurry) termHurryBegin(endWriteMilliseconds);
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            // Another program left the terminal non-blocking and it is behind: a frame
            // waits for it, as a blocking write would, for a frame cut short would stay
            // wrong on the screen. The restore, run from signal handlers too, and a frame
            // with an end signal waiting give up after a moment; in a hurry at the deadline.
            int wait = 100;
            if (flags.hurry) {
                long long left = hurryDeadline - termMonotonicMilliseconds();
                if (left <= 0) return false;
                if (left < wait) wait = static_cast<int>(left);
            }
            pollfd out{fd, POLLOUT, 0};
            int ready = ::poll(&out, 1, wait);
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
