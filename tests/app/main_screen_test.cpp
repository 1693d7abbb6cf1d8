// The main screen: head line, status line, centring, the main loop's dispatch of keys and
// clicks, and taking the screen down again.
#include "app/main/main_screen.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

// Drives the main screen through its event queue and reads the outcome back from screen cells,
// attributes and list state. Tests draw one part directly or the whole screen with
// buildMainScreen, then queue keys or mouse presses and let mainLoopStep act on them. Events must
// be queued before the step that takes them. A click that opens the edit dialog needs its Esc
// queued too, because the dialog reads its keys inside that same step.
constexpr uint8_t headAttr = 0x1F, statusAttr = 0x1F, stringsAttr = 0x70, selectAttr = 0x30;

class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override { startEditor(); }
    void TearDown() override { stopEditor(); }
};

// The division drops the remainder: 6 characters give 75 / 2 = 37, and a full row of 80 gives 1 /
// 2 = 0. An empty text works out to column 40 but writes nothing, so the row stays all dots.
TEST_F(MainScreenTest, PutCenteredStartsAtHalfOf81MinusTheLength) {
    struct Case {
        std::string text;
        int column;
    } cases[] = {
        {" Edit ", 37},
        {std::string(77, 'x'), 2},
        {std::string(80, 'y'), 0},
        {"", 40},
        {"a", 40},
        {"ab", 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        resetScreen();
        // Dots instead of blanks make a stray blank beside the text show up as a change.
        fillRect(0, 3, 79, 3, '.', 0x07);
        putCentered(3, 0x4E, ShortString(c.text));
        const std::string row = screenText(3);
        EXPECT_EQ(row.substr(0, c.column), std::string(c.column, '.'));
        EXPECT_EQ(row.substr(c.column, c.text.size()), c.text);
        EXPECT_EQ(row.substr(c.column + c.text.size()), std::string(80 - c.column - c.text.size(), '.'));
        if (!c.text.empty()) {
            EXPECT_EQ(cellAttr(static_cast<uint8_t>(c.column), 3), 0x4E);
        }
    }
}

TEST_F(MainScreenTest, StatusLineOfANewLibrary) {
    drawStatusLine();
    std::string expected(80, ' ');
    expected.replace(1, 19, "ORIGINAL (Original)");
    expected[39] = static_cast<char>(179);
    expected.replace(42, 21, "UNKNOWN (UNKNOWN.VLT)");
    expected.replace(70, 1, "0");  // the selected string's number, left of the progress
    expected.replace(72, 7, "314/314");
    EXPECT_EQ(screenText(24), expected);
    EXPECT_TRUE(allAttr(0, 24, 79, 24, statusAttr));

    makeUnsavedChanges();
    drawStatusLine();
    expected[41] = '*';
    EXPECT_EQ(screenText(24), expected);

    markLibrarySaved();
    drawStatusLine();
    EXPECT_EQ(cellChar(41, 24), ' ') << "the mark goes when the library is saved or loaded";
}

// Columns 42 to 78 are 37 cells. "313 314/314" takes 11 and the blank before it one, so 25 are
// left for a name of 27 characters, which loses its last two. With "9 314/314" the same name fits
// exactly: 27 + 1 + 9 = 37.
TEST_F(MainScreenTest, TheSelectedStringsNumberStandsLeftOfTheProgress) {
    struct Case {
        uint16_t selected;
        const char* language;
        const char* displayName;
        const char* right;  // columns 42 to 78
    } cases[] = {
        {0, "DEUTSCH", "DEUTSCH.VLT", "DEUTSCH (DEUTSCH.VLT)       0 314/314"},
        {181, "DEUTSCH", "DEUTSCH.VLT", "DEUTSCH (DEUTSCH.VLT)     181 314/314"},
        {313, "NEDERLANDS", "NEDERLND.VLT", "NEDERLANDS (NEDERLND.VLT) 313 314/314"},
        // The longest names give way to the number by their last cells.
        {313, "ABCDEFGHIJKL", "ABCDEFGH.VLT", "ABCDEFGHIJKL (ABCDEFGH.VL 313 314/314"},
        {9, "ABCDEFGHIJKL", "ABCDEFGH.VLT", "ABCDEFGHIJKL (ABCDEFGH.VLT) 9 314/314"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        library().libraryLanguage = ShortString(c.language);
        library().libraryDisplayName = ShortString(c.displayName);
        listState().selectedIndex = c.selected;
        drawStatusLine();
        EXPECT_EQ(screenText(24, 42, 78), c.right);
    }
}

TEST_F(MainScreenTest, TheStatusLineFollowsTheSelection) {
    buildMainScreen();
    EXPECT_EQ(screenText(24, 68, 78), "  0 314/314");
    pushKey(keyDown);
    mainLoopStep();
    EXPECT_EQ(screenText(24, 68, 78), "  1 314/314");
    pushKey(keyEnd);
    mainLoopStep();
    EXPECT_EQ(screenText(24, 68, 78), "313 314/314");
}

TEST_F(MainScreenTest, ProgressCountsTheStringsThatAreNotEmptyRightAlignedTo78) {
    struct Case {
        int count;        // strings in the library
        int emptied;      // of them, the first ones made empty
        const char* shown;
    } cases[] = {
        {314, 0, "314/314"}, {314, 27, "287/314"}, {314, 314, "0/314"}, {5, 2, "3/5"}, {23, 0, "23/23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        startEditor(c.count);
        for (int i = 0; i < c.emptied; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString()));
        EXPECT_EQ(progressText(), c.shown);
        drawStatusLine();
        const std::string shown = c.shown;
        // The selected string's number stands one blank before it.
        const std::string withNumber = "0 " + shown;
        // The 12 cells read are 11 for the right-aligned text, ending in column 78, and a blank in
        // column 79. For "0 3/5" that makes 6 blanks in front.
        EXPECT_EQ(screenText(24, 68, 79), std::string(11 - withNumber.size(), ' ') + withNumber + " ");
    }
}

TEST_F(MainScreenTest, ProgressLeavesOutTheBlanksASavePadsAnEmptyStringWith) {
    startEditor(3);
    // With 4 as the entry's first number, four blanks still count as empty (2 of 3), while a fifth
    // makes the string count as filled.
    lengthTable()[0] = LengthEntry{4, 10};
    ASSERT_TRUE(replaceLibraryString(0, ShortString("    ")));
    EXPECT_EQ(progressText(), "2/3");
    ASSERT_TRUE(replaceLibraryString(0, ShortString("     ")));  // more than the padding: typed
    EXPECT_EQ(progressText(), "3/3");
}

TEST_F(MainScreenTest, BuildsHeadLineListAndStatusLine) {
    buildMainScreen();
    const ShortString title = titleLine();
    const int x = (81 - title.length()) / 2;
    EXPECT_EQ(trimmed(screenText(0)), std::string(x, ' ') + title.str());
    EXPECT_TRUE(allAttr(0, 0, 79, 0, headAttr));
    EXPECT_EQ(trimmed(screenText(1, 0, 38)), "Reference 0");
    // List rows 1 to 23 show strings 0 to 22.
    EXPECT_EQ(trimmed(screenText(23, 40, 78)), "Text 22");
    EXPECT_TRUE(allAttr(0, 1, 78, 1, selectAttr));
    EXPECT_TRUE(allAttr(0, 2, 78, 23, stringsAttr));
    EXPECT_EQ(cellChar(79, 2), 219);
    EXPECT_EQ(cellChar(41, 24), ' ');
    EXPECT_FALSE(libraryModified());
    EXPECT_FALSE(appState().quitRequested);
    EXPECT_TRUE(mouseShown());
    EXPECT_EQ(hardwareCursorX(), 80) << "the visible cursor is off the screen";
    EXPECT_EQ(hardwareCursorY(), 25);
}

TEST_F(MainScreenTest, TakingTheScreenDownBringsBackTheConsoleAndTheCursor) {
    putText(0, 3, 0x07, "console line");
    moveCursor(0, 4);
    setCursorPos(0, 4);
    const std::string before = screenBytes();
    buildMainScreen();
    // Moves the cursor away from where it stood, so the checks below prove that it is put back and
    // not merely left alone.
    moveCursor(10, 10);
    takeDownMainScreen();
    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 4);
    EXPECT_EQ(hardwareCursorX(), 0);
    EXPECT_EQ(hardwareCursorY(), 4);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_FALSE(mouseShown());
}

TEST_F(MainScreenTest, WithoutRoomForTheMainWindowNothingIsDrawn) {
    // The two calls set different positions, so the test can tell which one the visible cursor
    // ends up at after the failed build: (3, 4), not (70, 1).
    moveCursor(3, 4);
    setCursorPos(70, 1);
    // Keeps the heap full until the end of the scope, so it has to be alive when buildMainScreen
    // asks for its window.
    HeapFiller filler;
    EXPECT_FALSE(buildMainScreen());
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(hardwareCursorX(), 3) << "the cursor is where the console text goes on, not off the screen";
    EXPECT_EQ(hardwareCursorY(), 4);
    EXPECT_EQ(listState().thumbRow, 0) << "no list was drawn";
}

// A page is 10 strings, and the list scrolls only as far as needed to keep the selection within
// its 23 rows: selecting 31 needs top 31 - 22 = 9. Going back up, top stays 9 while the selection
// is at 20 and 10, and drops to 0 with it. Keys the list has no use for are taken from the queue
// without moving anything.
TEST_F(MainScreenTest, ListKeysMoveTheSelection) {
    buildMainScreen();
    struct Step {
        uint16_t key;
        uint16_t top, selected;
    } steps[] = {
        {keyDown, 0, 1},   {keyPgDn, 0, 11}, {keyPgDn, 0, 21}, {keyPgDn, 9, 31},
        {keyUp, 9, 30},    {keyPgUp, 9, 20}, {keyPgUp, 9, 10}, {keyPgUp, 0, 0},
        {keyUp, 0, 0},     {'x', 0, 0},      {keyF5, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        pushKey(s.key);
        mainLoopStep();
        EXPECT_EQ(listState().topIndex, s.top);
        EXPECT_EQ(listState().selectedIndex, s.selected);
        EXPECT_EQ(pendingEvents(), 0);
    }
    EXPECT_FALSE(appState().quitRequested);
}

TEST_F(MainScreenTest, LeftClickOnARowSelectsTopIndexPlusRowMinusOne) {
    buildMainScreen();
    for (int i = 0; i < 3; ++i) {  // the wheel, a notch down: three Down keys
        pushKey(keyDown);
        mainLoopStep();
    }
    EXPECT_EQ(listState().selectedIndex, 3);
    for (int i = 0; i < 27; ++i) {
        pushKey(keyDown);
        mainLoopStep();
    }
    // 3 + 27 Down keys select string 30, which stands in the last row when top is 30 - 22 = 8.
    ASSERT_EQ(listState().topIndex, 8);
    pushLeftPress(50, 17);
    pushKey(keyEsc);  // the click opens the string's edit dialog; Esc leaves it
    mainLoopStep();
    EXPECT_EQ(pendingEvents(), 0);
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(listState().selectedIndex, 8 + 17 - 1);
    EXPECT_TRUE(allAttr(0, 17, 78, 17, selectAttr));
    // Row 23 held the old selection, string 30, and must lose its highlight.
    EXPECT_TRUE(allAttr(0, 23, 78, 23, stringsAttr));
    // The thumb's place is rounded to the nearest row: 24 * 20 / 314 is about 1.5, computed as
    // 1274 / 628 = 2, so the thumb stands in row 4.
    EXPECT_EQ(listState().thumbRow, 2 + (2 * 24 * 20 + 314) / 628);
}

TEST_F(MainScreenTest, ClicksOutsideTheListChangeNothing) {
    buildMainScreen();
    const std::string before = screenBytes();
    const uint8_t places[][2] = {{79, 0}, {79, 24}, {10, 0}, {10, 24}};
    for (const auto& p : places) {
        pushLeftPress(p[0], p[1]);
        mainLoopStep();
    }
    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(windowCount(), 1) << "no dialog or menu stayed open";
    EXPECT_EQ(listState().selectedIndex, 0);
}

// Five strings fill rows 1 to 5, so row 9 is empty, and row 5 is the last that selects, giving
// index 4.
TEST_F(MainScreenTest, ClickBelowTheLastStringOfAShortLibrarySelectsNothing) {
    startEditor(5);
    buildMainScreen();
    pushLeftPress(20, 9);
    mainLoopStep();
    EXPECT_EQ(listState().selectedIndex, 0);
    pushLeftPress(20, 5);
    pushKey(keyEsc);
    mainLoopStep();
    EXPECT_EQ(listState().selectedIndex, 4);
}

TEST_F(MainScreenTest, ScrollbarClickFromTheMainLoop) {
    buildMainScreen();
    pushLeftPress(79, 23);
    pushLeftRelease(79, 23);
    mainLoopStep();
    EXPECT_EQ(listState().selectedIndex, 1);
    EXPECT_EQ(pendingEvents(), 1) << "the release waits for the next wait, which drops it";
    pushKey(keyDown);
    mainLoopStep();
    EXPECT_EQ(listState().selectedIndex, 2);
    EXPECT_EQ(pendingEvents(), 0);
}

}  // namespace
