// The terminal is given back as it was at every end of the program, and comes back after
// a stop, a resize and a window that closes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/pty_harness.h"

namespace {

// Runs a small driver program in a pseudo-terminal and compares the terminal's state after it ends
// or stops with the state before it started. The tests that hold the screen first wait for a
// complete picture with startHolding or waitHoldScreen, then end, stop or resize the program. Most
// of them finish with expectGivenBack, which compares the session with the termios saved in it.
// The console tests run the driver to its end without input and check the text it leaves, on the
// screen or in a file.
const std::string driver = std::string(VLT_TEST_PROGRAM_DIR) + "/screen_driver";

// The terminal as the shell had it: same termios, normal screen, cursor shown, no mouse.
void expectGivenBack(const PtySession& s) {
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    EXPECT_FALSE(s.altScreen);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.mouseMode, 0);
    EXPECT_EQ(s.cursorShape, 1);  // the emulator's own shape again
}

// A blank row yields "": find_last_not_of returns npos, and adding 1 wraps it to 0.
std::string trimmedRow(const PtySession& s, int y) {
    std::string row = ptyRowText(s, y);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The hold screen is complete when the text is there and the cursor has its place.
bool waitHoldScreen(PtySession& s) {
    // The text alone is not enough, since the cursor may still be on its way; the callers compare
    // its position right after this returns.
    return ptyWaitUntil(
        s,
        [&] {
            return ptyScreenText(s).find("READY") != std::string::npos && s.cursorVisible && ptyCursorX(s) == 12 &&
                   ptyCursorY(s) == 8;
        },
        5000);
}

// Checks that the alternate screen, the mouse mode and the changed termios are really in force,
// for otherwise expectGivenBack could pass on a terminal that was never altered. With noRead the
// driver gets an extra argument, used where input must stay unread.
void startHolding(PtySession& s, bool noRead = false) {
    std::vector<std::string> args = {driver, "hold"};
    if (noRead) args.push_back("noread");
    ASSERT_TRUE(ptyStart(s, args));
    ASSERT_TRUE(waitHoldScreen(s)) << ptyScreenText(s);
    ASSERT_TRUE(s.altScreen);
    ASSERT_NE(s.mouseMode, 0);
    ASSERT_NE(ptyTermios(s), s.termiosBefore);  // raw mode is on
    EXPECT_EQ(s.cursorShape, 2);
    EXPECT_EQ(ptyCursorX(s), 12);
    EXPECT_EQ(ptyCursorY(s), 8);
}

}  // namespace

TEST(TerminalRestore, NormalEnd) {
    PtySession s;
    startHolding(s);
    ptySend(s, "q");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    expectGivenBack(s);
    // The normal screen shows the console line again, with the cursor after it.
    EXPECT_NE(ptyRowText(s, 0).find("holding the screen"), std::string::npos) << ptyScreenText(s);
    EXPECT_EQ(ptyCursorY(s), 1);
    EXPECT_EQ(ptyCursorX(s), 0);
}

TEST(TerminalRestore, EndSignalsRestoreAndEndTheProgramBySignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        PtySession s;
        startHolding(s);
        ptyKill(s, sig);
        ASSERT_TRUE(ptyWaitExit(s, 5000));
        // The program must die of the signal itself, not exit with a code, so that its parent sees
        // the true cause.
        EXPECT_EQ(s.termSignal, sig);
        expectGivenBack(s);
    }
}

TEST(TerminalRestore, CrashesRestoreAndDieOfTheirSignal) {
    // Each key makes the driver end by the signal beside it; every case gets a session of its own
    // because the program does not survive it.
    struct Case {
        const char* key;
        int sig;
    } cases[] = {{"s", SIGSEGV}, {"b", SIGBUS}, {"f", SIGFPE}, {"a", SIGABRT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        PtySession s;
        startHolding(s);
        ptySend(s, c.key);
        ASSERT_TRUE(ptyWaitExit(s, 5000));
        EXPECT_EQ(s.termSignal, c.sig);
        expectGivenBack(s);
    }
}

TEST(TerminalRestore, InputInFlightIsDrainedBeforeTheShellGetsIt) {
    PtySession s;
    startHolding(s, true);
    // Mouse reports the program has not read yet when it is told to end.
    ptySend(s, "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<32;11;5M");
    ptyPump(s, 100, 100);
    // Input must really be waiting here, or the final check for zero pending bytes would prove
    // nothing.
    ASSERT_GT(ptyPendingInput(s), 0);
    ptyKill(s, SIGTERM);
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.termSignal, SIGTERM);
    expectGivenBack(s);
    EXPECT_EQ(ptyPendingInput(s), 0);
}

TEST(TerminalRestore, SuspendGivesTheTerminalBackAndResumeRepaints) {
    // A job-control shell, so that the stop really stops the program.
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ ", "HISTFILE=/dev/null"}));
    ASSERT_TRUE(ptyWaitText(s, "$", 5000));
    std::string shellTermios = ptyTermios(s);
    ptySend(s, driver + " hold\r");
    ASSERT_TRUE(ptyWaitText(s, "READY", 5000)) << ptyScreenText(s);
    ASSERT_TRUE(s.altScreen);
    // Byte 0x1a is Ctrl-Z.
    ptySend(s, "\x1a");
    // Both conditions are needed: the program has left the alternate screen, and the shell has
    // reported the stop on the normal one.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !s.altScreen && ptyScreenText(s).find("Stopped") != std::string::npos; }, 5000))
        << ptyScreenText(s);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.mouseMode, 0);
    ptySend(s, "fg\r");
    ASSERT_TRUE(waitHoldScreen(s)) << ptyScreenText(s);
    EXPECT_TRUE(s.altScreen);
    EXPECT_NE(s.mouseMode, 0);
    EXPECT_EQ(ptyCursorX(s), 12);
    ptySend(s, "x");
    // 120 is the character code of "x"; the key shows that input works again after the resume.
    ASSERT_TRUE(ptyWaitText(s, "key 120 count 1", 5000)) << ptyScreenText(s);
    ptySend(s, "q");
    // Waits until the driver has left its screen, so that "exit" is typed to the shell and not to
    // the driver.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !s.altScreen; }, 5000));
    ptySend(s, "exit\r");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
}

TEST(TerminalRestore, ResizeRepaintsAndShowsANoticeWhenTooSmall) {
    PtySession s;
    startHolding(s);
    // Kept as the reference picture; the loop below takes one line at a time off its front.
    std::string full = ptyScreenText(s);
    ptyResize(s, 60, 20);
    ASSERT_TRUE(ptyWaitText(s, "too small", 5000)) << ptyScreenText(s);
    EXPECT_FALSE(s.cursorVisible);
    ptyResize(s, 100, 30);
    ASSERT_TRUE(waitHoldScreen(s)) << ptyScreenText(s);
    // The 80 by 25 screen at the top left, nothing beside or below it.
    for (int y = 0; y < 25; ++y) {
        std::string row = ptyRowText(s, y);
        std::string want = full.substr(0, full.find('\n'));
        full.erase(0, full.find('\n') + 1);
        EXPECT_EQ(row.substr(0, want.size()), want) << y;
        // The window is now 100 columns wide and the picture 80, which leaves 20 blanks on each
        // row.
        EXPECT_EQ(row.substr(want.size()), std::string(20, ' ')) << y;
    }
    for (int y = 25; y < 30; ++y) EXPECT_EQ(ptyRowText(s, y), std::string(100, ' '));
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(ptyCursorX(s), 12);
    EXPECT_EQ(ptyCursorY(s), 8);
    ptySend(s, "q");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    expectGivenBack(s);
}

TEST(ConsoleLines, PlainTextBeforeAndAfterTheWindowInCodePage437) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {driver, "console", "window"}));
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    expectGivenBack(s);
    EXPECT_EQ(trimmedRow(s, 0), "");
    EXPECT_EQ(trimmedRow(s, 1), "first line äöüß ╔═╗");
    EXPECT_EQ(trimmedRow(s, 2), "bell and tab○ done");
    // The bell leaves no cell in the row and is counted in s.bells, while the tab appears as its
    // code page 437 glyph.
    EXPECT_EQ(trimmedRow(s, 3), "after the window");
    EXPECT_EQ(ptyCursorY(s), 4);
    EXPECT_EQ(ptyCursorX(s), 0);
    EXPECT_EQ(s.bells, 1);
}

TEST(ConsoleLines, WithoutATerminalTheOutputIsPlainText) {
    char dir[] = "/tmp/vlt_console_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string out = std::string(dir) + "/out.txt";
    PtySession s;
    // Only standard output goes to the file; the session still has its terminal, so the checks
    // below can show that it was left alone.
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", driver + " console window > " + out}));
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_FALSE(s.altScreen);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\nfirst line äöüß ╔═╗\nbell\a and tab○ done\nafter the window\n");
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(out.c_str());
    rmdir(dir);
}
