// Push-button groups.
#include "dialogs/buttons.h"

#include "dialogs/dialog_draw.h"
#include "events/capture.h"
#include "events/events.h"
#include "screen/screen.h"

// Builds push buttons and runs a group of them as one dialog control. The run loop passes input to
// handleKey and handleMouse, which leave their answer in code and value for takeResult to collect
// and zero. Hot keys and mouse cells are matched by scanning the caller's array, and repainting
// goes through drawButton, which compares the index with currentButton to pick the look, so
// currentButton must change before the repaint. Output uses the toolkit's drawing calls, so a key
// handled while an unseen dialog is cancelled paints nothing.
Button newButton(uint8_t x, uint8_t y, uint16_t key, uint16_t value, const ShortString& label) {
    Button b{};
    b.x = x;
    b.y = y;
    b.key = key;
    b.value = value;
    b.label = label;
    b.label.cutTo(buttonLabelLimit);
    b.hotKeyPresses = false;
    return b;
}

Button newHotKeyButton(uint8_t x, uint8_t y, uint16_t value, const ShortString& label) {
    Button b = newButton(x, y, 0, value, label);
    // Taken from the label after cutting: "#No" gives 305, the table's entry for N. A label
    // without a usable marker gives 0, which leaves Enter and the mouse.
    b.key = hotKeyOf(b.label);
    b.hotKeyPresses = true;
    return b;
}

ButtonControl newButtonControl(uint8_t defaultButton, uint8_t count, Button* buttonArray) {
    ButtonControl g;
    initControl(g);
    g.buttonArray = buttonArray;
    g.buttonCount = count;
    g.defaultButton = defaultButton;
    // Every operation indexes the caller's array with these; keep them inside it.
    if (g.buttonArray == nullptr) g.buttonCount = 0;
    if (g.defaultButton < 1) g.defaultButton = 1;
    if (g.defaultButton > g.buttonCount) g.defaultButton = g.buttonCount > 0 ? g.buttonCount : 1;
    g.currentButton = g.defaultButton;
    return g;
}

namespace {

// The mouse-sensitive cells of a button: from its "<" over the label's length ("#"
// counted) plus three more.
bool buttonAreaHolds(const Button& b, uint8_t u, uint8_t v) {
    if (winY(b.y) != v) return false;
    int left = winX(b.x);
    return u >= left && u <= left + b.label.length() + 3;
}

// 1-based index of the first button whose area holds (u, v), 0 when none.
uint8_t buttonAt(const ButtonControl& g, uint8_t u, uint8_t v) {
    for (int i = 1; i <= g.buttonCount; ++i)
        if (buttonAreaHolds(g.buttonArray[i - 1], u, v)) return static_cast<uint8_t>(i);
    return 0;
}

}  // namespace

void ButtonControl::drawButton(uint8_t index, bool pressed) {
    if (index < 1 || index > buttonCount) return;
    const Button& b = buttonArray[index - 1];
    const DialogColours& c = dialogColours();
    uint8_t bx = winX(b.x), by = winY(b.y);
    const ShortString& label = b.label;
    int marker = hotKeyMarker(label);
    if (pressed) {
        dialogPutText(bx, by, c.dialogFocusColour, ShortString("< ") + withoutMarker(label) + " >");
    } else if (index == currentButton) {
        dialogPutText(bx, by, c.dialogHotKeyColour, "<");
        drawLabel(static_cast<uint8_t>(bx + 1), by, ShortString(" ") + label + " ", hotKeysShown);
        // The "#" counts in the length but takes no cell: "#OK" (3 + 2) and "OK" (3 + 0, plus the
        // missing marker's 3 - 1) both put ">" at bx + 5.
        int close = bx + label.length() + (marker > 0 ? 2 : 3);
        dialogPutText(static_cast<uint8_t>(close), by, c.dialogHotKeyColour, ">");
    } else {
        drawLabel(bx, by, ShortString("< ") + label + " >", hotKeysShown);
    }
    placeCursor(static_cast<uint8_t>(bx + marker + 1), by);
}

void ButtonControl::draw() {
    currentButton = defaultButton;
    for (int i = 1; i <= buttonCount; ++i) drawButton(static_cast<uint8_t>(i), false);
}

// The base call comes first because drawButton reads the flag it sets.
void ButtonControl::showHotKeys() {
    Control::showHotKeys();
    for (int i = 1; i <= buttonCount; ++i) drawButton(static_cast<uint8_t>(i), false);
}

void ButtonControl::focus(uint8_t how) {
    Control::focus(how);
    // The press has already painted its button as pressed; a redraw here would wipe that look.
    if (how == focusMouse) return;
    uint8_t old = currentButton;
    // Entered forward, the group starts on its default button: the first, unless a question
    // has made its safe answer the default, which must then stay under Enter.
    if (how == focusForward) currentButton = defaultButton;
    // An empty group gets 0 here, an index drawButton ignores.
    if (how == focusBackward) currentButton = buttonCount;
    if (currentButton != old) drawButton(old, false);
    drawButton(currentButton, false);
}

namespace {

// Draws the new button last so that the cursor ends on it.
void makeCurrent(ButtonControl& g, uint8_t index) {
    uint8_t old = g.currentButton;
    g.currentButton = index;
    g.drawButton(old, false);
    g.drawButton(index, false);
}

}  // namespace

void ButtonControl::handleKey(uint16_t key) {
    if (buttonCount == 0) {
        code = codeNotMine;
        return;
    }
    if (key == keyTab) {
        if (currentButton == buttonCount) {
            code = codeNext;
            makeCurrent(*this, defaultButton);
        } else {
            // code stays 0 from the last takeResult, which is codeHandled, so the focus remains in
            // the group.
            makeCurrent(*this, static_cast<uint8_t>(currentButton + 1));
        }
        return;
    }
    if (key == keyShiftTab) {
        if (currentButton == 1) {
            code = codePrevious;
            makeCurrent(*this, defaultButton);
        } else {
            makeCurrent(*this, static_cast<uint8_t>(currentButton - 1));
        }
        return;
    }
    if (key == keyEnter) {
        code = codeDone;
        value = buttonArray[currentButton - 1].value;
        return;
    }
    // Key code 0 never comes from the keyboard; it must not press a button without a key.
    if (key == 0) {
        code = codeNotMine;
        return;
    }
    uint8_t i = 1;
    // Stops at the last button without testing it, so the branches below compare again. With
    // duplicate keys the first button wins.
    while (i < buttonCount && hotKeyOf(buttonArray[i - 1].label) != key &&
           buttonArray[i - 1].key != key)
        ++i;
    const Button& b = buttonArray[i - 1];
    if (hotKeyOf(b.label) == key && !b.hotKeyPresses) {
        // A hot key selects; only the button's own key presses.
        makeCurrent(*this, i);
        // An unfocused group is reached through the run loop's scan; codeTakeFocus makes the loop
        // call focus with focusHotKey, which keeps the button just selected.
        code = focused ? codeHandled : codeTakeFocus;
    } else if (b.key == key) {
        makeCurrent(*this, i);
        code = codeDone;
        value = b.value;
    } else {
        code = codeNotMine;
    }
}

void ButtonControl::handleMouse(uint8_t x, uint8_t y, uint8_t prevX, uint8_t prevY, bool first,
                                bool leftDown) {
    if (leftDown) {
        // On the press itself both positions are equal, so first must be exempt or the press would
        // be ignored.
        if (prevX == x && prevY == y && !first) {
            code = codeHandled;
            return;
        }
        uint8_t before = buttonAt(*this, prevX, prevY);
        if (before != 0) drawButton(before, false);
        uint8_t now = buttonAt(*this, x, y);
        if (now != 0) {
            drawButton(now, true);
            code = first ? codeCapture : codeHandled;
        } else {
            // Refusing the press lets the loop offer it to the next control; once captured,
            // sliding off the buttons keeps the tracking going.
            code = first ? codeNotMine : codeHandled;
        }
        return;
    }
    hideMouse();
    uint8_t now = buttonAt(*this, x, y);
    // The button under the release counts, not the one first pressed: press one, slide to another,
    // and the second one's value is returned.
    if (now != 0) {
        code = codeDone;
        value = buttonArray[now - 1].value;
        drawButton(now, false);
    } else {
        // Released outside the buttons, nothing is chosen; the redraw returns the cursor to the
        // current button.
        drawButton(currentButton, false);
        code = codeHandled;
    }
    showMouse();
}
