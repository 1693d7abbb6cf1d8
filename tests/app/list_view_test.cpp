// The string list and its scrollbar, drawn into the cell buffer and moved by the list
// operations and by held clicks on column 79.
#include "app/list/list_view.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

// The attributes the tests expect: text rows, the selected row and the scrollbar in column 79.
// They are literals, so the checks do not take their answer from the colour scheme the list draws
// with.
constexpr uint8_t stringsAttr = 0x70, selectAttr = 0x30, scrollAttr = 0x1F;

// Each test starts with a freshly started editor. Without a count given it holds 314 strings, so
// the last index is 313 and the last full page starts at 291 (291 + 22 = 313).
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { startEditor(); }
    void TearDown() override { stopEditor(); }

    // The list as the main screen shows it at start: page 0, full bar, first row selected.
    void drawList() {
        // The page comes first because it draws rows in the plain strings colour and would wipe
        // out a selection painted earlier. paintSelection is given only a colour, so the indices
        // must be in listState() before it is called.
        drawListPage(0);
        drawScrollbar(0, true);
        listState().topIndex = 0;
        listState().selectedIndex = 0;
        paintSelection(selectAttr);
    }
    // Puts the list straight into a given state without using any of the moves under test. The
    // pair is stored as given, with no check that the selected string lies on the page.
    void select(uint16_t top, uint16_t selected) {
        listState().topIndex = top;
        listState().selectedIndex = selected;
        drawListPage(top);
        drawScrollbar(selected, true);
        paintSelection(selectAttr);
    }
    // Row r shows string topIndex + r - 1 on both sides, and only the selection is coloured.
    void expectPage(uint16_t top, uint16_t selected) {
        EXPECT_EQ(listState().topIndex, top);
        EXPECT_EQ(listState().selectedIndex, selected);
        for (uint8_t r = 1; r <= 23; ++r) {
            // Row 1 shows string top and row 23 shows top + 22, so this check needs at least top +
            // 23 strings in the library. Shorter libraries are checked cell by cell in their own
            // test.
            const int i = top + r - 1;
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(trimmed(screenText(r, 0, 38)), "Reference " + std::to_string(i));
            EXPECT_EQ(trimmed(screenText(r, 40, 78)), "Text " + std::to_string(i));
            EXPECT_EQ(cellChar(39, r), 179);
            // The range ends at column 78: the selection colours the divider along with both
            // texts, but never the scrollbar.
            EXPECT_TRUE(allAttr(0, r, 78, r, i == selected ? selectAttr : stringsAttr));
        }
    }
    void setLibraryString(int i, const std::string& text) {
        // The library's table holds the pointer to the heap string, so the old string is given
        // back before its pointer is overwritten; otherwise its memory would be lost for the rest
        // of the test.
        freeHeapString(library().libraryStrings[i]);
        library().libraryStrings[i] = newHeapString(ShortString(text));
    }
};

// 39 characters fill a column exactly, the 40th is dropped, and 255 is the longest a ShortString
// holds.
TEST_F(ListViewTest, RowShowsBothTextsCutTo39WithTheDivider) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {std::string(39, 'a'), std::string(39, 'a')},
        {std::string(39, 'b') + "c", std::string(39, 'b')},
        {std::string(255, 'd'), std::string(39, 'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        setLibraryString(5, c.text);
        // Fills the whole row with foreign characters and colours first, so that any cell
        // drawListRow fails to blank or colour shows up. The empty text needs this most, as its
        // whole half must be overwritten with spaces.
        fillRect(0, 7, 79, 7, 'x', 0x4F);
        drawListRow(5, 7);
        std::string expectedRight = c.shown + std::string(39 - c.shown.size(), ' ');
        EXPECT_EQ(screenText(7, 40, 78), expectedRight);
        EXPECT_EQ(screenText(7, 0, 38), "Reference 5" + std::string(28, ' '));
        EXPECT_EQ(cellChar(39, 7), 179);
        EXPECT_TRUE(allAttr(0, 7, 78, 7, stringsAttr));
        EXPECT_EQ(cellChar(79, 7), 'x') << "the scrollbar column is not the row's";
    }
}

TEST_F(ListViewTest, PageAndScrollbarAsTheMainScreenStarts) {
    drawList();
    expectPage(0, 0);
    EXPECT_EQ(cellChar(79, 1), 30);
    EXPECT_EQ(cellChar(79, 2), 219);
    for (uint8_t r = 3; r <= 22; ++r) EXPECT_EQ(cellChar(79, r), 177) << r;
    EXPECT_EQ(cellChar(79, 23), 31);
    EXPECT_TRUE(allAttr(79, 1, 79, 23, scrollAttr));
}

// The thumb has 20 steps between rows 2 and 22, and its row is 2 plus index * 20 / count, rounded.
// For 314 strings, index 157 gives 10 and so row 12. The divisor is the count and not the last
// index: 4 of 5 gives 16, row 18, while 39 of 40 gives 19.5, which rounds up to row 22.
TEST_F(ListViewTest, ThumbRowRoundsHalfUp) {
    struct Case {
        int count;
        uint16_t index;
        uint8_t row;
    } cases[] = {
        {314, 0, 2}, {314, 157, 12}, {314, 313, 22},
        {314, 8, 3},    // 0.51 of a step
        {314, 7, 2},    // 0.45
        {40, 1, 3},     // exactly half a step rounds up
        {40, 39, 22},   // the last index of 40 strings reaches the bottom
        {5, 4, 18},     // a short list never reaches it
        {1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.index));
        startEditor(c.count);
        // The full bar puts the thumb on row 2; the second call then has to move it. Checking
        // every track row afterwards proves that the old thumb cell was turned back into track.
        drawScrollbar(0, true);
        drawScrollbar(c.index, false);
        EXPECT_EQ(listState().thumbRow, c.row);
        for (uint8_t r = 2; r <= 22; ++r) EXPECT_EQ(cellChar(79, r), r == c.row ? 219 : 177) << r;
    }
}

TEST_F(ListViewTest, ThumbIsRewrittenOnlyWhenItsRowChanges) {
    drawList();
    // Index 1 of 314 is 0.06 of a step, so the thumb stays on row 2. The odd character survives
    // only if that cell is not written again.
    putCell(79, 2, 'T', scrollAttr);  // stands for the thumb drawn earlier
    drawScrollbar(1, false);          // still row 2
    EXPECT_EQ(cellChar(79, 2), 'T');
    drawScrollbar(1, true);           // the full bar is always drawn
    EXPECT_EQ(cellChar(79, 2), 219);
}

TEST_F(ListViewTest, MovesThatAreNotPossibleDoNothingAtAll) {
    struct Case {
        const char* name;
        uint16_t top, selected;
        void (*move)();
    } cases[] = {
        {"lineUp on the first", 0, 0, lineUp},
        {"pageUp on the first", 0, 0, pageUp},
        {"lineDown on the last", 291, 313, lineDown},
        {"pageDown on the last", 291, 313, pageDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.top, c.selected);
        // Starting with the mouse hidden makes a needless hide and show visible: a move that did
        // any drawing would leave the mouse shown.
        hideMouse();
        const std::string before = screenBytes();
        c.move();
        EXPECT_EQ(screenBytes(), before);
        EXPECT_EQ(listState().selectedIndex, c.selected);
        EXPECT_FALSE(mouseShown()) << "the mouse was shown, so it was hidden too";
    }
}

TEST_F(ListViewTest, LineMovesScrollOneRowAtTheEdges) {
    drawList();
    hideMouse();
    lineDown();
    expectPage(0, 1);
    EXPECT_TRUE(mouseShown());
    // With the step above this makes 22, the string on row 23 while the top is 0. The next step
    // down is the first that has to scroll.
    for (int i = 0; i < 21; ++i) lineDown();
    expectPage(0, 22);
    lineDown();  // leaves row 23: the list scrolls up by one
    expectPage(1, 23);
    for (int i = 0; i < 22; ++i) lineUp();
    expectPage(1, 1);
    lineUp();  // leaves row 1: the list scrolls down by one
    expectPage(0, 0);
    EXPECT_EQ(cellChar(79, 1), 30) << "the scrollbar never scrolls";
    EXPECT_EQ(cellChar(79, 23), 31);
}

// A page move is 10 strings, cut off at the first or last one, and the top changes only if the
// target is off the page. From 13 with top 0 the target is 23, which goes on row 23, so the new
// top is 23 - 22 = 1. From 11 with top 5 the target is 1, which goes on row 1.
TEST_F(ListViewTest, PageMovesStopAtTheEnds) {
    struct Case {
        const char* name;
        uint16_t top, selected;
        void (*move)();
        uint16_t newTop, newSelected;
    } cases[] = {
        {"pageUp from 10 goes to 0", 0, 10, pageUp, 0, 0},
        {"pageUp from 11 goes to 1", 0, 11, pageUp, 0, 1},
        {"pageUp from 11 with 5 on top", 5, 11, pageUp, 1, 1},
        {"pageUp within the page", 100, 120, pageUp, 100, 110},
        {"pageUp off the page puts it on row 1", 100, 105, pageUp, 95, 95},
        {"pageUp from 10 with 3 on top redraws from 0", 3, 10, pageUp, 0, 0},
        {"pageDown within the page", 0, 0, pageDown, 0, 10},
        {"pageDown off the page puts it on row 23", 0, 13, pageDown, 1, 23},
        {"pageDown from count - 11 goes to the last", 291, 303, pageDown, 291, 313},
        {"pageDown from count - 11 off the page", 281, 303, pageDown, 291, 313},
        {"pageDown from count - 12", 291, 302, pageDown, 291, 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.top, c.selected);
        c.move();
        expectPage(c.newTop, c.newSelected);
        EXPECT_EQ(cellChar(79, listState().thumbRow), 219);
    }
}

TEST_F(ListViewTest, ShortLibraryDrawsEmptyRowsAndStaysInside) {
    startEditor(5);
    drawList();
    for (uint8_t r = 6; r <= 23; ++r) {
        EXPECT_EQ(screenText(r, 0, 38), std::string(39, ' ')) << r;
        EXPECT_EQ(screenText(r, 40, 78), std::string(39, ' ')) << r;
        EXPECT_EQ(cellChar(39, r), 179);
    }
    // The target of 10 is cut back to the last index, 4. The top must stay 0, since counting 22
    // rows back from 4 would go below zero.
    pageDown();
    EXPECT_EQ(listState().selectedIndex, 4);
    EXPECT_EQ(listState().topIndex, 0);
    pageDown();
    lineDown();
    EXPECT_EQ(listState().selectedIndex, 4);
    pageUp();
    EXPECT_EQ(listState().selectedIndex, 0);
    for (int i = 0; i < 10; ++i) lineDown();
    EXPECT_EQ(listState().selectedIndex, 4);
    EXPECT_EQ(listState().topIndex, 0);
    EXPECT_TRUE(allAttr(0, 5, 78, 5, selectAttr));
}

// The release is queued before the click is handled, so the first step is taken and no repeat
// follows. On the track the side of the thumb decides: index 150 puts it on row 12, so row 3 pages
// up to 140, and a click on the thumb's own row moves nothing.
TEST_F(ListViewTest, ClickOnTheScrollbarWithTheReleaseQueuedStepsOnce) {
    struct Case {
        const char* name;
        uint16_t top, selected;
        uint8_t row;
        uint16_t newTop, newSelected;
    } cases[] = {
        {"up arrow", 0, 5, 1, 0, 4},
        {"down arrow", 0, 5, 23, 0, 6},
        {"track above the thumb", 100, 150, 3, 100, 140},
        {"track below the thumb", 0, 0, 20, 0, 10},
        {"the thumb itself", 135, 157, 12, 135, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The restart matters for the count at the end of the loop: the release left queued by the
        // previous case must not be there for the next one.
        startEditor();
        select(c.top, c.selected);
        pushLeftRelease(79, c.row);
        scrollbarClick(c.row);
        EXPECT_EQ(listState().topIndex, c.newTop);
        EXPECT_EQ(listState().selectedIndex, c.newSelected);
        EXPECT_EQ(pendingEvents(), 1) << "the release stays queued for the main loop";
    }
}

TEST_F(ListViewTest, ReleaseQueuedBehindOtherEventsStillEndsTheRepeat) {
    select(0, 5);
    // The search for a release has to look through everything queued, not just the next event, and
    // must leave it all in place.
    pushKey('a');                     // a key ahead of the release hides it from a peek
    pushMouse(kindRightDown, 79, 23, 3);  // so does a right press on the same cell, left held
    pushLeftRelease(79, 23);
    scrollbarClick(23);
    EXPECT_EQ(listState().selectedIndex, 6);
    EXPECT_EQ(pendingEvents(), 3) << "nothing is taken from the queues";
}

TEST_F(ListViewTest, HeldDownArrowMovesALineEvery100msUntilLetGo) {
    drawList();
    // The hook runs during the n-th pause. The click steps at once and then after each pause that
    // brings no end, so a release in the fifth pause leaves five steps and five pauses.
    pauseScript().during = [](int n) {
        if (n == 5) pushLeftRelease(79, 23);
    };
    scrollbarClick(23);
    EXPECT_EQ(listState().selectedIndex, 5);
    EXPECT_EQ(pauseScript().lengths, std::vector<int>(5, 100));
    EXPECT_EQ(pendingEvents(), 1);
}

// The terminal lost the release: a key ends the repeat as the release would have, and
// waits in its queue for the main loop.
TEST_F(ListViewTest, KeyEndsARepeatWhoseReleaseNeverCame) {
    drawList();
    pauseScript().during = [](int n) {
        if (n == 3) pushKey(keyEsc);
    };
    scrollbarClick(23);
    EXPECT_EQ(listState().selectedIndex, 3);
    EXPECT_EQ(pauseScript().lengths, std::vector<int>(3, 100));
    // Stops the test here if the queue is not as expected, so that takeEvent below has an event to
    // take.
    ASSERT_EQ(pendingEvents(), 1);
    EXPECT_EQ(takeEvent().keyCode, keyEsc);
}

TEST_F(ListViewTest, HeldArrowStopsWhenThePointerLeavesIt) {
    struct Case {
        const char* name;
        uint8_t x, y;
    } cases[] = {{"up the column", 79, 22}, {"off the column", 78, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startEditor();
        drawList();
        // The button is still down in this event, so it is the position alone that ends the
        // repeat: an arrow repeats only while the pointer is on its cell. The case is captured by
        // value because the stored hook must not refer to the loop's variable.
        pauseScript().during = [c](int n) {
            if (n == 3) pushMouse(kindMouseMove, c.x, c.y, 1);
        };
        scrollbarClick(23);
        EXPECT_EQ(listState().selectedIndex, 3);
    }
}

TEST_F(ListViewTest, ReleaseArrivingBehindAKeyWhileHeldEndsTheRepeat) {
    select(0, 40);
    pauseScript().during = [](int n) {
        if (n == 4) {
            pushKey(keyDown);
            pushMouse(kindMouseMove, 79, 1, 1);  // a move onto the same arrow is not the end
            pushLeftRelease(79, 1);
        }
    };
    scrollbarClick(1);
    // Four steps up from 40: one at the click and one after each of the first three pauses. The
    // fourth pause brings the events that end it.
    EXPECT_EQ(listState().selectedIndex, 36);
    EXPECT_EQ(pendingEvents(), 3);
}

TEST_F(ListViewTest, HeldOnTheTrackPagesUntilTheThumbReachesThePointer) {
    drawList();
    // Nothing is queued: the button is held on row 4 below the thumb.
    scrollbarClick(4);
    // Three pages are needed: 10 and 20 both round to one step, row 3, and 30 gives 1.91, row 4,
    // where the pointer is. The top follows as 30 - 22 = 8. Track pauses last 200 ms, twice those
    // of the arrows.
    EXPECT_EQ(listState().thumbRow, 4);
    EXPECT_EQ(listState().selectedIndex, 30);
    EXPECT_EQ(listState().topIndex, 8);
    EXPECT_EQ(pauseScript().lengths, std::vector<int>(3, 200));
}

TEST_F(ListViewTest, HeldAboveTheThumbFollowsThePointerUpTheTrack) {
    select(291, 313);  // thumb on row 22
    pauseScript().during = [](int n) {
        if (n == 2) pushMouse(kindMouseMove, 79, 10, 1);
    };
    // No release is ever queued, so only the thumb reaching the pointer's row ends this. Going
    // down by tens from 313, index 143 still gives row 11, and 133 (8.47 steps) is the first on
    // row 10.
    scrollbarClick(20);
    // 313 -> 303 (row 21) -> 293 (20); the pointer moved to row 10 meanwhile: on to row 10.
    EXPECT_EQ(listState().thumbRow, 10);
    for (int ms : pauseScript().lengths) EXPECT_EQ(ms, 200);
}

TEST_F(ListViewTest, RowsZeroAndTwentyFourOfTheScrollbarColumnDoNothing) {
    drawList();
    const std::string before = screenBytes();
    // These rows lie outside the bar's rows 1 to 23. With no release queued, each call also has to
    // return without starting a repeat.
    scrollbarClick(0);
    scrollbarClick(24);
    EXPECT_EQ(screenBytes(), before);
}

}  // namespace
