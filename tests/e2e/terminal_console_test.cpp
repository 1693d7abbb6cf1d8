// The console lines of the start: plain text on the terminal's normal screen, and the
// terminal given back as it was.
#include <gtest/gtest.h>

#include "harness/pty_harness.h"

TEST(ConsoleLines, StartUpLinesStayOnTheNormalScreen) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {VLT_BINARY}));
    // Through the main screen and out by Esc and the exit confirmation.
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 5000)) << ptyScreenText(s);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_NE(ptyScreenText(s).find("VL-Text-Library-Editor VLT-Edit v1.01"), std::string::npos) << ptyScreenText(s);
    EXPECT_FALSE(s.altScreen);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
}
