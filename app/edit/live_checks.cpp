/*
 * Makes an input line that checks its text while it is edited. A key is tried first as an offered
 * text or a glossary term, then as one that ends the dialog with a result, and only then goes to
 * the plain input line. When the text has changed, showChecks runs the checks and redraws the
 * length and the first finding. Keys cause no checks until showChecks has been called once from
 * outside, which has to wait until the dialog is drawn.
 */
#include "app/edit/live_checks.h"

#include "app/boxes/editor_dialog.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/reference.h"
#include "memory/glossary.h"
#include "memory/memory_sources.h"
#include "screen/screen.h"
#include "spell/spelling.h"

namespace {

// Dialog-relative places: the length line is on row 2, the finding line under the field.
// The length ends under the field's closing bracket; the finding line runs between the
// frame's margins.
constexpr uint8_t lengthRow = 2;
constexpr uint8_t lengthAreaLeft = 56, rightEdge = 68, findingLeft = 2;
// Both edge columns belong to the row: 68 - 2 + 1 = 67 cells.
constexpr int findingWidth = rightEdge - findingLeft + 1;
static_assert(findingWidth == findingRowWidth);

void clearRow(uint8_t dy, uint8_t x1, uint8_t x2) {
    fillRect(winX(x1), winY(dy), winX(x2), winY(dy), ' ', dialogColours().dialogFillColour);
}

}  // namespace

ShortString liveLengthText(int length, int maxLength) {
    ShortString text;
    text.appendNumber(static_cast<unsigned>(length));
    text.append(" of ");
    text.appendNumber(static_cast<unsigned>(maxLength));
    return text;
}

FindingLine findingLine(const CheckResult& result, int width) {
    FindingLine line;
    // The empty text leaves the finding row blank, since showChecks clears the row before it
    // writes.
    if (result.count == 0) return line;
    const CheckFinding& first = result.findings[0];
    line.error = first.severity == severityError;
    line.text = ShortString(line.error ? "Error: " : "Notice: ");
    line.text.append(first.message);
    line.text.cutTo(static_cast<std::size_t>(width));
    return line;
}

CheckedInputLine newCheckedInputLine(uint16_t index, uint8_t limit, uint8_t x, uint8_t y, uint8_t maxLength,
                                     uint8_t width, const ShortString& label, const ShortString& text) {
    CheckedInputLine line;
    // Assigns the base part only. The counts of offered texts and terms stay 0, so Alt-1 and F8
    // pass on to the plain input line until the caller fills them in.
    static_cast<InputLine&>(line) = newInputLine(x, y, maxLength, width, label, text);
    line.stringIndex = index;
    line.limit = limit;
    return line;
}

// Alt-1 to Alt-9 put an offered text in place of the field's, Ctrl-B VL's original; the
// field takes the focus when another control had it. Esc gives the text up as it gives up any typing.
bool CheckedInputLine::takeOffered(uint16_t key) {
    static_assert(keyAlt9 - keyAlt1 == 8);
    // Alt-1 gives 0 and Alt-9 gives 8. With three texts offered, Alt-4 gives 3, is turned down
    // below and goes on as an ordinary key.
    const int n = key >= keyAlt1 && key <= keyAlt9 ? key - keyAlt1 : -1;
    if (key != keyCtrlB && (n < 0 || n >= offeredCount)) return false;
    ShortString cells = key == keyCtrlB ? referenceString(stringIndex) : offered[n];
    // Cut to the field's own length, which may exceed the limit, then filled up with empty cells:
    // 12 characters in a field of 50 get 38 of them.
    cells.cutTo(maxLength);
    while (cells.length() < maxLength) cells.append(emptyCell);
    text = cells;
    // The old cursor place belonged to the text just replaced, so the cursor returns to the first
    // cell.
    pos = 1;
    col = 1;
    drawField(focused ? dialogColours().dialogFocusColour : dialogColours().dialogTextColour);
    code = focused ? codeHandled : codeTakeFocus;
    return true;
}

bool CheckedInputLine::insertTerm(uint16_t key) {
    if (key != keyF8 || termCount == 0) return false;
    const ShortString now = getText();
    // Skips the terms the text already holds. Of three terms with the first one present, the
    // second goes in; with all three present, n reaches 3 and wraps to 0, so the first goes in
    // again.
    int n = 0;
    while (n < termCount && holdsAtWordStart(now, terms[n])) ++n;
    if (n == termCount) n = 0;
    const bool wasInsert = insertMode;
    const bool wasFocused = focused;
    insertMode = true;
    // Calls the base handler by name: the override would run all the checks after each character,
    // whereas now handleKey runs them once for the whole term.
    for (uint8_t c : terms[n].view()) InputLine::handleKey(c);
    insertMode = wasInsert;
    drawField(wasFocused ? dialogColours().dialogFocusColour : dialogColours().dialogTextColour);
    // Set after the loop, so that it replaces whatever code the typed characters left behind.
    code = wasFocused ? codeHandled : codeTakeFocus;
    return true;
}

void CheckedInputLine::handleKey(uint16_t key) {
    if (takeOffered(key) || insertTerm(key)) {
        if (checksShown) showChecks();
        return;
    }
    if (key == keyF7 || key == keyAltM || key == keyAltK || key == keyAlt0) {
        code = codeDone;
        value = key == keyF7    ? resultSpellingWanted
                : key == keyAltM ? resultMarkWanted
                : key == keyAltK ? resultNoteWanted
                                 : resultMenuWanted;
        return;
    }
    InputLine::handleKey(key);
    // A key that only moves the cursor leaves the text equal to checkedText and costs no new
    // checks.
    if (checksShown && !(getText() == checkedText)) showChecks();
}

void CheckedInputLine::showChecks() {
    checksShown = true;
    checkedText = getText();

    CheckResult result = checkLibraryString(stringIndex, checkedText);
    addSpellingFindings(stringIndex, checkedText, result);
    addGlossaryFindings(stringIndex, checkedText, result);
    addMemoryOffFinding(result);
    bool tooLong = false;
    // Looks through all the findings, because the one about the length need not be the first,
    // which is the only one shown.
    for (int i = 0; i < result.count; ++i) tooLong = tooLong || result.findings[i].kind == findingTooLong;

    // Red only when the checks call it too long: a text as long as VL's own may pass the limit.
    const ShortString length = liveLengthText(checkedText.length(), limit);
    clearRow(lengthRow, lengthAreaLeft, rightEdge);
    const uint8_t lengthAttr = tooLong ? errorColour() : colourScheme().menuhighlight;
    // Right-aligned to end in column 68: "23 of 50" has 8 characters and starts at 69 - 8 = 61.
    // The area is cleared first, as a shorter text would leave old digits to its left.
    putText(winX(static_cast<uint8_t>(rightEdge + 1 - length.length())), winY(lengthRow), lengthAttr, length);

    const FindingLine line = findingLine(result, findingWidth);
    const uint8_t findingRow = static_cast<uint8_t>(y + 1);
    clearRow(findingRow, findingLeft, rightEdge);
    putText(winX(findingLeft), winY(findingRow), line.error ? errorColour() : colourScheme().menues, line.text);
}
