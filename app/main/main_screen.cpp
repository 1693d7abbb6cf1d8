/*
 * Draws the main screen, then takes one event at a time and hands it to the command table, the
 * list or a dialog until appState().quitRequested is set. buildMainScreen has to succeed before
 * the loop or takeDownMainScreen runs, since it opens the window, saves the cursor and resets the
 * list. The handlers share listState(), whose topIndex and selectedIndex tie screen rows to
 * library strings. A change of screen size enters through the redraw hook, which is set at the end
 * of building and cleared first when the screen is taken down.
 */
#include "app/main/main_screen.h"

#include "app/boxes/editor_dialog.h"
#include "app/boxes/program_name.h"
#include "app/files/lock_question.h"
#include "app/files/recovery_offer.h"
#include "app/list/list_view.h"
#include "app/list/status_line.h"
#include "app/main/commands.h"
#include "app/main/keyboard_notices.h"
#include "app/main/startup_messages.h"
#include "app/edit/edit_dialog.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/windows.h"

namespace {


// The command table goes first, so a letter bound to a command never brings the hint. Code 162 (ó)
// without a command reaches noteEightBitLetter, which shows its box the first time and stays
// silent afterwards.
void dispatchKey(uint16_t key) {
    if (runCommandForKey(key)) return;
    noteEightBitLetter(key);
}

void dispatchLeftPress(const EventRecord& event) {
    if (event.mouseX == scrollbarColumn()) {
        scrollbarClick(event.mouseY);
        return;
    }
    if (event.mouseY < listFirstRow() || event.mouseY > listLastRow()) return;
    ListState& list = listState();
    // Screen row to string number: with topIndex 40, a click two rows below listFirstRow() means
    // string 42.
    const int index = list.topIndex + event.mouseY - listFirstRow();
    // Rows below the last string of a short library select nothing.
    if (index >= libraryStringCount()) return;
    hideMouse();
    // The old row must lose its bar while selectedIndex still names it; after the assignment
    // paintSelection would paint the new row.
    paintSelection(colourScheme().strings);
    list.selectedIndex = static_cast<uint16_t>(index);
    paintSelection(colourScheme().selectbar);
    drawScrollbar(list.selectedIndex, false);
    // Drawn here as well because mainLoopStep compares the selection only after the handler
    // returns, and the dialog opens before that.
    drawStatusLine();
    if (editDialog(list.selectedIndex)) popupMenu();
}

// The title centred on the screen's width, as putCentered centres on 80 columns.
void drawHeadLine() {
    // redrawMainScreen already holds one of these when it calls this function, so two exist at
    // once.
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    fillRect(0, l.headRow, l.scrollbarColumn, l.headRow, ' ', colourScheme().headLine);
    const ShortString title = titleLine();
    // On 120 columns a title of 21 characters starts at (121 - 21) / 2 = 50. A title wider than
    // the screen starts at column 0, as a negative column would wrap in the cast.
    const int x = (screenColumns() + 1 - title.length()) / 2;
    putText(static_cast<uint16_t>(x > 0 ? x : 0), l.headRow, colourScheme().headLine, title);
}

// The whole main screen at the screen's present size, the selection kept on the page: a
// resize draws it here, under whatever windows are open.
void redrawMainScreen() {
    MainScreenDrawing main;
    fillRect(0, 0, static_cast<uint16_t>(screenColumns() - 1), static_cast<uint8_t>(screenRows() - 1), ' ',
             colourScheme().strings);
    drawHeadLine();
    // Has to come before drawListPage, which is given the topIndex that this call may have moved.
    keepSelectionShown();
    drawStatusLine();
    drawListPage(listState().topIndex);
    drawScrollbar(listState().selectedIndex, true);
    paintSelection(colourScheme().selectbar);
    setPointerBounds(screenColumns(), screenRows());
}

}  // namespace

bool buildMainScreen() {
    DialogColours& toolkit = dialogColours();
    toolkit.dialogHotKeyColour = colourScheme().menuhighlight;
    toolkit.dialogFocusColour = colourScheme().menuhighlight;
    toolkit.dialogTextColour = colourScheme().menues;
    toolkit.dialogFrameColour = colourScheme().menues;
    toolkit.dialogFillColour = colourScheme().menues;

    // Saved before the cursor is moved below; the failure path and takeDownMainScreen both put it
    // back from here.
    appState().startCursorX = static_cast<uint8_t>(cursorX());
    appState().startCursorY = static_cast<uint8_t>(cursorY());
    setCursorPos(80, 25);
    fitScreenToTerminal();
    // Without its window the console could not be given back at the end.
    if (openWindow(0, 0, static_cast<uint16_t>(screenColumns() - 1), static_cast<uint8_t>(screenRows() - 1)) < 0) {
        setCursorPos(appState().startCursorX, appState().startCursorY);
        consoleWriteLine("  Not enough memory to run VLT-Edit!\a");
        return false;
    }

    fillRect(0, 0, static_cast<uint16_t>(screenColumns() - 1), static_cast<uint8_t>(screenRows() - 1), ' ',
             colourScheme().strings);
    drawHeadLine();
    setPointerBounds(screenColumns(), screenRows());
    drawStatusLine();

    drawListPage(0);
    drawScrollbar(0, true);
    showMouse();
    ListState& list = listState();
    list.topIndex = 0;
    list.selectedIndex = 0;
    paintSelection(colourScheme().selectbar);
    appState().quitRequested = false;
    // Set last, because redrawMainScreen relies on the window and on the list state reset above.
    setScreenRedrawHook(redrawMainScreen);
    watchUnreadableKeys();
    return true;
}

void mainLoopStep() {
    showMouse();
    const EventRecord event = waitEvent(kindCommand);
    // Read after the wait, so that the comparison below sees just what handling this event
    // changed.
    const uint16_t selected = listState().selectedIndex;
    if (event.kind == kindKey) dispatchKey(event.keyCode);
    if ((event.kind & kindMouse) != 0 && (event.buttons & 1) != 0) dispatchLeftPress(event);
    if (event.kind == kindRightDown) popupMenu();
    // The status line names the selected string; only its changed cells reach the terminal.
    if (listState().selectedIndex != selected && !appState().quitRequested) drawStatusLine();
}

void takeDownMainScreen() {
    // Cleared first, so that a resize cannot draw the main screen again once its window is closed.
    setScreenRedrawHook(nullptr);
    hideMouse();
    closeWindow(true);
    setCursorPos(appState().startCursorX, appState().startCursorY);
    moveCursor(appState().startCursorX, appState().startCursorY);
}

bool runMainScreen() {
    if (!buildMainScreen()) return false;
    // Another editor on the library: Abort ends the editor before anything else.
    if (!mayOpenLibrary(libraryFileName())) {
        takeDownMainScreen();
        return true;
    }
    // The lock is taken after the question is settled, so an Abort above leaves without having
    // locked anything.
    lockEditedLibrary(libraryFileName());
    showStartupMessages();
    offerRecovery();
    do mainLoopStep();
    while (!appState().quitRequested);
    takeDownMainScreen();
    return true;
}
