// A terminal that reads slower than the editor writes: frames still arrive whole, and
// what the editor was told while one was being written (a resize) is still acted on
// before it sleeps waiting for the next key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <fstream>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

const std::string keyPgDn = "\x1b[6~", keyPgUp = "\x1b[5~";

// Sends page changes without reading the screen until the editor, having taken in every
// key, is held in write() by the full pseudo-terminal.
bool holdInWrite(PtySession& s) {
    // Frames are small (page moves scroll the terminal): keys come often, so that the
    // terminal fills well within the time allowed.
    for (int i = 0; i < 1500; ++i) {
        if (ptyPendingInput(s) == 0) ptySend(s, (i / 6) % 2 == 0 ? keyPgDn : keyPgUp);
        ::usleep(10000);
        if (currentSystemCall(s.pid) != SYS_write) continue;
        if (ptyPendingInput(s) > 0) {
            ptyPump(s, 500);  // held before it took the last key: let it go on and try again
            continue;
        }
        ::usleep(30000);  // still there: not a write that was about to end
        if (ptyPendingInput(s) == 0 && currentSystemCall(s.pid) == SYS_write) return true;
    }
    return false;
}

TEST(SignalDuringFrame, ResizeDuringAFrameIsShownWithoutAnotherKey) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, 5000)) << ptyScreenText(s);
    ASSERT_TRUE(holdInWrite(s));
    ptyResize(s, 60, 20);
    EXPECT_TRUE(ptyWaitText(s, "too small", 3000)) << ptyScreenText(s);
    ptyResize(s, 80, 25);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, 3000)) << ptyScreenText(s);
}

// The terminal's descriptor may have been left non-blocking by another program: a write
// then fails with EAGAIN while the terminal is behind, and must be waited out, not cut.
TEST(SlowTerminal, FramesArriveWholeWhenTheTerminalIsNonBlocking) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, 5000)) << ptyScreenText(s);
    ::fcntl(s.slaveFd, F_SETFL, ::fcntl(s.slaveFd, F_GETFL) | O_NONBLOCK);
    // Page changes while the terminal reads nothing for a while, more than it can hold.
    for (int i = 0; i < 40; ++i) {
        ptySend(s, (i / 6) % 2 == 0 ? keyPgDn : keyPgUp);
        ::usleep(15000);
    }
    ::usleep(300000);
    ptyPump(s, 2000, 300);
    const std::string shown = ptyScreenText(s);
    // A resize repaints every cell: the screen must not change by it.
    ptyResize(s, 81, 25);
    ptyPump(s, 2000, 300);
    ptyResize(s, 80, 25);
    ptyPump(s, 2000, 300);
    EXPECT_EQ(ptyScreenText(s), shown);
}

}  // namespace
