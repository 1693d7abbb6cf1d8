// The string edit dialog driven by queued keys and clicks, read back from the cell buffer.
#include "app/edit/edit_dialog.h"

#include "app/boxes/boxes.h"
#include "dialog_session.h"
#include "dialogs/input_line.h"

namespace dialog_test {
namespace {

// Rows and columns are absolute screen cells, with the box's top border in row 6. The rows below
// derive from it: limits in row 8, reference field in 10, library field in 12. The tests also use
// boxTop + 7 (row 13) for the finding and boxTop + 8 (row 14) for the buttons, so a changed layout
// has to be followed there too.
constexpr int boxTop = 6;
constexpr int lengthRow = boxTop + 2;
constexpr int referenceRow = boxTop + 4;
constexpr int libraryRow = boxTop + 6;
constexpr int fieldColumn = 19;  // "New string:" from column 7, "[" in 18

using EditDialogTest = DialogSession;

// Takes off the blanks that pad a screen row to its full width, so that a finding can be compared
// without counting the padding.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Needs no session, since the line is built from two numbers alone. The limits are bytes, so 255
// is the widest value and just fills the three places.
TEST(LengthLine, NumbersAreRightAlignedInThreeCharacters) {
    struct Case {
        uint8_t minLength, maxLength;
        const char* text;
    } cases[] = {
        {3, 40, "Length:   3 to  40 characters!"},
        {0, 5, "Length:   0 to   5 characters!"},
        {26, 180, "Length:  26 to 180 characters!"},
        {255, 255, "Length: 255 to 255 characters!"},
    };
    for (const Case& c : cases) EXPECT_EQ(lengthLineText(c.minLength, c.maxLength).str(), c.text);
}

TEST_F(EditDialogTest, EntryWithoutRoomShowsTheEmptyStringBoxInstead) {
    lengthTable()[4] = LengthEntry{0, 0};
    const std::string before = screenBytes();
    pushKey(keyEnter);  // OK of the message box
    editDialog(4);
    ASSERT_EQ(shots().size(), 1u);
    const Shot& box = shots()[0];
    EXPECT_EQ(box.text(7, 33, 46), " Empty string ");
    EXPECT_TRUE(box.rowHas(9, "This is an empty string. You cannot edit it."));
    EXPECT_FALSE(box.rowHas(boxTop, " Edit "));
    EXPECT_EQ(screenBytes(), before);
    EXPECT_FALSE(libraryModified());
}

// Esc is the one event, so the single shot shows the dialog as it opened, before any key had an
// effect.
TEST_F(EditDialogTest, LayoutShowsLimitsBothTextsAndTheButtons) {
    lengthTable()[0] = LengthEntry{3, 40};
    setLibraryText(0, "Alt");
    pushKey(keyEsc);
    editDialog(0);
    ASSERT_EQ(shots().size(), 1u);
    const Shot& s = shots()[0];
    EXPECT_EQ(s.text(boxTop, 36, 43), " Edit 0 ");
    EXPECT_EQ(s.attr(37, boxTop), colourScheme().menuhighlight);
    EXPECT_EQ(s.text(lengthRow, 7, 36), "Length:   3 to  40 characters!");
    EXPECT_EQ(s.attr(7, lengthRow), colourScheme().menuhighlight);
    EXPECT_EQ(s.text(referenceRow, 7, 18), "Old string:[");
    EXPECT_EQ(s.text(referenceRow, fieldColumn, fieldColumn + 11), "Reference 0]");  // width = its length
    EXPECT_EQ(s.text(libraryRow, 7, 18), "New string:[");
    EXPECT_EQ(s.text(libraryRow, fieldColumn, fieldColumn + 2), "Alt");
    // The width comes from the maximum of 40 and not from the three letters of "Alt": the field
    // fills columns 19 to 58 and the bracket stands in 59.
    EXPECT_EQ(s.ch(fieldColumn + 40, libraryRow), ']');
    EXPECT_TRUE(s.rowHas(boxTop + 8, "< OK >"));
    EXPECT_TRUE(s.rowHas(boxTop + 8, "< Abort >"));
    // The focus starts in the library field.
    EXPECT_EQ(s.attr(fieldColumn, libraryRow), dialogColours().dialogFocusColour);
    EXPECT_EQ(s.attr(fieldColumn, referenceRow), dialogColours().dialogTextColour);
}

// Up to 54 the field has one cell for each permitted character. Beyond that it stays at 54, with
// the closing bracket in column 73, and longer text has to scroll.
TEST_F(EditDialogTest, LibraryFieldWidthFollowsTheLimitUpTo54) {
    struct Case {
        uint8_t maxLength;
        int width;
    } cases[] = {{5, 5}, {20, 20}, {54, 54}, {80, 54}, {180, 54}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLength);
        // Each round expects exactly one shot, so those of the round before must go first.
        shots().clear();
        lengthTable()[1] = LengthEntry{0, c.maxLength};
        pushKey(keyEsc);
        editDialog(1);
        ASSERT_EQ(shots().size(), 1u);
        EXPECT_EQ(shots()[0].ch(fieldColumn - 1, libraryRow), '[');
        EXPECT_EQ(shots()[0].ch(fieldColumn + c.width, libraryRow), ']');
    }
}

TEST_F(EditDialogTest, LongTextScrollsTheFieldAndIsStoredWhole) {
    lengthTable()[2] = LengthEntry{0, 80};
    std::string typed;
    // The running alphabet makes a view shifted by a single cell differ from the expected text,
    // which one repeated letter would hide.
    for (int i = 0; i < 60; ++i) typed += static_cast<char>('A' + i % 26);
    pushText(typed);
    pushKey(keyEnter);
    editDialog(2);
    EXPECT_EQ(libraryString(2).str(), typed);
    // When Enter was pressed the field showed characters 8 to 61 (the last cell empty).
    const Shot& atEnter = shots().back();
    EXPECT_EQ(atEnter.keyCode, keyEnter);
    // The caret stands behind the 60th letter and needs a cell of its own, so 53 of the 54 cells
    // hold text: indexes 7 to 59 in columns 19 to 71, with column 72 empty and the bracket in 73.
    EXPECT_EQ(atEnter.text(libraryRow, fieldColumn, fieldColumn + 52), typed.substr(7, 53));
    EXPECT_EQ(atEnter.ch(fieldColumn + 54, libraryRow), ']');
}

// A library written elsewhere may hold a text longer than its limit: OK must not cut off
// what the field could not hold, and End shows the text's last character.
TEST_F(EditDialogTest, TextLongerThanItsLimitIsKeptWhole) {
    lengthTable()[3] = LengthEntry{0, 20};
    const std::string longer = "Ein Text mit dreissig Zeichen.";
    setLibraryText(3, longer.c_str());
    pushKey(keyEnd);
    pushKey(keyEnd);
    pushKey(keyEnter);
    editDialog(3);
    EXPECT_EQ(libraryString(3).str(), longer);
    const Shot& atEnter = shots().back();
    // The text has 30 characters against a limit of 20, and all 30 are visible. The field
    // therefore widens for a text that is already too long, although the length line still names
    // 20.
    EXPECT_EQ(atEnter.text(libraryRow, fieldColumn, fieldColumn + 29), longer);
    EXPECT_TRUE(atEnter.rowHas(lengthRow, "Length:   0 to  20 characters!"));
}

TEST_F(EditDialogTest, OkStoresTheTextMarksModifiedAndRedrawsTheRow) {
    lengthTable()[0] = LengthEntry{0, 50};
    pushKey(keyCtrlHome);
    pushText("Hallo $G\x84");  // an umlaut as code page 437 has it
    pushKey(keyEnter);
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Hallo $G\x84");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(screenText(1, 40, 49), "Hallo $G\x84 ");
    EXPECT_EQ(cellAttr(40, 1), colourScheme().selectbar);
    EXPECT_EQ(cellChar(41, 24), '*');
    EXPECT_EQ(screenText(boxTop, 37, 42).find("Edit"), std::string::npos);  // closed
}

// Alt-M and Alt-K in the dialog: the mark and the note change at once, each a step to
// undo, and show above the original; Abort keeps them, the text stays as it was.
TEST_F(EditDialogTest, MarkAndNoteFromTheDialogAndTheOriginalIntoTheField) {
    lengthTable()[0] = LengthEntry{0, 50};
    setLibraryText(0, "Alt");
    pushKey(keyAltM);
    pushKey(keyAltK);
    pushText("zu kurz");
    pushKey(keyEnter);   // OK of the note
    pushKey(keyCtrlB);    // VL's original in place of "Alt"
    pushKey(keyEsc);     // Abort: the text is not stored
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Alt");
    EXPECT_EQ(storedNote(0).review, true);
    EXPECT_EQ(storedNote(0).note.str(), "zu kurz");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(cellChar(39, 1), '?');
    bool sawNote = false, sawOriginal = false;
    for (const Shot& shot : shots()) {
        sawNote = sawNote || shot.rowHas(boxTop + 3, "To review: zu kurz");
        sawOriginal = sawOriginal || shot.text(libraryRow, fieldColumn, fieldColumn + 10) == "Reference 0";
    }
    EXPECT_TRUE(sawNote);
    EXPECT_TRUE(sawOriginal);
    int changed = -1;
    ASSERT_TRUE(undoLibraryChange(changed));
    EXPECT_EQ(storedNote(0).note.str(), "");
    EXPECT_TRUE(storedNote(0).review);
    ASSERT_TRUE(undoLibraryChange(changed));
    EXPECT_FALSE(storedNote(0).review);
}

// Ten keys are queued, and a shot is taken before its key has any effect, so shot i shows the text
// after i keys. Shot 3, for example, is the Backspace being taken while the field still holds
// "ab~", and shot 9 is the Esc.
TEST_F(EditDialogTest, LengthAndFirstFindingFollowTheTyping) {
    lengthTable()[0] = LengthEntry{0, 6};
    const uint8_t errorAttr = 0x1C, noticeAttr = colourScheme().menues, lengthAttr = colourScheme().menuhighlight;
    pushText("ab~");
    pushKey(keyBackspace);
    pushText("cdefg");
    pushKey(keyEsc);
    editDialog(0);
    // Each picture shows the rows as they stood when that key was taken.
    struct Row {
        const char* length;
        uint8_t lengthColour;
        const char* finding;  // from column 7; "" for a blank row
        uint8_t findingColour;
    } rows[] = {
        {"0 of 6", lengthAttr, "Notice: Not translated", noticeAttr},
        {"1 of 6", lengthAttr, "", 0},
        {"2 of 6", lengthAttr, "", 0},
        {"3 of 6", lengthAttr, "Error: Hot-key marker ~ is not in the original", errorAttr},
        {"2 of 6", lengthAttr, "", 0},
    };
    ASSERT_EQ(shots().size(), 10u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Shot& s = shots()[i];
        const std::string length = rows[i].length;
        // The count is right-aligned in the 14 cells of columns 60 to 73: "0 of 6" has 6
        // characters, so 8 blanks come first.
        EXPECT_EQ(s.text(lengthRow, 60, 73), std::string(14 - length.size(), ' ') + length);
        EXPECT_EQ(s.attr(73, lengthRow), rows[i].lengthColour);
        const std::string finding = rows[i].finding;
        // Compares all 69 cells of the row, so remains of a longer finding would show. "Notice:
        // Not translated" has 22 characters: one blank, the text, then 46 blanks. In row 4 the
        // error caused by "~" must be gone completely.
        EXPECT_EQ(s.text(boxTop + 7, 6, 74), " " + finding + std::string(68 - finding.size(), ' '));
        if (!finding.empty()) {
            EXPECT_EQ(s.attr(7, boxTop + 7), rows[i].findingColour);
        }
    }
    EXPECT_EQ(shots()[9].text(lengthRow, 67, 73), " 6 of 6") << "the seventh letter found no room";
    EXPECT_EQ(libraryString(0).str(), "") << "Esc kept the old text";

    // Texts from elsewhere that are already past the maximum: VL's own text ("Reference 0",
    // 11 characters) passes; any other, even as short as it, puts length and error in the
    // error colour.
    struct Past {
        const char* text;
        const char* length;
        uint8_t colour;
        const char* finding;
    } past[] = {
        {"Reference 0", "11 of 6", lengthAttr, "Notice: Same as the original"},
        {"Elevenchars", "11 of 6", errorAttr, "Error: Longer than its maximum: 11 characters of 6"},
        {"Twelve chars", "12 of 6", errorAttr, "Error: Longer than its maximum: 12 characters of 6"},
    };
    for (const Past& p : past) {
        SCOPED_TRACE(p.text);
        shots().clear();
        // Sets the text directly in the library, because the input line would refuse characters
        // past the sixth.
        setLibraryText(0, p.text);
        pushKey(keyEsc);
        editDialog(0);
        const Shot& s = shots()[0];
        EXPECT_EQ(s.text(lengthRow, 66, 73), std::string(" ") + p.length);
        EXPECT_EQ(s.attr(73, lengthRow), p.colour);
        EXPECT_EQ(trimmed(s.text(boxTop + 7, 7, 73)), p.finding);
        if (p.colour == errorAttr) {
            EXPECT_EQ(s.attr(7, boxTop + 7), errorAttr);
        }
    }
}

TEST_F(EditDialogTest, OkKeepsATextWithErrors) {
    pushText("Wrong ~");
    pushKey(keyEnter);
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Wrong ~");
    EXPECT_TRUE(libraryModified());
}

TEST_F(EditDialogTest, OkWithTheTextAsItOpenedChangesNothing) {
    struct Case {
        const char* name;
        std::string text;  // the library's text
        std::vector<uint16_t> keys;  // before OK
        LengthEntry limits;
    } cases[] = {
        {"plain OK", "Gleich", {}, {0, 50}},
        {"the same letter typed over itself", "Gleich", {'G'}, {0, 50}},
        {"typed and taken back", "Gleich", {'x', keyLeft, 'G'}, {0, 50}},
        {"a code 255 inside stays", std::string("A\xFF" "B"), {}, {0, 50}},
        {"longer than its limit", std::string(60, 'L'), {}, {0, 50}},
        {"an empty string", "", {}, {0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lengthTable()[0] = c.limits;
        setLibraryText(0, c.text.c_str());
        markLibrarySaved();
        drawStatusLine();
        const uint8_t* blockBefore = library().libraryStrings[0];
        for (uint16_t key : c.keys) pushKey(key);
        pushKey(keyEnter);
        editDialog(0);
        EXPECT_EQ(libraryString(0).str(), c.text);
        EXPECT_EQ(library().libraryStrings[0], blockBefore) << "the block itself was not replaced";
        EXPECT_FALSE(libraryModified());
        EXPECT_EQ(cellChar(41, 24), ' ');
    }
}

TEST_F(EditDialogTest, OkWithAChangedTextStoresItAndMarksTheLibrary) {
    setLibraryText(0, "Gleich");
    pushText("K");
    pushKey(keyEnter);
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Kleich");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(cellChar(41, 24), '*');
}

TEST_F(EditDialogTest, AbortByEscOrMouseChangesNothing) {
    setLibraryText(0, "Bleibt");
    const std::string before = screenBytes();
    pushText("Weg");
    pushKey(keyEsc);
    editDialog(0);
    pushText("Auch weg");
    pushClick(66, boxTop + 8);  // on "< Abort >"
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Bleibt");
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(EditDialogTest, TypingIntoTheReferenceFieldIsNeverUsed) {
    setLibraryText(0, "Neu");
    pushKey(keyShiftTab);  // from the library field back to the reference field
    pushText("xyz");
    pushKey(keyEnter);
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Neu");
    EXPECT_EQ(referenceString(0).str(), "Reference 0");
}

TEST_F(EditDialogTest, EmptyReferenceTextStillGivesAUsableDialog) {
    // The old block is released before its pointer is overwritten; afterwards nothing would hold
    // its address.
    freeHeapString(reference().referenceStrings[3]);
    reference().referenceStrings[3] = newHeapString(ShortString(""));
    pushKey(keyShiftTab);
    pushText("abc");  // the one-cell field takes one character and no more
    pushKey(keyTab);
    pushText("Text");
    pushKey(keyEnter);
    editDialog(3);
    EXPECT_EQ(libraryString(3).str(), "Text");
}

TEST_F(EditDialogTest, WithoutMemoryTheOldTextStaysAndTheErrorBoxShows) {
    lengthTable()[0] = LengthEntry{0, 80};
    setLibraryText(0, "Kurz");
    const std::string before = screenBytes();
    retakeMemoryReserve();  // the error box makes its room from the reserve
    for (int i = 0; i < 4; ++i) pushKey(keyRight);
    pushText(" und jetzt ein viel laengerer Text");
    pushKey(keyEnter);  // OK: the heap is full by now
    pushKey(keyEnter);  // OK of the error box
    onEventTaken() = fillHeapOnEnter;
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Kurz");
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(cellChar(41, 24), ' ');
    const Shot* box = shotWith(9, "Not enough free memory to store that string!");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rowHas(7, " Error "));
    EXPECT_TRUE(box->rowHas(boxTop, " Edit "));  // the dialog lies beneath the box
    EXPECT_EQ(screenBytes(), before);  // nothing redrawn
}

TEST_F(EditDialogTest, AShorterTextIsStoredEvenWhenTheHeapIsFull) {
    setLibraryText(0, "Ein langer alter Text");
    pushKey(keyCtrlHome);
    pushText("Kurz");
    pushKey(keyEnter);
    onEventTaken() = fillHeapOnEnter;
    editDialog(0);
    EXPECT_EQ(libraryString(0).str(), "Kurz");
    EXPECT_TRUE(libraryModified());
}

}  // namespace
}  // namespace dialog_test
