#include "app/boxes.h"

#include <cstdio>
#include <string>

#include "app/colour_dialog.h"
#include "app/file_dialogs.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

// ---- pop-up menu ----

constexpr uint8_t menuLeft = 10, menuTop = 5, menuRight = 25, menuBottom = 11;
constexpr uint8_t menuFirstRow = 6, menuLastRow = 10;
constexpr const char* menuItems[] = {"Save", "Load", "Info", "Colors", "Exit"};

void paintMenuBar(uint8_t row, uint8_t attr) { paintRect(menuLeft + 1, row, menuRight - 1, row, attr); }

void runMenuChoice(uint8_t row) {
    switch (row) {
        case menuFirstRow: saveDialog(); break;
        case menuFirstRow + 1: loadDialog(); break;
        case menuFirstRow + 2: showInfoBox(); break;
        case menuFirstRow + 3: colourDialog(); break;
        case menuFirstRow + 4: exitDialog(); break;
        default: break;
    }
}

// ---- boxes built from one button group ----

constexpr uint16_t resultOk = 0, resultAbort = 1, resultSaveFirst = 128;

// Steps 2 and 3 of every editor box: the box, its frame and its title. False when the heap
// had no room for the box's window; the box then runs as cancelled, with nothing drawn.
bool drawBox(Dialog& dialog, const ShortString& title) {
    hideMouse();
    drawDialog(dialog);
    if (!dialogShown(dialog)) return false;
    drawEditorDialogFrame(title);
    return true;
}

// The rest of the sequence once the box's own texts are drawn.
uint16_t runAndClose(Dialog& dialog) {
    showMouse();
    const uint16_t result = runDialog(dialog, 1);
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    showMouse();
    return result;
}

// Dialog row dy, centred on the screen.
void centredLine(uint8_t dy, uint8_t attr, const ShortString& text) { putCentered(winY(dy), attr, text); }

void showOkBox(const ShortString& title, const ShortString& text) {
    releaseMemoryReserve();
    Dialog dialog = newDialog(10, 7, 70, 12);
    Button ok = newButton(27, 4, keyEnter, resultOk, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    addControl(dialog, group);
    if (drawBox(dialog, title)) centredLine(2, colourScheme().menues, text);
    runAndClose(dialog);
    retakeMemoryReserve();
}

struct InfoLine {
    uint8_t row;
    bool highlighted;  // Menuhighlight, else Menues
    const char* text;
};
constexpr InfoLine infoLines[] = {
    {4, false, "VLT-Edit is free to use and to pass on."},
    {5, false, "It comes without any warranty: keep a copy"},
    {6, false, "of your library files before you edit them."},
    {7, false, "Use it at your own risk."},
    {9, true, "The VLT-Edit project"},
    {10, true, "Report problems and suggestions"},
    {11, true, "in the project's issue tracker."},
};

ShortString freeMemoryText() {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%4.1f", static_cast<double>(totalFree()) / 1024.0);
    ShortString text("Free memory : ");
    text.append(figure);
    text.append('k');
    return text;
}

void drawInfoTexts() {
    ShortString built(titleText);
    built.append(", built ");
    built.append(buildDate());
    centredLine(1, colourScheme().menuhighlight, built);
    centredLine(2, colourScheme().menuhighlight, authorCredit());
    for (const InfoLine& line : infoLines)
        centredLine(line.row, line.highlighted ? colourScheme().menuhighlight : colourScheme().menues, line.text);
    // Measured now, with the reserve given back and the box's window taken.
    centredLine(13, colourScheme().menues, freeMemoryText());
}

}  // namespace

void popupMenu() {
    hideMouse();
    // Without room for the window nothing may be drawn, and closing it would take down
    // the main screen instead.
    if (openShadowWindow(menuLeft, menuTop, menuRight, menuBottom) < 0) {
        showMouse();
        return;
    }
    drawFrame(menuLeft, menuTop, menuRight, menuBottom, 1, colourScheme().menues);
    fillRect(menuLeft + 1, menuTop + 1, menuRight - 1, menuBottom - 1, ' ', colourScheme().menues);
    for (uint8_t i = 0; i < 5; ++i) putText(12, menuFirstRow + i, colourScheme().menues, menuItems[i]);
    uint8_t bar = menuFirstRow;
    paintMenuBar(bar, colourScheme().menuselectbar);
    showMouse();

    uint8_t choice = 0;  // 0: cancelled
    bool done = false;
    while (!done) {
        const EventRecord event = waitEvent(kindKey | kindRightDown | kindLeftDown);
        hideMouse();
        uint8_t newBar = bar;
        if (event.kind == kindLeftDown) {
            if (event.mouseX > menuLeft && event.mouseX < menuRight && event.mouseY >= menuFirstRow &&
                event.mouseY <= menuLastRow) {
                newBar = event.mouseY;
                choice = newBar;
                done = true;
            }
        } else if (event.kind == kindRightDown) {
            done = true;
        } else if (event.kind == kindKey) {
            switch (event.keyCode) {
                case 13: choice = bar; done = true; break;
                case 27:
                case 324: done = true; break;
                case 328: newBar = bar == menuFirstRow ? menuLastRow : bar - 1; break;
                case 336: newBar = bar == menuLastRow ? menuFirstRow : bar + 1; break;
                default: break;
            }
        }
        if (newBar != bar) {
            paintMenuBar(bar, colourScheme().menues);
            bar = newBar;
            paintMenuBar(bar, colourScheme().menuselectbar);
        }
        showMouse();
    }
    hideMouse();
    closeWindow(true);
    showMouse();
    runMenuChoice(choice);
}

void exitDialog() {
    const bool modified = appState().libraryModified;
    const uint8_t buttonRow = modified ? 6 : 4;
    Button buttons[3];
    uint8_t count = 0;
    buttons[count++] = newButton(3, buttonRow, keyEnter, resultOk, "#OK");
    if (modified) buttons[count++] = newButton(12, buttonRow, keyF2, resultSaveFirst, "#Save first");
    buttons[count++] = newButton(29, buttonRow, keyEsc, resultAbort, "#Abort");
    ButtonControl group = newButtonControl(1, count, buttons);
    // A heap filled by the strings must not keep the user from leaving: the box takes the
    // reserve as the message boxes do.
    releaseMemoryReserve();
    Dialog dialog = newDialog(20, 6, 60, modified ? 13 : 11);
    addControl(dialog, group);

    const bool shown = drawBox(dialog, " Exit ");
    if (shown) {
        centredLine(2, colourScheme().menues, "Are you shure ?");
        if (modified) centredLine(4, colourScheme().menuhighlight, "WARNING: File has been modified!");
    }
    uint16_t result = runAndClose(dialog);
    retakeMemoryReserve();
    // Not even the reserve made room for the question: leaving costs nothing unless there
    // are changes, and those are never given up unasked.
    if (!shown && !modified) result = resultOk;

    // Whatever the save did, "#Save first" ends the program like OK.
    if (result == resultSaveFirst) {
        saveDialog();
        result = resultOk;
    }
    if (result == resultOk) appState().quitRequested = true;
}

void showInfoBox() {
    releaseMemoryReserve();
    Button ok = newButton(26, 15, keyEnter, resultOk, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    Dialog dialog = newDialog(10, 4, 70, 20);
    addControl(dialog, group);

    if (drawBox(dialog, " Info ")) drawInfoTexts();
    runAndClose(dialog);
    retakeMemoryReserve();
}

void showMessageBox(const ShortString& title, const ShortString& text) {
    ShortString framed(" ");
    framed.append(title);
    framed.append(' ');
    showOkBox(framed, text);
}

void showErrorBox(const ShortString& text) { showOkBox(" Error ", text); }
