// The cell buffer and its drawing primitives.
#include "screen/screen.h"
#include "screen/screen_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/heap.h"
#include "platform/terminal/term_session.h"

namespace {

// Every test starts with the terminal stopped, a fresh heap and a reset screen. The tests rely on
// the state after that: 80 by 25 cells, blank, in attribute 07h.
class ScreenBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset(1 << 20);
        resetScreen();
    }
};

// A screen whose every cell differs from its neighbours in character and attribute.
void fillPattern() {
    // Along a row the character moves on by 1 and the attribute by 7, so a cell shifted by one
    // column shows up in a comparison. Cell (3, 2) gets F and 27 (1Bh).
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            putCell(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>('A' + (x + y) % 26),
                    static_cast<uint8_t>((x * 7 + y * 3) & 0xFF));
}

// A copy, not a view, so later drawing does not change it.
std::vector<uint8_t> snapshot() { return {displayBase(), displayBase() + displayBytes}; }

}  // namespace

TEST_F(ScreenBuffer, LayoutIsCharacterThenAttributeRowAfterRow) {
    putCell(3, 2, 'x', 0x1F);
    // Two bytes a cell and 80 cells a row: (2 * 80 + 3) * 2 = 326 holds the character, 327 the
    // attribute.
    EXPECT_EQ(cellAddress(3, 2), (2 * 80 + 3) * 2);
    EXPECT_EQ(displayBase()[cellAddress(3, 2)], 'x');
    EXPECT_EQ(displayBase()[cellAddress(3, 2) + 1], 0x1F);
    EXPECT_EQ(screenColumns(), 80);
    EXPECT_EQ(screenRows(), 25);
    EXPECT_EQ(screenState().rowBytes, 160);
}

TEST_F(ScreenBuffer, WindowRelativeCoordinatesWrapModulo256) {
    // Offsets are added to an edge and the sum is kept in 8 bits: winX(250) is 10 + 250 = 260,
    // which wraps to 4, and winY(-6) is 5 - 6 = -1, which becomes 255.
    setWindow(10, 5, 30, 15);
    struct Case {
        uint8_t got, want;
    } cases[] = {
        {winRight(-1), 29}, {winX(0), 10},   {winY(0), 5},      {winBottom(-1), 14},
        {winX(250), 4},     {winY(-6), 255}, {winRight(230), 4}, {winBottom(1), 16},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(windowLeft(), 10);
    EXPECT_EQ(windowTop(), 5);
    EXPECT_EQ(windowRight(), 30);
    EXPECT_EQ(windowBottom(), 15);
}

TEST_F(ScreenBuffer, PutTextRunsOnIntoTheNextRowAndStopsAtTheLastCell) {
    // Two cells are left in row 3, so A and B go there and C, D and E take columns 0 to 2 of row
    // 4.
    putText(78, 3, 0x1E, "ABCDE");
    EXPECT_EQ(cellChar(78, 3), 'A');
    EXPECT_EQ(cellChar(79, 3), 'B');
    EXPECT_EQ(cellChar(0, 4), 'C');
    EXPECT_EQ(cellChar(2, 4), 'E');
    EXPECT_EQ(cellAttr(2, 4), 0x1E);
    EXPECT_EQ(cellChar(3, 4), ' ');
    // At the end of the screen the rest is dropped; far outside nothing is written at all.
    std::vector<uint8_t> before = snapshot();
    putText(78, 24, 0x70, "XYZW");
    EXPECT_EQ(cellChar(79, 24), 'Y');
    putText(0, 200, 0x70, "outside");
    putText(255, 255, 0x70, ShortString(std::string(255, 'q')));
    // Cell 24 * 80 + 80 = 2000 is the first one past the end, as the last is 1999.
    putCell(80, 24, 'q', 0);
    std::vector<uint8_t> after = snapshot();
    // The two cells that may change are entered in the old copy by hand. The comparison then
    // proves that every other byte stayed as it was.
    before[cellAddress(78, 24)] = 'X', before[cellAddress(78, 24) + 1] = 0x70;
    before[cellAddress(79, 24)] = 'Y', before[cellAddress(79, 24) + 1] = 0x70;
    EXPECT_EQ(after, before);
    // An empty text writes nothing.
    putText(0, 0, 0x4F, ShortString());
    // The attribute from the reset is still there, not the 4Fh passed with the empty text.
    EXPECT_EQ(cellAttr(0, 0), 0x07);
}

TEST_F(ScreenBuffer, RepeatCharTakesTheCountModulo256) {
    EXPECT_EQ(repeatChar('-', 3), ShortString("---"));
    EXPECT_EQ(repeatChar('-', 0).length(), 0);
    EXPECT_EQ(repeatChar('-', 255).length(), 255);
    EXPECT_EQ(repeatChar('-', 256).length(), 0);
    // 258 - 256 = 2, so a count beyond 255 wraps and is not limited to 255.
    EXPECT_EQ(repeatChar('-', 258).length(), 2);
}

TEST_F(ScreenBuffer, FillRectCoversItsRowsOnly) {
    fillPattern();
    std::vector<uint8_t> before = snapshot();
    fillRect(0, 0, 79, 0, ' ', 0x30);
    for (int x = 0; x < 80; ++x) {
        EXPECT_EQ(cellChar(static_cast<uint8_t>(x), 0), ' ');
        EXPECT_EQ(cellAttr(static_cast<uint8_t>(x), 0), 0x30);
    }
    std::vector<uint8_t> after = snapshot();
    // A row is 160 bytes, so the comparison starts at row 1, right after the filled one.
    EXPECT_TRUE(std::equal(after.begin() + 160, after.end(), before.begin() + 160));
    // Upside-down or reversed rectangles write nothing.
    before = snapshot();
    fillRect(0, 5, 79, 4, '#', 0x4F);
    fillRect(10, 5, 9, 6, '#', 0x4F);
    EXPECT_EQ(snapshot(), before);
    fillRect(5, 10, 7, 12, '#', 0x4F);
    EXPECT_EQ(cellChar(5, 10), '#');
    EXPECT_EQ(cellChar(7, 12), '#');
    // Both corners belong to the rectangle: column 7 and row 12 are filled, while column 8 and row
    // 13 are the first outside.
    EXPECT_NE(cellChar(8, 12), '#');
    EXPECT_NE(cellChar(5, 13), '#');
    // Off the screen at the bottom right: clipped at the last cell, no fault.
    fillRect(70, 20, 255, 255, '%', 0x11);
    EXPECT_EQ(cellChar(79, 24), '%');
}

TEST_F(ScreenBuffer, PaintRectKeepsEveryCharacter) {
    fillPattern();
    std::vector<uint8_t> before = snapshot();
    // Column 79 and rows 0 and 24 stay out, so the checks below can tell painted cells from
    // untouched ones.
    paintRect(0, 1, 78, 23, 0x70);
    paintRect(60, 24, 200, 200, 0x0E);  // runs past the last cell
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            EXPECT_EQ(cellChar(static_cast<uint8_t>(x), static_cast<uint8_t>(y)), before[static_cast<size_t>((y * 80 + x) * 2)]);
    EXPECT_EQ(cellAttr(0, 1), 0x70);
    EXPECT_EQ(cellAttr(78, 23), 0x70);
    // Column 79 is just right of the painted area and keeps the pattern's attribute, (79 * 7 + 3)
    // & FFh = 2Ch.
    EXPECT_EQ(cellAttr(79, 1), before[(1 * 80 + 79) * 2 + 1]);
    EXPECT_EQ(cellAttr(79, 24), 0x0E);
}

TEST_F(ScreenBuffer, SaveThenDrawThenRestoreGivesBackEveryCell) {
    struct Rect {
        uint8_t x1, y1, x2, y2;
    } rects[] = {{10, 5, 32, 16}, {0, 0, 79, 24}, {79, 24, 79, 24}, {70, 20, 120, 40}, {0, 24, 255, 255}};
    for (const Rect& r : rects) {
        fillPattern();
        std::vector<uint8_t> before = snapshot();
        // The size counts cells off the screen too: 70,20 to 120,40 needs 51 * 21 * 2 = 2142
        // bytes. The buffer must come from rectBytes with the same corners that saveRect gets.
        std::vector<uint8_t> saved(rectBytes(r.x1, r.y1, r.x2, r.y2));
        saveRect(r.x1, r.y1, r.x2, r.y2, saved.data());
        fillRect(r.x1, r.y1, r.x2, r.y2, '*', 0x4E);
        restoreRect(r.x1, r.y1, r.x2, r.y2, saved.data());
        EXPECT_EQ(snapshot(), before) << int(r.x1) << "," << int(r.y1) << "-" << int(r.x2) << "," << int(r.y2);
    }
    // The save format: rows one after the other, cells as in the buffer.
    fillPattern();
    uint8_t two[2 * 2 * 2];
    saveRect(5, 7, 6, 8, two);
    EXPECT_EQ(0, std::memcmp(two, displayBase() + cellAddress(5, 7), 4));
    // The second saved row follows directly at byte 4, two cells of two bytes, and not at the
    // screen's row distance of 160.
    EXPECT_EQ(0, std::memcmp(two + 4, displayBase() + cellAddress(5, 8), 4));
    EXPECT_EQ(rectBytes(5, 7, 6, 8), 8u);
    // A reversed rectangle needs no bytes at all.
    EXPECT_EQ(rectBytes(6, 7, 5, 8), 0u);
    // 256 * 256 * 2 does not fit in 16 bits, so the size needs a wider type than the coordinates.
    EXPECT_EQ(rectBytes(0, 0, 255, 255), 131072u);
}

TEST_F(ScreenBuffer, CursorsAreKeptApart) {
    moveCursor(12, 7);
    EXPECT_EQ(cursorX(), 12);
    EXPECT_EQ(cursorY(), 7);
    // The text cursor's cell is kept as a byte offset: (7 * 80 + 12) * 2 = 1144.
    EXPECT_EQ(screenState().textCursorCell, cellAddress(12, 7));
    EXPECT_EQ(hardwareCursorX(), 0);
    // A position outside the screen is kept as given, not limited to 79 and 24, and the text
    // cursor does not follow it.
    setCursorPos(80, 25);
    EXPECT_EQ(hardwareCursorX(), 80);
    EXPECT_EQ(hardwareCursorY(), 25);
    EXPECT_EQ(cursorX(), 12);
}
