// Keys and mouse actions typed into a real terminal reach a program as the events it
// expects: a small program in a pseudo-terminal writes down every event it receives.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/pty_harness.h"

namespace {

std::string logPath() {
    return testing::TempDir() + "event_echo_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
}

std::vector<std::string> logLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Pumps the session until the log has at least n lines or the time is up.
std::vector<std::string> waitForLines(PtySession& s, const std::string& path, std::size_t n, int ms) {
    uint64_t end = ptyNowMs() + static_cast<uint64_t>(ms);
    std::vector<std::string> lines = logLines(path);
    while (lines.size() < n && ptyNowMs() < end) {
        ptyPump(s, 20, 10);
        lines = logLines(path);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

class EventEcho : public ::testing::Test {
protected:
    void SetUp() override {
        path = logPath();
        unlink(path.c_str());
        ASSERT_TRUE(ptyStart(s, {std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo", path}));
        ASSERT_EQ(waitForLines(s, path, 1, 5000).size(), 1u);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.mouseMode != 0; }, 5000)) << "mouse reporting is off";
    }
    void TearDown() override {
        ptyClose(s);
        unlink(path.c_str());
    }
    // Types each piece as a write of its own, a moment apart, as a user would.
    void type(const std::vector<std::string>& pieces) {
        for (const std::string& p : pieces) {
            ptySend(s, p);
            ptyPump(s, 30, 10);
        }
    }
    PtySession s;
    std::string path;
};

}  // namespace

TEST_F(EventEcho, TypedKeysAndAClickArriveInOrder) {
    type({"a", "b", "\xc3\xa4", "\x1bs", "\x1b[21~", "\x1b[Z", "\x1b[1;5H", "\x1b[<0;41;13M", "\x1b[<0;41;13m"});
    const char* expected =
        "key 97\n"       // a
        "key 98\n"       // b
        "key 132\n"      // a umlaut in code page 437
        "shift 08\n"     // Alt goes down before Alt-S
        "key 287\n"      // Alt-S
        "key 324\n"      // F10
        "key 271\n"      // Shift-Tab
        "key 375\n"      // Ctrl-Home
        "move 40,12 b1\n"
        "ldown 40,12 b1\n"
        "lup 40,12 b0\n";
    EXPECT_EQ(joined(waitForLines(s, path, 12, 5000), 1), expected);
}

TEST_F(EventEcho, LoneEscPasteAndWheel) {
    type({"\x1b"});
    ptyPump(s, 150, 100);  // longer than the Esc timeout
    type({"\x1b\x1b[<2;5;5M\x1b[<2;5;5m", "\x1b[200~Hi\r\n!\x1b[201~", "\x1b[<65;5;5M"});
    const char* expected =
        "key 27\n"  // the lone Esc, after its timeout
        "key 27\n"  // an Esc directly followed by a mouse report
        "move 4,4 b2\n"
        "rdown 4,4 b2\n"
        "rup 4,4 b0\n"
        "key 72\n"  // the paste, its line end dropped
        "key 105\n"
        "key 33\n"
        "key 336\n"  // a wheel notch down: Down three times
        "key 336\n"
        "key 336\n";
    EXPECT_EQ(joined(waitForLines(s, path, 12, 5000), 1), expected);
}

TEST_F(EventEcho, EndingByCtrlCGivesTheTerminalBack) {
    type({"\x03"});
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(s.mouseMode, 0);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    EXPECT_EQ(logLines(path).back(), "key 3");
}

// A signal that arrives while the program sleeps in its wait for input is acted on at
// once, and the mouse reporting is off again whatever ended the program.
TEST(EventEchoSignals, SignalDuringTheWaitGivesTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
        std::string path = testing::TempDir() + "event_echo_signal_" + std::to_string(getpid()) + ".log";
        unlink(path.c_str());
        PtySession s;
        ASSERT_TRUE(ptyStart(s, {std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo", path}));
        ASSERT_EQ(waitForLines(s, path, 1, 5000).size(), 1u);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.mouseMode != 0; }, 5000));
        ptyPump(s, 50, 20);  // asleep in poll() by now
        ptyKill(s, sig);
        ASSERT_TRUE(ptyWaitExit(s, 5000)) << strsignal(sig);
        EXPECT_EQ(s.termSignal, sig) << strsignal(sig);
        EXPECT_EQ(s.mouseMode, 0) << strsignal(sig);
        EXPECT_FALSE(s.altScreen) << strsignal(sig);
        EXPECT_EQ(ptyTermios(s), s.termiosBefore) << strsignal(sig);
        ptyClose(s);
        unlink(path.c_str());
    }
}

// The same keys typed into tmux, which decodes them and sends the program its own forms.
TEST(EventEchoInTmux, TypedKeysAndAClickArriveInOrder) {
    std::string path = testing::TempDir() + "event_echo_tmux_" + std::to_string(getpid()) + ".log";
    unlink(path.c_str());
    const char* tmux = "/usr/bin/tmux";
    if (access(tmux, X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    std::string socket = "vlt_events_" + std::to_string(getpid());
    PtySession s;
    // One row more than the program's screen, for tmux's status line.
    ASSERT_TRUE(ptyStart(s, {tmux, "-u", "-L", socket, "-f", "/dev/null", "new-session",
                             std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo", path},
                         {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, {}, 80, 26));
    ASSERT_EQ(waitForLines(s, path, 1, 10000).size(), 1u) << ptyScreenText(s);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.mouseMode != 0; }, 5000)) << "tmux did not ask for the mouse";
    for (const char* piece : {"a", "b", "\xc3\xa4", "\x1bs", "\x1b[21~", "\x1b[Z", "\x1b[1;5H", "\x1b[<0;41;13M",
                              "\x1b[<0;41;13m", "\x03"}) {
        ptySend(s, piece);
        ptyPump(s, 60, 20);
    }
    const char* expected =
        "key 97\nkey 98\nkey 132\nshift 08\nkey 287\nkey 324\nkey 271\nkey 375\n"
        "move 40,12 b1\nldown 40,12 b1\nlup 40,12 b0\nkey 3\n";
    EXPECT_EQ(joined(waitForLines(s, path, 13, 5000), 1), expected);
    ptyWaitExit(s, 5000);
    ptyClose(s);
    unlink(path.c_str());
    std::string stop = std::string(tmux) + " -L " + socket + " kill-server >/dev/null 2>&1";
    EXPECT_GE(std::system(stop.c_str()), -1);  // a server left behind by a failure goes too
}

// A terminal that answers the kitty keyboard protocol's query gets the protocol switched
// on; it then reports the Alt key itself and every key as CSI u, and the protocol is
// switched off again before the program gives the terminal back.
TEST(EventEchoKitty, ProtocolOnWhenTheTerminalAnswers) {
    std::string path = testing::TempDir() + "event_echo_kitty_" + std::to_string(getpid()) + ".log";
    unlink(path.c_str());
    PtySession s;
    s.keepOutput = true;
    ASSERT_TRUE(ptyStart(s, {std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo", path}));
    ASSERT_EQ(waitForLines(s, path, 1, 5000).size(), 1u);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.mouseMode != 0; }, 5000));
    // The query goes out on the full screen, so that no late answer can reach the shell.
    ASSERT_NE(s.output.find("\x1b[?u"), std::string::npos) << "no query";
    EXPECT_GT(s.output.find("\x1b[?u"), s.output.find("\x1b[?1049h"));
    EXPECT_EQ(s.output.find("\x1b[>31u"), std::string::npos);
    ptySend(s, "\x1b[?0u");  // the terminal's answer: no flags yet
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.output.find("\x1b[>31u") != std::string::npos; }, 5000));
    for (const char* piece : {"\x1b[57443u", "\x1b[57443;3:2u", "\x1b[115;3u", "\x1b[57443;1:3u", "\x1b[97u",
                              "\x1b[97;1:3u", "\x1b[27u", "\x1b[99;5u"}) {
        ptySend(s, piece);
        ptyPump(s, 30, 10);
    }
    const char* expected =
        "shift 08\n"     // Alt pressed alone
        "raw 38/08\n"    // and held
        "key 287\n"      // Alt-S, without a made-up Alt press
        "key 97\n"       // a, its release dropped
        "key 27\n"       // Esc, at once
        "key 3\n";       // Ctrl-C ends the program
    EXPECT_EQ(joined(waitForLines(s, path, 7, 5000), 1), expected);
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    std::size_t off = s.output.rfind("\x1b[<u");
    ASSERT_NE(off, std::string::npos) << "the protocol stayed on";
    EXPECT_LT(off, s.output.rfind("\x1b[?1049l"));
    ptyClose(s);
    unlink(path.c_str());
}

// Ctrl-Z is the terminal layer's: it gives the terminal back and stops the program (here,
// as the leader of its own session, the stop itself is not carried out); it never reaches
// the program as a key, and the keys after it arrive as usual.
TEST_F(EventEcho, CtrlZIsNoKey) {
    type({"\x1a", "a"});
    EXPECT_EQ(joined(waitForLines(s, path, 2, 5000), 1), "key 97\n");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.mouseMode != 0 && s.altScreen; }, 5000))
        << "the full screen did not come back";
}
