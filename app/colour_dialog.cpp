/*
 * Lets the user change the colour scheme. colourDialog runs a list of scheme entries and handles
 * one choice per call: it either saves the colour file or opens colourPicker for the entry and
 * repaints the part of the main screen that the entry colours. The list hands back a screen row,
 * from which the entry number is worked out. A new colour goes straight into the scheme, but this
 * dialog writes the file only from the "Save!" row.
 */
#include "app/colour_dialog.h"

#include "app/boxes.h"
#include "app/list_view.h"
#include "app/main_screen.h"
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
constexpr uint8_t listLeft = 10, listTop = 5, listRight = 30, listBottom = 15;
constexpr uint8_t barLeft = 11, barRight = 29;
// One column inside the bar's left end, so the bar shows a blank before the label.
constexpr uint8_t labelColumn = 12;
constexpr uint8_t firstElementRow = 6;   // HeadLine, scheme entry 0
// This has to stay eight rows below firstElementRow, because "Save!" is the ninth label, and one
// row above the frame's bottom line.
constexpr uint8_t saveRow = 14;          // "Save!"
// Real choices are screen rows 6 to 14, which leaves 0 free to mean cancelled.
constexpr uint8_t noChoice = 0;

constexpr uint8_t pickerLeft = 20, pickerTop = 1, pickerRight = 60, pickerBottom = 22;
// An attribute keeps the foreground in four bits and the background in three, the bit above them
// being blink.
constexpr int foregroundCount = 16, backgroundCount = 8;
constexpr uint16_t valueAbort = 1;

// The order must match the scheme entry numbers 0 to 7 that pickAndRepaint switches on, with
// "Save!" after them.
const char* const elementLabels[9] = {
    "HeadLine", "Statusline", "Strings", "Scrollbar", "Selectbar", "Menues", "Menuselectbar", "Menuhighlight", "Save!",
};

void paintBar(uint8_t row, uint8_t attr) { paintRect(barLeft, row, barRight, row, attr); }

// Runs the element list; the chosen row (6 to 14) or 0.
uint8_t chooseElement() {
    const ColourScheme& scheme = colourScheme();
    hideMouse();
    // Without room for the window nothing may be drawn, and closing it would take down
    // the main screen instead.
    if (openShadowWindow(listLeft, listTop, listRight, listBottom) < 0) {
        showMouse();
        return noChoice;
    }
    drawFrame(listLeft, listTop, listRight, listBottom, 1, scheme.menues);
    fillRect(listLeft + 1, listTop + 1, listRight - 1, listBottom - 1, ' ', scheme.menues);
    for (int i = 0; i < 9; ++i) putText(labelColumn, firstElementRow + i, scheme.menues, elementLabels[i]);
    uint8_t bar = firstElementRow;
    paintBar(bar, scheme.menuselectbar);
    showMouse();

    uint8_t choice = noChoice;
    bool listEnds = false;
    while (!listEnds) {
        // The event goes into the shared application state, so each one read here replaces the
        // previous currentEvent.
        EventRecord& event = appState().currentEvent;
        event = waitEvent(kindCommand);
        hideMouse();
        if (event.kind == kindLeftDown) {
            // A press on the frame or outside the window matches no branch and leaves the list
            // open.
            if (event.mouseX >= barLeft && event.mouseX <= barRight && event.mouseY >= firstElementRow &&
                event.mouseY <= saveRow) {
                paintBar(bar, scheme.menues);
                bar = event.mouseY;
                paintBar(bar, scheme.menuselectbar);
                choice = bar;
                listEnds = true;
            }
        } else if (event.kind == kindRightDown) {
            // The choice is still noChoice here, so the caller does nothing.
            listEnds = true;
        } else if (event.kind == kindKey) {
            switch (event.keyCode) {
                case keyEsc:
                case keyF10:
                    listEnds = true;
                    break;
                case keyEnter:
                    choice = bar;
                    listEnds = true;
                    break;
                case keyUp:
                    paintBar(bar, scheme.menues);
                    // Up from row 6 goes to row 14 and Down from row 14 to row 6, which keeps the
                    // bar on the label rows.
                    bar = bar == firstElementRow ? saveRow : bar - 1;
                    paintBar(bar, scheme.menuselectbar);
                    break;
                case keyDown:
                    paintBar(bar, scheme.menues);
                    bar = bar == saveRow ? firstElementRow : bar + 1;
                    paintBar(bar, scheme.menuselectbar);
                    break;
                default:
                    break;
            }
        }
        showMouse();
    }
    hideMouse();
    // The list has to be gone before the caller acts on the choice, because pickAndRepaint paints
    // the main screen's rows directly.
    closeWindow(true);
    showMouse();
    return choice;
}

// Picks a new attribute for scheme entry `entry` and repaints what it colours on the main
// screen, also when the attribute did not change.
void pickAndRepaint(int entry) {
    // The reference makes the assignment below change the scheme itself, so the repaint and later
    // drawing use the new value. After Abort the picker returns the value it was given, and the
    // entry stays as it was.
    uint8_t& attr = colourEntry(entry);
    attr = colourPicker(attr);
    hideMouse();
    switch (entry) {
        case 0:
            paintRect(0, 0, 79, 0, attr);
            break;
        case 1:
            paintRect(0, 24, 79, 24, attr);
            break;
        case 2:
            paintRect(0, listFirstRow, 79, listLastRow, attr);
            // Painting the whole list area also covers the selection bar, which therefore has to
            // be painted again in its own colour.
            paintSelection(colourScheme().selectbar);
            break;
        case 3:
            paintRect(scrollbarColumn, listFirstRow, scrollbarColumn, listLastRow, attr);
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
        // The failure is reported right here, so the shared status is reset before the box opens.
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
        // Row 6 gives entry 0 and row 13 entry 7; row 14 was taken by the branch above.
        pickAndRepaint(choice - firstElementRow);
    }
}

uint8_t colourPicker(uint8_t attribute) {
    const ColourScheme& scheme = colourScheme();
    ChoiceItem foregroundItems[foregroundCount];
    ChoiceItem backgroundItems[backgroundCount];
    // The names start on dialog row 3, so the sixteen foregrounds reach row 18 and leave row 19
    // blank above the buttons. The backgrounds reuse the first eight names.
    for (int i = 0; i < foregroundCount; ++i) foregroundItems[i] = newChoiceItem(2, 3 + i, colourNames[i]);
    for (int i = 0; i < backgroundCount; ++i) backgroundItems[i] = newChoiceItem(22, 3 + i, colourNames[i]);
    Button buttons[2] = {
        newButton(3, 20, keyEnter, 0, "#OK"),
        newButton(29, 20, keyEsc, valueAbort, "#Abort"),
    };
    // The list offers no blink: a blinking attribute (only a colour file written elsewhere
    // holds one) opens on its colour without the blink, so the selection stays in the list.
    ChoiceControl foreground = newChoiceControl(foregroundCount, foregroundItems, (attribute & 0x0F) + 1);
    // Selections count from 1, hence the + 1. Attribute 0x9E opens on background 2 and foreground
    // 15, its blink bit masked off.
    ChoiceControl background = newChoiceControl(backgroundCount, backgroundItems, ((attribute >> 4) & 0x07) + 1);
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(pickerLeft, pickerTop, pickerRight, pickerBottom);
    addControl(dialog, foreground);
    addControl(dialog, background);
    addControl(dialog, buttonGroup);

    hideMouse();
    drawDialog(dialog);
    // Only the frame and headings depend on the window; the dialog is run, closed and disposed in
    // either case.
    if (dialogShown(dialog)) {
        drawEditorDialogFrame(" Colors ");
        putText(winX(2), winY(2), scheme.menuhighlight, "Foreground:");
        putText(winX(22), winY(2), scheme.menuhighlight, "Background:");
    }
    showMouse();
    uint16_t result = runDialog(dialog, 1);
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    showMouse();

    // The untouched argument goes back, so a blink bit outlives Abort, whereas OK drops it.
    if (result == valueAbort) return attribute;
    // Both controls are locals of this function, so their selections can still be read after the
    // dialog is disposed. Background 2 and foreground 15 give 1 * 16 + 14 = 0x1E.
    return static_cast<uint8_t>((background.selected - 1) * 16 + (foreground.selected - 1));
}
