// The translator's helps as seen in a terminal: what the start-up has to say shown again
// over the main screen, the progress count, the live length and finding line of the edit
// dialog, moving to problem strings, finding and going to strings, and the help box.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
// Attributes of the edit dialog's finding line on row 13: the first for an error, the second for a
// notice.
constexpr int errorAttr = 0x1C, noticeAttr = 0x1E;

// Keys as an xterm sends them.
const std::string enterKey = "\r", escKey = "\x1b", backspaceKey = "\x7f", homeKey = "\x1b[H",
                  endKey = "\x1b[F", f1Key = "\x1bOP", f3Key = "\x1bOR", altN = "\x1bn", altP = "\x1bp",
                  altF = "\x1b" "f", altG = "\x1bg";

// Looks for the text at any column of the row, so whatever the list or a dialog shows beside it
// counts as well.
bool rowHas(const PtySession& s, int row, const std::string& text) {
    return ptyRowText(s, row).find(text) != std::string::npos;
}

// A new library: all 314 strings empty, string 0 selected.
class TranslatorHelpE2E : public ::testing::Test {
protected:
    // Declared before the session, so it is destroyed after it: the editor's working directory
    // outlives the PtySession object.
    EditorCopy copy;
    PtySession s;

    // Waits for the complete main screen, so that no test sends keys to an editor still starting.
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    }
    void TearDown() override { ptyClose(s); }

    int selectedRow() { return selectedListRow(s); }
    // Reads columns 0 to 38, the part left of the divider at column 39, so a longer reference text
    // comes back cut. With no selected row the result is empty, which lets selects() go on polling
    // while the screen is being redrawn.
    std::string selectedReference() {
        const int row = selectedRow();
        return row < 0 ? std::string() : trimmed(cellText(s, 0, row, 39));
    }
    // Sends keys and waits until the selected row shows the reference text.
    bool selects(const std::string& keys, const std::string& reference) {
        // The expected reference must differ from the one selected before the keys; otherwise the
        // wait can end on the old screen.
        ptySend(s, keys);
        return ptyWaitUntil(s, [&] { return selectedReference() == reference; }, waitMs);
    }
    bool waitRow(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return rowHas(s, row, text); }, waitMs);
    }
    // Use it after the text has been seen on the row: it is also true before a dialog has opened.
    bool waitRowGone(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return !rowHas(s, row, text); }, waitMs);
    }
};

TEST_F(TranslatorHelpE2E, EditDialogShowsTheLengthAndTheFirstFindingWhileTyping) {
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(8, "Length:   0 to  50 characters!")) << ptyScreenText(s);
    ASSERT_TRUE(waitRow(8, "0 of 50")) << ptyScreenText(s);
    // Eight cells from column 66 end at column 73. The leading blank is compared too, so a
    // one-digit count has to end where "26 of 50" would.
    EXPECT_EQ(cellText(s, 66, 8, 8), " 0 of 50") << "ends at column 73";
    EXPECT_EQ(trimmed(cellText(s, 7, 13, 67)), "Notice: Not translated");
    EXPECT_EQ(cellAttribute(s, 7, 13), noticeAttr);

    // Six letters and the marker make 7, so the marker counts towards the length. String 0,
    // "Invalid function number", has no ~, hence the error.
    ptySend(s, "Falsch~");
    ASSERT_TRUE(waitRow(8, "7 of 50")) << ptyScreenText(s);
    ASSERT_TRUE(waitRow(13, "Error: Hot-key marker ~ is not in the original")) << ptyScreenText(s);
    EXPECT_EQ(cellAttribute(s, 7, 13), errorAttr);

    ptySend(s, backspaceKey);
    ASSERT_TRUE(waitRow(8, "6 of 50")) << ptyScreenText(s);
    ASSERT_TRUE(waitRowGone(13, "Error")) << ptyScreenText(s);
    // With the marker gone the text is neither empty nor faulty, so the line is blank: the notice
    // seen at the start must not come back either.
    EXPECT_EQ(trimmed(cellText(s, 6, 13, 68)), "");
    ptySend(s, escKey);
    ASSERT_TRUE(waitRowGone(8, "Length:")) << ptyScreenText(s);
}

TEST_F(TranslatorHelpE2E, ProgressCountsAnEditAndOkWithoutAChangeLeavesNoMark) {
    // Columns 70 to 78 hold the end of the selected string's number, then the translated count out
    // of 314.
    EXPECT_EQ(cellText(s, 70, 24, 9), "  0 0/314");
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(8, "0 of 50")) << ptyScreenText(s);
    ptySend(s, enterKey);  // OK, nothing typed
    // The dialog closes in the same frame as any redraw of the status line.
    ASSERT_TRUE(waitRowGone(8, "Length:")) << ptyScreenText(s);
    // Column 41 of the status line holds the change mark: blank after an OK that changed nothing,
    // an asterisk after the real edit below.
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U' ') << ptyRowText(s, 24);

    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(8, "0 of 50")) << ptyScreenText(s);
    ptySend(s, "Ungueltige Funktionsnummer");
    ASSERT_TRUE(waitRow(8, "26 of 50")) << ptyScreenText(s);
    ptySend(s, enterKey);
    // This wait also covers the closing of the dialog; the mark and the translation right of the
    // divider are read after it without waits of their own.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 70, 24, 9) == "  0 1/314"; }, waitMs)) << ptyRowText(s, 24);
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*');
    EXPECT_EQ(trimmed(cellText(s, 40, 1, 39)), "Ungueltige Funktionsnummer");
}

TEST_F(TranslatorHelpE2E, HomeEndAltNAndAltPMoveTheSelection) {
    ASSERT_TRUE(selects(endKey, "Word wrapping:")) << ptyScreenText(s);
    // With 25 rows the list runs from row 1 to row 23, so End puts the last string on the bottom
    // row and Home puts string 0 on the top one.
    EXPECT_EQ(selectedRow(), 23);
    ASSERT_TRUE(selects(homeKey, "Invalid function number")) << ptyScreenText(s);
    EXPECT_EQ(selectedRow(), 1);
    // Every string of a new library is empty: Alt-N goes to the next, Alt-P round to the last.
    ASSERT_TRUE(selects(altN, "File not found")) << ptyScreenText(s);
    ASSERT_TRUE(selects(altP, "Invalid function number")) << ptyScreenText(s);
    ASSERT_TRUE(selects(altP, "Word wrapping:")) << ptyScreenText(s);
}

TEST_F(TranslatorHelpE2E, AltFFindsF3FindsAgainAndAltGGoesToANumber) {
    ptySend(s, altF);
    ASSERT_TRUE(waitRow(8, " Find ")) << ptyScreenText(s);
    ASSERT_TRUE(waitRow(10, "Find: [")) << ptyScreenText(s);
    // The odd capitals show that the search ignores case. F3 then repeats it from the current
    // string without the dialog, and matches inside a text too.
    ASSERT_TRUE(selects("OVERflow" + enterKey, "Overflow of filesharingbuffer")) << ptyScreenText(s);
    ASSERT_TRUE(selects(f3Key, "Stack overflow error")) << ptyScreenText(s);
    ASSERT_TRUE(selects(f3Key, "Heap overflow error")) << ptyScreenText(s);

    ptySend(s, altF);
    // The dialog opens again with the last search text in its field.
    ASSERT_TRUE(waitRow(10, "Find: [OVERflow")) << ptyScreenText(s);
    ptySend(s, "\x1b[1;5H" "nowhere at all" + enterKey);  // Ctrl-Home empties the field first
    ASSERT_TRUE(waitRow(9, "\"nowhere at all\" was not found.")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(waitRowGone(9, "was not found")) << ptyScreenText(s);
    // A search without a match leaves the selection where the last F3 put it.
    EXPECT_EQ(selectedReference(), "Heap overflow error");

    ptySend(s, altG);
    ASSERT_TRUE(waitRow(10, "Number: [")) << ptyScreenText(s);
    // Numbers count from 0, so the last of the 314 strings is 313.
    EXPECT_TRUE(rowHas(s, 10, "(0 to 313)"));
    ASSERT_TRUE(selects("200" + enterKey, "Select last text line . . .")) << ptyScreenText(s);
    // String 200 was outside the rows shown; after the jump it stands on the list's first row.
    EXPECT_EQ(selectedRow(), 1);
}

TEST_F(TranslatorHelpE2E, TheStatusLineAndTheEditTitleNameTheSelectedString) {
    // Eleven cells from column 68: the number right-aligned in five, a blank, then the progress.
    // String 181 therefore reads as two blanks and 181.
    EXPECT_EQ(cellText(s, 68, 24, 11), "    0 0/314");
    ptySend(s, altG);
    ASSERT_TRUE(waitRow(10, "Number: [")) << ptyScreenText(s);
    ASSERT_TRUE(selects("181" + enterKey, "~Background")) << ptyScreenText(s);
    // selects() watches only the list, so the status line gets a wait of its own.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 68, 24, 11) == "  181 0/314"; }, waitMs))
        << ptyRowText(s, 24);
    ASSERT_TRUE(selects("\x1b[B", "~Foreground")) << ptyScreenText(s);  // Down
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 68, 24, 11) == "  182 0/314"; }, waitMs))
        << ptyRowText(s, 24);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(6, " Edit 182 ")) << ptyScreenText(s);
    // The ten-character title starts at column 35, which centres it on the frame from column 5 to
    // 75.
    EXPECT_EQ(cellText(s, 35, 6, 10), " Edit 182 ");
    ptySend(s, escKey);
    ASSERT_TRUE(waitRowGone(6, " Edit ")) << ptyScreenText(s);
}

TEST_F(TranslatorHelpE2E, F1ShowsTheKeysAndEscClosesIt) {
    ptySend(s, f1Key);
    ASSERT_TRUE(waitRow(1, " Help ")) << ptyScreenText(s);
    for (const char* keys : {"Home, End", "Alt-N, Ctrl-N, Alt-P, Ctrl-P", "Alt-F, Ctrl-F, F3", "Alt-G, Ctrl-G",
                             "Alt-R, Ctrl-R", "Alt-U, Ctrl-U, Alt-Y, Ctrl-Y", "F7, F6", "F1, Alt-H"})
        EXPECT_TRUE(ptyScreenText(s).find(keys) != std::string::npos) << keys;
    ptySend(s, escKey);
    ASSERT_TRUE(waitRowGone(1, " Help ")) << ptyScreenText(s);
    // Closing the help must leave string 0 selected, on the list's first row.
    EXPECT_EQ(selectedRow(), 1);
}

// Does not use the fixture, whose SetUp starts the editor without an argument and expects an
// uncovered main screen.
TEST(StartupNoteE2E, AMissingLibraryIsReportedAgainOverTheMainScreen) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "missing"}, trueColourEnv, copy.dir.string()));
    // Both texts are looked for in the same screen: the argument "missing" has become MISSING.VLT
    // in the status line while the message box is open over the list.
    ASSERT_TRUE(ptyWaitUntil(
        s, [&] { return rowHas(s, 24, "UNKNOWN (MISSING.VLT)") && rowHas(s, 9, "File MISSING.VLT not found!"); },
        waitMs))
        << ptyScreenText(s);
    EXPECT_TRUE(rowHas(s, 7, " Start-up "));
    EXPECT_TRUE(rowHas(s, 11, "OK"));
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !rowHas(s, 9, "not found"); }, waitMs)) << ptyScreenText(s);
    // Row 9 shows string 8, as string 0 is on row 1. Its 28 characters were partly under the box,
    // so reading them whole proves the redraw.
    EXPECT_EQ(cellText(s, 0, 9, 28), "Invalid memory block address") << "the list is back under the box";
}

}  // namespace
