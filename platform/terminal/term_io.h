// The terminal's two descriptors and every write to them. The writes are async-signal-
// safe, because the signal handlers give the terminal back through them too.
//
// The flags below are shared between the program and its signal handlers: a frame in the
// middle of its write, the program's own restore in progress, an end signal noted, a hurry.
#pragma once
#include <signal.h>

#include <cstddef>
#include <cstdint>

struct TermSignalFlags {
    volatile sig_atomic_t inWrite;     // a frame is being written: a stop waits
    volatile sig_atomic_t inRestore;   // the program itself is giving the terminal back
    volatile sig_atomic_t pendingEnd;  // an end signal noted, not yet acted on
    volatile sig_atomic_t hurry;       // the terminal is given back in a hurry: writes have a deadline
};
TermSignalFlags& termSignalFlags();

// The descriptors the terminal is read from and written to; counters back to zero.
void termIoReset(int inputFd, int outputFd);
// For the input layer.
int terminalInputFd();
int termOutputFd();

// Writes all of it, through interruptions and a descriptor left non-blocking. False
// when the terminal took no more. Once an end signal is pending, frames are dropped.
bool termWriteAll(int fd, const char* p, size_t n);
// The terminal given back at an end that must not wait on it (an end signal, a crash):
// the output descriptor is non-blocking and every write gives up at the deadline, so a
// terminal that has stopped reading cannot hold the program. Async-signal-safe.
constexpr int endWriteMilliseconds = 300;  // how long the restore may write at such an end
void termHurryBegin(int milliseconds);
void termHurryEnd();  // the descriptor's own flags back
long long termHurryDeadline();
long long termMonotonicMilliseconds();
// One frame (or query) to the output descriptor: one write as far as the terminal takes it.
void termWriteFrame(const char* p, size_t n);

// Test hook (README, "Test hooks"): figures for tests and benchmarks.
uint64_t terminalBytesWritten();
uint64_t terminalWrites();
