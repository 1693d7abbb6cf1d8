#include "app/edit/open_edit.h"

#include "library/library.h"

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

OpenText openEditText() {
    if (!openEditChanged()) return {};
    return OpenText{openEdit.index, openEdit.field->getText()};
}
