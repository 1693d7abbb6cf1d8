// Push-button groups: their exact cells, keys, hot keys and the mouse, alone and in a
// running dialog.
#include "dialogs/buttons.h"
#include "dialogs/input_line.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

constexpr uint8_t hot = 0x3E, text = 0x30, focusAttr = 0x03;

// The group stands in a dialog box at (10, 5); button 1 at box (3, 4) = screen (13, 9).
class ButtonsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        buttons[0] = newButton(3, 4, keyEnter, 0, "#OK");
        buttons[1] = newButton(12, 4, keyAltS, 128, "#Save first");
        buttons[2] = newButton(29, 4, keyEsc, 1, "#Abort");
        setWindow(10, 5, 60, 12);
    }
    Button buttons[3];
};

TEST_F(ButtonsTest, NewButtonCutsItsLabel) {
    Button b = newButton(1, 2, 3, 4, ShortString(std::string(100, 'x')));
    EXPECT_EQ(b.label.length(), 80);
    EXPECT_EQ(b.key, 3);
    EXPECT_EQ(b.value, 4);
}

TEST_F(ButtonsTest, DrawsEachLookCellByCell) {
    struct Case {
        const char* label;
        uint8_t current;       // current button of the group (the button drawn is 1)
        bool pressed, hotKeys;
        const char* cells;
        std::vector<uint8_t> attrs;
        uint8_t cursorX;       // screen column the cursor is left on
    };
    const Case cases[] = {
        {"#OK", 2, false, false, "< OK >", {text, text, text, text, text, text}, 15},
        {"#OK", 2, false, true, "< OK >", {text, text, hot, text, text, text}, 15},
        {"#OK", 1, false, false, "< OK >", {hot, text, text, text, text, hot}, 15},
        {"#OK", 1, false, true, "< OK >", {hot, text, hot, text, text, hot}, 15},
        {"#OK", 1, true, true, "< OK >", {focusAttr, focusAttr, focusAttr, focusAttr, focusAttr, focusAttr}, 15},
        {"Go", 2, false, false, "< Go >", {text, text, text, text, text, text}, 14},
        {"Go", 1, false, true, "< Go >", {hot, text, text, text, text, hot}, 14},
        {"Ab#c", 1, false, true, "< Abc >", {hot, text, text, text, hot, text, hot}, 17},
    };
    for (const Case& c : cases) {
        resetScreen(true);
        fillRect(0, 0, 79, 24, '.', 0x01);
        setWindow(10, 5, 60, 12);
        Button group[2] = {newButton(3, 4, 0, 0, c.label), newButton(20, 4, 0, 0, "X")};
        ButtonControl g = newButtonControl(1, 2, group);
        g.currentButton = c.current;
        g.hotKeysShown = c.hotKeys;
        g.drawButton(1, c.pressed);
        std::string cells = c.cells;
        EXPECT_EQ(rowText(9, 13, static_cast<uint8_t>(12 + cells.size())), cells) << c.label;
        EXPECT_EQ(rowAttrs(9, 13, static_cast<uint8_t>(12 + cells.size())), c.attrs) << c.label << c.current << c.pressed;
        EXPECT_EQ(cellChar(static_cast<uint8_t>(13 + cells.size()), 9), '.') << c.label;  // nothing beyond
        EXPECT_EQ(cellChar(12, 9), '.') << c.label;
        EXPECT_EQ(cursorX(), c.cursorX) << c.label;
        EXPECT_EQ(hardwareCursorX(), c.cursorX) << c.label;
        EXPECT_EQ(cursorY(), 9);
    }
}

TEST_F(ButtonsTest, TabAndShiftTabMoveThroughTheGroupThenPassTheFocus) {
    struct Case {
        uint8_t count, current;
        uint16_t key;
        uint16_t code;
        uint8_t currentAfter;
    };
    const Case cases[] = {
        {3, 1, keyTab, codeHandled, 2},       {3, 2, keyTab, codeHandled, 3},
        {3, 3, keyTab, codeNext, 1},          {3, 3, keyShiftTab, codeHandled, 2},
        {3, 1, keyShiftTab, codePrevious, 1}, {1, 1, keyTab, codeNext, 1},
        {1, 1, keyShiftTab, codePrevious, 1},
    };
    for (const Case& c : cases) {
        ButtonControl g = newButtonControl(1, c.count, buttons);
        g.draw();
        g.currentButton = c.current;
        g.handleKey(c.key);
        EXPECT_EQ(g.code, c.code) << int(c.count) << int(c.current) << c.key;
        EXPECT_EQ(g.currentButton, c.currentAfter) << int(c.count) << int(c.current) << c.key;
        // The current button is the one with the highlighted brackets.
        const Button& b = buttons[g.currentButton - 1];
        EXPECT_EQ(cellAttr(winX(b.x), winY(b.y)), hot);
    }
}

TEST_F(ButtonsTest, KeysSelectOrPress) {
    struct Case {
        bool focused;
        uint16_t key;
        uint16_t code, value;
        uint8_t currentAfter;
    };
    const Case cases[] = {
        {true, keyEnter, codeDone, 0, 1},          // Enter presses the current button
        {false, keyEnter, codeDone, 0, 1},         // even from another control
        {false, keyEsc, codeDone, 1, 3},           // a button's own key presses it
        {false, keyAltA, codeTakeFocus, 0, 3},     // a hot key only selects
        {true, keyAltA, codeHandled, 0, 3},
        {false, keyAltS, codeTakeFocus, 0, 2},     // hot key and own key: selects only
        {true, keyAltO, codeHandled, 0, 1},
        {false, keyF2, codeNotMine, 0, 1},
        {true, 'o', codeNotMine, 0, 1},
    };
    for (const Case& c : cases) {
        ButtonControl g = newButtonControl(1, 3, buttons);
        g.draw();
        g.focused = c.focused;
        g.handleKey(c.key);
        EXPECT_EQ(g.code, c.code) << c.key;
        EXPECT_EQ(g.value, c.value) << c.key;
        EXPECT_EQ(g.currentButton, c.currentAfter) << c.key;
    }
}

TEST_F(ButtonsTest, FocusChoosesTheCurrentButtonByReason) {
    struct Case {
        uint8_t how;
        uint8_t currentAfter;
    };
    const Case cases[] = {{focusForward, 1}, {focusBackward, 3}, {focusHotKey, 2}, {focusMouse, 2}};
    for (const Case& c : cases) {
        ButtonControl g = newButtonControl(1, 3, buttons);
        g.draw();
        g.currentButton = 2;
        g.focus(c.how);
        EXPECT_TRUE(g.focused);
        EXPECT_EQ(g.currentButton, c.currentAfter) << int(c.how);
        g.unfocus();
        EXPECT_FALSE(g.focused);
        EXPECT_EQ(g.currentButton, c.currentAfter);
    }
}

// The question over unsaved changes: "Save first" is the default, OK has no Enter and is
// pressed by its hot key alone; the other buttons keep their ways.
TEST_F(ButtonsTest, AHotKeyButtonIsPressedByItsHotKey) {
    buttons[0] = newHotKeyButton(3, 4, 0, "#OK");
    EXPECT_EQ(buttons[0].key, keyAltO);
    struct Case {
        bool focused;
        uint16_t key;
        uint16_t code, value;
        uint8_t currentAfter;
    };
    const Case cases[] = {
        {false, keyAltO, codeDone, 0, 1},       // pressed, focused or not
        {true, keyAltO, codeDone, 0, 1},
        {true, keyEnter, codeDone, 128, 2},     // Enter presses the default, "Save first"
        {false, keyAltS, codeTakeFocus, 0, 2},  // still only selected by its hot key
        {false, keyEsc, codeDone, 1, 3},
    };
    for (const Case& c : cases) {
        ButtonControl g = newButtonControl(2, 3, buttons);
        g.draw();
        g.focus(focusForward);  // entered forward, it stays on its default
        EXPECT_EQ(g.currentButton, 2);
        g.focused = c.focused;
        g.handleKey(c.key);
        EXPECT_EQ(g.code, c.code) << c.key;
        EXPECT_EQ(g.value, c.value) << c.key;
        EXPECT_EQ(g.currentButton, c.currentAfter) << c.key;
    }
}

TEST_F(ButtonsTest, DrawResetsToTheDefaultAndOutOfRangeArgumentsAreSafe) {
    ButtonControl g = newButtonControl(2, 3, buttons);
    g.currentButton = 3;
    g.draw();
    EXPECT_EQ(g.currentButton, 2);
    EXPECT_EQ(rowText(9, 13, 47), "< OK >   < Save first >   < Abort >");
    ButtonControl wild = newButtonControl(9, 3, buttons);
    EXPECT_EQ(wild.defaultButton, 3);
    ButtonControl none = newButtonControl(0, 3, buttons);
    EXPECT_EQ(none.defaultButton, 1);
    none.drawButton(4, false);  // outside the group: nothing
    none.drawButton(0, true);
}

TEST_F(ButtonsTest, MouseShowsThePressFollowsThePointerAndPressesOnRelease) {
    ButtonControl g = newButtonControl(1, 3, buttons);
    g.draw();
    // OK's area: screen columns 13 to 13 + 3 + 3 = 19 on row 9 (one cell beyond its ">").
    g.handleMouse(19, 9, 19, 9, true, true);
    EXPECT_EQ(g.code, codeCapture);
    EXPECT_EQ(cellAttr(13, 9), focusAttr);
    g.handleMouse(19, 9, 19, 9, false, true);  // held still: nothing
    EXPECT_EQ(g.code, codeHandled);
    g.handleMouse(25, 9, 19, 9, false, true);  // onto "Save first"
    EXPECT_EQ(g.code, codeHandled);
    EXPECT_EQ(cellAttr(13, 9), hot);
    EXPECT_EQ(cellAttr(22, 9), focusAttr);
    g.handleMouse(25, 9, 25, 9, false, false);
    EXPECT_EQ(g.code, codeDone);
    EXPECT_EQ(g.value, 128);
    EXPECT_EQ(cellAttr(22, 9), text);
    EXPECT_EQ(g.currentButton, 1);  // the mouse does not move the current button
    EXPECT_TRUE(mouseShown());

    g.code = 0;
    g.handleMouse(20, 9, 20, 9, true, true);  // between the buttons
    EXPECT_EQ(g.code, codeNotMine);
    g.handleMouse(13, 10, 13, 10, true, true);  // the row below
    EXPECT_EQ(g.code, codeNotMine);
}

TEST_F(ButtonsTest, ReleaseOnNoButtonPressesNothingAndRedrawsTheCurrent) {
    ButtonControl g = newButtonControl(1, 3, buttons);
    g.draw();
    g.handleMouse(14, 9, 14, 9, true, true);
    g.handleMouse(14, 11, 14, 9, false, true);
    EXPECT_EQ(cellAttr(13, 9), hot);
    g.handleMouse(14, 11, 14, 11, false, false);
    EXPECT_EQ(g.code, codeHandled);
    EXPECT_EQ(rowAttrs(9, 13, 18), (std::vector<uint8_t>{hot, text, text, text, text, hot}));
}

// ---- In a running dialog: an input line and the usual OK / Abort group -------------------

class ButtonDialogTest : public RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        makeButtons(5);
        line = newInputLine(2, 3, 128, 24, "#Filename: ", "");
        dialog = newDialog(20, 4, 60, 11);
        show({&line, &group});
    }
    InputLine line;
};

TEST_F(ButtonDialogTest, KeysReachTheGroupFromTheInputLine) {
    struct Case {
        std::vector<uint16_t> keys;
        uint16_t result;
    };
    const Case cases[] = {
        {{keyEnter}, 0},
        {{keyEsc}, 1},
        {{'a', keyEnter}, 0},
        {{keyTab, keyEnter}, 0},                    // Tab enters the group on its first button
        {{keyTab, keyTab, keyEnter}, 1},
        {{keyTab, keyTab, keyTab, keyEnter}, 0},    // past the last button: back to the line
        {{keyShiftTab, keyEnter}, 1},               // entered backwards: the last button
        {{keyShiftTab, keyShiftTab, keyShiftTab, keyEnter}, 0},
        {{keyAltA, keyEnter}, 1},                   // Alt-A selects Abort, Enter presses it
        {{keyAltA, keyAltO, keyEnter}, 0},
        {{keyAltA, keyAltF, 'x', keyEnter}, 1},     // back in the line; Abort stays current
        {{keyF5, keyEnter}, 0},                     // nobody's key changes nothing
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(runDialog(dialog, 1), c.result) << c.keys.size();
        EXPECT_EQ(pendingEvents(), 0);
        closeDialog(dialog);  // drawn anew, the group starts on its default button again
        drawDialog(dialog);
    }
}

TEST_F(ButtonDialogTest, AltOSelectsWithoutPressingAndEnterThenPresses) {
    key(keyAltO);
    key('z');  // would end up in the line if Alt-O had not moved the focus
    key(keyEnter);
    EXPECT_EQ(runDialog(dialog, 1), 0);
    EXPECT_EQ(line.getText(), ShortString(""));
}

TEST_F(ButtonDialogTest, MouseClickPressesAndAReleaseElsewhereDoesNot) {
    // Abort is at box (29, 5): screen (49, 9).
    press(50, 9);
    dragTo(55, 10);
    release(55, 10);  // outside every button: nothing pressed, the loop goes on
    click(24, 9);     // "< OK >" at screen 23..28
    EXPECT_EQ(runDialog(dialog, 1), 0);
    EXPECT_EQ(pendingEvents(), 0);

    press(24, 9);
    dragTo(51, 9);
    release(51, 9);   // dragged onto Abort and released there
    EXPECT_EQ(runDialog(dialog, 1), 1);
    EXPECT_EQ(cellAttr(49, 9), text);  // drawn unpressed again
}

}  // namespace
