// A small dialog for the terminal tests: a name field with OK and Abort over a patterned
// screen. Once its windows are closed it prints the text and the value the dialog gave.
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/capture.h"
#include "events/events.h"
#include "platform/heap.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

int main() {
    heapReset();
    startScreen();
    if (!startEvents(screenColumns(), screenRows())) return 1;
    resetDialogColours();

    hideMouse();
    openWindow(0, 0, 79, 24);
    fillRect(0, 0, 79, 24, '.', 0x17);
    Button buttons[2] = {newButton(3, 4, keyEnter, 0, "#OK"), newButton(24, 4, keyEsc, 1, "#Abort")};
    ButtonControl group = newButtonControl(1, 2, buttons);
    InputLine name = newInputLine(2, 2, 30, 20, "#Name: ", "");
    Dialog dialog = newDialog(20, 8, 60, 14);
    addControl(dialog, name);
    addControl(dialog, group);
    drawDialog(dialog);
    showMouse();
    uint16_t value = runDialog(dialog, 1);
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    closeWindow(true);

    ShortString report("text=[");
    report.append(name.getText());
    report.append("] value=");
    report.append(std::to_string(value));
    consoleWriteShort(report);
    consoleWriteLine();
    return 0;
}
