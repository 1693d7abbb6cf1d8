// The input line: layout, editing keys in both modes, scrolling, the character filter,
// the mouse and its paced scrolling, and getText.
#include "dialogs/buttons.h"
#include "dialogs/input_line.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Screen attributes, background in the high nibble and foreground in the low one. The focused
// field has the same two colours exchanged: 0x30 becomes 0x03.
constexpr uint8_t text = 0x30, focusAttr = 0x03;

// The Save dialog's box (20, 4)-(60, 12); "#Filename: " at box (2, 3) puts the field at
// screen columns 33 to 56 of row 7 and its "]" at 57.
struct EditCase {
    const char* name;
    // maxLength limits what getText returns and what typing may fill; width is the number of
    // visible cells. A field narrower than its maximum scrolls.
    uint8_t maxLength, width;
    std::string initial;
    std::vector<uint16_t> keys;
    // The cursor's position in the text, counted from 1. It may stand beyond the last character,
    // but not beyond maxLength.
    uint16_t pos;
    // The cursor's cell within the field, also from 1. Together with pos it fixes the scroll
    // state: the first cell shows position pos - col + 1.
    uint8_t col;
    std::string field;  // the visible cells afterwards, blanks for empty cells
    std::string result;  // getText
};

class InputLineTest : public DialogTest {
protected:
    // The window must be set before a line is drawn, because the line's coordinates count from the
    // box: 20 + 2 gives screen column 22 and 4 + 3 gives row 7.
    void SetUp() override {
        DialogTest::SetUp();
        setWindow(20, 4, 60, 12);
    }
    // A drawn line that already has the focus, with the cursor on position 1 and in overwrite
    // mode. The focus matters: without it a line answers ordinary characters with codeNotMine and
    // the edits would not happen.
    InputLine edited(uint8_t maxLength, uint8_t width, const std::string& initial) {
        InputLine line = newInputLine(2, 3, maxLength, width, "#Filename: ", ShortString(initial));
        line.draw();
        line.focus(focusForward);
        return line;
    }
    // What the field must show: text positions pos - col + 1 on, 255 as a blank.
    static std::string visible(const InputLine& line) {
        std::string s;
        for (int i = 0; i < line.width; ++i) {
            // With thirty letters typed into 24 cells, pos is 31 and col is 24, so the first cell
            // shows position 31 - 24 + 1 = 8. That is index 7 of the string, which is why the
            // expected fields are written with substr(7).
            int p = line.pos - line.col + 1 + i;
            uint8_t c = p <= line.text.length() ? line.text.at(p - 1) : emptyCell;
            // Empty cells become blanks here just as rowText makes them, so that the two strings
            // can be compared directly.
            s.push_back(c == emptyCell ? ' ' : static_cast<char>(c));
        }
        return s;
    }
    // The keys of a case into a fresh field; after every key the screen shows the text.
    void expectEdits(const EditCase& c) {
        // A whole table runs inside one test and so after a single SetUp. Screen and window are
        // therefore renewed for every case; otherwise cells drawn by the case before could satisfy
        // or spoil the checks.
        resetScreen(true);
        setWindow(20, 4, 60, 12);
        InputLine line = edited(c.maxLength, c.width, c.initial);
        for (uint16_t k : c.keys) {
            // The key goes straight to the line, past the queues and the run loop, and the answer
            // is left in line.code.
            line.handleKey(k);
            // Keys that change nothing, such as Left at the start or a character refused by a full
            // field, must be answered with codeHandled too. A key that the line does not own
            // therefore has no place in an EditCase.
            EXPECT_EQ(line.code, codeHandled) << c.name << " key " << k;
            // Checked after every key and not just at the end, so that a step which forgets to
            // repaint is found even if a later key repaints the field. The last visible cell is 33
            // + width - 1, hence the 32.
            EXPECT_EQ(rowText(7, 33, static_cast<uint8_t>(32 + c.width)), visible(line)) << c.name << " key " << k;
        }
        EXPECT_EQ(line.pos, c.pos) << c.name;
        EXPECT_EQ(line.col, c.col) << c.name;
        EXPECT_EQ(rowText(7, 33, static_cast<uint8_t>(32 + c.width)), c.field) << c.name;
        EXPECT_EQ(rowAttrs(7, 33, static_cast<uint8_t>(32 + c.width)), std::vector<uint8_t>(c.width, focusAttr))
            << c.name;
        // The screen check cannot tell a typed blank from an empty cell, as both read as ' '.
        // getText can: "ab  " comes back with its two blanks, while "ab" in a field of the same
        // width comes back without any.
        EXPECT_EQ(line.getText(), ShortString(c.result)) << c.name;
        EXPECT_EQ(cursorX(), 33 + c.col - 1) << c.name;
        // The logical and the hardware cursor are read separately, so moving one without the other
        // fails here.
        EXPECT_EQ(hardwareCursorX(), 33 + c.col - 1) << c.name;
        EXPECT_EQ(cursorY(), 7);
        // The closing bracket is the first cell after the field; it would be overwritten if
        // drawing ran one cell too far.
        EXPECT_EQ(cellChar(static_cast<uint8_t>(33 + c.width), 7), ']') << c.name;
    }
};

// The 62 pool characters all differ, so a field shifted by even one cell shows a different string.
// Longer texts repeat the pool: index 104, the first cell when 105 to 128 are shown, is pool[42],
// a 'Q'.
std::string letters(int n) {
    std::string s;
    const char* pool = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < n; ++i) s.push_back(pool[i % 62]);
    return s;
}

// One key code for each character, for plain ASCII only: where char is signed, a character above
// 127 would widen to a code far above 255. The umlaut in the editing table is therefore given as
// the number 0x81.
std::vector<uint16_t> typed(const std::string& s) { return {s.begin(), s.end()}; }

// Joins key sequences; a is a copy, so the operands stay as they were. A bare brace list cannot be
// an operand of +, so the tables spell out std::vector<uint16_t>{...} around their key constants.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(InputLineTest, LayoutPlacesTheFieldAfterTheShownLabel) {
    struct Case {
        const char* label;
        uint8_t fieldX;
        const char* row;  // screen columns 22 to 58
    };
    // The # marks the hot key and takes no cell. The first label shows 10 characters, so the field
    // starts at 2 + 10 + 1 for the "[", which is 13; the second shows 11 and gives 14.
    const Case cases[] = {
        {"#Filename: ", 13, "Filename: [                        ] "},
        {"Filename:  ", 14, "Filename:  [                        ]"},
    };
    for (const Case& c : cases) {
        resetScreen(true);
        setWindow(20, 4, 60, 12);
        InputLine line = newInputLine(2, 3, 128, 24, c.label, "");
        EXPECT_EQ(line.fieldX, c.fieldX) << c.label;
        line.draw();
        EXPECT_EQ(rowText(7, 22, 58), c.row) << c.label;
        EXPECT_EQ(cellAttr(22, 7), text);
        // The text has its full length from the start although the initial string is empty: it is
        // filled up with empty cells, and getText leaves out those at the end.
        EXPECT_EQ(line.text.length(), 128);
        EXPECT_EQ(line.pos, 1);
        EXPECT_EQ(line.col, 1);
        EXPECT_FALSE(line.insertMode);
    }
}

TEST_F(InputLineTest, NewInputLineCutsAndKeepsTheFieldInsideTheText) {
    // The label is cut to 40 characters, so the field starts at 0 + 40 + 1. The 300 characters end
    // at 255, the limit of a ShortString, and not at the maximum of 200: an initial text longer
    // than the maximum is kept.
    InputLine a = newInputLine(0, 0, 200, 30, ShortString(std::string(50, 'L')), ShortString(std::string(300, 't')));
    EXPECT_EQ(a.label.length(), 40);
    EXPECT_EQ(a.text.length(), 255);
    EXPECT_EQ(a.fieldX, 41);
    InputLine b = newInputLine(0, 0, 5, 24, "#A", "");
    // A field wider than its text could ever be is narrowed to the maximum, 24 to 5, and a
    // requested width of 0 is raised to 1.
    EXPECT_EQ(b.width, 5);
    InputLine c = newInputLine(0, 0, 5, 0, "#A", "");
    EXPECT_EQ(c.width, 1);
}


TEST_F(InputLineTest, EditingKeys) {
    const std::string digits = letters(128);
    // Scrolling goes no further than the cursor needs. Going forward the cursor ends on the last
    // cell: End after 40 letters gives pos 41, col 24 and shows 18 to 41. Going back it ends on
    // the first: the third End jumps from 128 to 4 and shows 4 to 27, so "abc" is out of sight. In
    // the last two cases the stored text is longer than the maximum, and each deletion moves one
    // hidden character into view.
    const EditCase cases[] = {
        // End goes after the text, pressed again to the end of the field, and from there
        // back after the text.
        {"three letters, Home twice, End", 128, 24, "", typed("abc") + std::vector<uint16_t>{keyHome, keyHome, keyEnd},
         4, 4, "abc" + std::string(21, ' '), "abc"},
        {"then End again", 128, 24, "", typed("abc") + std::vector<uint16_t>{keyHome, keyHome, keyEnd, keyEnd},
         128, 24, std::string(24, ' '), "abc"},
        {"and a third End", 128, 24, "", typed("abc") + std::vector<uint16_t>{keyHome, keyEnd, keyEnd, keyEnd},
         4, 1, "   " + std::string(21, ' '), "abc"},
        {"typed after End follows the text", 30, 24, "Hallo", std::vector<uint16_t>{keyEnd} + typed(" Welt"), 11, 11,
         "Hallo Welt" + std::string(14, ' '), "Hallo Welt"},
        {"blanks after the text are passed over", 30, 24, "ab  ", {keyEnd}, 3, 3, "ab" + std::string(22, ' '), "ab  "},
        {"End from beyond the text comes back to it", 30, 24, "ab", {keyRight, keyRight, keyRight, keyRight, keyEnd}, 3,
         3, "ab" + std::string(22, ' '), "ab"},
        {"End after a long text scrolls to it", 128, 24, letters(40), {keyEnd}, 41, 24, letters(40).substr(17) + " ",
         letters(40)},
        {"End twice shows 105 to 128", 128, 24, digits, {keyEnd, keyEnd}, 128, 24, digits.substr(104, 24), digits},
        {"thirty characters scroll the field", 128, 24, "", typed(letters(30)), 31, 24,
         letters(30).substr(7) + " ", letters(30)},
        {"Home after scrolling: first visible cell", 128, 24, "", typed(letters(30)) + std::vector<uint16_t>{keyHome},
         8, 1, letters(30).substr(7) + " ", letters(30)},
        {"Left on the first cell scrolls back", 128, 24, "",
         typed(letters(30)) + std::vector<uint16_t>{keyHome, keyLeft}, 7, 1, letters(30).substr(6, 24), letters(30)},
        {"Right on the last cell scrolls on", 128, 24, digits, std::vector<uint16_t>(25, keyRight), 26, 24,
         digits.substr(2, 24), digits},
        {"Right stops at the last position", 3, 3, "", {keyRight, keyRight, keyRight, keyRight}, 3, 3, "   ", ""},
        {"Left at the start does nothing", 10, 10, "ab", {keyLeft}, 1, 1, "ab        ", "ab"},
        {"overwrite stays on the last position and takes no more", 3, 3, "", typed("abcd"), 3, 3, "abc", "abc"},
        {"insert into a full text takes nothing", 10, 10, "ABCDEFGHIJ", {keyInsert, 'x'}, 1, 1, "ABCDEFGHIJ",
         "ABCDEFGHIJ"},
        {"insert in the middle", 10, 10, "abc", {keyRight, keyInsert, 'X'}, 3, 3, "aXbc      ", "aXbc"},
        {"insert on the last visible cell scrolls the field", 20, 5, "",
         std::vector<uint16_t>{keyInsert} + typed("abcde"), 6, 5, "bcde ", "abcde"},
        {"back to overwrite, typing goes on and scrolls", 20, 5, "",
         std::vector<uint16_t>{keyInsert} + typed("abcde") + std::vector<uint16_t>{keyInsert, 'e', 'f'}, 8, 5,
         "deef ", "abcdeef"},
        {"Delete at the last position empties it", 5, 5, "abcde", {keyEnd, keyDelete}, 5, 5, "abcd ", "abcd"},
        {"Delete in the middle", 10, 10, "abcdef", {keyRight, keyDelete}, 2, 2, "acdef     ", "acdef"},
        {"Delete pulls in the hidden part", 10, 4, "abcdef", {keyDelete, keyDelete}, 1, 1, "cdef", "cdef"},
        {"Backspace at position 1 does nothing", 10, 10, "abc", {keyBackspace}, 1, 1, "abc       ", "abc"},
        {"Backspace in the middle", 10, 10, "abcdef", {keyRight, keyRight, keyRight, keyBackspace}, 3, 3,
         "abdef     ", "abdef"},
        {"Backspace on the first visible cell", 128, 24, "", typed(letters(30)) + std::vector<uint16_t>{keyHome, keyBackspace},
         7, 1, letters(30).substr(7) + " ", letters(30).substr(0, 6) + letters(30).substr(7)},
        {"Ctrl-Home empties the field", 128, 24, "some text", {keyEnd, keyCtrlHome}, 1, 1, std::string(24, ' '), ""},
        {"letter, Right, letter", 10, 10, "", {'a', keyRight, 'b'}, 4, 4, "a b       ", "a b"},
        {"an umlaut is a character", 10, 10, "", {'M', 0x81, 'l', 'l'}, 5, 5, "M\x81ll      ", "M\x81ll"},
        {"text longer than the maximum stays hidden", 5, 5, "abcdefgh", {}, 1, 1, "abcde", "abcde"},
        {"its surplus comes back with Backspace", 5, 5, "abcdefgh", {keyRight, keyBackspace, keyBackspace}, 1, 1,
         "bcdef", "bcdef"},
    };
    for (const EditCase& c : cases) expectEdits(c);
}

// A field at its maximum takes no character more, in either mode: nothing is replaced or
// pushed out. Insert mode fills the last cell too. (The bell and a paste: end-to-end.)
TEST_F(InputLineTest, AtTheMaximumAFurtherCharacterChangesNothing) {
    const std::vector<uint16_t> insert{keyInsert};
    // After the last cell is typed the cursor has nowhere to go, so pos 8 of 8 stands for two
    // states. Reached with End, it is on the character: 'X' replaces the h. Once that cell has
    // been typed, it counts as after the character: 'Y' is refused, and Backspace removes the
    // eighth character, not the seventh. Left ends this state, moving to position 7, where 'x' is
    // accepted again.
    const EditCase cases[] = {
        {"overwrite: the ninth of 8 is refused", 8, 8, "", typed("123456789"), 8, 8, "12345678", "12345678"},
        {"insert: the last cell is filled, the ninth refused", 8, 8, "", insert + typed("123456789"), 8, 8,
         "12345678", "12345678"},
        {"insert into a full text in its middle", 8, 8, "ABCDEFGH", {keyRight, keyInsert, 'x', 'y'}, 2, 2,
         "ABCDEFGH", "ABCDEFGH"},
        {"insert scrolls a narrow field to the last cell", 10, 4, "", insert + typed("0123456789X"), 10, 4, "6789",
         "0123456789"},
        {"overwrite scrolls a narrow field to the last cell", 10, 4, "", typed("0123456789X"), 10, 4, "6789",
         "0123456789"},
        {"the last character typed over on purpose", 8, 8, "abcdefgh", {keyEnd, keyEnd, 'X', 'Y'}, 8, 8, "abcdefgX",
         "abcdefgX"},
        {"Backspace takes back the last character typed", 8, 8, "", typed("123456789") + std::vector<uint16_t>{keyBackspace},
         8, 8, "1234567 ", "1234567"},
        {"and the cell takes a character again", 8, 8, "",
         typed("123456789") + std::vector<uint16_t>{keyBackspace, '9', '0'}, 8, 8, "12345679", "12345679"},
        {"a move puts the cursor back on a character", 8, 8, "", typed("12345678") + std::vector<uint16_t>{keyLeft, 'x'},
         8, 8, "123456x8", "123456x8"},
    };
    for (const EditCase& c : cases) expectEdits(c);
}

TEST_F(InputLineTest, FilterRefusesControlBoxDrawingAndTheEmptyCell) {
    InputLine line = edited(10, 10, "");
    for (int ch = 0; ch < 256; ++ch) {
        // Code 8 is accepted because Backspace arrives as a character. In code page 437 the gap
        // from 176 to 223 holds the shades, lines and blocks, and 255 is the mark for an empty
        // cell, which typed text must not contain.
        bool wanted = ch == 8 || (ch >= 32 && ch <= 126) || (ch >= 128 && ch <= 175) || (ch >= 224 && ch <= 254);
        EXPECT_EQ(line.acceptsChar(static_cast<uint8_t>(ch)), wanted) << ch;
    }
    // The refusal has to be codeNotMine, not a silent codeHandled: this is how Enter (13) and Esc
    // (27) typed in a line get on to the buttons. The codes above 255 are scan codes plus 256, for
    // example 315 for scan code 59.
    for (uint16_t k : {0, 1, 3, 7, 10, 13, 26, 27, 127, 176, 200, 223, 255, 315, 329, 336}) {
        line.handleKey(k);
        EXPECT_EQ(line.code, codeNotMine) << k;
    }
    EXPECT_EQ(line.getText(), ShortString(""));
    EXPECT_EQ(line.pos, 1);
}

// A character without a code page 437 code takes no position, but the field remembers
// that its text is no longer all that was typed, until it is empty again.
TEST_F(InputLineTest, LostCharacterIsNotedUntilTheFieldIsEmpty) {
    const std::vector<uint16_t> lost{keyForeignChar};
    struct Case {
        const char* name;
        const char* initial;
        std::vector<uint16_t> keys;
        bool charLost;
        const char* result;
    };
    // The note is cleared by an edit that leaves the text empty, not by the text being empty: a
    // loss in an untouched empty field stays noted. Blanks count as text, so deleting one of two
    // does not clear it.
    const Case cases[] = {
        {"between two letters", "", typed("x") + lost + typed("y"), true, "xy"},
        {"into an empty field", "", lost, true, ""},
        {"over a text left as it was", "GERMAN.VLT", lost, true, "GERMAN.VLT"},
        {"Backspace leaves a letter", "", typed("x") + lost + typed("y") + std::vector<uint16_t>{keyBackspace}, true,
         "x"},
        {"Backspace deletes everything", "",
         typed("x") + lost + typed("y") + std::vector<uint16_t>{keyBackspace, keyBackspace}, false, ""},
        {"Delete deletes everything", "ab", lost + std::vector<uint16_t>{keyDelete, keyDelete}, false, ""},
        {"Ctrl-Home, then a new name", "abc", lost + std::vector<uint16_t>{keyCtrlHome} + typed("z"), false, "z"},
        {"lost again after emptying", "abc", lost + std::vector<uint16_t>{keyCtrlHome} + lost, true, ""},
        {"spaces are not empty", "", typed("  ") + lost + std::vector<uint16_t>{keyBackspace}, true, " "},
    };
    for (const Case& c : cases) {
        resetScreen(true);
        setWindow(20, 4, 60, 12);
        InputLine line = edited(128, 24, c.initial);
        EXPECT_FALSE(line.charLost) << c.name;
        for (uint16_t k : c.keys) {
            // Position and field are taken before each key, because a lost character must leave
            // both exactly as they were, wherever in the sequence it comes.
            const uint16_t pos = line.pos;
            const std::string field = rowText(7, 33, 56);
            line.handleKey(k);
            EXPECT_EQ(line.code, codeHandled) << c.name << " key " << k;
            if (k == keyForeignChar) {
                EXPECT_EQ(line.pos, pos) << c.name;
                EXPECT_EQ(rowText(7, 33, 56), field) << c.name;
            }
        }
        EXPECT_EQ(line.charLost, c.charLost) << c.name;
        EXPECT_EQ(line.getText(), ShortString(c.result)) << c.name;
    }
    // Only the field with the focus takes it.
    InputLine other = newInputLine(2, 3, 10, 10, "#Filename: ", "");
    other.draw();
    other.handleKey(keyForeignChar);
    EXPECT_EQ(other.code, codeNotMine);
    EXPECT_FALSE(other.charLost);
}

TEST_F(InputLineTest, HotKeyTabsAndNoFocus) {
    InputLine line = newInputLine(2, 3, 10, 10, "#Filename: ", "");
    line.draw();
    struct Case {
        bool focused;
        uint16_t key, code;
    };
    // A line without the focus must refuse letters and Tab, since the run loop offers an unclaimed
    // key to the controls in order and the line would take it from the others. Its hot key is the
    // exception, and is answered the same way with the focus as without.
    const Case cases[] = {{false, keyAltF, codeTakeFocus}, {true, keyAltF, codeTakeFocus},
                          {false, 'a', codeNotMine},       {false, keyTab, codeNotMine},
                          {true, keyTab, codeNext},        {true, keyShiftTab, codePrevious}};
    for (const Case& c : cases) {
        // Setting the flag directly avoids a repaint and lets one line serve all cases; the flag
        // alone decides how these keys are answered.
        line.focused = c.focused;
        line.handleKey(c.key);
        EXPECT_EQ(line.code, c.code) << c.key << c.focused;
    }
    EXPECT_EQ(line.getText(), ShortString(""));
}

TEST_F(InputLineTest, FocusAndUnfocusSwitchTheFieldColour) {
    InputLine line = newInputLine(2, 3, 10, 10, "#Filename: ", "abc");
    line.draw();
    EXPECT_EQ(cellAttr(33, 7), text);
    line.focus(focusHotKey);
    EXPECT_TRUE(line.focused);
    // All ten cells change colour, not just the three that hold "abc".
    EXPECT_EQ(rowAttrs(7, 33, 42), std::vector<uint8_t>(10, focusAttr));
    EXPECT_EQ(cellAttr(32, 7), text);  // the "[" stays
    line.unfocus();
    EXPECT_FALSE(line.focused);
    EXPECT_EQ(rowAttrs(7, 33, 42), std::vector<uint8_t>(10, text));
    line.showHotKeys();
    // Only the letter after the # is highlighted; the background stays 3 and the foreground
    // becomes 0Eh. The next letter keeps the normal colour.
    EXPECT_EQ(cellAttr(22, 7), 0x3E);  // F
    EXPECT_EQ(cellAttr(23, 7), text);
}

TEST_F(InputLineTest, MaximumLengthZeroTakesNothing) {
    InputLine line = edited(0, 0, "");
    // The cast gives the list a single element type; with a plain char beside the key constants
    // the loop would not compile.
    for (uint16_t k : {uint16_t('a'), keyEnd, keyHome, keyRight, keyLeft, keyDelete, keyBackspace, keyCtrlHome,
                       keyInsert}) {
        line.handleKey(k);
        EXPECT_EQ(line.code, codeHandled) << k;
    }
    // With no cells between the brackets, column 33 is already the "]". The press and the held
    // pointer to its right must both leave the empty text alone.
    line.handleMouse(33, 7, 33, 7, true, true);
    line.handleMouse(60, 7, 33, 7, false, true);
    EXPECT_EQ(line.getText(), ShortString(""));
    EXPECT_EQ(line.text.length(), 0);
    // Here the width stays 0, as it may not exceed the maximum; the lower limit of 1 applies only
    // when the maximum leaves room for a cell.
    EXPECT_EQ(rowText(7, 22, 33), "Filename: []");
}

TEST_F(InputLineTest, MousePressPlacesTheCursorInTheField) {
    InputLine line = edited(128, 24, letters(60));
    // The first End goes to 61, after the sixty letters, and the second to 128. The presses below
    // thus land beyond the text, where the cursor is still allowed to stand.
    line.handleKey(keyEnd);
    line.handleKey(keyEnd);  // shows 105..128, cursor on 128
    struct Case {
        uint8_t x, y;
        uint16_t code;
        uint16_t pos;
        uint8_t col;
    };
    // Column 40 is cell 40 - 33 + 1 = 8, and with 105 in the first cell that is position 112. A
    // press moves the cursor without scrolling, so pos - col stays 104 in every row.
    const Case cases[] = {
        {40, 7, codeCapture, 112, 8},  {33, 7, codeCapture, 105, 1}, {56, 7, codeCapture, 128, 24},
        {57, 7, codeCapture, 128, 24},  // the "]": captured, the cursor stays for now
        {32, 7, codeNotMine, 128, 24},  {40, 8, codeNotMine, 128, 24}, {58, 7, codeNotMine, 128, 24},
    };
    for (const Case& c : cases) {
        // The line is shared by all rows, so the cursor is put back first; a refused press could
        // otherwise not be told from one that moved it.
        line.pos = 128;
        line.col = 24;
        line.handleMouse(c.x, c.y, c.x, c.y, true, true);
        EXPECT_EQ(line.code, c.code) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(line.pos, c.pos) << int(c.x);
        EXPECT_EQ(line.col, c.col) << int(c.x);
    }
    // While held, the row does not matter.
    line.handleMouse(36, 20, 40, 7, false, true);
    EXPECT_EQ(line.code, codeHandled);
    EXPECT_EQ(line.col, 4);
    EXPECT_EQ(line.pos, 108);
    EXPECT_EQ(cursorX(), 36);
    EXPECT_EQ(cursorY(), 7);
}

TEST_F(InputLineTest, HoldingBesideTheFieldMovesEveryTwentyCalls) {
    struct Case {
        uint8_t x;         // where the pointer is held
        int calls;         // tracking calls after the press on the field
        uint16_t pos;
        uint8_t col;
    };
    // The press is on cell 12 of a field showing positions 21 to 44.
    const Case cases[] = {
        {60, 19, 32, 12}, {60, 20, 33, 13}, {60, 40, 34, 14},  // right: the cursor walks
        {20, 20, 31, 11}, {20, 240, 20, 1},                    // left: walks to cell 1 then scrolls
        {20, 20 * 40, 1, 1},                                   // and stops at the start
        {57, 20 * 12, 44, 24},                                 // on the "]" too, up to the last cell
        {57, 20 * 13, 45, 24},                                 // then the field scrolls
    };
    for (const Case& c : cases) {
        resetScreen(true);
        setWindow(20, 4, 60, 12);
        InputLine line = edited(128, 24, letters(128));
        // Position 44 in cell 24 puts 44 - 24 + 1 = 21 in the first cell. Assigning the members
        // paints nothing, so the field is drawn by hand to make the screen agree.
        line.pos = 44;
        line.col = 24;
        line.drawField(focusAttr);
        line.handleMouse(44, 7, 44, 7, true, true);
        // The expected values all count from this position, so the test stops here if the press
        // went elsewhere.
        ASSERT_EQ(line.pos, 32);
        // The pointer does not move between these calls: it is the number of calls that paces the
        // steps, not mouse movement.
        for (int i = 0; i < c.calls; ++i) line.handleMouse(c.x, 7, c.x, 7, false, true);
        EXPECT_EQ(line.pos, c.pos) << int(c.x) << " " << c.calls;
        EXPECT_EQ(line.col, c.col) << int(c.x) << " " << c.calls;
        EXPECT_EQ(rowText(7, 33, 56), visible(line)) << int(c.x) << " " << c.calls;
        EXPECT_EQ(cursorX(), 33 + line.col - 1);
    }
}

// ---- In a running dialog ------------------------------------------------------------------

class InputDialogTest : public RunningDialogTest {
protected:
    // The order in show gives the numbers that runDialog takes as its starting control: 1 is name,
    // 2 is language, 3 is the button group. Tab follows the same order.
    void SetUp() override {
        RunningDialogTest::SetUp();
        makeButtons(7);
        name = newInputLine(2, 3, 128, 24, "#Filename: ", "");
        language = newInputLine(2, 5, 12, 12, "#Speechname: ", "DEUTSCH");
        dialog = newDialog(20, 4, 60, 12);
        show({&name, &language, &group});
    }
    // The dialog works on these very objects, so a test can read the edited text from them after
    // runDialog has returned.
    InputLine name, language;
};

// All input is queued before the loop starts. Seven times Right passes "DEUTSCH", three Backspaces
// remove "SCH", and typing restores it. Back in name, Home and 'b' overwrite the first letter,
// making "best" of "test". Enter is not the line's and reaches OK, which gives 0.
TEST_F(InputDialogTest, TypingTabbingAndHotKeysEditTheRightLine) {
    typeText("test");
    keys({keyTab, keyRight, keyRight, keyRight, keyRight, keyRight, keyRight, keyRight});
    keys({keyBackspace, keyBackspace, keyBackspace});
    typeText("SCH");
    keys({keyAltF, keyHome, 'b', keyEnter});
    EXPECT_EQ(runDialog(dialog, 1), 0);
    EXPECT_EQ(name.getText(), ShortString("best"));
    EXPECT_EQ(language.getText(), ShortString("DEUTSCH"));
    EXPECT_FALSE(name.focused);
}

// The loss is the focused line's; a button with the focus lets it pass.
TEST_F(InputDialogTest, LostCharacterIsNotedByTheFocusedLineOnly) {
    // The two Tabs lead from name over language to the buttons, so the second lost character
    // arrives where no line has the focus.
    keys({'x', keyForeignChar, 'y', keyTab, keyTab, keyForeignChar, keyEnter});
    EXPECT_EQ(runDialog(dialog, 1), 0);
    EXPECT_EQ(name.getText(), ShortString("xy"));
    EXPECT_TRUE(name.charLost);
    EXPECT_FALSE(language.charLost);
    EXPECT_EQ(language.getText(), ShortString("DEUTSCH"));
}

TEST_F(InputDialogTest, HotKeyFromTheButtonsGivesTheLineTheFocus) {
    // The line gets the focus with its cursor on position 1 and in overwrite mode, so 'X' replaces
    // the D. Esc ends the dialog with Abort's value 1, but the edit stays in the line.
    keys({keyAltS, 'X', keyEsc});
    EXPECT_EQ(runDialog(dialog, 3), 1);
    EXPECT_EQ(language.getText(), ShortString("XEUTSCH"));
}

TEST_F(InputDialogTest, HeldBesideTheFieldTheRunLoopScrollsItAtItsPace) {
    // Press on the "]" (screen 57, row 7), then jiggle beside it: every report is one
    // tracking call, and every 20 calls the cursor moves a cell to the right.
    press(57, 7);
    // The 39 moves and the release are 40 tracking calls, two steps of twenty, which take the
    // cursor from cell 1 to cell 3. The column alternates because a report for the same cell
    // carries no move bit.
    for (int i = 0; i < 39; ++i) dragTo(static_cast<uint8_t>(58 + i % 2), 7);
    release(58, 7);
    key(keyEnter);
    EXPECT_EQ(runDialog(dialog, 2), 0);
    EXPECT_EQ(name.col, 3);
    EXPECT_EQ(name.pos, 3);
}

TEST_F(InputDialogTest, ClickPlacesTheCursorThenTypingGoesThere) {
    // The dialog starts on language, so the click also has to move the focus. Cells 1 to 5 were
    // never typed in, and getText returns them as blanks because a character follows them.
    click(38, 7);  // cell 6
    typeText("x");
    key(keyEnter);
    EXPECT_EQ(runDialog(dialog, 2), 0);
    EXPECT_EQ(name.getText(), ShortString("     x"));
}

}  // namespace
