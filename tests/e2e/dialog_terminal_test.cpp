// A dialog in a real terminal: keys and mouse as the terminal sends them, hot keys after
// Alt, the cursor shapes of the two editing modes, and the results the program gets.
#include <gtest/gtest.h>

#include <string>

#include "harness/pty_harness.h"

namespace {

const std::string program = std::string(VLT_TEST_PROGRAM_DIR) + "/dialog_demo";

// SGR mouse reports; the terminal counts cells from 1.
std::string leftPress(int x, int y) { return "\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + "M"; }
std::string leftDrag(int x, int y) { return "\x1b[<32;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + "M"; }
std::string leftRelease(int x, int y) { return "\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + "m"; }

// n cells of row y from column x; characters outside ASCII read as "?".
std::string cellsText(const PtySession& s, int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        char32_t ch = ptyCell(s, x + i, y).ch;
        text.push_back(ch < 128 ? static_cast<char>(ch) : '?');
    }
    return text;
}

bool sameColour(const PtyCell& a, const PtyCell& b) {
    return a.fgIndex == b.fgIndex && a.fg[0] == b.fg[0] && a.fg[1] == b.fg[1] && a.fg[2] == b.fg[2];
}

// The box is (20, 8)-(60, 14): "Name: " at screen (22, 10), the field from (29, 10),
// "< OK >" from (23, 12), "< Abort >" from (44, 12).
TEST(DialogTerminal, HotKeysAfterAltTypedTextAndTheClickedButton) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program}));
    ASSERT_TRUE(ptyWaitText(s, "Name: [", 5000)) << ptyScreenText(s);
    ptyPump(s, 200);
    EXPECT_EQ(cellsText(s, 23, 12, 30), "< OK >               < Abort >");
    EXPECT_EQ(ptyCursorX(s), 29);
    EXPECT_EQ(ptyCursorY(s), 10);
    EXPECT_EQ(s.cursorShape, 2);  // overwrite mode: underline
    const PtyCell plainN = ptyCell(s, 22, 10);
    EXPECT_TRUE(sameColour(plainN, ptyCell(s, 23, 10)));  // no hot keys before Alt

    // Alt-N: the terminal reports Alt only with a key; it is the line's own hot key.
    ptySend(s, "\x1bn");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !sameColour(ptyCell(s, 22, 10), ptyCell(s, 23, 10)); }, 3000))
        << ptyScreenText(s);
    PtyCell hotN = ptyCell(s, 22, 10), hotO = ptyCell(s, 25, 12), hotA = ptyCell(s, 46, 12);
    EXPECT_TRUE(sameColour(hotN, ptyCell(s, 23, 12)));  // the current button's "<"
    EXPECT_TRUE(sameColour(hotN, hotO));
    EXPECT_TRUE(sameColour(hotN, hotA));
    EXPECT_FALSE(sameColour(hotA, ptyCell(s, 47, 12)));  // "b" stays plain
    EXPECT_EQ(ptyCursorX(s), 29);  // the cursor went back into the field
    EXPECT_EQ(ptyCursorY(s), 10);

    ptySend(s, "Gr\xc3\xbc\xc3\x9f" "e");  // "Grüße" as UTF-8
    ASSERT_TRUE(ptyWaitText(s, "[Grüße", 3000)) << ptyScreenText(s);
    EXPECT_EQ(ptyCursorX(s), 34);
    ptySend(s, "\x1b[2~");  // Insert
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.cursorShape == 1; }, 3000));  // block
    ptySend(s, "\x1b[2~");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.cursorShape == 2; }, 3000));

    ptySend(s, leftPress(25, 12));
    ptyPump(s, 100);
    ptySend(s, leftRelease(25, 12));
    ASSERT_TRUE(ptyWaitExit(s, 5000)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_NE(ptyScreenText(s).find("text=[Grüße] value=0"), std::string::npos) << ptyScreenText(s);
    EXPECT_FALSE(s.altScreen);
}

TEST(DialogTerminal, DragFromOkToAbortPressesAbort) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program}));
    ASSERT_TRUE(ptyWaitText(s, "Name: [", 5000)) << ptyScreenText(s);
    ptySend(s, "ok");
    ASSERT_TRUE(ptyWaitText(s, "[ok", 3000));
    ptySend(s, leftPress(24, 12) + leftDrag(30, 12) + leftDrag(40, 13) + leftDrag(47, 12));
    ptyPump(s, 200);
    EXPECT_FALSE(s.exited);  // still held: nothing pressed yet
    ptySend(s, leftRelease(47, 12));
    ASSERT_TRUE(ptyWaitExit(s, 5000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("text=[ok] value=1"), std::string::npos) << ptyScreenText(s);
}

TEST(DialogTerminal, EscFromTheLineAborts) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program}));
    ASSERT_TRUE(ptyWaitText(s, "Name: [", 5000)) << ptyScreenText(s);
    ptySend(s, "abc\x1b[D\x1b[D\x1b[3~");  // Left twice, Delete
    ASSERT_TRUE(ptyWaitText(s, "[ac", 3000)) << ptyScreenText(s);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitExit(s, 5000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("text=[ac] value=1"), std::string::npos) << ptyScreenText(s);
}

}  // namespace
