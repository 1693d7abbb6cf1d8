// The pop-up menu, the exit confirmation, the Info box and the message and error boxes,
// driven through the main loop with queued events. What a box shows is read from the cell
// buffer at the moment a key is taken while it is open (an event hook takes the pictures).
#include "app/boxes/boxes.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/boxes/program_name.h"
#include "editor_fixture.h"
#include "platform/heap.h"

using namespace editor_test;

namespace {

// Text-mode attributes: the background stands in the high four bits, the foreground in the low
// four. 0x3E and 0x1E differ in the background alone, so the bar can be told from the other menu
// rows by its attribute.
constexpr uint8_t menuAttr = 0x1E, menuBarAttr = 0x3E, highlightAttr = 0x1B;

// The column where a text stands on a row of the picture, or -1.
int find(const Shot& picture, int y, const std::string& text) {
    // The text of a row starts at column 0 with one character for each cell, so the position in
    // the string is the screen column.
    const size_t x = picture.text(y).find(text);
    return x == std::string::npos ? -1 : static_cast<int>(x);
}
// Whether a row holds text inside the box's frame (columns 11 to 69), and its colour.
bool hasText(const Shot& picture, int y) { return picture.text(y, 11, 69) != std::string(59, ' '); }
uint8_t textAttr(const Shot& picture, int y) {
    for (int x = 11; x <= 69; ++x)
        if (picture.ch(x, y) != ' ') return picture.attr(x, y);
    // 0 for a blank row equals neither menuAttr nor highlightAttr, so a missing text cannot pass a
    // colour comparison.
    return 0;
}
// Finds the bar by its colour at both ends, columns 11 and 57, on the rows between the menu's
// frame lines (5 and 23). -1 when no row carries it.
int menuBarRow(const Shot& picture) {
    for (int y = 6; y <= 22; ++y)
        if (picture.attr(11, y) == menuBarAttr && picture.attr(57, y) == menuBarAttr) return y;
    return -1;
}

// The figure after "Free memory : ": the free heap in units of 1024 with one decimal,
// right-aligned in at least 4 characters, then "k".
std::string freeFigure(const Shot& box) {
    const int x = find(box, 17, "Free memory : ");
    if (x < 0) return {};
    // The label is 14 characters long, so the figure, with any blanks that pad it, starts at x +
    // 14.
    const std::string rest = box.text(17, x + 14);
    return rest.substr(0, rest.find('k'));
}

class BoxesTest : public OverMainScreenTest {
protected:
    // A step may take several events, because an open box or menu reads its own keys. The loop
    // stops as soon as quitting is requested and leaves later events queued, so a test that runs
    // it again must reset quitRequested first.
    void runLoop() {
        while (pendingEvents() > 0 && !appState().quitRequested) mainLoopStep();
    }
};

TEST_F(BoxesTest, EscAltXAndAltEAskBeforeTheEditorEnds) {
    const uint16_t keys[] = {keyEsc, keyAltX, keyAltE};
    for (uint16_t key : keys) {
        SCOPED_TRACE(key);
        // The pass before ended with OK; with the request still set, runLoop would not take a
        // single event. Clearing the pictures makes the indexes below start at 0 again.
        appState().quitRequested = false;
        shots().clear();
        pushKey(key);
        pushKey(keyEsc);  // Abort: the editor goes on
        pushKey(key);
        pushKey(keyEnter);  // OK
        runLoop();
        EXPECT_TRUE(appState().quitRequested);
        // Each picture shows the screen before its key acts: the main screen at the first key, the
        // box at Esc, the main screen again, the box at Enter.
        ASSERT_EQ(shots().size(), 4u);
        // Texts are centred by (81 - length) / 2: 15 characters give column 33.
        EXPECT_EQ(find(shots()[1], 8, "Are you shure ?"), 33);
        EXPECT_EQ(shots()[2].cells, mainScreen) << "Abort closed the box and changed nothing";
        EXPECT_EQ(find(shots()[3], 8, "Are you shure ?"), 33);
        EXPECT_EQ(screenBytes(), mainScreen);
    }
}

TEST_F(BoxesTest, ExitBoxOfAnUnchangedLibrary) {
    pushKey(keyEsc);
    pushKey(keyEnter);
    runLoop();
    const Shot& box = shots()[1];
    // 0xDA and 0xD9 are the top left and bottom right frame corners of code page 437; together
    // they fix the place and size of the box.
    EXPECT_EQ(box.ch(20, 6), 0xDA);
    EXPECT_EQ(box.ch(60, 11), 0xD9);
    EXPECT_EQ(box.attr(20, 6), menuAttr);
    EXPECT_EQ(find(box, 6, " Exit "), 37);
    EXPECT_EQ(box.attr(37, 6), highlightAttr);
    EXPECT_EQ(box.attr(33, 8), menuAttr);
    EXPECT_EQ(box.text(10, 23, 28), "< OK >");
    EXPECT_EQ(box.text(10, 49, 57), "< Abort >");
    EXPECT_EQ(find(box, 10, "Save first"), -1);
    EXPECT_EQ(find(box, 10, "WARNING"), -1);
    // mainScreen holds two bytes for each cell, the character and then its attribute, in rows of
    // 80. Cell (60, 12) is at (12 * 80 + 60) * 2 = 2040, just below the box's corner.
    EXPECT_EQ(box.ch(60, 12), static_cast<uint8_t>(mainScreen[(12 * 80 + 60) * 2])) << "the small box ends on row 11";
}

// The warning makes the box two rows taller than for an unchanged library: the buttons move from
// row 10 to row 12. None of the cases completes a save, so the one change made at the start serves
// them all.
TEST_F(BoxesTest, ExitBoxOfAModifiedLibraryWarnsAndOffersSaveFirst) {
    makeUnsavedChanges();
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        bool quits;
    } cases[] = {
        {"Abort", {keyEsc}, false},
        {"OK by its own key", {keyAltO}, true},
        {"Enter saves first; Abort in the Save dialog keeps the editor", {keyEnter, keyEsc}, false},
        {"Save first, then Abort in the Save dialog", {keyF2, keyEsc}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appState().quitRequested = false;
        shots().clear();
        pushKey(keyAltX);
        for (uint16_t k : c.keys) pushKey(k);
        runLoop();
        // An empty queue shows that the boxes took exactly the keys meant for them.
        EXPECT_EQ(pendingEvents(), 0);
        EXPECT_EQ(appState().quitRequested, c.quits);
        const Shot& box = shots()[1];
        EXPECT_EQ(box.ch(60, 13), 0xD9);
        EXPECT_EQ(find(box, 8, "Are you shure ?"), 33);
        EXPECT_EQ(find(box, 10, "WARNING: File has been modified!"), 24);
        EXPECT_EQ(box.attr(24, 10), highlightAttr);
        EXPECT_EQ(box.text(12, 23, 28), "< OK >");
        EXPECT_EQ(box.text(12, 32, 45), "< Save first >");
        EXPECT_EQ(box.text(12, 49, 57), "< Abort >");
        // "Save first" is the current button, the one Enter presses.
        EXPECT_EQ(box.attr(32, 12), highlightAttr);
        EXPECT_EQ(box.attr(23, 12), menuAttr);
        // The cases with two keys go on into the Save dialog; the second key is taken there, so
        // the third picture shows it.
        if (c.keys.size() == 2) {
            EXPECT_EQ(find(shots()[2], 4, " Save "), 37) << "the Save dialog ran before the end";
        }
        EXPECT_EQ(screenBytes(), mainScreen);
    }
}

TEST_F(BoxesTest, MenuBarWrapsAndTheMenuClosesWithoutAnAction) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;  // after F10; the last closes the menu
        // The bar's row when the closing key is taken, that is after the other keys have acted.
        // Exit stands on row 22 because the menu has scrolled to its end by then.
        int barBeforeLast;
    } cases[] = {
        {"Up on Save goes to Exit", {keyUp, keyEsc}, 22},
        {"Down on Exit goes to Save", {keyUp, keyDown, keyEsc}, 6},
        {"Down twice", {keyDown, keyDown, keyF10}, 8},
        {"other keys do nothing", {'x', keyPgDn, keyEsc}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shots().clear();
        pushKey(keyF10);
        for (uint16_t k : c.keys) pushKey(k);
        runLoop();
        // One picture for F10 and one for each key after it.
        ASSERT_EQ(shots().size(), c.keys.size() + 1);
        const Shot& menu = shots()[1];
        EXPECT_EQ(menuBarRow(menu), 6) << "the menu starts on Save";
        EXPECT_EQ(menu.text(6, 12, 15), "Save");
        EXPECT_EQ(menu.text(9, 12, 17), "Colors");
        EXPECT_EQ(menu.text(10, 12, 20), "Also load");
        EXPECT_EQ(menu.ch(58, 22), 25) << "more rows below, down to Exit";
        EXPECT_EQ(menu.ch(10, 5), 0xDA);
        EXPECT_EQ(menu.ch(58, 23), 0xD9);
        EXPECT_EQ(menu.attr(12, 7), menuAttr);
        EXPECT_EQ(menuBarRow(shots().back()), c.barBeforeLast);
        EXPECT_EQ(screenBytes(), mainScreen);
        EXPECT_FALSE(appState().quitRequested);
        EXPECT_EQ(windowCount(), 1);
    }
}

TEST_F(BoxesTest, RightPressAnywhereOpensTheMenuAndAnotherClosesIt) {
    const uint8_t places[][2] = {{70, 20}, {0, 0}, {79, 24}, {79, 12}, {40, 1}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
        shots().clear();
        pushRightPress(p[0], p[1]);
        pushKey(keyDown);
        // This press lies inside the menu's frame, and still closes the menu instead of choosing
        // an entry.
        pushRightPress(50, 20);
        runLoop();
        // Mouse presses leave no picture here, so the single one is from keyDown, taken before the
        // bar moves.
        ASSERT_EQ(shots().size(), 1u);
        EXPECT_EQ(menuBarRow(shots()[0]), 6);
        EXPECT_EQ(screenBytes(), mainScreen);
        // Neither the presses nor keyDown reached the string list below the menu.
        EXPECT_EQ(listState().selectedIndex, 0);
    }
}

TEST_F(BoxesTest, LeftPressInTheMenuChoosesAndOutsideIsIgnored) {
    pushKey(keyF10);
    pushLeftPress(70, 20);  // outside: the menu stays
    pushLeftPress(11, 8);   // on "Info", at the bar's first cell
    pushKey(keyEnter);      // closes the Info box
    runLoop();
    // The pictures are from F10 and from the Enter that closes the Info box; the two presses add
    // none.
    ASSERT_EQ(shots().size(), 2u);
    EXPECT_EQ(find(shots()[1], 4, " Info "), 37);
    EXPECT_EQ(screenBytes(), mainScreen);

    shots().clear();
    pushKey(keyF10);
    pushKey(keyUp);         // round to Exit: the menu scrolls to its end
    pushLeftPress(57, 22);  // "Exit", at the bar's last cell
    pushKey(keyEnter);
    runLoop();
    EXPECT_TRUE(appState().quitRequested);
    EXPECT_EQ(find(shots()[2], 8, "Are you shure ?"), 33);
}

TEST_F(BoxesTest, MenuEnterRunsTheEntryUnderTheBar) {
    pushKey(keyF10);
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyEnter);  // Info
    pushKey(keyEnter);  // its OK
    runLoop();
    // Five keys, five pictures: the last is the Info box as its OK is pressed.
    ASSERT_EQ(shots().size(), 5u);
    EXPECT_NE(find(shots()[4], 17, "Free memory : "), -1);
    EXPECT_EQ(screenBytes(), mainScreen);
}

TEST_F(BoxesTest, InfoBoxLayout) {
    pushKey(keyAltI);
    pushKey(keyEnter);
    runLoop();
    const Shot& box = shots()[1];
    EXPECT_EQ(box.ch(10, 4), 0xDA);
    EXPECT_EQ(box.ch(70, 20), 0xD9);
    EXPECT_EQ(find(box, 4, " Info "), 37);
    const ShortString version(std::string(titleText) + ", released " + releaseDate().str());
    EXPECT_EQ(find(box, 5, version.str()), (81 - version.length()) / 2);
    EXPECT_EQ(box.attr((81 - version.length()) / 2, 5), highlightAttr);
    for (int row = 6; row <= 15; ++row) {
        // Rows 7 and 12 separate three groups of lines: row 6 highlighted, rows 8 to 11 plain,
        // rows 13 to 15 highlighted.
        const bool blank = row == 7 || row == 12;
        EXPECT_EQ(hasText(box, row), !blank) << row;
        if (!blank) {
            EXPECT_EQ(textAttr(box, row), row <= 6 || row >= 13 ? highlightAttr : menuAttr) << row;
        }
    }
    EXPECT_EQ(box.text(19, 36, 41), "< OK >");
    const int x = find(box, 17, "Free memory : ");
    ASSERT_NE(x, -1);
    // The whole line is centred: 14 for the label, the figure, and 1 for the "k". A figure of 5
    // characters such as "123.4" gives (81 - 20) / 2 = 30, so the column depends on the memory
    // that is free.
    EXPECT_EQ(x, (81 - 14 - static_cast<int>(freeFigure(box).size()) - 1) / 2);
    EXPECT_EQ(box.attr(x, 17), menuAttr);
    EXPECT_EQ(screenBytes(), mainScreen);
    EXPECT_TRUE(memoryReserveHeld());
}

// With no free byte left, the box can get its memory from the reserve alone, and must give it back
// when it closes.
TEST_F(BoxesTest, InfoBoxOpensAndClosesWithTheHeapFullToTheLastByte) {
    HeapFiller filler;
    ASSERT_EQ(totalFree(), 0u);
    ASSERT_TRUE(memoryReserveHeld());

    pushKey(keyAltI);
    pushKey(keyEnter);
    runLoop();
    ASSERT_EQ(shots().size(), 2u);
    const Shot& box = shots()[1];
    EXPECT_EQ(find(box, 4, " Info "), 37);
    const std::string figure = freeFigure(box);
    ASSERT_EQ(figure.size(), 4u) << figure;
    // A blank, one digit, the point and one decimal: a figure below 10, padded to 4 characters.
    EXPECT_EQ(figure[0], ' ');
    EXPECT_EQ(figure[2], '.');
    const double kilobytes = std::stod(figure);
    EXPECT_GT(kilobytes, 0.0);
    EXPECT_LT(kilobytes, 4.0) << "only what the reserve leaves beside the box";
    EXPECT_EQ(screenBytes(), mainScreen);
    EXPECT_TRUE(memoryReserveHeld()) << "taken again after the box";
    // Zero again: what was released for the box is back in the reserve, and nothing else came
    // free.
    EXPECT_EQ(totalFree(), 0u);
}

TEST_F(BoxesTest, MessageAndErrorBoxes) {
    struct Case {
        const char* name;
        void (*show)();
        const char* title;
        const char* text;
    } cases[] = {
        {"message", [] { showMessageBox("Empty string", "This is an empty string. You cannot edit it."); },
         " Empty string ", "This is an empty string. You cannot edit it."},
        {"error", [] { showErrorBox("Not enough free memory to store that string!"); }, " Error ",
         "Not enough free memory to store that string!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shots().clear();
        // The box is called directly and returns once it is closed, so its keys must be queued
        // beforehand. The ignored key still gives a picture, which makes two.
        pushKey('x');  // ignored by the box
        pushKey(keyEnter);
        c.show();
        ASSERT_EQ(shots().size(), 2u);
        const Shot& box = shots()[0];
        const std::string title = c.title, text = c.text;
        EXPECT_EQ(box.ch(10, 7), 0xDA);
        EXPECT_EQ(box.ch(70, 12), 0xD9);
        EXPECT_EQ(find(box, 7, title), static_cast<int>((81 - title.size()) / 2));
        EXPECT_EQ(box.attr((81 - title.size()) / 2, 7), highlightAttr);
        EXPECT_EQ(find(box, 9, text), static_cast<int>((81 - text.size()) / 2));
        EXPECT_EQ(box.attr((81 - text.size()) / 2, 9), menuAttr);
        EXPECT_EQ(box.text(11, 37, 42), "< OK >");
        EXPECT_EQ(screenBytes(), mainScreen);
        EXPECT_TRUE(memoryReserveHeld());
    }
}

TEST_F(BoxesTest, EnterAndEscCloseTheBoxesWithOneButton) {
    struct Case {
        const char* name;
        void (*show)();
        int titleRow;
        const char* title;
    } cases[] = {
        {"Info", [] { showInfoBox(); }, 4, " Info "},
        {"message", [] { showMessageBox("Color-save", "Colorfile written!"); }, 7, " Color-save "},
        {"error", [] { showErrorBox("Error writing the colorfile!"); }, 7, " Error "},
    };
    for (const Case& c : cases) {
        for (uint16_t key : {keyEnter, keyEsc}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(key));
            shots().clear();
            pushKey(key);
            c.show();
            ASSERT_EQ(shots().size(), 1u);
            EXPECT_NE(find(shots()[0], c.titleRow, c.title), -1);
            // The box itself took the key; one left over would reach whatever reads the queue
            // next.
            EXPECT_EQ(pendingEvents(), 0);
            EXPECT_EQ(screenBytes(), mainScreen);
        }
    }
}

TEST_F(BoxesTest, MenuWithoutRoomForItsWindowLeavesTheMainScreenStanding) {
    HeapFiller filler;
    pushKey(keyF10);
    pushKey(keyEsc);  // would close the menu; here it asks to exit
    pushKey(keyEsc);  // and that box is aborted
    runLoop();
    EXPECT_EQ(windowCount(), 1u) << "the main window is still open";
    EXPECT_TRUE(screenBytes() == mainScreen) << "nothing drawn over the main screen";
    // Without room for the exit box an unchanged library would be left unasked, so false also
    // shows that this box did open and was aborted.
    EXPECT_FALSE(appState().quitRequested);
}

TEST_F(BoxesTest, ErrorBoxWithTheHeapFull) {
    HeapFiller filler;
    pushKey(keyEnter);
    showErrorBox("Not enough free memory to save file X.VLT !");
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NE(find(shots()[0], 9, "Not enough free memory to save file X.VLT !"), -1);
    EXPECT_EQ(screenBytes(), mainScreen);
    // The reserve that made room for the box is held again once it has closed.
    EXPECT_TRUE(memoryReserveHeld());
}

// The strings have filled the heap: the exit box takes the reserve, so the editor can
// still be left. Without even the reserve an unchanged library is left unasked, while
// changes keep the editor running.
TEST_F(BoxesTest, ExitBoxComesUpWhenTheHeapIsFull) {
    {
        // This filler lives in its own block, so that its memory is free again when the changes
        // are made below.
        HeapFiller filler;
        pushKey(keyEsc);
        pushKey(keyEnter);
        runLoop();
        EXPECT_TRUE(appState().quitRequested);
        ASSERT_EQ(shots().size(), 2u);
        EXPECT_EQ(find(shots()[1], 8, "Are you shure ?"), 33);
        EXPECT_TRUE(memoryReserveHeld());
    }
    // The reserve has to go before the second filler is made, which then takes those bytes as well
    // and leaves no room for the exit box.
    releaseMemoryReserve();
    // The changes are made while there is room for them; the full heap then sees them
    // first, and again once they were saved.
    makeUnsavedChanges();
    HeapFiller filler;
    // The modified state comes first, since marking the library as saved needs no new change to be
    // stored in a full heap.
    for (bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        appState().quitRequested = false;
        if (!modified) markLibrarySaved();
        // One key is enough, as no box opens to take an answer.
        pushKey(keyEsc);
        runLoop();
        EXPECT_EQ(appState().quitRequested, !modified);
        EXPECT_EQ(screenBytes(), mainScreen);
    }
}

}  // namespace
