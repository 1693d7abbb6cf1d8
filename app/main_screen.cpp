/*
 * Runs the 80 by 25 main screen and keeps the application state that the dialogs change.
 * mainLoopStep stores each event in state.currentEvent and hands it on by kind: keys to
 * dispatchKey, left presses to the list or the scrollbar, a right press to the menu. The loop ends
 * when something sets quitRequested. buildMainScreen must have succeeded before a step is run or
 * the screen is taken down, because it opens the window and saves the cursor that
 * takeDownMainScreen restores.
 */
#include "app/main_screen.h"

#include <string>

#include "app/boxes.h"
#include "app/colour_dialog.h"
#include "app/edit_dialog.h"
#include "app/file_dialogs.h"
#include "app/list_view.h"
#include "app/startup.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/reference.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

// The one instance behind appState(); callers get a reference, so what a dialog changes is seen
// here at once.
AppState state;

constexpr uint8_t headRow = 0;
constexpr uint8_t statusRow = 24;

void dispatchKey(uint16_t key) {
    // A key without a case does nothing. Esc, Alt-E and Alt-X share the exit dialog, so none of
    // them ends the loop directly.
    switch (key) {
        case keyEnter: editDialog(listState().selectedIndex); break;
        case keyEsc:
        case keyAltE:
        case keyAltX: exitDialog(); break;
        case keyAltI: showInfoBox(); break;
        case keyAltS: saveDialog(); break;
        case keyAltL: loadDialog(); break;
        case keyAltC: colourDialog(); break;
        case keyF10: popupMenu(); break;
        case keyUp: lineUp(); break;
        case keyDown: lineDown(); break;
        case keyPgUp: pageUp(); break;
        case keyPgDn: pageDown(); break;
        default: break;
    }
}

void dispatchLeftPress(const EventRecord& event) {
    if (event.mouseX == scrollbarColumn) {
        scrollbarClick(event.mouseY);
        return;
    }
    if (event.mouseY < listFirstRow || event.mouseY > listLastRow) return;
    ListState& list = listState();
    // With topIndex 100, a click three rows below listFirstRow selects string 103.
    const int index = list.topIndex + event.mouseY - listFirstRow;
    // Rows below the last string of a short library select nothing.
    if (index >= library().stringCount) return;
    // The pointer is hidden while the rows under it are repainted; mainLoopStep shows it again
    // before the next wait.
    hideMouse();
    // Painted in the list's colour while selectedIndex still names the old row. Changing the index
    // first would leave the old bar standing.
    paintSelection(colourScheme().strings);
    list.selectedIndex = static_cast<uint16_t>(index);
    paintSelection(colourScheme().selectbar);
    drawScrollbar(list.selectedIndex, false);
    editDialog(list.selectedIndex);
}

}  // namespace

AppState& appState() { return state; }
void resetAppState() { state = AppState{}; }

void putCentered(uint8_t y, uint8_t attr, const ShortString& text) {
    // A text of 21 characters starts at (81 - 21) / 2 = 30. From 83 characters on the result is
    // negative, and column 0 is used instead of a value that would wrap in the cast.
    const int x = (81 - text.length()) / 2;
    putText(static_cast<uint8_t>(x > 0 ? x : 0), y, attr, text);
}

void drawEditorDialogFrame(const ShortString& title) {
    // The frame comes first, because the title is written over its top row.
    drawFrame(winX(0), winY(0), winRight(0), winBottom(0), 1, colourScheme().menues);
    putCentered(winY(0), colourScheme().menuhighlight, title);
}

void drawStatusLine() {
    const uint8_t attr = colourScheme().statusline;
    // Blanked first, so that a shorter language or file name leaves nothing of the longer one
    // before it. The reference side starts in column 1 and the library side in column 42, with the
    // "*" just before it in column 41.
    fillRect(0, statusRow, 79, statusRow, ' ', attr);
    putCell(39, statusRow, 179, attr);
    // Put together in short strings: the status line is drawn after every edit, and must
    // never need memory that may be gone.
    ShortString left = reference().referenceLanguage;
    left.append(" (Original)");
    putText(1, statusRow, attr, left);
    const LibraryModel& lib = library();
    ShortString right = lib.libraryLanguage;
    right.append(" (");
    right.append(lib.libraryDisplayName);
    right.append(')');
    putText(42, statusRow, attr, right);
    if (state.libraryModified) putCell(41, statusRow, '*', attr);
}

bool buildMainScreen() {
    DialogColours& toolkit = dialogColours();
    toolkit.dialogHotKeyColour = colourScheme().menuhighlight;
    toolkit.dialogFocusColour = colourScheme().menuhighlight;
    toolkit.dialogTextColour = colourScheme().menues;
    toolkit.dialogFrameColour = colourScheme().menues;
    toolkit.dialogFillColour = colourScheme().menues;

    // Saved before the cursor is moved; the failure path below and takeDownMainScreen both return
    // to it.
    state.startCursorX = static_cast<uint8_t>(cursorX());
    state.startCursorY = static_cast<uint8_t>(cursorY());
    setCursorPos(80, 25);
    // Without its window the console could not be given back at the end.
    if (openWindow(0, 0, 79, 24) < 0) {
        setCursorPos(state.startCursorX, state.startCursorY);
        consoleWriteLine("  Not enough memory to run VLT-Edit!\a");
        return false;
    }

    fillRect(0, 0, 79, 24, ' ', colourScheme().strings);
    fillRect(0, headRow, 79, headRow, ' ', colourScheme().headLine);
    putCentered(headRow, colourScheme().headLine, titleLine());
    // Cleared before the status line is drawn, which would otherwise show the "*" of an earlier
    // change.
    state.libraryModified = false;
    drawStatusLine();

    drawListPage(0);
    drawScrollbar(0, true);
    showMouse();
    ListState& list = listState();
    list.topIndex = 0;
    list.selectedIndex = 0;
    // Comes after the list state is reset, since paintSelection is given a colour only and takes
    // the row from that state.
    paintSelection(colourScheme().selectbar);
    state.quitRequested = false;
    return true;
}

void mainLoopStep() {
    showMouse();
    state.currentEvent = waitEvent(kindCommand);
    // The three tests look at the event taken here, even when a dialog has since waited
    // into currentEvent.
    const EventRecord event = state.currentEvent;
    if (event.kind == kindKey) dispatchKey(event.keyCode);
    if ((event.kind & kindMouse) != 0 && (event.buttons & 1) != 0) dispatchLeftPress(event);
    if (event.kind == kindRightDown) popupMenu();
}

void takeDownMainScreen() {
    hideMouse();
    closeWindow(true);
    setCursorPos(state.startCursorX, state.startCursorY);
    moveCursor(state.startCursorX, state.startCursorY);
}

void runMainScreen() {
    if (!buildMainScreen()) return;
    // The test follows the step, so at least one event is taken. buildMainScreen has cleared
    // quitRequested, and a request left from an earlier run cannot end this one.
    do mainLoopStep();
    while (!state.quitRequested);
    takeDownMainScreen();
}
