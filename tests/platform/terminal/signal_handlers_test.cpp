// The terminal session's signal handlers, in a child process on a pseudo-terminal of its
// own: what they leave behind for the code they interrupt, and what they leave behind at
// the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/term_session.h"

namespace {

void customHandler(int) {}

int readyFd = -1;  // the child tells the parent that the terminal is set up
void tellReady() {
    char c = 1;
    if (write(readyFd, &c, 1) != 1) _exit(99);
}

void (*handlerOf(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Runs body in a child whose standard input and output are the slave of a fresh pty;
// returns the child's exit code (-signal when a signal ended it). With hangUp the master
// is closed once the child calls tellReady, so that every write to the terminal fails.
template <class Body>
int inChildOnPty(Body body, bool hangUp = false) {
    int master = -1, slave = -1, ready[2];
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(ready) != 0) return -100;
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(master);
        close(ready[0]);
        readyFd = ready[1];
        _exit(body());
    }
    close(ready[1]);
    if (hangUp) {
        char c;
        if (read(ready[0], &c, 1) != 1) return -102;
        close(master);
    }
    close(ready[0]);
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, WUNTRACED) != child) return -101;
        if (!WIFSTOPPED(status)) break;
        kill(child, SIGCONT);  // a stop the body asked for
    }
    if (!hangUp) close(master);
    close(slave);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(SignalHandlers, EveryHandlerGoesBackToWhatItWasAndIgnoredOnesStayIgnored) {
    int result = inChildOnPty([] {
        signal(SIGINT, customHandler);
        signal(SIGHUP, SIG_IGN);  // as under nohup
        signal(SIGTERM, SIG_DFL);
        terminalStart();
        if (!terminalAvailable()) return 10;
        if (handlerOf(SIGHUP) != SIG_IGN) return 11;
        if (handlerOf(SIGINT) == customHandler || handlerOf(SIGTERM) == SIG_DFL) return 12;
        terminalStop();
        if (handlerOf(SIGINT) != customHandler) return 13;
        if (handlerOf(SIGHUP) != SIG_IGN) return 14;
        if (handlerOf(SIGTERM) != SIG_DFL) return 15;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

// A stop sent by kill runs the whole stop in the handler: the restore's writes and termios
// fail on a terminal that has gone, and the interrupted code must still find its errno.
TEST(SignalHandlers, ErrnoSurvivesTheStopHandler) {
    int result = inChildOnPty(
        [] {
            terminalStart();
            if (!terminalAvailable()) return 10;
            terminalEnterFullScreen();
            tellReady();
            ::usleep(100000);  // the parent hangs the terminal up meanwhile
            errno = ERANGE;
            ::raise(SIGTSTP);
            int after = errno;
            return after == ERANGE ? 0 : 20;
        },
        true);
    EXPECT_EQ(result, 0);
}
