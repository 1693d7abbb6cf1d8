#include "app/main/undo.h"

#include "app/boxes/boxes.h"
#include "app/list/status_line.h"
#include "app/list/list_view.h"
#include "library/library.h"

namespace {

// A step may have changed any number of strings, the language too: the page is drawn
// whole, then the string it changed is brought into view.
void showStep(int changedIndex) {
    redrawLibraryView();
    if (changedIndex >= 0) selectString(static_cast<uint16_t>(changedIndex));
}

}  // namespace

void undoChange() {
    if (!canUndoLibraryChange()) return;
    int changedIndex = -1;
    if (!undoLibraryChange(changedIndex)) {
        showErrorBox("Not enough free memory to undo that change!");
        return;
    }
    showStep(changedIndex);
}

void redoChange() {
    if (!canRedoLibraryChange()) return;
    int changedIndex = -1;
    if (!redoLibraryChange(changedIndex)) {
        showErrorBox("Not enough free memory to redo that change!");
        return;
    }
    showStep(changedIndex);
}
