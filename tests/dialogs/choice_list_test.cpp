// Choice lists: drawing, keys, hot keys, the mouse by row, and a selection outside the
// items.
#include "dialogs/buttons.h"
#include "dialogs/choice_list.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Drives choice controls on a simulated screen and compares the mark column, attributes, cursor
// and result code after each step. Some tests call draw, handleKey and handleMouse on a list
// directly; the picker tests queue keys and mouse reports first and then let runDialog take them.
// SetUp puts the box at (20, 1), so box row r is screen row r + 1, and item n of the fore or back
// array stands on screen row n + 3.
constexpr uint8_t hot = 0x3E, text = 0x30;

// No name holds a '#', so the picker's lists have no hot keys and an Alt key can only belong to
// the button group. Items count from 1: item 5 is colourNames[4], "Red".
const char* const colourNames[16] = {"Black",    "Blue",      "Green",      "Cyan",
                                     "Red",      "Magenta",   "Brown",      "LightGray",
                                     "DarkGray", "LightBlue", "LightGreen", "LightCyan",
                                     "LightRed", "LightMagenta", "Yellow",  "White"};

// The colour picker's layout: box (20, 1)-(60, 22), sixteen foregrounds at box column 2,
// rows 3 to 18, eight backgrounds at column 22, OK and Abort on row 20.
class ChoiceTest : public RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        for (int i = 0; i < 16; ++i) fore[i] = newChoiceItem(2, static_cast<uint8_t>(3 + i), colourNames[i]);
        for (int i = 0; i < 8; ++i) back[i] = newChoiceItem(22, static_cast<uint8_t>(3 + i), colourNames[i]);
        makeButtons(20);
        setWindow(20, 1, 60, 22);
    }
    // The whole picker, Yellow on Green selected.
    void showPicker() {
        // Selections count from 1, so 15 is colourNames[14], Yellow, and 3 is colourNames[2],
        // Green.
        fg = newChoiceControl(16, fore, 15);
        bg = newChoiceControl(8, back, 3);
        dialog = newDialog(20, 1, 60, 22);
        show({&fg, &bg, &group});
    }
    ChoiceItem fore[16], back[8];
    ChoiceControl fg, bg;
};

TEST_F(ChoiceTest, NewChoiceItemCutsItsLabel) {
    ChoiceItem item = newChoiceItem(1, 2, ShortString(std::string(60, 'y')));
    EXPECT_EQ(item.label.length(), 40);
}

// Box (4, 2) is screen (24, 3). An item is "( ) " plus its label without the '#', so the mark sits
// at column 25 and the label starts at 28; the r of "G#reen" lands on 29.
TEST_F(ChoiceTest, ItemsShowTheMarkHotKeysAndLeaveTheCursorInside) {
    ChoiceItem items[2] = {newChoiceItem(4, 2, "#Red"), newChoiceItem(4, 3, "G#reen")};
    ChoiceControl list = newChoiceControl(2, items, 2);
    list.draw();
    EXPECT_EQ(rowText(3, 24, 30), "( ) Red");
    EXPECT_EQ(rowText(4, 24, 32), "(\x07) Green");
    EXPECT_EQ(cellChar(25, 4), choiceMark);
    EXPECT_EQ(cellAttr(25, 4), text);
    EXPECT_EQ(cellChar(25, 3), ' ');
    EXPECT_EQ(rowAttrs(3, 24, 30), std::vector<uint8_t>(7, text));
    EXPECT_EQ(cursorX(), 25);
    EXPECT_EQ(cursorY(), 4);
    // Hidden first, so that a visible pointer afterwards can only come from the list's own
    // drawing.
    hideMouse();
    list.showHotKeys();
    EXPECT_TRUE(mouseShown());  // shown after each item, whatever it was before
    EXPECT_EQ(cellAttr(28, 3), hot);  // R
    EXPECT_EQ(cellAttr(29, 4), hot);  // r of Green
    EXPECT_EQ(cellAttr(28, 4), text);
    hideMouse();
    list.focus(focusForward);
    EXPECT_TRUE(mouseShown());
    EXPECT_EQ(cursorY(), 4);  // into the selected item
    EXPECT_EQ(hardwareCursorX(), 25);
}

// Arrows are the list's own only while it has the focus; otherwise they must come back as
// codeNotMine so that another control can have them. Enter and Esc are refused even with the
// focus, which leaves them to the buttons.
TEST_F(ChoiceTest, UpAndDownWrapAndNeedTheFocus) {
    struct Case {
        bool focused;
        uint8_t selected;
        uint16_t key;
        uint16_t code;
        uint8_t after;
    };
    const Case cases[] = {
        {true, 1, keyDown, codeHandled, 2},   {true, 16, keyDown, codeHandled, 1},
        {true, 1, keyUp, codeHandled, 16},    {true, 9, keyUp, codeHandled, 8},
        {false, 3, keyDown, codeNotMine, 3},  {false, 3, keyUp, codeNotMine, 3},
        {true, 3, keyTab, codeNext, 3},       {true, 3, keyShiftTab, codePrevious, 3},
        {true, 3, keyEnter, codeNotMine, 3},  {true, 3, keyEsc, codeNotMine, 3},
        {true, 3, 'a', codeNotMine, 3},
    };
    for (const Case& c : cases) {
        ChoiceControl list = newChoiceControl(16, fore, c.selected);
        list.draw();
        list.focused = c.focused;
        list.handleKey(c.key);
        EXPECT_EQ(list.code, c.code) << c.key << " from " << int(c.selected);
        EXPECT_EQ(list.selected, c.after) << c.key << " from " << int(c.selected);
        // Looks at the whole column, so a mark left behind on the old item fails as surely as one
        // missing on the new.
        for (int i = 1; i <= 16; ++i)
            EXPECT_EQ(cellChar(23, static_cast<uint8_t>(3 + i)), i == c.after ? choiceMark : ' ') << i;
    }
}

// A list answers its hot key with codeTakeFocus even when it is already focused, unlike a button
// group, which then answers codeHandled.
TEST_F(ChoiceTest, HotKeySelectsAndAsksForTheFocus) {
    ChoiceItem items[3] = {newChoiceItem(2, 3, "#Red"), newChoiceItem(2, 4, "#Green"),
                           newChoiceItem(2, 5, "#Blue")};
    for (bool focused : {false, true}) {
        ChoiceControl list = newChoiceControl(3, items, 1);
        list.draw();
        list.focused = focused;
        list.handleKey(keyAltB);
        EXPECT_EQ(list.code, codeTakeFocus);
        EXPECT_EQ(list.selected, 3);
        EXPECT_EQ(cellChar(23, 4), ' ');
        EXPECT_EQ(cellChar(23, 6), choiceMark);
    }
}

// A press must hit an item's own cells, but once captured a drag counts by row alone. Screen row
// 13 is box row 12, and 12 - 3 + 1 gives item 10, whatever the column.
TEST_F(ChoiceTest, PressSelectsByItemAndDragSelectsByRow) {
    ChoiceControl list = newChoiceControl(16, fore, 1);
    list.draw();
    // Box row 7 is item 5 ("Red": screen 22 to 22 + 3 + 3 on row 8).
    list.handleMouse(28, 8, 28, 8, true, true);
    EXPECT_EQ(list.code, codeCapture);
    EXPECT_EQ(list.selected, 5);
    list.handleMouse(50, 13, 28, 8, false, true);  // box row 12, far beside the items
    EXPECT_EQ(list.code, codeHandled);
    EXPECT_EQ(list.selected, 10);
    // The third and fourth arguments carry the pointer's previous cell; a move within one row
    // leaves the selection alone.
    list.handleMouse(22, 13, 50, 13, false, true);  // same row: nothing to do
    EXPECT_EQ(list.selected, 10);
    list.handleMouse(22, 23, 22, 13, false, true);  // below the list: nothing changes
    EXPECT_EQ(list.selected, 10);
    list.handleMouse(22, 23, 22, 23, false, false);
    EXPECT_EQ(list.code, codeHandled);

    struct Miss {
        uint8_t x, y;
    };
    // One cell right of "( ) Red", one cell left of it, above the first item's row 4, and just
    // below the last item's row 19.
    for (Miss m : {Miss{29, 8}, Miss{21, 8}, Miss{22, 2}, Miss{22, 20}}) {
        list.handleMouse(m.x, m.y, m.x, m.y, true, true);
        EXPECT_EQ(list.code, codeNotMine) << int(m.x) << "," << int(m.y);
        EXPECT_EQ(list.selected, 10);
    }
}

// The press takes item 5, the drag passes item 7 and ends on item 10. "( ) Blue" covers columns 22
// to 29, so the click at 30 misses and must not move the selection. Enter is queued last, because
// it ends the dialog.
TEST_F(ChoiceTest, PickerClickAtRowSevenAndDragToRowTwelve) {
    showPicker();
    press(23, 8);
    dragTo(24, 10);
    dragTo(58, 13);  // beside both lists: the row still counts
    release(58, 13);
    click(30, 5);    // just right of "Blue" in the foreground list: nobody's
    key(keyEnter);
    EXPECT_EQ(runDialog(dialog, 1), 0);
    EXPECT_EQ(fg.selected, 10);
    EXPECT_EQ(bg.selected, 3);
    EXPECT_EQ(cellChar(23, 13), choiceMark);
    EXPECT_EQ(cellChar(23, 8), ' ');
    // The column of the last click, not the 58 where the drag ended.
    EXPECT_EQ(dialog.savedMouseX, 30);
}

TEST_F(ChoiceTest, KeysInTheRunningPicker) {
    showPicker();
    // The first list goes 15, 16, then wraps to 1. After Tab the second goes 3, 2, 1, wraps to 8
    // and ends on 7. Alt-O only selects OK, so Esc still decides the result.
    keys({keyDown, keyDown, keyTab, keyUp, keyUp, keyUp, keyUp, keyAltO, keyEsc});
    EXPECT_EQ(runDialog(dialog, 1), 1);
    EXPECT_EQ(fg.selected, 1);
    EXPECT_EQ(bg.selected, 7);
}

// A colour with the blink bit gives a background selection of 9 to 16 for eight items.
TEST_F(ChoiceTest, SelectionOutsideTheItemsMarksNothingAndStaysUntilChosen) {
    struct Case {
        uint8_t selected;
        uint16_t key;  // 0: none
        uint8_t after;
    };
    // From outside 1 to 8, Down goes to the first item and Up to the last, instead of stepping by
    // one. 255 also covers the byte's upper end, where adding one would wrap to 0.
    const Case cases[] = {{12, 0, 12}, {12, keyDown, 1}, {12, keyUp, 8}, {16, keyUp, 8},
                          {9, keyDown, 1}, {0, keyDown, 1}, {0, keyUp, 8}, {255, keyDown, 1}};
    for (const Case& c : cases) {
        resetScreen(true);
        setWindow(20, 1, 60, 22);
        ChoiceControl list = newChoiceControl(8, back, c.selected);
        list.draw();
        list.focus(focusForward);
        // Column 43 is 20 + 22 + 1, the mark cell of the second list; its eight items fill screen
        // rows 4 to 11.
        for (int row = 4; row <= 11; ++row) EXPECT_EQ(cellChar(43, static_cast<uint8_t>(row)), ' ') << row;
        EXPECT_EQ(cursorX(), 43);  // in the first item
        EXPECT_EQ(cursorY(), 4);
        EXPECT_TRUE(mouseShown());
        if (c.key != 0) list.handleKey(c.key);
        EXPECT_EQ(list.selected, c.after) << int(c.selected) << " " << c.key;
        if (c.after >= 1 && c.after <= 8) {
            EXPECT_EQ(cellChar(43, static_cast<uint8_t>(3 + c.after)), choiceMark);
        }
        // Redrawing for the hot keys must not pull an outside selection into range.
        list.showHotKeys();
        EXPECT_EQ(list.selected, c.after);
    }
}

}  // namespace
