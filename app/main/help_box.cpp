#include "app/main/help_box.h"

#include <iterator>

#include "app/boxes/editor_dialog.h"
#include "app/boxes/memory_reserve.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 8, boxTop = 1, boxRight = 72, boxBottom = 23;
constexpr uint8_t firstLineRow = 2, keysColumn = 3, actionColumn = 22;

}  // namespace

const HelpLine helpLines[] = {
    {"Up, Down", "the previous or the next string"},
    {"PgUp, PgDn", "ten strings, more on more rows"},
    {"Home, End", "the first or the last string"},
    {"Enter, left click", "edit the string"},
    {"Alt-N, Alt-P", "next or previous empty string"},
    {"F8, Shift-F8", "next or previous string with an error"},
    {"F9, Shift-F9", "next or previous string to review"},
    {"Alt-M, Alt-K", "review mark on or off, the note"},
    {"Ctrl-B, F8 in Edit", "VL's original; a glossary term, at the cursor"},
    {"Alt-F, F3", "find a text, find it again"},
    {"Alt-G", "go to a string by its number"},
    {"Alt-R", "replace a text in the translations"},
    {"Alt-U, Alt-Y", "undo the last change, redo it"},
    {"F10, right button", "the menu"},
    {"Alt-S, Alt-L", "save, load another library"},
    {"Alt-C, Alt-I", "set the colours, the Info box"},
    {"F7, F6", "spelling; the other language at left"},
    {"F1", "this help"},
    {"Esc, Alt-X, Alt-E", "leave the editor"},
};
const int helpLineCount = static_cast<int>(std::size(helpLines));

void showHelpBox() {
    releaseMemoryReserve();
    // Esc as in the other boxes with one button.
    Button ok = newButton(29, 21, keyEsc, 0, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, boxBottom);
    addControl(dialog, group);
    if (drawEditorDialog(dialog, " Help ")) {
        for (int i = 0; i < helpLineCount; ++i) {
            const uint8_t row = winY(static_cast<uint8_t>(firstLineRow + i));
            putText(winX(keysColumn), row, colourScheme().menuhighlight, helpLines[i].keys);
            putText(winX(actionColumn), row, colourScheme().menues, helpLines[i].action);
        }
    }
    runEditorDialog(dialog, 1);
    retakeMemoryReserve();
}
