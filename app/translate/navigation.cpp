/*
 * Moves the list's selection to a string found by content or by number. The find and go-to dialogs
 * both ask through one shared one-line question, whose answer becomes a search or an index.
 * Searches start from the list's selected index, and end in a new selection or in a message box
 * that leaves the selection alone. The last search text is kept between calls, so that a search
 * can be repeated without asking.
 */
#include "app/translate/navigation.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/list_view.h"
#include "app/translate/string_search.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "screen/screen.h"

namespace {

struct NavigationState {
    ShortString searchText;  // what the find dialog was last given
};

NavigationState state;

// The search text is quoted in the "not found" box, whose 59 cells it must fit into.
constexpr uint8_t searchLength = 40;
constexpr uint8_t numberLength = 3;
constexpr uint16_t valueOk = 0, valueAbort = 1;

// The field of the go-to dialog takes digits only.
struct NumberLine : InputLine {
    // Code 8 is backspace; without it a wrong digit could not be rubbed out.
    bool acceptsChar(uint8_t ch) override { return ch == 8 || (ch >= '0' && ch <= '9'); }
};

void selectOrReport(int index, const char* title, const ShortString& text) {
    if (index == noString)
        showMessageBox(title, text);
    else
        selectString(static_cast<uint16_t>(index));
}

void selectNeedingWork(int direction) {
    selectOrReport(findStringThat(listState().selectedIndex, direction, Wanted::wantEmpty), "Check", "No string is empty.");
}

void search() {
    if (searchForm(state.searchText).empty()) return;
    // At the full 40 characters the message has 1 + 40 + 16 = 57, within the box's 59 cells.
    ShortString notFound("\"");
    notFound.append(state.searchText);
    notFound.append("\" was not found.");
    selectOrReport(findStringWith(state.searchText, listState().selectedIndex), "Find", notFound);
}

// A one-line question: the field at (2, 2), OK and Abort below it. The typed text after
// OK, false after Abort.
bool askLine(Dialog& dialog, InputLine& field, const ShortString& title, uint8_t abortX, const ShortString& hint,
             ShortString& typed) {
    Button buttons[2] = {
        newButton(3, 4, keyEnter, valueOk, "#OK"),
        newButton(abortX, 4, keyEsc, valueAbort, "#Abort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    addControl(dialog, field);
    addControl(dialog, buttonGroup);
    if (drawEditorDialog(dialog, title) && !hint.empty())
        putText(winX(static_cast<uint8_t>(field.fieldX + field.width + 2)), winY(2), colourScheme().menues, hint);
    if (runEditorDialog(dialog, 1) != valueOk) return false;
    // Reached after OK only, so an abort leaves the caller's text, and with it the last search
    // text, as it was.
    typed = field.getText();
    return true;
}

}  // namespace

void selectNextNeedingWork() { selectNeedingWork(1); }
void selectPreviousNeedingWork() { selectNeedingWork(-1); }

void findDialog() {
    Dialog dialog = newDialog(14, 8, 66, 14);
    InputLine field = newInputLine(2, 2, searchLength, searchLength, "#Find: ", state.searchText);
    ShortString typed;
    if (!askLine(dialog, field, " Find ", 40, ShortString(), typed)) return;
    state.searchText = typed;
    search();
}

void findAgain() {
    // search() returns silently on such a text, so the user is asked for one instead.
    if (searchForm(state.searchText).empty())
        findDialog();
    else
        search();
}

void goToDialog() {
    const int last = libraryStringCount() - 1;
    if (last < 0) return;
    Dialog dialog = newDialog(24, 8, 56, 14);
    NumberLine field;
    // Only the InputLine part is assigned; the object stays a NumberLine, so its digits-only
    // acceptsChar remains in force.
    static_cast<InputLine&>(field) = newInputLine(2, 2, numberLength, numberLength, "#Number: ", "");
    ShortString hint("(0 to ");
    hint.appendNumber(static_cast<unsigned>(last));
    hint.append(')');
    ShortString typed;
    // OK on an empty field closes the dialog like Abort, without the message about the range.
    if (!askLine(dialog, field, " Go to ", 21, hint, typed) || typed.empty()) return;
    int number = 0;
    if (readStringNumber(typed, number))
        selectString(static_cast<uint16_t>(number));
    else {
        ShortString numbered("The strings are numbered 0 to ");
        numbered.appendNumber(static_cast<unsigned>(last));
        numbered.append('.');
        showMessageBox("Go to", numbered);
    }
}

void selectFirstString() { selectString(0); }

void selectLastString() {
    // With no strings, the count less 1 would turn into index 65535 in the cast.
    if (libraryStringCount() > 0) selectString(static_cast<uint16_t>(libraryStringCount() - 1));
}

void resetNavigationState() { state = NavigationState{}; }
