// The harness itself: what a program writes reaches the emulator, input reaches the
// program, and termios changes left behind are seen.
#include <gtest/gtest.h>

#include "harness/pty_harness.h"

TEST(PtyHarness, ShowsTextColoursAndTheExitStatus) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", "printf 'hello \\033[31;44mX\\033[0m'; exit 3"}));
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 3);
    EXPECT_EQ(ptyRowText(s, 0).substr(0, 7), "hello X");
    PtyCell x = ptyCell(s, 6, 0);
    EXPECT_EQ(x.fgIndex, 1);
    EXPECT_EQ(x.bgIndex, 4);
    EXPECT_TRUE(ptyCell(s, 0, 0).fgDefault);
    EXPECT_EQ(ptyCursorX(s), 7);
    EXPECT_EQ(ptyCursorY(s), 0);
}

TEST(PtyHarness, SendsInputAndAnswersCursorReports) {
    PtySession s;
    // The shell asks for the cursor position; the emulator's answer comes back as input.
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c",
                             "stty raw -echo; printf 'ab\\033[6n'; dd bs=6 count=1 2>/dev/null | od -An -c; "
                             "stty sane; echo ready; read -r line; echo got:$line"}));
    ASSERT_TRUE(ptyWaitText(s, "033", 5000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("[   1   ;   3   R"), std::string::npos) << ptyScreenText(s);
    ASSERT_TRUE(ptyWaitText(s, "ready", 5000));  // back in canonical mode
    ptySend(s, "xyz\r");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_NE(ptyScreenText(s).find("got:xyz"), std::string::npos) << ptyScreenText(s);
}

TEST(PtyHarness, SeesTermiosLeftBehindAndSignals) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", "stty -echo; kill -TERM $$"}));
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.termSignal, SIGTERM);
    EXPECT_FALSE(s.termiosBefore.empty());
    EXPECT_NE(ptyTermios(s), s.termiosBefore);
}

TEST(PtyHarness, EmulatorOnlyTakesFedBytes) {
    PtySession s;
    ASSERT_TRUE(ptyEmulatorOnly(s));
    ptyFeed(s, "\x1b[?1049h\x1b[3;5H\xe2\x95\x94\x1b[?25l\x1b[4 q\x07");
    EXPECT_TRUE(s.altScreen);
    EXPECT_FALSE(s.cursorVisible);
    EXPECT_EQ(s.cursorShape, 2);
    EXPECT_EQ(s.bells, 1);
    EXPECT_EQ(ptyCell(s, 4, 2).ch, U'\u2554');
}

// The program's frames reach the terminal in pieces that may split a character, even
// within a run of text (where libvterm 0.1 loses it).
TEST(PtyHarness, CharactersSplitBetweenReadsArriveWhole) {
    const std::string bytes = "\x1b[1;1H\x1b[93;40mab\xe2\x95\xa6\xe2\x95\x9e\xc3\xbc\x1b[42m x";
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        PtySession s;
        ASSERT_TRUE(ptyEmulatorOnly(s));
        ptyFeed(s, std::string_view(bytes).substr(0, cut));
        ptyFeed(s, std::string_view(bytes).substr(cut));
        EXPECT_EQ(ptyRowText(s, 0).substr(0, 12), "ab\u2566\u255e\u00fc x") << "cut at " << cut;
    }
}
