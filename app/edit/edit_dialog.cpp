#include "app/edit/edit_dialog.h"

#include <algorithm>

#include "app/boxes/boxes.h"
#include "app/list/list_view.h"
#include "app/edit/live_checks.h"
#include "app/list/other_languages.h"
#include "app/edit/field_spelling.h"
#include "app/edit/open_edit.h"
#include "app/edit/suggestion_rows.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/translate/review_keys.h"
#include "app/translate/string_search.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/reference.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 5, boxTop = 6, boxRight = 75, boxBottom = 15;
constexpr uint8_t widestField = 54;
// The texts offered beside the original take rows from here on; the rest moves down.
constexpr uint8_t offeredFirstRow = 5;
constexpr const char* cutStringNote = "Too long to show whole: OK keeps only what the field shows.";

// The field holds the whole text; only its first 54 cells are visible at once. A field
// needs at least one cell, so an empty reference text gets one blank cell.
uint8_t fieldLength(int length) { return static_cast<uint8_t>(std::clamp(length, 1, 255)); }
uint8_t fieldWidth(uint8_t length) { return std::min(length, widestField); }

void appendNumber(ShortString& text, unsigned value) {
    char digits[4] = {' ', ' ', ' ', 0};
    for (int i = 2; i >= 0 && (value > 0 || i == 2); --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(std::string_view(digits));
}

void redrawEditedRow() {
    const ListState& list = listState();
    drawStatusLine();
    drawListRow(list.selectedIndex, static_cast<uint8_t>(list.selectedIndex - list.topIndex + listFirstRow()));
    paintSelection(colourScheme().selectbar);
    drawScrollbar(list.selectedIndex, false);
}

// Under the original, one row each: "Alt-1", the language (or the string) and its text as
// far as the row holds it; "\xAF" in the last cell tells that there is more.
void drawOfferedRows(uint8_t count, const OfferedText* offers) {
    constexpr uint8_t keyColumn = 2, nameColumn = 8, textColumn = 21, lastColumn = 68;
    for (uint8_t n = 0; n < count; ++n) {
        const uint8_t row = winY(static_cast<int16_t>(offeredFirstRow + n));
        ShortString key("Alt-");
        key.append(static_cast<uint8_t>('1' + n));
        putText(winX(keyColumn), row, colourScheme().menuhighlight, key);
        ShortString name = offers[n].name;
        name.cutTo(textColumn - nameColumn - 1);
        putText(winX(nameColumn), row, colourScheme().menues, name);
        ShortString text = offers[n].text;
        constexpr int cells = lastColumn - textColumn + 1;
        if (text.length() > cells) {
            text.cutTo(cells - 1);
            text.append(static_cast<uint8_t>(0xAF));
        }
        putText(winX(textColumn), row, colourScheme().menues, text);
    }
}

// What the dialog shows under the original: the other languages' texts, then the
// translation memory's suggestions and the glossary's terms.
struct OfferedRows {
    OfferedText offers[maxOfferedTexts];
    uint8_t offered = 0;  // rows of other languages
    EditSuggestions memory;
    uint8_t rows() const { return static_cast<uint8_t>(offered + memory.rows); }
};

// The rows that fit between the dialog's usual bottom and the screen's last row, which
// the shadow needs: three of other languages, three suggestions and the terms at 24 rows.
OfferedRows gatherOfferedRows(uint16_t index) {
    OfferedRows rows;
    rows.offered = static_cast<uint8_t>(offeredTexts(index, rows.offers));
    const int room = screenRows() - 2 - boxBottom - rows.offered;
    rows.memory = gatherEditSuggestions(index, std::min(room, maxOfferedRows - rows.offered));
    return rows;
}

void takeOfferedRows(CheckedInputLine& field, const OfferedRows& rows) {
    for (uint8_t n = 0; n < rows.offered; ++n) field.offered[n] = rows.offers[n].text;
    const SuggestionList& suggestions = rows.memory.suggestions;
    for (int n = 0; n < suggestions.count; ++n) field.offered[rows.offered + n] = suggestions.items[n].translation;
    field.offeredCount = static_cast<uint8_t>(rows.offered + suggestions.count);
    const GlossaryHits& terms = rows.memory.terms;
    for (int n = 0; n < terms.count && n < maxOfferedRows; ++n) field.terms[n] = terms.hits[n].translation;
    field.termCount = static_cast<uint8_t>(std::min(terms.count, maxOfferedRows));
}

constexpr uint16_t valueOk = 0, valueAbort = 1, valueOkAndNext = 2;
constexpr uint8_t noteRow = 3;

// The mark and the note on their row, unless the row tells of a text cut.
void drawNoteLine(uint16_t index) {
    if (libraryStringCut(index)) return;
    fillRect(winX(2), winY(noteRow), winX(68), winY(noteRow), ' ', dialogColours().dialogFillColour);
    putText(winX(2), winY(noteRow), errorColour(), noteLineText(storedNote(index), 67));
}

void drawEditBox(Dialog& dialog, CheckedInputLine& libraryField, uint16_t index, LengthEntry limits,
                 const OfferedRows& rows) {
    if (drawEditorDialog(dialog, editTitleText(index))) {
        putText(winX(2), winY(2), colourScheme().menuhighlight, lengthLineText(limits.minLength, limits.maxLength));
        // A string from a file made elsewhere whose notation is longer than a field holds.
        if (libraryStringCut(index)) putText(winX(2), winY(3), errorColour(), cutStringNote);
        drawOfferedRows(rows.offered, rows.offers);
        drawSuggestionRows(rows.memory, static_cast<uint8_t>(offeredFirstRow + rows.offered), rows.offered + 1,
                           referenceString(index));
        drawNoteLine(index);
        libraryField.showChecks();
    }
}

// The dialog until OK, Abort or OK and next; Alt-M and Alt-K change the mark and the note
// on the way, each a change of its own.
uint16_t runWithNotes(Dialog& dialog, uint16_t index, CheckedInputLine& field) {
    uint16_t result = runEditDialogWithSpelling(dialog, 2, index, field);
    while (result == resultMarkWanted || result == resultNoteWanted) {
        StringNote note = storedNote(index);
        if (result == resultMarkWanted) note.review = !note.review;
        const bool changed = result == resultMarkWanted || askNote(index, note);
        if (changed && !setStringNote(index, note)) showErrorBox("Not enough free memory to store that note!");
        drawNoteLine(index);
        result = runEditDialogWithSpelling(dialog, 2, index, field);
    }
    return result;
}

enum class EditOutcome { unchanged, stored, noMemory };
// How the dialog was left: closed, with "OK, go on", or with Alt-0 for the menu.
enum class EditEnd { closed, next, menu };

// Runs the drawn dialog; OK (and "OK, go on", and Alt-0, which then wants the menu) with
// a changed text stores it in the library.
EditOutcome runEditBox(Dialog& dialog, uint16_t index, CheckedInputLine& libraryField, const ShortString& libraryText,
                       EditEnd& end) {
    // The field as drawn, empty cells included: the same cells after OK mean no change.
    const ShortString openedCells = libraryField.text;

    // An end signal while the dialog runs keeps what is typed in the field, too.
    noteOpenEdit(index, libraryField, openedCells);
    const uint16_t result = runWithNotes(dialog, index, libraryField);
    const bool ok = result == valueOk || result == valueOkAndNext || result == resultMenuWanted;
    end = result == valueOkAndNext ? EditEnd::next : result == resultMenuWanted ? EditEnd::menu : EditEnd::closed;
    forgetOpenEdit();
    // An unchanged text is left alone, byte for byte: the field would give a code 255 in
    // it back as a blank, and a confirmed text is no change to save. A string too long to
    // show whole is the exception: OK keeps what the field shows, and no more.
    if (!ok) return EditOutcome::unchanged;
    const bool same = libraryField.text == openedCells || libraryField.getText() == libraryText;
    if (same && !libraryStringCut(index)) return EditOutcome::unchanged;
    if (!replaceLibraryString(index, libraryField.getText())) return EditOutcome::noMemory;
    return EditOutcome::stored;
}

}  // namespace

ShortString editTitleText(uint16_t index) {
    ShortString title(" Edit ");
    title.appendNumber(index);
    title.append(' ');
    return title;
}

ShortString lengthLineText(uint8_t minLength, uint8_t maxLength) {
    ShortString text("Length: ");
    appendNumber(text, minLength);
    text.append(std::string_view(" to "));
    appendNumber(text, maxLength);
    text.append(std::string_view(" characters!"));
    return text;
}

namespace {

// One string's dialog.
EditEnd editOnce(uint16_t index) {
    const LengthEntry limits = lengthTable()[index];
    // A limit of 0 leaves no room for any text; the table pairs it with a minimum of 0.
    if (limits.maxLength == 0) {
        showMessageBox("Empty string", "This is an empty string. You cannot edit it.");
        return EditEnd::closed;
    }

    const OfferedRows rows = gatherOfferedRows(index);
    const uint8_t offered = rows.rows();
    Button buttons[3] = {
        newButton(3, static_cast<uint8_t>(8 + offered), keyEnter, valueOk, "#OK"),
        newButton(27, static_cast<uint8_t>(8 + offered), keyAltG, valueOkAndNext, "OK, go on"),
        newButton(59, static_cast<uint8_t>(8 + offered), keyEsc, valueAbort, "#Abort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 3, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, static_cast<uint8_t>(boxBottom + offered));

    const ShortString referenceText = referenceString(index);
    const uint8_t referenceLength = fieldLength(referenceText.length());
    InputLine referenceField = newInputLine(2, 4, referenceLength, fieldWidth(referenceLength), "Old #string:",
                                            referenceText);
    // A text already longer than its limit (from a library written elsewhere) keeps room
    // for all of it, so that OK never cuts off what the field could not show.
    const ShortString libraryText = libraryString(index);
    const uint8_t libraryLength = std::max<uint8_t>(limits.maxLength, static_cast<uint8_t>(libraryText.length()));
    CheckedInputLine libraryField =
        newCheckedInputLine(index, limits.maxLength, 2, static_cast<uint8_t>(6 + offered), libraryLength,
                            fieldWidth(libraryLength), "#New string:", libraryText);
    takeOfferedRows(libraryField, rows);
    addControl(dialog, referenceField);
    addControl(dialog, libraryField);
    addControl(dialog, buttonGroup);

    drawEditBox(dialog, libraryField, index, limits, rows);
    EditEnd end = EditEnd::closed;
    const StringNote noteBefore = storedNote(index);
    const EditOutcome outcome = runEditBox(dialog, index, libraryField, libraryText, end);
    if (outcome == EditOutcome::noMemory) showErrorBox("Not enough free memory to store that string!");
    closeEditorDialog(dialog);
    // The mark or the note may have changed even without a text stored.
    if (outcome == EditOutcome::stored || !(noteBefore == storedNote(index))) redrawEditedRow();
    return outcome == EditOutcome::noMemory ? EditEnd::closed : end;
}

}  // namespace

bool editDialog(uint16_t index) {
    if (index >= maxStrings) return false;
    // OK and next: on to the next string that is empty, has an error or is marked.
    EditEnd end;
    while ((end = editOnce(index)) == EditEnd::next) {
        const int next = findStringThat(index, 1, Wanted::wantToDo);
        if (next == noString || next == index) {
            showMessageBox("Check", "No other string is empty, has an error or is marked for review.");
            return false;
        }
        index = static_cast<uint16_t>(next);
        selectString(index);
    }
    return end == EditEnd::menu;
}
