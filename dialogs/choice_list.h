// Choice lists: mutually exclusive options, each drawn as "( ) " and its label, the
// selected one marked between its parentheses. Up and Down select while the list has the
// focus, an item's hot key from anywhere in the dialog, the mouse by row. The list never
// ends the dialog; the caller reads `selected` afterwards.
#pragma once
#include <cstdint>

#include "dialogs/dialog.h"
#include "platform/short_string.h"

constexpr int choiceLabelLimit = 40;
constexpr uint8_t choiceMark = 7;  // the bullet of code page 437

// One option; the caller keeps the items of a list in an array, each on its own row.
struct ChoiceItem {
    uint8_t x, y;       // cell of its "(", relative to the dialog box
    ShortString label;  // at most 40 characters, "#" before the hot-key letter
};

// Copies the arguments; the label is cut to 40 characters.
ChoiceItem newChoiceItem(uint8_t x, uint8_t y, const ShortString& label);

struct ChoiceControl : Control {
    uint8_t itemCount;   // at least 1
    ChoiceItem* items;   // the caller's array
    uint8_t selected;    // 1-based; set by the caller before, read by it after the dialog

    void draw() override;
    void showHotKeys() override;
    void focus(uint8_t how) override;
    // unfocus is the base operation.
    void handleKey(uint16_t key) override;
    void handleMouse(uint8_t x, uint8_t y, uint8_t prevX, uint8_t prevY, bool first,
                     bool leftDown) override;

    // Draws item i (1-based) with the mark when it is selected and puts the cursor between
    // its parentheses; the mouse pointer is shown afterwards whatever its state before.
    // An index outside 1..itemCount draws nothing (the pointer is still shown).
    void drawChoiceItem(uint8_t i);
};

// initControl, then the three arguments as given. A `selected` outside 1..itemCount (a
// colour with the blink bit gives 9 to 16 for eight backgrounds) is kept as it is: no
// item is marked, focus puts the cursor into the first item, Down then selects the first
// and Up the last item, and the caller reads its own value back if the user chose none.
ChoiceControl newChoiceControl(uint8_t count, ChoiceItem* items, uint8_t selected);
