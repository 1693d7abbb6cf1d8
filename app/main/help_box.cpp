/*
 * Shows keys and their actions in one box with a single OK button and runs it until it is closed.
 * The memory reserve is given up before the box is built and taken back afterwards.
 */
#include "app/main/help_box.h"

#include "app/boxes/editor_dialog.h"
#include "app/boxes/memory_reserve.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 2, boxTop = 1, boxRight = 77, boxBottom = 23;
// Key texts have 30 cells before the action column; a longer one would be overwritten, as the
// action is drawn second.
constexpr uint8_t firstLineRow = 1, keysColumn = 3, actionColumn = 33;

}  // namespace

void showHelpBox(const HelpLine* lines, int count) {
    if (count > maxHelpLines) count = maxHelpLines;
    releaseMemoryReserve();
    // Esc as in the other boxes with one button.
    Button ok = newButton(35, 21, keyEsc, 0, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, boxBottom);
    addControl(dialog, group);
    // When the box could not be drawn, its lines are left out too.
    if (drawEditorDialog(dialog, " Help ")) {
        for (int i = 0; i < count; ++i) {
            const uint8_t row = winY(static_cast<uint8_t>(firstLineRow + i));
            putText(winX(keysColumn), row, colourScheme().menuhighlight, lines[i].keys);
            putText(winX(actionColumn), row, colourScheme().menues, lines[i].action);
        }
    }
    runEditorDialog(dialog, 1);
    retakeMemoryReserve();
}
