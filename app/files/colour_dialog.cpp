#include "app/files/colour_dialog.h"

#include <iterator>

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/list_view.h"
#include "app/boxes/menu_list.h"
#include "dialogs/buttons.h"
#include "dialogs/choice_list.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

// The element list: a framed window with one row per scheme entry and "Save!" below them.
constexpr uint8_t listLeft = 10, listTop = 5, listRight = 30;
constexpr uint8_t firstElementRow = 6;   // HeadLine, scheme entry 0
constexpr uint8_t saveRow = 14;          // "Save!"
constexpr uint8_t noChoice = 0;

constexpr uint8_t pickerLeft = 20, pickerTop = 1, pickerRight = 60, pickerBottom = 22;
constexpr int foregroundCount = 16, backgroundCount = 8;
constexpr uint16_t valueAbort = 1;

const char* const elementLabels[9] = {
    "HeadLine", "Statusline", "Strings", "Scrollbar", "Selectbar", "Menues", "Menuselectbar", "Menuhighlight", "Save!",
};

// The element list; the chosen row (6 to 14) or 0.
uint8_t chooseElement() {
    const MenuList list{listLeft, listTop, listRight, std::size(elementLabels), elementLabels};
    const int item = runMenuList(list);
    return item == menuCancelled ? noChoice : static_cast<uint8_t>(firstElementRow + item);
}

// Picks a new attribute for scheme entry `entry` and repaints what it colours on the main
// screen, also when the attribute did not change.
void pickAndRepaint(int entry) {
    const uint8_t attr = colourPicker(colourEntry(entry));
    setColourEntry(entry, attr);
    hideMouse();
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    switch (entry) {
        case 0:
            paintRect(0, l.headRow, l.scrollbarColumn, l.headRow, attr);
            break;
        case 1:
            paintRect(0, l.statusRow, l.scrollbarColumn, l.statusRow, attr);
            break;
        case 2:
            paintRect(0, l.firstRow, l.scrollbarColumn, l.lastRow, attr);
            paintSelection(colourScheme().selectbar);
            break;
        case 3:
            paintRect(l.scrollbarColumn, l.firstRow, l.scrollbarColumn, l.lastRow, attr);
            break;
        case 4:
            paintSelection(attr);
            break;
        default:
            break;  // menus and dialogs drawn later take it
    }
    showMouse();
}

void saveColours() {
    if (saveColourFile() == statusDone) {
        showMessageBox("Color-save", "Colorfile written!");
    } else {
        statusCode() = statusDone;
        showErrorBox("Error writing the colorfile!");
    }
}

}  // namespace

void colourDialog() {
    uint8_t choice = chooseElement();
    if (choice == noChoice) return;
    if (choice == saveRow) {
        saveColours();
    } else {
        pickAndRepaint(choice - firstElementRow);
    }
}

uint8_t colourPicker(uint8_t attribute) {
    const ColourScheme& scheme = colourScheme();
    ChoiceItem foregroundItems[foregroundCount];
    ChoiceItem backgroundItems[backgroundCount];
    for (int i = 0; i < foregroundCount; ++i) foregroundItems[i] = newChoiceItem(2, 3 + i, colourNames[i]);
    for (int i = 0; i < backgroundCount; ++i) backgroundItems[i] = newChoiceItem(22, 3 + i, colourNames[i]);
    Button buttons[2] = {
        newButton(3, 20, keyEnter, 0, "#OK"),
        newButton(29, 20, keyEsc, valueAbort, "#Abort"),
    };
    // The list offers no blink: a blinking attribute (only a colour file written elsewhere
    // holds one) opens on its colour without the blink, so the selection stays in the list.
    ChoiceControl foreground = newChoiceControl(foregroundCount, foregroundItems, (attribute & 0x0F) + 1);
    ChoiceControl background = newChoiceControl(backgroundCount, backgroundItems, ((attribute >> 4) & 0x07) + 1);
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(pickerLeft, pickerTop, pickerRight, pickerBottom);
    addControl(dialog, foreground);
    addControl(dialog, background);
    addControl(dialog, buttonGroup);

    if (drawEditorDialog(dialog, " Colors ")) {
        putText(winX(2), winY(2), scheme.menuhighlight, "Foreground:");
        putText(winX(22), winY(2), scheme.menuhighlight, "Background:");
    }
    const uint16_t result = runEditorDialog(dialog, 1);

    if (result == valueAbort) return attribute;
    return static_cast<uint8_t>((background.selected - 1) * 16 + (foreground.selected - 1));
}
