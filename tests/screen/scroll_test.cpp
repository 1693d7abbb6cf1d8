// The four scrolls and the window text device.
#include "screen/scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_start.h"

namespace {

// Paints a pattern in which a cell names its own place: the character gives the row and the
// attribute gives the column. Cell (40, 3) holds 'D' with attribute 40, so expectOld can tell
// exactly which cell a copy came from, and a shift by one row or column cannot pass unseen.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset(1 << 20);
        resetScreen();
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                putCell(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>('A' + y),
                        static_cast<uint8_t>(x));
        // The copy is taken after painting, so it holds the pattern and not a blank screen. Tests
        // that call SetUp a second time get a fresh pattern with a matching copy.
        before.assign(displayBase(), displayBase() + displayBytes);
    }
    // The cell (x, y) as it was before the test drew anything.
    uint8_t oldChar(int x, int y) const { return before[static_cast<size_t>((y * 80 + x) * 2)]; }
    // A cell takes two bytes, character first and attribute second, 80 cells to a row: the
    // attribute of (3, 1) is at (80 + 3) * 2 + 1 = 167.
    uint8_t oldAttr(int x, int y) const { return before[static_cast<size_t>((y * 80 + x) * 2 + 1)]; }
    void expectCell(int x, int y, uint8_t ch, uint8_t attr) const {
        EXPECT_EQ(cellChar(static_cast<uint8_t>(x), static_cast<uint8_t>(y)), ch) << x << "," << y;
        EXPECT_EQ(cellAttr(static_cast<uint8_t>(x), static_cast<uint8_t>(y)), attr) << x << "," << y;
    }
    void expectOld(int x, int y, int fromX, int fromY) const { expectCell(x, y, oldChar(fromX, fromY), oldAttr(fromX, fromY)); }
    std::vector<uint8_t> before;
};

}  // namespace

TEST_F(ScrollTest, ListRowsDownByOneKeepTheLastColumn) {
    // The coordinates name the block before it moves. Rows 1 to 22 land on rows 2 to 23, so the
    // old row 23 is lost, and the freed row 1 is blanked in 0x1E.
    scrollRegionDown(0, 1, 78, 22, 1, 0x1E);
    for (int x = 0; x <= 78; ++x) {
        expectCell(x, 1, ' ', 0x1E);
        for (int y = 2; y <= 23; ++y) expectOld(x, y, x, y - 1);
    }
    for (int y = 0; y < 25; ++y) expectOld(79, y, 79, y);
    for (int x = 0; x < 80; ++x) {
        expectOld(x, 0, x, 0);
        expectOld(x, 24, x, 24);
    }
}

TEST_F(ScrollTest, NoFillAttributeKeepsTheFreedCells) {
    scrollRegionDown(0, 1, 78, 22, 1, scrollNoFill);
    for (int x = 0; x <= 78; ++x) {
        expectOld(x, 1, x, 1);
        expectOld(x, 2, x, 1);
    }
    // Row 5 now holds the old row 4.
    scrollRegionLeft(10, 5, 18, 5, 2, scrollNoFill);
    // Columns 10 to 18 moved to 8 to 16. Columns 17 and 18 were vacated, but without a fill they
    // still show what they held before this second scroll.
    expectOld(8, 5, 10, 4);
    expectOld(16, 5, 18, 4);
    expectOld(17, 5, 17, 4);
    expectOld(18, 5, 18, 4);
}

TEST_F(ScrollTest, ListRowsUpByOne) {
    // Rows 2 to 23 land on rows 1 to 22; going up, the vacated row is the last of the named block,
    // 23.
    scrollRegionUp(0, 2, 78, 23, 1, 0x1E);
    for (int x = 0; x <= 78; ++x) {
        for (int y = 1; y <= 22; ++y) expectOld(x, y, x, y + 1);
        expectCell(x, 23, ' ', 0x1E);
        expectOld(x, 0, x, 0);
        expectOld(x, 24, x, 24);
    }
    for (int y = 0; y < 25; ++y) expectOld(79, y, 79, y);
}

TEST_F(ScrollTest, SidewaysWithinOneRow) {
    scrollRegionRight(10, 5, 18, 5, 1, 0x70);
    expectCell(10, 5, ' ', 0x70);
    for (int x = 11; x <= 19; ++x) expectOld(x, 5, x - 1, 5);
    expectOld(9, 5, 9, 5);
    expectOld(20, 5, 20, 5);
    expectOld(11, 4, 11, 4);
    expectOld(11, 6, 11, 6);
    // Repaints the screen so that the scroll to the left is judged alone; the cells moved above
    // would otherwise not match the saved copy.
    SetUp();
    scrollRegionLeft(11, 5, 19, 5, 1, 0x70);
    for (int x = 10; x <= 18; ++x) expectOld(x, 5, x + 1, 5);
    expectCell(19, 5, ' ', 0x70);
    expectOld(20, 5, 20, 5);
    expectOld(9, 5, 9, 5);
}

TEST_F(ScrollTest, RowsAndColumnsOffTheBufferAreDropped) {
    // Three rows up from the top: the first three rows fall off, the last three are cleared.
    scrollRegionUp(0, 0, 79, 24, 3, 0x02);
    for (int y = 0; y <= 21; ++y) expectOld(40, y, 40, y + 3);
    for (int y = 22; y <= 24; ++y) expectCell(40, y, ' ', 0x02);
    SetUp();
    // Ten rows down, the block would land on rows 30 to 34, so nothing is copied. The rows to
    // clear, 20 to 29, are cut off at row 24.
    scrollRegionDown(0, 20, 79, 24, 10, 0x03);
    for (int y = 20; y <= 24; ++y) expectCell(5, y, ' ', 0x03);
    expectOld(5, 19, 5, 19);
    SetUp();
    scrollRegionRight(70, 24, 79, 24, 30, 0x04);  // past the last cell
    scrollRegionLeft(0, 0, 9, 0, 30, 0x04);       // before the first cell
    scrollRegionUp(0, 0, 255, 255, 255, scrollNoFill);
    scrollRegionDown(200, 200, 255, 255, 255, 0x05);
    SUCCEED();  // the sanitizer build checks that nothing outside the buffer was touched
}

TEST_F(ScrollTest, UpsideDownBlockMovesNothingButStillClears) {
    scrollRegionUp(0, 10, 79, 9, 1, 0x06);
    // Rows y2 - n + 1 to y2: row 9 only.
    for (int x = 0; x < 80; ++x) expectCell(x, 9, ' ', 0x06);
    // The block has 9 - 10 + 1 = 0 rows to move. Rows 10 and 8 show that neither neighbour of the
    // cleared row was touched.
    expectOld(0, 10, 0, 10);
    expectOld(0, 8, 0, 8);
}

namespace {

// Opens the text device on a reset screen. Cursor and window positions in these tests count from
// the corner of the screen, not from the corner of the window.
class TextDevice : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset(1 << 20);
        resetScreen();
        deviceOpen();
    }
    void write(std::string_view s) { deviceWrite(s); }
};

// Both ends are included, so the defaults give 80 characters. Attributes are not part of the
// result and need their own check.
std::string rowText(int y, int from = 0, int to = 79) {
    std::string s;
    for (int x = from; x <= to; ++x) s += static_cast<char>(cellChar(static_cast<uint8_t>(x), static_cast<uint8_t>(y)));
    return s;
}

}  // namespace

TEST_F(TextDevice, LineAtTheBottomScrollsTheWholeScreen) {
    for (int y = 0; y < 25; ++y) putText(0, static_cast<uint8_t>(y), 0x1F, ShortString(std::string(1, char('a' + y))));
    moveCursor(0, 24);
    write("last\r\n");
    // Stops at row 22: row 23 now holds the old row 24, whose letter 'y' was overwritten by "last"
    // before the line feed moved it up.
    for (int y = 0; y <= 22; ++y) EXPECT_EQ(cellChar(0, static_cast<uint8_t>(y)), 'a' + y + 1);
    EXPECT_EQ(rowText(23, 0, 3), "last");
    EXPECT_EQ(cellAttr(0, 23), textAttr);
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    for (int x = 0; x < 80; ++x) EXPECT_EQ(cellAttr(static_cast<uint8_t>(x), 24), 0x07);
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 24);
}

TEST_F(TextDevice, WrapHappensWithTheLastColumn) {
    moveCursor(0, 10);
    write(std::string(80, 'x'));
    // The cursor wraps as soon as column 79 is written, without waiting for another character. The
    // "\r\n" that follows therefore starts on row 11 and ends on row 12, leaving row 11 empty.
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 11);
    write("\r\n");
    EXPECT_EQ(cursorY(), 12);
    EXPECT_EQ(screenState().textCursorCell, cellAddress(0, 12));
    // In the bottom-right cell of a window the window has scrolled before the next character.
    setWindow(10, 5, 19, 7);
    moveCursor(19, 7);
    putText(10, 6, 0x07, "middle");
    write("Z");
    EXPECT_EQ(cursorX(), 10);
    EXPECT_EQ(cursorY(), 7);
    EXPECT_EQ(rowText(5, 10, 15), "middle");
    // The Z was drawn at (19, 7) and went up with its row when the wrap scrolled the window.
    EXPECT_EQ(cellChar(19, 6), 'Z');
    EXPECT_EQ(rowText(7, 10, 19), std::string(10, ' '));
    EXPECT_EQ(cellChar(9, 6), ' ');  // the window's neighbours did not move
}

TEST_F(TextDevice, ControlCharactersInTheWindow) {
    setWindow(10, 5, 30, 15);
    moveCursor(10, 6);
    write("\b");  // at the left edge: end of the row above
    EXPECT_EQ(cursorX(), 30);
    EXPECT_EQ(cursorY(), 5);
    // The carriage return goes back to the window's left column, 10, and not to column 0 of the
    // screen.
    write("ab\r");
    EXPECT_EQ(cursorX(), 10);
    EXPECT_EQ(cursorY(), 6);  // "a" filled column 30 and wrapped
    EXPECT_EQ(cellChar(30, 5), 'a');
    EXPECT_EQ(cellChar(10, 6), 'b');
    write("\n\n");
    EXPECT_EQ(cursorX(), 10);
    EXPECT_EQ(cursorY(), 8);
    write("q\bX");  // backspace erases nothing; the next character overwrites
    EXPECT_EQ(cellChar(10, 8), 'X');
    // Other control codes are drawn as characters.
    write("\x1b\t\x01");
    EXPECT_EQ(cellChar(11, 8), 0x1B);
    EXPECT_EQ(cellChar(12, 8), '\t');
    EXPECT_EQ(cellChar(13, 8), 0x01);
    EXPECT_EQ(cellAttr(13, 8), textAttr);
}

TEST_F(TextDevice, BellDrawsNothingAndBackspaceStopsAtTheTopOfTheScreen) {
    std::vector<uint8_t> before(displayBase(), displayBase() + displayBytes);
    moveCursor(0, 0);
    write("\a\b\b");
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 0);
    EXPECT_EQ(std::vector<uint8_t>(displayBase(), displayBase() + displayBytes), before);
}

TEST_F(TextDevice, OneRowWindowIsClearedByALineFeed) {
    putText(0, 12, 0x4F, "full of text");
    setWindow(0, 12, 79, 12);
    moveCursor(5, 12);
    // With top and bottom on the same row there is no row to move up or down to, so the scroll
    // only clears, and the cursor keeps its column.
    write("\n");
    EXPECT_EQ(rowText(12), std::string(80, ' '));
    EXPECT_EQ(cellAttr(0, 12), textAttr);
    EXPECT_EQ(cursorX(), 5);
    EXPECT_EQ(cursorY(), 12);
}

TEST_F(TextDevice, CursorOutsideTheScreenWritesNothingOutside) {
    setWindow(0, 0, 255, 255);
    moveCursor(250, 250);
    // 600 characters are more than two rows of even a 256-column window, so wrapping is exercised
    // with the cursor set far off the 80 by 25 screen.
    write(std::string(600, 'w'));
    write("\n\n\n\b\b\b");
    SUCCEED();  // checked by the sanitizer build
}

TEST_F(TextDevice, ConsoleWritesGoThroughTheDevice) {
    moveCursor(0, 3);
    consoleWriteLine("Loading colorfile...done!");
    // The text is 25 characters long and so fills columns 0 to 24 of the row where the cursor
    // stood.
    EXPECT_EQ(rowText(3, 0, 24), "Loading colorfile...done!");
    EXPECT_EQ(cursorY(), 4);
    EXPECT_EQ(cursorX(), 0);
}
