#include "platform/terminal/term_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal/term_io.h"
#include "platform/terminal/term_modes.h"

namespace {

// Every signal the session takes, with what it was before, so that each goes back to that
// at the end. One that was ignored when the program started (SIGHUP under nohup) is left so.
constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGILL,
                                  SIGFPE, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];
struct sigaction previousActions[handledCount];
volatile sig_atomic_t installedSignals[handledCount];
volatile sig_atomic_t stopIgnored = 0;  // SIGTSTP was ignored at the start: Ctrl-Z stops nothing
volatile sig_atomic_t handlersInstalled = 0;
volatile sig_atomic_t pendingStop = 0;    // a stop that waited
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t continueSeen = 0;
void (*crashHandler)(int) = nullptr;

TermSignalFlags& flags = termSignalFlags();

bool isEndSignal(int sig) {
    for (int end : endSignals)
        if (end == sig) return true;
    return false;
}

// End signals interrupt what they find (a write held by a terminal that stopped reading,
// the wait for input); the others let it go on.
void setDisposition(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = (isEndSignal(sig) ? 0 : SA_RESTART) | (handler == SIG_DFL ? 0 : SA_ONSTACK);
    ::sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// End signals are only noted: the wait for input returns, and the program ends from there,
// where it may still keep the user's work.
void onEndSignal(int sig) {
    int savedErrno = errno;
    if (!flags.pendingEnd) flags.pendingEnd = sig;
    errno = savedErrno;
}

void onStopHandler(int) {
    // The stop writes, polls, reads and sets termios; the code it returns into may be
    // about to read errno.
    int savedErrno = errno;
    if (flags.inWrite || flags.inRestore) pendingStop = 1;
    else termStopHere();
    errno = savedErrno;
}

void onContinue(int) { continueSeen = 1; }
void onResize(int) { resizeSeen = 1; }

// A stack of its own, so that a crash by stack overflow still restores the terminal.
alignas(16) char signalStack[65536];

void (*handlerFor(int sig))(int) {
    switch (sig) {
        case SIGSEGV: case SIGBUS: case SIGILL: case SIGFPE: case SIGABRT: return crashHandler;
        case SIGTSTP: return onStopHandler;
        case SIGCONT: return onContinue;
        case SIGWINCH: return onResize;
        default: return onEndSignal;
    }
}

}  // namespace

void termInstallHandlers(void (*onCrash)(int)) {
    crashHandler = onCrash;
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = signalStack;
    ss.ss_size = sizeof signalStack;
    ::sigaltstack(&ss, nullptr);
    stopIgnored = 0;
    for (int i = 0; i < handledCount; ++i) {
        int sig = handledSignals[i];
        installedSignals[i] = 0;
        if (::sigaction(sig, nullptr, &previousActions[i]) != 0) continue;
        if (previousActions[i].sa_handler == SIG_IGN) {
            if (sig == SIGTSTP) stopIgnored = 1;
            continue;
        }
        setDisposition(sig, handlerFor(sig));
        installedSignals[i] = 1;
    }
    handlersInstalled = 1;
}

void termRemoveHandlers() {
    if (!handlersInstalled) return;
    for (int i = 0; i < handledCount; ++i) {
        if (installedSignals[i]) ::sigaction(handledSignals[i], &previousActions[i], nullptr);
        installedSignals[i] = 0;
    }
    handlersInstalled = 0;
}

[[noreturn]] void termDieOf(int sig) {
    if (!flags.inRestore) {
        flags.inRestore = 1;
        termHurryBegin(endWriteMilliseconds);
        termGiveBack(true);
    }
    termHurryEnd();
    termRemoveHandlers();
    setDisposition(sig, SIG_DFL);
    unblock(sig);
    ::raise(sig);
    ::_exit(128 + sig);
}

void termStopHere() {
    if (!flags.inRestore) {
        flags.inRestore = 1;
        termGiveBack(true);
        termHurryEnd();  // the shell gets the terminal as it had it
        flags.inRestore = 0;
    }
    setDisposition(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    setDisposition(SIGTSTP, onStopHandler);
    continueSeen = 1;
}

bool termStopIgnored() { return stopIgnored != 0; }

bool termTakePendingStop() {
    if (!pendingStop) return false;
    pendingStop = 0;
    return true;
}

bool termTakeContinue() {
    if (!continueSeen) return false;
    continueSeen = 0;
    return true;
}

bool termTakeResize() {
    if (!resizeSeen) return false;
    resizeSeen = 0;
    return true;
}

bool termSignalPending() { return flags.pendingEnd || pendingStop; }

void termClearNoted() {
    pendingStop = 0;
    resizeSeen = 0;
    continueSeen = 0;
}
