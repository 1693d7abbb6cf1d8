#include "app/main/exit_dialog.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/boxes/memory_reserve.h"
#include "app/files/file_dialogs.h"
#include "app/files/recovery_keeping.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "screen/screen.h"

namespace {

AppState state;

constexpr uint16_t resultOk = 0, resultAbort = 1, resultSaveFirst = 128;

}  // namespace

AppState& appState() { return state; }
void resetAppState() { state = AppState{}; }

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
