// The edit dialog's checks while the translator types: the length of the text in the
// field right of the length line, and the first finding of the checks on the row under
// the field. What is found only informs: OK stores the text whatever it says.
#pragma once
#include <cstdint>

#include "checks/checks.h"
#include "dialogs/input_line.h"
#include "platform/short_string.h"

// "23 of 50": the length in escape notation and the string's maximum.
ShortString liveLengthText(int length, int maxLength);

// The cells of the finding row: every message of every check fits them with its
// "Error: " or "Notice: ".
constexpr int findingRowWidth = 67;

// The line that tells the first finding (errors come first): "Error: " or "Notice: " and
// its message, cut to width. Empty without findings.
struct FindingLine {
    ShortString text;
    bool error = false;
};
FindingLine findingLine(const CheckResult& result, int width);

// The rows under the original that Alt-1 to Alt-9 copy from: other languages, then the
// translation memory's suggestions.
constexpr int maxOfferedRows = 9;

// The result the library field ends the dialog with on F7: the spelling box is wanted.
constexpr uint16_t resultSpellingWanted = 0x7F7;
// On Alt-0 (Esc 0): the text is kept as with OK, and the menu is wanted.
constexpr uint16_t resultMenuWanted = 0x7F0;
// On Alt-M and Alt-K: the review mark toggled, the note dialog wanted.
constexpr uint16_t resultMarkWanted = 0x7F8;
constexpr uint16_t resultNoteWanted = 0x7F9;

// The library field of the edit dialog. After every key that changes its text it draws
// the length and the finding line again, once showChecks has drawn them the first time
// (before that the dialog is not on the screen, or not yet). The finding line is the row
// under the field.
struct CheckedInputLine : InputLine {
    uint16_t stringIndex = 0;  // the string the text is checked as
    uint8_t limit = 0;         // its maxLength
    bool checksShown = false;  // showChecks has run: the dialog stands
    ShortString checkedText;   // the text the rows show the checks of
    ShortString offered[maxOfferedRows];  // what Alt-1 to Alt-9 put into the field
    uint8_t offeredCount = 0;
    ShortString terms[maxOfferedRows];    // the glossary's translations F8 inserts, in order
    uint8_t termCount = 0;

    // F7, Alt-M and Alt-K end the dialog with their results; Ctrl-B puts VL's original in
    // place of the field's text; every other key edits as in any field.
    void handleKey(uint16_t key) override;
    bool takeOffered(uint16_t key);
    // F8: the first of the terms the field does not hold yet, inserted at the cursor as if
    // typed in insert mode (so the maximum stops it where typing would stop).
    bool insertTerm(uint16_t key);
    // Draws the two rows for the text now in the field.
    void showChecks();
};

// The input line as newInputLine makes it, checked as string index with the given limit.
CheckedInputLine newCheckedInputLine(uint16_t index, uint8_t limit, uint8_t x, uint8_t y, uint8_t maxLength,
                                     uint8_t width, const ShortString& label, const ShortString& text);
