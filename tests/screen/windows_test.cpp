// The window stack: save-under, ids, frames and shadows.
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"
#include "screen/screen_start.h"

namespace {

class WindowStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset(1 << 20);
        resetScreen();
    }
    // A window's record and saved cells take space in the heap that the next SetUp resets, so
    // windows a test leaves open are closed first. Their cells need not come back, as the screen
    // is reset too.
    void TearDown() override {
        while (windowCount() > 0) closeWindow(false);
    }
};

// The letter depends on the column alone, so a sideways shift shows in the characters, while the
// uniform attribute makes a shaded cell stand out.
void fillAttr(uint8_t attr) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            putCell(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>('a' + x % 26), attr);
}

std::vector<uint8_t> snapshot() { return {displayBase(), displayBase() + displayBytes}; }

// What closing a window with restore must bring back: the cells of the whole screen, the text
// window and the hardware cursor. scene() takes it and expectScene() compares it field by field,
// so a failure names the part that differs.
struct Scene {
    std::vector<uint8_t> cells;
    uint16_t left;
    uint8_t top;
    uint16_t right;
    uint8_t bottom, cursorX, cursorY;
};

Scene scene() {
    return {snapshot(), windowLeft(), windowTop(), windowRight(), windowBottom(), hardwareCursorX(), hardwareCursorY()};
}

void expectScene(const Scene& s) {
    EXPECT_EQ(snapshot(), s.cells);
    EXPECT_EQ(windowLeft(), s.left);
    EXPECT_EQ(windowTop(), s.top);
    EXPECT_EQ(windowRight(), s.right);
    EXPECT_EQ(windowBottom(), s.bottom);
    EXPECT_EQ(hardwareCursorX(), s.cursorX);
    EXPECT_EQ(hardwareCursorY(), s.cursorY);
}

}  // namespace

TEST_F(WindowStackTest, OpenTwoCloseTwoGivesBackScreenWindowAndCursor) {
    fillAttr(0x17);
    setWindow(2, 3, 70, 20);
    setCursorPos(5, 6);
    Scene start = scene();
    // Taken before the first window opens, so the last check can show that closing gives back both
    // the records and the saved cells.
    std::size_t freeBefore = totalFree();
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    fillRect(0, 0, 79, 24, ' ', 0x1F);
    setCursorPos(80, 25);
    // Taken after A has been drawn and the cursor moved, because closing B must return to A as it
    // looked then, not as it was when opened.
    Scene inA = scene();
    ASSERT_EQ(openShadowWindow(20, 5, 50, 15), 1);
    fillRect(20, 5, 50, 15, ' ', 0x70);
    drawFrame(20, 5, 50, 15, 1, 0x70);
    setCursorPos(22, 6);
    EXPECT_EQ(windowCount(), 2);
    closeWindow(true);
    expectScene(inA);
    closeWindow(true);
    expectScene(start);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(windowStack().topWindow, nullptr);
    EXPECT_EQ(windowStack().bottomWindow, nullptr);
    EXPECT_EQ(totalFree(), freeBefore);
}

TEST_F(WindowStackTest, RecordsAreLinkedBothWays) {
    setWindow(1, 2, 3, 4);
    setCursorPos(7, 8);
    ASSERT_EQ(openWindow(10, 11, 12, 13), 0);
    ASSERT_EQ(openWindow(0, 0, 5, 5), 1);
    // Windows are linked in the order they opened: bottomWindow is the oldest and topWindow the
    // newest, the one closeWindow takes away.
    const WindowRecord* a = windowStack().bottomWindow;
    const WindowRecord* b = windowStack().topWindow;
    EXPECT_EQ(a->above, b);
    EXPECT_EQ(b->below, a);
    EXPECT_EQ(a->below, nullptr);
    EXPECT_EQ(b->above, nullptr);
    EXPECT_EQ(a->x1, 10);
    EXPECT_EQ(a->y2, 13);
    EXPECT_EQ(a->savedLeft, 1);
    EXPECT_EQ(a->savedBottom, 4);
    EXPECT_EQ(a->savedCursorX, 7);
    EXPECT_EQ(a->savedCursorY, 8);
    // A record saves the text window that was in force just before it opened. Opening a had set
    // the left edge to 10, so b saves 10, while a itself holds the 1 from setWindow.
    EXPECT_EQ(b->savedLeft, 10);
    EXPECT_EQ(a->shadowed, 0);
}

TEST_F(WindowStackTest, CloseWithoutRestoreLeavesCellsButRestoresTheRest) {
    fillAttr(0x07);
    setCursorPos(3, 3);
    ASSERT_EQ(openWindow(5, 5, 10, 10), 0);
    fillRect(5, 5, 10, 10, '#', 0x4F);
    setCursorPos(80, 25);
    std::vector<uint8_t> drawn = snapshot();
    // Without restore the '#' cells stay on the screen, but the text window goes back to full
    // width and the cursor to column 3.
    closeWindow(false);
    EXPECT_EQ(snapshot(), drawn);
    EXPECT_EQ(windowLeft(), 0);
    EXPECT_EQ(windowRight(), 79);
    EXPECT_EQ(hardwareCursorX(), 3);
    EXPECT_EQ(openWindow(1, 1, 2, 2), 0);  // the id is free again
}

TEST_F(WindowStackTest, IdsAreReusedLowestFirst) {
    EXPECT_EQ(openWindow(0, 0, 9, 9), 0);
    EXPECT_EQ(openWindow(0, 0, 9, 9), 1);
    EXPECT_EQ(openWindow(0, 0, 9, 9), 2);
    closeWindow(true);
    EXPECT_EQ(openWindow(0, 0, 9, 9), 2);
    closeWindow(true);
    closeWindow(true);
    // Windows 2 and 1 are gone and only id 0 is taken, so the next id is 1.
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(openWindow(0, 0, 9, 9), 1);
    // One bit stands for each id in use: ids 0 and 1 give 1 + 2 = 0x03.
    EXPECT_EQ(windowStack().windowIdMap[0], 0x03);
}

TEST_F(WindowStackTest, ShortOfMemoryChangesNothing) {
    uint32_t needA = sizeof(WindowRecord) + rectBytes(0, 0, 9, 9);
    uint32_t needB = sizeof(WindowRecord) + rectBytes(0, 0, 19, 9);
    // Rounds up to a multiple of 16, as in 33 to 48. Rounding adds at most 15 bytes, so taking 16
    // off the total leaves less than needB once A is open.
    auto granules = [](uint32_t n) { return (n + 15) / 16 * 16; };
    // Room for A and for B less one granule of the heap.
    heapReset(granules(needA) + granules(needB) - 16);
    resetScreen();
    ASSERT_EQ(openWindow(0, 0, 9, 9), 0);
    ASSERT_LT(largestFreeBlock(), needB);
    // Values unlike those left by opening A, so a refused open that still altered the window or
    // the cursor would be noticed.
    setWindow(1, 1, 8, 8);
    setCursorPos(4, 4);
    Scene before = scene();
    std::size_t freeBefore = totalFree();
    EXPECT_EQ(openWindow(0, 0, 19, 9), -1);
    // The shadow adds two columns and one row: 0 to 17 by 0 to 8 becomes 0 to 19 by 0 to 9, which
    // needs needB bytes again.
    EXPECT_EQ(openShadowWindow(0, 0, 17, 8), -1);  // the same size with its shadow
    expectScene(before);
    EXPECT_EQ(totalFree(), freeBefore);
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(openWindow(0, 0, 4, 4), 1);  // the next that fits gets the lowest free id
}

TEST_F(WindowStackTest, AWindowPast256IsRefusedAndCloseWithNoneOpenDoesNothing) {
    // One-cell windows keep the heap from running out before the ids do. Ids 0 to 255 are handed
    // out, so the next open fails for want of an id.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(openWindow(1, 1, 1, 1), i);
    EXPECT_EQ(openWindow(1, 1, 1, 1), -1);
    EXPECT_EQ(windowCount(), 256);
    while (windowCount() > 0) closeWindow(true);
    std::vector<uint8_t> before = snapshot();
    closeWindow(true);
    closeWindow(false);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(openWindow(1, 1, 1, 1), 0);
}

TEST_F(WindowStackTest, ShadowWindowSavesItsShadowAndShadesTwoStrips) {
    fillAttr(0x1F);
    std::vector<uint8_t> before = snapshot();
    ASSERT_EQ(openShadowWindow(10, 5, 30, 15), 0);
    const WindowRecord* w = windowStack().topWindow;
    EXPECT_EQ(w->shadowed, 1);
    EXPECT_EQ(w->x1, 10);
    EXPECT_EQ(w->y1, 5);
    // The record covers window and shadow together, x2 = 30 + 2 and y2 = 15 + 1, so closing also
    // restores the shaded cells. The text window set below leaves the shadow out.
    EXPECT_EQ(w->x2, 32);
    EXPECT_EQ(w->y2, 16);
    EXPECT_EQ(windowLeft(), 10);
    EXPECT_EQ(windowTop(), 5);
    EXPECT_EQ(windowRight(), 30);
    EXPECT_EQ(windowBottom(), 15);
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            // The shadow is offset by two columns and one row. The right strip is 2 columns by 11
            // rows and the lower strip 19 cells, 41 in all; the corner at row 16 belongs to the
            // right strip.
            bool right = (x == 31 || x == 32) && y >= 6 && y <= 16;
            bool below = y == 16 && x >= 12 && x <= 30;
            uint8_t cx = static_cast<uint8_t>(x), cy = static_cast<uint8_t>(y);
            EXPECT_EQ(cellAttr(cx, cy), right || below ? 0x07 : 0x1F) << x << "," << y;
            EXPECT_EQ(cellChar(cx, cy), 'a' + x % 26);
        }
    }
    closeWindow(true);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WindowStackTest, ShadeOnColourDarkensTheAttribute) {
    // In these cases the background goes to black and the foreground loses its bright bit: 0x4C
    // becomes 0x04. Where bit 7 is set, that bit alone remains, so 0x9F gives 0x80 and not 0x87.
    struct Case {
        uint8_t from, to;
    } cases[] = {{0x1F, 0x07}, {0x70, 0x00}, {0x0E, 0x06}, {0x9F, 0x80}, {0x8E, 0x80}, {0x4C, 0x04}, {0x07, 0x07}};
    for (const Case& c : cases) {
        putCell(0, 0, 'z', c.from);
        shadeRect(0, 0, 0, 0);
        // The cast matters: a uint8_t would be printed as a character instead of a hex number.
        EXPECT_EQ(cellAttr(0, 0), c.to) << std::hex << int(c.from);
        EXPECT_EQ(cellChar(0, 0), 'z');
    }
}

TEST_F(WindowStackTest, MonochromeShadowIsShadedBlocksInGrey) {
    // Resets the screen again in monochrome, where a shadow replaces the characters too instead of
    // only darkening the attributes.
    resetScreen(false);
    fillAttr(0x70);
    ASSERT_EQ(openShadowWindow(10, 5, 30, 15), 0);
    for (int y = 6; y <= 16; ++y) {
        for (uint8_t x : {31, 32}) {
            EXPECT_EQ(cellChar(x, static_cast<uint8_t>(y)), 0xB1);
            EXPECT_EQ(cellAttr(x, static_cast<uint8_t>(y)), 0x07);
        }
    }
    for (int x = 12; x <= 30; ++x) {
        EXPECT_EQ(cellChar(static_cast<uint8_t>(x), 16), 0xB1);
        EXPECT_EQ(cellAttr(static_cast<uint8_t>(x), 16), 0x07);
    }
    // Cells just outside the strips: row 5 lies above the start of the right strip, and columns 10
    // and 11 lie left of the lower one.
    EXPECT_EQ(cellChar(31, 5), 'a' + 31 % 26);
    EXPECT_EQ(cellChar(11, 16), 'a' + 11 % 26);
    EXPECT_EQ(cellAttr(10, 16), 0x70);
}

TEST_F(WindowStackTest, FramesInFourStylesLeaveTheInside) {
    for (uint8_t style = 1; style <= 4; ++style) {
        // Wipes the previous style's frame, so each style is checked on its own drawing.
        fillRect(0, 0, 79, 24, '.', 0x07);
        drawFrame(10, 5, 19, 9, style, 0x1E);
        // Styles count from 1 but the table from 0. A row holds the corners top left, top right,
        // bottom left and bottom right, then the upright and the level line.
        const uint8_t* c = frameChars[style - 1];
        EXPECT_EQ(cellChar(10, 5), c[0]);
        EXPECT_EQ(cellChar(19, 5), c[1]);
        EXPECT_EQ(cellChar(10, 9), c[2]);
        EXPECT_EQ(cellChar(19, 9), c[3]);
        for (uint8_t y = 6; y <= 8; ++y) {
            EXPECT_EQ(cellChar(10, y), c[4]);
            EXPECT_EQ(cellChar(19, y), c[4]);
            for (uint8_t x = 11; x <= 18; ++x) EXPECT_EQ(cellChar(x, y), '.');
        }
        for (uint8_t x = 11; x <= 18; ++x) {
            EXPECT_EQ(cellChar(x, 5), c[5]);
            EXPECT_EQ(cellChar(x, 9), c[5]);
            EXPECT_EQ(cellAttr(x, 9), 0x1E);
        }
        EXPECT_EQ(cellChar(9, 5), '.');
        EXPECT_EQ(cellChar(20, 5), '.');
    }
    // The loop compares the screen with the table itself, so a wrong table would pass there; these
    // two fixed values tie it to known characters.
    EXPECT_EQ(frameChars[0][0], 0xDA);
    EXPECT_EQ(frameChars[1][5], 0xCD);
}

TEST_F(WindowStackTest, SmallestFrameAndStylesOutOfRange) {
    fillRect(0, 0, 79, 24, '.', 0x07);
    // A frame of two by two cells is all corners, with no room for a line between them.
    drawFrame(0, 0, 1, 1, 1, 0x70);
    EXPECT_EQ(cellChar(0, 0), 0xDA);
    EXPECT_EQ(cellChar(1, 0), 0xBF);
    EXPECT_EQ(cellChar(0, 1), 0xC0);
    EXPECT_EQ(cellChar(1, 1), 0xD9);
    EXPECT_EQ(cellChar(2, 0), '.');
    EXPECT_EQ(cellChar(0, 2), '.');
    std::vector<uint8_t> before = snapshot();
    // The style picks row style - 1 of the table, so 0 and anything above 4 have no row and must
    // leave the screen as it was.
    for (uint8_t style : {0, 5, 255}) drawFrame(10, 10, 20, 20, style, 0x70);
    EXPECT_EQ(snapshot(), before);
}
