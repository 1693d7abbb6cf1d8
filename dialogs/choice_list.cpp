// Choice lists.
#include "dialogs/choice_list.h"

#include "dialogs/dialog_draw.h"
#include "events/capture.h"
#include "events/events.h"
#include "screen/screen.h"

// Builds, draws and runs a list of options of which at most one is marked. Hot keys, Up and Down,
// and the mouse change selected at once and redraw the old item before the new one, so the mark
// moves and the cursor ends in the new item. The list reports to the run loop through code alone
// and never answers codeDone, so its result is simply what selected holds when the dialog ends.
ChoiceItem newChoiceItem(uint8_t x, uint8_t y, const ShortString& label) {
    ChoiceItem item{};
    item.x = x;
    item.y = y;
    item.label = label;
    item.label.cutTo(choiceLabelLimit);
    return item;
}

ChoiceControl newChoiceControl(uint8_t count, ChoiceItem* items, uint8_t selected) {
    ChoiceControl list;
    initControl(list);
    // A null array counts as empty, so no loop or index test lets items be read.
    list.itemCount = items != nullptr ? count : 0;
    list.items = items;
    list.selected = selected;
    return list;
}

namespace {

bool isItem(const ChoiceControl& list, int i) { return i >= 1 && i <= list.itemCount; }

// 1-based index of the first item on row y, 0 when none.
uint8_t itemOnRow(const ChoiceControl& list, uint8_t y) {
    for (int i = 1; i <= list.itemCount; ++i)
        if (winY(list.items[i - 1].y) == y) return static_cast<uint8_t>(i);
    return 0;
}

// 1-based index of the first item whose area ("( ) " and the label) holds (x, y), or 0.
uint8_t itemAt(const ChoiceControl& list, uint8_t x, uint8_t y) {
    for (int i = 1; i <= list.itemCount; ++i) {
        const ChoiceItem& item = list.items[i - 1];
        int left = winX(item.x);
        // "( ) " takes offsets 0 to 3, so the label "Red" reaches from left to left + 6, its last
        // letter.
        if (winY(item.y) == y && x >= left && x <= left + item.label.length() + 3)
            return static_cast<uint8_t>(i);
    }
    return 0;
}

// An old value outside the list is harmless, since drawChoiceItem draws nothing for it.
void select(ChoiceControl& list, uint8_t i) {
    uint8_t old = list.selected;
    list.selected = i;
    list.drawChoiceItem(old);
    list.drawChoiceItem(i);
}

}  // namespace

void ChoiceControl::drawChoiceItem(uint8_t i) {
    hideMouse();
    if (isItem(*this, i)) {
        const ChoiceItem& item = items[i - 1];
        uint8_t ix = winX(item.x), iy = winY(item.y);
        // The label text has a blank between the parentheses, so redrawing an item that is no
        // longer selected also erases its mark.
        drawLabel(ix, iy, ShortString("( ) ") + item.label, hotKeysShown);
        if (i == selected)
            dialogPutChar(static_cast<uint8_t>(ix + 1), iy, dialogColours().dialogTextColour,
                          choiceMark);
        placeCursor(static_cast<uint8_t>(ix + 1), iy);
    }
    showMouse();
}

void ChoiceControl::draw() {
    for (int i = 1; i <= itemCount; ++i) drawChoiceItem(static_cast<uint8_t>(i));
}

void ChoiceControl::showHotKeys() {
    Control::showHotKeys();
    for (int i = 1; i <= itemCount; ++i) drawChoiceItem(static_cast<uint8_t>(i));
}

void ChoiceControl::focus(uint8_t how) {
    Control::focus(how);
    if (isItem(*this, selected)) {
        drawChoiceItem(selected);
    } else if (itemCount > 0) {
        // No item is selected: the cursor goes into the first one, which stays unmarked.
        placeCursor(static_cast<uint8_t>(winX(items[0].x) + 1), winY(items[0].y));
    }
}

void ChoiceControl::handleKey(uint16_t key) {
    // Hot keys are tried before the focus test so that they work from another control. Key 0 is
    // kept out because hotKeyOf gives 0 for a label without a hot key and would match it.
    for (int i = 1; key != 0 && i <= itemCount; ++i) {
        if (hotKeyOf(items[i - 1].label) == key) {
            select(*this, static_cast<uint8_t>(i));
            code = codeTakeFocus;
            return;
        }
    }
    // keyScan offers keys to unfocused lists as well; without this test, one of them would answer
    // Tab or move its selection on Up and Down.
    if (!focused || itemCount == 0) {
        code = codeNotMine;
        return;
    }
    uint8_t old = selected;
    switch (key) {
    case keyTab:
        code = codeNext;
        break;
    case keyShiftTab:
        code = codePrevious;
        break;
    case keyDown:
        // From no valid selection, Down starts at the first item and Up at the last.
        selected = (selected >= itemCount) ? 1 : static_cast<uint8_t>(selected + 1);
        drawChoiceItem(old);
        break;
    case keyUp:
        // With three items, Up goes from 1 to 3, and from 0 or 9 also to 3.
        selected = (selected <= 1 || selected > itemCount) ? itemCount
                                                           : static_cast<uint8_t>(selected - 1);
        drawChoiceItem(old);
        break;
    default:
        code = codeNotMine;
        break;
    }
    // Comes after the old item's redraw, so the cursor ends in the new one.
    drawChoiceItem(selected);
}

void ChoiceControl::handleMouse(uint8_t x, uint8_t y, uint8_t, uint8_t prevY, bool first,
                                bool leftDown) {
    if (!leftDown) {
        // The selection already followed the pointer while the button was down, so a release
        // changes nothing.
        code = first ? codeNotMine : codeHandled;
        return;
    }
    if (first) {
        if (itemAt(*this, x, y) == 0) {
            code = codeNotMine;
            return;
        }
        code = codeCapture;
    } else {
        code = codeHandled;
        if (y == prevY) return;
    }
    // While the button is held the row alone counts, even beside the items' text.
    uint8_t i = itemOnRow(*this, y);
    // On a row without an item, the last selection stays.
    if (i != 0) select(*this, i);
}
