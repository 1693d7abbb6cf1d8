// The screen at the terminal's size: the dialogs' centred area, and a resize with windows
// open, which keeps each window's own cells and gives it the new screen beneath.
#include "screen/screen_size.h"

#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace {

// The main screen as its owner draws it: the letter B everywhere, in 1Fh.
void drawB() {
    fillRect(0, 0, static_cast<uint16_t>(screenColumns() - 1), static_cast<uint8_t>(screenRows() - 1), 'B', 0x1F);
}

class ScreenSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset(1 << 20);
        resetScreen();
        setScreenRedrawHook(drawB);
    }
    void TearDown() override {
        while (windowCount() > 0) closeWindow(false);
        setScreenRedrawHook(nullptr);
        resetScreen();
    }
};

struct GeometryCase {
    int columns, rows;
    int bufferColumns, bufferRows, shownRows, originX, originY;
};

TEST_F(ScreenSizeTest, TheDialogAreaIsCentredAndShortTerminalsShowTheBottomRows) {
    const GeometryCase cases[] = {
        {80, 20, 80, 25, 20, 0, 0},   {80, 24, 80, 25, 24, 0, 0},     {100, 30, 100, 30, 30, 10, 2},
        {132, 43, 132, 43, 43, 26, 9}, {400, 150, 320, 100, 100, 120, 37},
    };
    for (const GeometryCase& c : cases) {
        resizeScreen(c.columns, c.rows);
        const ScreenGeometry& g = screenGeometry();
        EXPECT_EQ(g.columns, c.bufferColumns) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.rows, c.bufferRows) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.shownRows, c.shownRows) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.originX, c.originX) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.originY, c.originY) << c.columns << "x" << c.rows;
        EXPECT_EQ(screenColumns(), c.bufferColumns);
        EXPECT_EQ(screenRows(), c.bufferRows);
    }
}

// A main window and a shadowed dialog over it; the terminal grows. The dialog keeps its
// cells at its place in the centred area, its shadow darkens the new main screen, and
// closing it shows the new main screen, not the old one it had saved.
TEST_F(ScreenSizeTest, AResizeKeepsTheWindowsAndWhatIsBeneathThemIsTheNewScreen) {
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    fillRect(0, 0, 79, 24, 'A', 0x1F);
    ASSERT_GE(openShadowWindow(10, 5, 30, 10), 0);
    fillRect(10, 5, 30, 10, 'D', 0x30);
    resizeScreen(132, 43);
    // In the dialog's layer its own coordinates still hold.
    EXPECT_TRUE(dialogLayer());
    EXPECT_EQ(cellChar(10, 5), 'D');
    EXPECT_EQ(cellChar(30, 10), 'D');
    EXPECT_EQ(cellChar(31, 6), 'B');    // the shadow on the new screen
    EXPECT_EQ(cellAttr(31, 6), 0x07);
    EXPECT_EQ(cellChar(9, 5), 'B');
    {
        MainScreenDrawing main;
        EXPECT_EQ(cellChar(10 + 26, 5 + 9), 'D');
        EXPECT_EQ(cellChar(10, 5), 'B');
    }
    closeWindow(true);
    EXPECT_FALSE(dialogLayer());
    EXPECT_EQ(cellChar(10 + 26, 5 + 9), 'B');
    EXPECT_EQ(cellChar(31 + 26, 6 + 9), 'B');
    EXPECT_EQ(cellAttr(31 + 26, 6 + 9), 0x1F);
}

}  // namespace
