// The input line. The text keeps its length while edited: inserting takes the empty cell
// at its end (a full text takes nothing), deleting appends one. Every edit redraws only
// what changed, one cell or one row segment moved by a cell, except where the whole field
// must change.
#include "dialogs/input_line.h"

#include "dialogs/dialog_draw.h"
#include "events/event_source.h"
#include "events/events.h"
#include "screen/screen.h"

InputLine newInputLine(uint8_t x, uint8_t y, uint8_t maxLength, uint8_t width,
                       const ShortString& label, const ShortString& text) {
    InputLine line;
    initControl(line);
    line.label = label;
    line.label.cutTo(inputLabelLimit);
    line.text = text;
    line.x = x;
    line.y = y;
    line.maxLength = maxLength;
    // The field may never show a position past maxLength, nor have no cell for the cursor.
    line.width = width > maxLength ? maxLength : width;
    if (line.width == 0 && maxLength > 0) line.width = 1;
    int shown = line.label.length() - (hotKeyMarker(line.label) > 0 ? 1 : 0);
    line.fieldX = static_cast<uint8_t>(x + shown + 1);
    line.pos = 1;
    line.col = 1;
    line.scrollDelay = scrollDelayReset;
    line.insertMode = false;
    line.charLost = false;
    line.pastEnd = false;
    return line;
}

// ---- The text, positions counted from 1 -------------------------------------------------

namespace {

uint8_t charAt(const ShortString& s, int pos) { return s.at(static_cast<std::size_t>(pos - 1)); }

void setAt(ShortString& s, int pos, uint8_t ch) {
    if (pos >= 1 && pos <= s.length()) s.data[pos] = ch;
}

void removeAt(ShortString& s, int pos) {
    int n = s.length();
    if (pos < 1 || pos > n) return;
    for (int i = pos; i < n; ++i) s.data[i] = s.data[i + 1];
    s.data[0] = static_cast<uint8_t>(n - 1);
}

void insertAt(ShortString& s, int pos, uint8_t ch) {
    int n = s.length();
    if (n >= 255 || pos < 1 || pos > n + 1) return;
    for (int i = n; i >= pos; --i) s.data[i + 1] = s.data[i];
    s.data[pos] = ch;
    s.data[0] = static_cast<uint8_t>(n + 1);
}

void padTo(ShortString& s, int n) {
    while (s.length() < n) s.append(emptyCell);
}

ShortString oneChar(uint8_t ch) {
    ShortString s;
    s.append(ch);
    return s;
}

}  // namespace

// ---- Drawing ----------------------------------------------------------------------------

namespace {

uint8_t fieldLeft(const InputLine& line) { return winX(line.fieldX); }
uint8_t fieldRow(const InputLine& line) { return winY(line.y); }

void putAt(const InputLine& line, int cell, uint8_t ch) {
    dialogPutText(static_cast<uint8_t>(fieldLeft(line) + cell - 1), fieldRow(line),
                  dialogColours().dialogFocusColour, oneChar(ch));
}

// The visible cells move one left (the last cell then shows text position `shows`).
void scrollFieldLeft(const InputLine& line, int fromCell, int shows) {
    uint8_t fx = fieldLeft(line);
    dialogShiftLeft(static_cast<uint8_t>(fx + fromCell - 1), static_cast<uint8_t>(fx + line.width - 1),
                    fieldRow(line), dialogColours().dialogFocusColour);
    putAt(line, line.width, charAt(line.text, shows));
}

void placeFieldCursor(const InputLine& line) {
    placeCursor(static_cast<uint8_t>(fieldLeft(line) + line.col - 1), fieldRow(line));
}

}  // namespace

void InputLine::drawField(uint8_t attr) {
    ShortString shown = text;
    padTo(shown, 255);
    ShortString part;
    int first = pos - col + 1;
    for (int i = 0; i < width; ++i) part.append(charAt(shown, first + i));
    dialogPutText(fieldLeft(*this), fieldRow(*this), attr, part);
    placeFieldCursor(*this);
}

void InputLine::draw() {
    insertMode = false;
    pastEnd = false;
    pos = 1;
    col = 1;
    ShortString look = label;
    look.append('[');
    for (int i = 0; i < width; ++i) look.append(' ');
    look.append(']');
    drawLabel(winX(x), fieldRow(*this), look, hotKeysShown);
    drawField(dialogColours().dialogTextColour);
    padTo(text, maxLength);
}

void InputLine::showHotKeys() {
    Control::showHotKeys();
    drawLabel(winX(x), fieldRow(*this), label, true);
}

void InputLine::focus(uint8_t how) {
    Control::focus(how);
    drawField(dialogColours().dialogFocusColour);
    if (insertMode) cursorBlock();
}

void InputLine::unfocus() {
    Control::unfocus();
    drawField(dialogColours().dialogTextColour);
    cursorUnderline();
}

bool InputLine::acceptsChar(uint8_t ch) {
    // No control characters, no box-drawing and block characters, no empty cell.
    return ch == 8 || (ch >= 32 && ch <= 126) || (ch >= 128 && ch <= 175) || (ch >= 224 && ch <= 254);
}

ShortString InputLine::getText() {
    int n = maxLength;
    while (n > 0 && charAt(text, n) == emptyCell) --n;
    if (n > text.length()) n = text.length();
    ShortString result;
    for (int i = 1; i <= n; ++i) {
        uint8_t ch = charAt(text, i);
        result.append(ch == emptyCell ? static_cast<uint8_t>(' ') : ch);
    }
    return result;
}

// ---- Editing ----------------------------------------------------------------------------

namespace {

void moveRight(InputLine& line) {
    if (line.pos >= line.maxLength) return;
    if (line.col == line.width) {
        ++line.pos;
        scrollFieldLeft(line, 2, line.pos);
    } else {
        ++line.col;
        ++line.pos;
    }
}

void moveLeft(InputLine& line) {
    if (line.pos <= 1) return;
    if (line.col == 1) {
        uint8_t fx = fieldLeft(line);
        dialogShiftRight(fx, static_cast<uint8_t>(fx + line.width - 2), fieldRow(line),
                         dialogColours().dialogFocusColour);
        --line.pos;
        putAt(line, 1, charAt(line.text, line.pos));
    } else {
        --line.col;
        --line.pos;
    }
}

// Insert mode, with an empty cell at the end of the text for the character to take.
void insertChar(InputLine& line, uint8_t ch) {
    removeAt(line.text, line.maxLength);
    insertAt(line.text, line.pos, ch);
    if (line.pos == line.maxLength) {  // the last cell: the cursor stays on it
        putAt(line, line.col, ch);
        line.pastEnd = true;
        return;
    }
    ++line.pos;
    if (line.col < line.width) {
        uint8_t fx = fieldLeft(line);
        dialogShiftRight(static_cast<uint8_t>(fx + line.col - 1),
                         static_cast<uint8_t>(fx + line.width - 2), fieldRow(line),
                         dialogColours().dialogFocusColour);
        putAt(line, line.col, ch);
        ++line.col;
        return;
    }
    // On the last visible cell the field scrolls: the character moves one cell left, and
    // the one it pushed on shows under the cursor.
    scrollFieldLeft(line, 2, line.pos);
    if (line.width > 1) putAt(line, line.width - 1, ch);
}

void overwriteChar(InputLine& line, uint8_t ch) {
    setAt(line.text, line.pos, ch);
    putAt(line, line.col, ch);
    if (line.pos == line.maxLength) {  // the cursor stays on the last character
        line.pastEnd = true;
        return;
    }
    ++line.pos;
    if (line.col == line.width)
        scrollFieldLeft(line, 2, line.pos);
    else
        ++line.col;
}

// At the maximum a character more is refused with the bell: it must neither replace the
// last character nor push one out of the text.
void typeChar(InputLine& line, uint8_t ch) {
    const bool full = charAt(line.text, line.maxLength) != emptyCell;
    if (line.pastEnd || (line.insertMode && full)) {
        refuseKey();
        return;
    }
    if (line.insertMode)
        insertChar(line, ch);
    else
        overwriteChar(line, ch);
}

void deleteAtCursor(InputLine& line) {
    removeAt(line.text, line.pos);
    line.text.append(emptyCell);
    scrollFieldLeft(line, line.col + 1, line.pos - line.col + line.width);
}

void backspace(InputLine& line) {
    // Right after the last position was typed, the cursor stands behind it: Backspace
    // takes back what was typed there.
    if (line.pastEnd) {
        setAt(line.text, line.pos, emptyCell);
        putAt(line, line.col, emptyCell);
        return;
    }
    if (line.pos <= 1) return;
    --line.pos;
    removeAt(line.text, line.pos);
    line.text.append(emptyCell);
    // With the cursor on the first cell the field already shows the right characters.
    if (line.col > 1) {
        --line.col;
        scrollFieldLeft(line, line.col + 1, line.pos - line.col + line.width);
    }
}

bool isEditKey(uint16_t key) {
    switch (key) {
    case keyInsert: case keyHome: case keyEnd: case keyCtrlHome: case keyRight: case keyLeft:
    case keyDelete: case keyBackspace:
        return true;
    default:
        return false;
    }
}

// The keys the field answers without editing: its hot key, the moves of the focus, and
// every key that is not its own. True when key was answered so; line.code says how.
bool answeredWithoutEditing(InputLine& line, uint16_t key) {
    if (key != 0 && key == hotKeyOf(line.label)) {
        line.code = codeTakeFocus;
        return true;
    }
    if (!line.focused) {
        line.code = codeNotMine;
        return true;
    }
    if (key == keyTab || key == keyShiftTab) {
        line.code = key == keyTab ? codeNext : codePrevious;
        return true;
    }
    if (key == keyForeignChar || key == keyUnreadableChar) {
        line.charLost = true;
        line.code = codeHandled;
        return true;
    }
    bool typed = key < 256 && key != keyBackspace && line.acceptsChar(static_cast<uint8_t>(key));
    if (!typed && !isEditKey(key)) {
        line.code = codeNotMine;
        return true;
    }
    return false;
}

void toggleInsertMode(InputLine& line) {
    line.insertMode = !line.insertMode;
    if (line.insertMode)
        cursorBlock();
    else
        cursorUnderline();
}

// First press: the first visible cell; second press: the start of the text.
void homeKey(InputLine& line, uint8_t focusColour) {
    if (line.col == 1) {
        line.pos = 1;
        line.drawField(focusColour);
    } else {
        line.pos = static_cast<uint16_t>(line.pos - line.col + 1);
    }
    line.col = 1;
}

// The place after the last character that is not a blank (an untouched cell or a space),
// at most the last position.
uint16_t afterText(const InputLine& line) {
    int n = line.maxLength;
    while (n > 0 && (charAt(line.text, n) == emptyCell || charAt(line.text, n) == ' ')) --n;
    return static_cast<uint16_t>(n < line.maxLength ? n + 1 : line.maxLength);
}

// First press: after the text, so that what is typed next follows it without blanks;
// pressed there: the end of the field. The field scrolls only when the place is not shown.
void endKey(InputLine& line, uint8_t focusColour) {
    if (line.maxLength == 0) return;
    const uint16_t after = afterText(line);
    const uint16_t target = line.pos == after ? line.maxLength : after;
    const int first = line.pos - line.col + 1;  // the first visible position
    line.pos = target;
    if (target >= first && target < first + line.width) {
        line.col = static_cast<uint8_t>(target - first + 1);
    } else {
        line.col = target < first ? 1 : line.width;
        line.drawField(focusColour);
    }
}

void clearField(InputLine& line, uint8_t focusColour) {
    line.text.clear();
    padTo(line.text, line.maxLength);
    line.pos = 1;
    line.col = 1;
    line.drawField(focusColour);
}

// An edit key or a typed character, in a field padded to its length.
void editWithKey(InputLine& line, uint16_t key) {
    uint8_t focusColour = dialogColours().dialogFocusColour;
    // Any edit or move but Backspace puts the cursor back on a character.
    if (key != keyBackspace && isEditKey(key)) line.pastEnd = false;
    switch (key) {
    case keyInsert: toggleInsertMode(line); break;
    case keyHome: homeKey(line, focusColour); break;
    case keyEnd: endKey(line, focusColour); break;
    case keyCtrlHome: clearField(line, focusColour); break;
    case keyRight: moveRight(line); break;
    case keyLeft: moveLeft(line); break;
    case keyDelete: deleteAtCursor(line); break;
    case keyBackspace:
        backspace(line);
        line.pastEnd = false;
        break;
    default: typeChar(line, static_cast<uint8_t>(key)); break;
    }
}

}  // namespace

void InputLine::handleKey(uint16_t key) {
    if (answeredWithoutEditing(*this, key)) return;
    code = codeHandled;
    // A field without positions has nothing to edit.
    if (maxLength == 0) {
        placeFieldCursor(*this);
        return;
    }
    padTo(text, maxLength);
    editWithKey(*this, key);
    if (charLost && getText().empty()) charLost = false;
    placeFieldCursor(*this);
}

void InputLine::handleMouse(uint8_t mx, uint8_t my, uint8_t, uint8_t, bool first, bool) {
    uint8_t fx = fieldLeft(*this);
    if (first) {
        // The field cells and the "]" take the press.
        if (my != fieldRow(*this) || mx < fx || mx > fx + width) {
            code = codeNotMine;
            return;
        }
        code = codeCapture;
        scrollDelay = scrollDelayReset;
    } else {
        code = codeHandled;
    }
    pastEnd = false;
    padTo(text, maxLength);
    // Beside the field the cursor moves a character every scrollDelayReset calls.
    if (mx < fx || mx > fx + width - 1) {
        if (scrollDelay > 0) --scrollDelay;
        if (scrollDelay == 0) {
            if (mx < fx) {
                moveLeft(*this);
            } else if (col < width) {
                ++col;
                ++pos;
            } else {
                moveRight(*this);
            }
            scrollDelay = scrollDelayReset;
        }
    } else {
        scrollDelay = scrollDelayReset;
        int c = mx - fx + 1;
        pos = static_cast<uint16_t>(pos - col + c);
        col = static_cast<uint8_t>(c);
    }
    placeFieldCursor(*this);
}
