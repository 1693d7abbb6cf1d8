// The main screen as a user sees it in a terminal: the built editor started without a
// library, moved through with keys, the wheel and the scrollbar, the menu and the exit.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

// Drives the built editor through a pseudo-terminal and checks the screen cell by cell. The
// fixture gives each test its own copy and session and waits for a complete first frame. The tests
// then send raw key or mouse bytes, poll until the screen shows the effect, and read text, glyphs
// and attributes from the session they share with the helpers. Wait before sending the next input,
// since the editor answers asynchronously. In the attributes the high hex digit is the background
// and the low one the foreground: 0x1F is white on blue.
constexpr int headAttr = 0x1F, statusAttr = 0x1F, stringsAttr = 0x70, scrollAttr = 0x1F, selectAttr = 0x30,
              menuAttr = 0x1E, menuBarAttr = 0x3E;
const std::string keyDown = "\x1b[B", keyUp = "\x1b[A", keyPgDn = "\x1b[6~", keyPgUp = "\x1b[5~",
                  keyF10 = "\x1b[21~";

class MainScreenE2E : public ::testing::Test {
protected:
    // Declared before the session, so it is destroyed after it: the editor runs from this
    // directory.
    EditorCopy copy;
    PtySession s;

    // A failed assertion here skips the test body, but TearDown still runs. Without the wait for
    // the whole frame, a test could read a half-drawn list or send keys too early.
    void SetUp() override {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, 5000)) << ptyScreenText(s);
    }
    // Also runs after the test in which the editor has already exited.
    void TearDown() override { ptyClose(s); }

    // Columns 0 to 38, which end just before the divider in column 39.
    std::string left(int row) { return trimmed(cellText(s, 0, row, 39)); }
    int selectedRow() { return selectedListRow(s); }
    // Searches only the track, between the arrows on rows 1 and 23; -1 means that no thumb is
    // drawn.
    int thumbRow() {
        for (int r = 2; r <= 22; ++r)
            if (ptyCell(s, 79, r).ch == U'\u2588') return r;
        return -1;
    }
    // Sends keys and waits until the bar stands on row and row 1 shows the text.
    bool sendAndWait(const std::string& keys, int row, const std::string& firstRow) {
        ptySend(s, keys);
        // Both conditions are needed: a page down can leave the bar on row 23 and change only the
        // text, while a page up can move the bar and leave row 1 as it was.
        return ptyWaitUntil(s, [&] { return selectedRow() == row && left(1) == firstRow; }, 3000);
    }
};

TEST_F(MainScreenE2E, StartsWithHeadLineListScrollbarAndStatusLine) {
    // Row 0: the title centred, white on blue.
    const std::string head = ptyRowText(s, 0);
    const size_t title = head.find("VL-Text-Library-Editor VLT-Edit v1.01");
    ASSERT_NE(title, std::string::npos) << head;
    const std::string text = trimmed(head).substr(title);
    // 81 instead of 80 rounds the left margin up for a text of odd length: 37 characters start at
    // column 22, with 22 blanks before and 21 after. Even lengths come out the same either way.
    EXPECT_EQ(title, (81 - text.size()) / 2);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(cellAttribute(s, x, 0), headAttr) << x;

    // Row 24: the two languages either side of the divider.
    const std::string status = ptyRowText(s, 24);
    // Columns 70 to 78: none of the 314 strings of a new library is translated yet; before
    // them the number of the selected string.
    EXPECT_EQ(status, " ORIGINAL (Original)" + std::string(19, ' ') + "\u2502  UNKNOWN (UNKNOWN.VLT)" +
                          std::string(9, ' ') + "0 0/314 ");
    for (int x = 0; x < 80; ++x) EXPECT_EQ(cellAttribute(s, x, 24), statusAttr) << x;

    // The list: reference texts left, the empty new library right, row 1 selected.
    EXPECT_EQ(left(1), "Invalid function number");
    EXPECT_EQ(left(2), "File not found");
    EXPECT_EQ(left(23), "CRC error in data");
    EXPECT_EQ(left(6), "Invalid file handle");
    EXPECT_EQ(selectedRow(), 1);

    // Column 39: the divider on every list row, in the colour of its row.
    for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(ptyCell(s, 39, r).ch, U'\u2502') << r;
        // The selection bar runs through the divider, so row 1 has the bar's colour here too.
        EXPECT_EQ(cellAttribute(s, 39, r), r == 1 ? selectAttr : stringsAttr) << r;
    }
    EXPECT_EQ(ptyCell(s, 39, 24).ch, U'\u2502');

    // Column 79: arrows, the thumb at the top of the track, the shaded track.
    EXPECT_EQ(ptyCell(s, 79, 1).ch, U'\u25B2');
    EXPECT_EQ(ptyCell(s, 79, 2).ch, U'\u2588');
    // The thumb is one row high, so the other 20 rows of the track are shaded.
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(ptyCell(s, 79, r).ch, U'\u2592') << r;
    EXPECT_EQ(ptyCell(s, 79, 23).ch, U'\u25BC');
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(cellAttribute(s, 79, r), scrollAttr) << r;
    EXPECT_FALSE(s.cursorVisible);
}

TEST_F(MainScreenE2E, DownThirtyTimesThenPageDownAndPageUp) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += keyDown;
    // From string 0 on row 1, 22 steps bring the bar to row 23 and the other 8 scroll the list.
    // Row 1 then shows string 8 and the bar stands on string 30.
    ASSERT_TRUE(sendAndWait(thirty, 23, "Invalid memory block address")) << ptyScreenText(s);
    EXPECT_EQ(left(23), "General failure");
    EXPECT_EQ(thumbRow(), 4);

    // A page is 10 strings here: the selection goes from 30 to 40 and the top from 8 to 18, while
    // the bar stays on row 23.
    ASSERT_TRUE(sendAndWait(keyPgDn, 23, "Disk is write-protected")) << ptyScreenText(s);  // string 40 at the bottom
    EXPECT_EQ(left(23), "Range check error");
    // Going back to string 30 needs no scrolling, as it is still visible: with 18 on row 1 it
    // stands on row 13, so only the bar moves.
    ASSERT_TRUE(sendAndWait(keyPgUp, 13, "Disk is write-protected")) << ptyScreenText(s);
    EXPECT_EQ(left(13), "General failure");
    ASSERT_TRUE(sendAndWait(keyUp, 12, "Disk is write-protected"));
}

TEST_F(MainScreenE2E, MouseWheelMovesThreeLinesANotch) {
    ptySend(s, mouseReport(65, 20, 10, true));  // wheel down
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedRow() == 4; }, 3000)) << ptyScreenText(s);
    // Two notches in one write must both count: 4 + 3 + 3 = 10.
    ptySend(s, mouseReport(65, 20, 10, true) + mouseReport(65, 20, 10, true));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedRow() == 10; }, 3000));
    ptySend(s, mouseReport(64, 20, 10, true));  // wheel up
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedRow() == 7; }, 3000));
}

TEST_F(MainScreenE2E, LeftClickSelectsTheRowAndEditsIt) {
    // Mouse positions count from 0 like the cells, so this is row 7 in the right half, the
    // translation's side. The dialog must still show the original text of that row.
    ptySend(s, mouseReport(0, 60, 7, true) + mouseReport(0, 60, 7, false));
    ASSERT_TRUE(ptyWaitText(s, " Edit ", 3000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("Memory control blocks destroyed"), std::string::npos);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find(" Edit ") == std::string::npos; }, 3000));
    EXPECT_EQ(selectedRow(), 7);
}

TEST_F(MainScreenE2E, HeldScrollbarArrowRepeatsUntilReleased) {
    // Only the press is sent, on the lower arrow; the button counts as held until the release
    // below.
    ptySend(s, mouseReport(0, 79, 23, true));
    ptyPump(s, 450, 450);
    const int held = selectedRow();
    EXPECT_GE(held, 3) << "about one line every 100 ms: at least two steps";
    ptySend(s, mouseReport(0, 79, 23, false));
    ptyPump(s, 300, 300);
    // Read after a pause, so that steps already under way at the release are not taken for a
    // repeat that goes on. In the 400 ms that follow, a live repeat would move the bar about four
    // rows, still well above the bottom row, where it would stop moving.
    const int released = selectedRow();
    ptyPump(s, 400, 400);
    EXPECT_EQ(selectedRow(), released) << "the repeat ended with the release";
}

TEST_F(MainScreenE2E, ReleaseBehindAKeyStillEndsTheRepeat) {
    ptySend(s, mouseReport(0, 79, 23, true));
    ptyPump(s, 250, 250);
    // A key typed while the button is held comes before the release.
    ptySend(s, "x" + mouseReport(0, 79, 23, false));
    ptyPump(s, 300, 300);
    const int released = selectedRow();
    ptyPump(s, 500, 500);
    EXPECT_EQ(selectedRow(), released);
    // Shows that the arrow had moved the bar at all; otherwise the comparison above would also
    // hold for a press that did nothing.
    EXPECT_GT(released, 1);
}

TEST_F(MainScreenE2E, F10OpensTheMenuAndEscClosesIt) {
    ptySend(s, keyF10);
    // The box spans columns 10 to 58 and rows 5 to 23, so its first entry is on row 6.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) == "Save"; }, 3000)) << ptyScreenText(s);
    EXPECT_EQ(cellText(s, 12, 7, 4), "Load");
    EXPECT_EQ(cellText(s, 12, 8, 4), "Info");
    EXPECT_EQ(cellText(s, 12, 9, 6), "Colors");
    EXPECT_EQ(cellText(s, 12, 10, 9), "Also load");
    EXPECT_EQ(cellText(s, 12, 11, 4), "Find");
    EXPECT_EQ(trimmed(cellText(s, 32, 6, 25)), "Alt-S, Ctrl-S") << "each row with its keys";
    EXPECT_EQ(ptyCell(s, 10, 5).ch, U'\u250C');
    EXPECT_EQ(ptyCell(s, 58, 22).ch, U'\u2193') << "more rows below";
    EXPECT_EQ(ptyCell(s, 58, 23).ch, U'\u2518');
    // The bar fills the whole inside of the box, not just the entry's text.
    for (int x = 11; x <= 57; ++x) EXPECT_EQ(cellAttribute(s, x, 6), menuBarAttr) << x;
    EXPECT_EQ(cellAttribute(s, 12, 7), menuAttr);

    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) != "Save"; }, 3000));
    EXPECT_EQ(left(1), "Invalid function number");
    EXPECT_EQ(selectedRow(), 1);
}

TEST_F(MainScreenE2E, AltIShowsTheInfoBoxUntilOK) {
    // Alt-I as a terminal sends it: Esc and the letter together in one write.
    ptySend(s, "\x1bi");
    ASSERT_TRUE(ptyWaitText(s, "Free memory : ", 3000)) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 4).find(" Info "), std::string::npos);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Free memory") == std::string::npos; }, 3000));
    // Row 4 carried the box's title, so this shows that the list was drawn again underneath.
    EXPECT_EQ(left(4), "Too many open files");
}

TEST_F(MainScreenE2E, EscThenEnterEndsWithTheTerminalAsBefore) {
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", 3000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("OK"), std::string::npos);
    EXPECT_NE(ptyScreenText(s).find("Abort"), std::string::npos);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    // The terminal settings must equal those recorded before the start, or the shell would be left
    // in the editor's input mode.
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    EXPECT_FALSE(s.altScreen);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.mouseMode, 0);
    const std::string console = ptyScreenText(s);
    EXPECT_NE(console.find("VL-Text-Library-Editor VLT-Edit v1.01"), std::string::npos) << console;
    EXPECT_NE(console.find("Loading original VL-strings...done!"), std::string::npos) << console;
    // The question was drawn on the alternate screen, so leaving it brings back the normal screen
    // with the start messages and without the dialog.
    EXPECT_EQ(console.find("Are you shure"), std::string::npos);
}

TEST_F(MainScreenE2E, EscThenAbortKeepsTheEditorRunning) {
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", 3000));
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Are you shure") == std::string::npos; }, 3000));
    // A key that still moves the bar proves that the editor is handling input, which the exit flag
    // alone would not show.
    ptySend(s, keyDown);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedRow() == 2; }, 3000));
    EXPECT_FALSE(s.exited);
}

}  // namespace
