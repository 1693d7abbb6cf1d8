// Push buttons: a group of buttons that is one control of a dialog. The group keeps one
// button current (the one Enter presses, shown with highlighted brackets), moves through
// its buttons with Tab and Shift-Tab before passing the focus on, and presses a button on
// Enter, on the button's own key, or on a mouse click; the pressed button's value is the
// dialog's result. Hot keys select a button without pressing it.
#pragma once
#include <cstdint>

#include "dialogs/dialog.h"
#include "platform/short_string.h"

constexpr int buttonLabelLimit = 80;

// One button; the caller keeps the buttons of a group in an array.
struct Button {
    uint8_t x, y;       // cell of its "<", relative to the dialog box
    uint16_t key;       // key code that presses it; 0 for none
    uint16_t value;     // the dialog's result when it is pressed
    ShortString label;  // caption, at most 80 characters, "#" before the hot-key letter
    bool hotKeyPresses; // its hot key presses it, as its own key does, instead of selecting it
};

// Copies the arguments; the label is cut to 80 characters. Its hot key only selects it.
Button newButton(uint8_t x, uint8_t y, uint16_t key, uint16_t value, const ShortString& label);
// A button whose only key is its hot key, which presses it: for the answer that must not
// lie under Enter, yet must not take two keys either.
Button newHotKeyButton(uint8_t x, uint8_t y, uint16_t value, const ShortString& label);

// On screen a button is "< ", its label without the "#", and " >".
struct ButtonControl : Control {
    Button* buttonArray;    // the caller's array
    uint8_t buttonCount;    // at least 1
    uint8_t defaultButton;  // 1-based: current after draw, when the focus leaves the group and when it enters forward
    uint8_t currentButton;  // 1-based: the button Enter presses

    void draw() override;
    void showHotKeys() override;
    void focus(uint8_t how) override;
    // unfocus is the base operation: the group's look does not change.
    void handleKey(uint16_t key) override;
    void handleMouse(uint8_t x, uint8_t y, uint8_t prevX, uint8_t prevY, bool first,
                     bool leftDown) override;

    // Draws button index (1-based) pressed or not, and puts the cursor on its hot-key
    // letter (or the blank after "<"). An index outside the group draws nothing.
    void drawButton(uint8_t index, bool pressed);
};

// initControl, then the three arguments; currentButton is set by draw. A count of 0 or a
// default outside 1..count are brought into range so that no button outside the array
// is ever read.
ButtonControl newButtonControl(uint8_t defaultButton, uint8_t count, Button* buttonArray);
