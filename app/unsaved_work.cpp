#include "app/unsaved_work.h"

#include "app/editor_common.h"
#include "app/file_dialogs.h"
#include "app/memory_reserve.h"
#include "app/startup_messages.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/recovery.h"

namespace {

struct OpenEdit {
    InputLine* field = nullptr;  // the library field of the running edit dialog, or none
    uint16_t index = 0;          // the string it edits
    ShortString openedCells;     // its cells when the dialog opened
};

OpenEdit openEdit;

// What OK would see as a change: other cells than at the start, and another text.
bool openEditChanged() {
    const OpenEdit& e = openEdit;
    return e.field && !(e.field->text == e.openedCells) && !(e.field->getText() == libraryString(e.index));
}

}  // namespace

void noteOpenEdit(uint16_t index, InputLine& field, const ShortString& openedCells) {
    openEdit = OpenEdit{&field, index, openedCells};
}

void forgetOpenEdit() { openEdit = OpenEdit{}; }

ShortString keepUnsavedWork(int) {
    const bool typed = openEditChanged();
    if (!appState().libraryModified && !typed) return {};
    // The reserve is there for the message boxes; none will be shown any more, and the
    // typed text and the save's copies may need the room.
    releaseMemoryReserve();
    // A text that finds no room is lost, the rest of the library is not.
    const bool stored = typed && replaceLibraryString(openEdit.index, openEdit.field->getText());
    forgetOpenEdit();
    if (!appState().libraryModified && !stored) return {};
    const ShortString& path = libraryFileName();
    const ShortString name = nameForScreen(recoveryBaseName(path).view());
    const ShortString kept = writeRecoveryFile(path);
    ShortString line("Unsaved changes of ");
    line.append(name);
    if (kept.empty()) {
        line.append(" could not be kept: no recovery file could be written!");
    } else {
        line.append(" were kept in ");
        line.append(nameForScreen(kept.view()));
    }
    return line;
}

void noteNewerRecoveryFile(const ShortString& libraryPath) {
    const ShortString newer = newerRecoveryFile(libraryPath);
    if (newer.empty()) return;
    // Each half fits one line of the box, so that the note wraps into two whole lines.
    ShortString note = boxMessage("Unsaved changes of ", nameForScreen(libraryPath.view()), " were kept in");
    note.append(' ');
    note.append(boxMessage("", nameForScreen(newer.view()), ": load it with Alt-L"));
    noteStartupMessage(note);
}
