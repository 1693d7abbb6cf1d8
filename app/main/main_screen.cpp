#include "app/main/main_screen.h"

#include <iterator>

#include "app/boxes/boxes.h"
#include "app/files/colour_dialog.h"
#include "app/edit/edit_dialog.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/files/file_dialogs.h"
#include "app/main/help_box.h"
#include "app/list/list_view.h"
#include "app/files/lock_question.h"
#include "app/boxes/memory_reserve.h"
#include "app/boxes/menu_list.h"
#include "app/translate/navigation.h"
#include "app/boxes/program_name.h"
#include "app/main/other_languages_dialog.h"
#include "app/files/recovery_offer.h"
#include "app/translate/replace_dialog.h"
#include "app/translate/spelling_box.h"
#include "app/main/startup_messages.h"
#include "app/main/undo.h"
#include "app/files/recovery_keeping.h"
#include "app/translate/review_keys.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/windows.h"

namespace {

AppState state;

constexpr uint16_t resultOk = 0, resultAbort = 1, resultSaveFirst = 128;

void dispatchKey(uint16_t key) {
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
        case keyHome: selectFirstString(); break;
        case keyEnd: selectLastString(); break;
        case keyAltN: selectNextNeedingWork(); break;
        case keyAltP: selectPreviousNeedingWork(); break;
        case keyF8: selectNextWanted(Wanted::wantError, 1); break;
        case keyShiftF8: selectNextWanted(Wanted::wantError, -1); break;
        case keyF9: selectNextWanted(Wanted::wantReview, 1); break;
        case keyShiftF9: selectNextWanted(Wanted::wantReview, -1); break;
        case keyAltM: toggleReviewMark(listState().selectedIndex); break;
        case keyAltK: noteDialog(listState().selectedIndex); break;
        case keyAltF: findDialog(); break;
        case keyF3: findAgain(); break;
        case keyAltG: goToDialog(); break;
        case keyF1: showHelpBox(); break;
        case keyF7: spellLibraryFromSelection(); break;
        case keyAltU:
        case keyAltBackspace: undoChange(); break;
        case keyAltY: redoChange(); break;
        case keyAltR: replaceDialog(); break;
        case keyF6: switchLeftColumn(); break;
        default: break;
    }
}

void dispatchLeftPress(const EventRecord& event) {
    if (event.mouseX == scrollbarColumn()) {
        scrollbarClick(event.mouseY);
        return;
    }
    if (event.mouseY < listFirstRow() || event.mouseY > listLastRow()) return;
    ListState& list = listState();
    const int index = list.topIndex + event.mouseY - listFirstRow();
    // Rows below the last string of a short library select nothing.
    if (index >= libraryStringCount()) return;
    hideMouse();
    paintSelection(colourScheme().strings);
    list.selectedIndex = static_cast<uint16_t>(index);
    paintSelection(colourScheme().selectbar);
    drawScrollbar(list.selectedIndex, false);
    drawStatusLine();
    editDialog(list.selectedIndex);
}

// The title centred on the screen's width, as putCentered centres on 80 columns.
void drawHeadLine() {
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    fillRect(0, l.headRow, l.scrollbarColumn, l.headRow, ' ', colourScheme().headLine);
    const ShortString title = titleLine();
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
    keepSelectionShown();
    drawStatusLine();
    drawListPage(listState().topIndex);
    drawScrollbar(listState().selectedIndex, true);
    paintSelection(colourScheme().selectbar);
    setPointerBounds(screenColumns(), screenRows());
}

}  // namespace

AppState& appState() { return state; }
void resetAppState() { state = AppState{}; }

void popupMenu() {
    constexpr const char* items[] = {"Save", "Load", "Info", "Colors", "Also load", "Exit"};
    const MenuList menu{10, 5, 25, std::size(items), items};
    switch (runMenuList(menu)) {
        case 0: saveDialog(); break;
        case 1: loadDialog(); break;
        case 2: showInfoBox(); break;
        case 3: colourDialog(); break;
        case 4: alsoLoadDialog(); break;
        case 5: exitDialog(); break;
        default: break;
    }
}

void exitDialog() {
    const bool modified = libraryModified();
    const uint8_t buttonRow = modified ? 6 : 4;
    Button buttons[3];
    uint8_t count = 0;
    // With changes at stake Enter saves them first; giving them up takes OK's own key or a
    // click.
    buttons[count++] = modified ? newHotKeyButton(3, buttonRow, resultOk, "#OK")
                                : newButton(3, buttonRow, keyEnter, resultOk, "#OK");
    if (modified) buttons[count++] = newButton(12, buttonRow, keyF2, resultSaveFirst, "#Save first");
    buttons[count++] = newButton(29, buttonRow, keyEsc, resultAbort, "#Abort");
    ButtonControl group = newButtonControl(modified ? 2 : 1, count, buttons);
    // A heap filled by the strings must not keep the user from leaving: the box takes the
    // reserve as the message boxes do.
    releaseMemoryReserve();
    Dialog dialog = newDialog(20, 6, 60, modified ? 13 : 11);
    addControl(dialog, group);

    const bool shown = drawEditorDialog(dialog, " Exit ");
    if (shown) {
        putCentered(winY(2), colourScheme().menues, "Are you shure ?");
        if (modified) putCentered(winY(4), colourScheme().menuhighlight, "WARNING: File has been modified!");
    }
    uint16_t result = runEditorDialog(dialog, 1);
    retakeMemoryReserve();
    // Not even the reserve made room for the question: leaving costs nothing unless there
    // are changes, and those are never given up unasked.
    if (!shown && !modified) result = resultOk;

    // "#Save first" ends the program only once the library is written: a save that failed
    // or was aborted leaves the changes where they are, in the editor and its recovery file.
    const bool savedFirst = result == resultSaveFirst;
    if (savedFirst) {
        if (!saveDialog()) return;
        result = resultOk;
    }
    if (result != resultOk) return;
    appState().quitRequested = true;
    leaveUnsavedWork(!savedFirst);
}

bool buildMainScreen() {
    DialogColours& toolkit = dialogColours();
    toolkit.dialogHotKeyColour = colourScheme().menuhighlight;
    toolkit.dialogFocusColour = colourScheme().menuhighlight;
    toolkit.dialogTextColour = colourScheme().menues;
    toolkit.dialogFrameColour = colourScheme().menues;
    toolkit.dialogFillColour = colourScheme().menues;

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
    setScreenRedrawHook(redrawMainScreen);
    return true;
}

void mainLoopStep() {
    showMouse();
    const EventRecord event = waitEvent(kindCommand);
    const uint16_t selected = listState().selectedIndex;
    if (event.kind == kindKey) dispatchKey(event.keyCode);
    if ((event.kind & kindMouse) != 0 && (event.buttons & 1) != 0) dispatchLeftPress(event);
    if (event.kind == kindRightDown) popupMenu();
    // The status line names the selected string; only its changed cells reach the terminal.
    if (listState().selectedIndex != selected && !appState().quitRequested) drawStatusLine();
}

void takeDownMainScreen() {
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
    lockEditedLibrary(libraryFileName());
    showStartupMessages();
    offerRecovery();
    do mainLoopStep();
    while (!appState().quitRequested);
    takeDownMainScreen();
    return true;
}
