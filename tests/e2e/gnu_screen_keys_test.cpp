// The editor inside GNU screen, as a user started in a screen session meets it: Esc
// leaves a dialog, F10 opens the menu and Alt-X asks to exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr const char* screenProgram = "/usr/bin/screen";
constexpr int waitMs = 10000;

// A screen session of the test's own: its sockets in a directory of their own, no user
// configuration read.
struct ScreenSession {
    std::filesystem::path socketDir;
    std::string name = "vlt_keys_" + std::to_string(getpid());

    ScreenSession() {
        char pattern[] = "/tmp/vlt-screen-XXXXXX";
        socketDir = ::mkdtemp(pattern);  // mkdtemp makes it 0700, as screen wants
    }
    ~ScreenSession() {
        std::string stop = "SCREENDIR=" + socketDir.string() + " " + screenProgram + " -S " + name +
                           " -X quit >/dev/null 2>&1";
        if (std::system(stop.c_str()) == -1) {}  // a session left behind by a failure goes too
        std::error_code ignored;
        std::filesystem::remove_all(socketDir, ignored);
    }
};

bool textShown(const PtySession& s, const std::string& text) {
    return ptyScreenText(s).find(text) != std::string::npos;
}

}  // namespace

TEST(EditorInGnuScreen, EscF10AndAltXAct) {
    if (access(screenProgram, X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed";
    EditorCopy copy;
    ScreenSession session;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {screenProgram, "-U", "-T", "screen", "-c", "/dev/null", "-S", session.name,
                             copy.binary.string()},
                         {"SCREENDIR=" + session.socketDir.string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"},
                         copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);

    ptySend(s, "\x1b[B");  // Down
    ptySend(s, "\r");      // Enter opens the edit dialog of string 2
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return textShown(s, " Edit "); }, waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !textShown(s, " Edit "); }, waitMs))
        << "Esc did not leave the edit dialog\n" << ptyScreenText(s);

    ptySend(s, "\x1b[21~");  // F10
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) == "Save"; }, waitMs))
        << "F10 did not open the menu\n" << ptyScreenText(s);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) != "Save"; }, waitMs)) << ptyScreenText(s);

    ptySend(s, "\x1bx");  // Alt-X
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return textShown(s, "Are you shure ?"); }, waitMs))
        << "Alt-X did not ask to exit\n" << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);  // screen ends with its only window
}
