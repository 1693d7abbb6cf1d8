/*
 * Toggles a string's review mark, edits its note and moves the selection to the next string that
 * meets a condition. Both changes alter a copy of the stored note and hand it to storeNote, which
 * redraws the row on success or reports the failure in a box. askNote touches only its caller's
 * copy; noteDialog does the storing.
 */
#include "app/translate/review_keys.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/list_view.h"
#include "app/list/status_line.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"

namespace {

constexpr uint16_t valueOk = 0, valueAbort = 1;
constexpr uint8_t noteFieldWidth = 60;

// The selection's row, the status line and the scrollbar as a change leaves them.
void redrawRow(uint16_t index) {
    const ListState& list = listState();
    drawStatusLine();
    // The status line is already drawn by now, so it is renewed even for a string that is off the
    // page.
    if (index < list.topIndex || index >= list.topIndex + listPageRows()) return;
    drawListRow(index, static_cast<uint8_t>(index - list.topIndex + listFirstRow()));
    // Drawn after the row, which would otherwise cover the selection's colour.
    if (index == list.selectedIndex) paintSelection(colourScheme().selectbar);
}

bool storeNote(uint16_t index, const StringNote& note) {
    if (!setStringNote(index, note)) {
        showErrorBox("Not enough free memory to store that note!");
        return false;
    }
    redrawRow(index);
    return true;
}

}  // namespace

bool toggleReviewMark(uint16_t index) {
    StringNote note = storedNote(index);
    note.review = !note.review;
    return storeNote(index, note);
}

bool askNote(uint16_t index, StringNote& note) {
    Dialog dialog = newDialog(4, 8, 76, 14);
    InputLine field = newInputLine(2, 2, noteMaxLength, noteFieldWidth, "#Note: ", note.note);
    Button buttons[2] = {
        newButton(3, 4, keyEnter, valueOk, "#OK"),
        newButton(57, 4, keyEsc, valueAbort, "#Abort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    addControl(dialog, field);
    addControl(dialog, buttonGroup);
    ShortString title(" Note ");
    title.appendNumber(index);
    title.append(' ');
    drawEditorDialog(dialog, title);
    if (runEditorDialog(dialog, 1) != valueOk) return false;
    note.note = field.getText();
    return true;
}

void noteDialog(uint16_t index) {
    // In an empty library even index 0 stops here.
    if (index >= libraryStringCount()) return;
    StringNote note = storedNote(index);
    // OK on an unchanged note stores nothing and so adds no step for undo.
    if (askNote(index, note) && !(note == storedNote(index))) storeNote(index, note);
}

ShortString noteLineText(const StringNote& note, int width) {
    ShortString text;
    if (note.review) text.append(note.note.empty() ? "To review" : "To review: ");
    else if (!note.note.empty()) text.append("Note: ");
    text.append(note.note);
    // The label counts towards the width: of 20 cells "To review: " takes 11 and leaves 9 for the
    // note.
    text.cutTo(static_cast<std::size_t>(width));
    return text;
}

// The search wraps round and tries the selected string last, so a sole match that is already
// selected is selected again.
void selectNextWanted(Wanted wanted, int direction) {
    const int index = findStringThat(listState().selectedIndex, direction, wanted);
    if (index != noString) {
        selectString(static_cast<uint16_t>(index));
        return;
    }
    showMessageBox("Check", wanted == Wanted::wantError ? "No string has an error." : "No string is marked for review.");
}
