// Undo, redo and find-and-replace as a translator uses them in a terminal: edits taken back
// one by one with the selection following them, the "*" of the status line going at the
// state of the file, and a whole replace taken back with one key.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

// Alt arrives as an Esc byte followed by the byte of the key itself, so Alt-Backspace is Esc and
// 0x7F. It undoes just as Alt-U does.
const std::string enterKey = "\r", escKey = "\x1b", homeKey = "\x1b[H", downKey = "\x1b[B", altG = "\x1bg",
                  altU = "\x1bu", altY = "\x1by", altBackspace = "\x1b\x7f", altR = "\x1br", tabKey = "\t";

class UndoReplaceE2E : public ::testing::Test {
protected:
    // Declared before the session, so that it is destroyed after it.
    EditorCopy copy;
    PtySession s;

    void SetUp() override {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    }
    void TearDown() override { ptyClose(s); }

    int selectedRow() { return selectedListRow(s); }
    // The library column of the selected row.
    std::string selectedText() {
        const int row = selectedRow();
        // An empty text is a valid answer here, as an untranslated string has one. The words for a
        // missing selection keep waitSelected("") from passing on a screen where no row is
        // selected.
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 40, row, 39));
    }
    std::string selectedReference() {
        const int row = selectedRow();
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 0, row, 39));
    }
    bool modifiedMark() { return ptyCell(s, 41, 24).ch == U'*'; }
    bool waitFor(const std::string& text) { return ptyWaitText(s, text, waitMs); }
    // Compares the library column and not the reference, so it cannot tell two empty strings
    // apart. Where the text is the same before and after a key, the tests wait on
    // selectedReference instead.
    bool waitSelected(const std::string& text) {
        return ptyWaitUntil(s, [&] { return selectedText() == text; }, waitMs);
    }
    // Returns nothing because the ASSERT macros need a void function. A failure in here leaves
    // this helper but does not end the test that called it.
    void goTo(int number) {
        ptySend(s, altG);
        ASSERT_TRUE(waitFor("Number:")) << ptyScreenText(s);
        ptySend(s, std::to_string(number) + enterKey);
        // The prompt must be gone and a row selected before the next key is sent, or that key
        // could still land in the number field.
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return !ptyScreenText(s).empty() && selectedRow() > 0 &&
                                                 ptyScreenText(s).find("Number:") == std::string::npos; },
                                 waitMs));
    }
    // The selected string's text typed over with text, and OK.
    void edit(const std::string& text) {
        ptySend(s, enterKey);
        ASSERT_TRUE(waitFor("Length:")) << ptyScreenText(s);
        ptySend(s, "\x1b[1;5H");  // Ctrl-Home empties the field
        ptySend(s, text + enterKey);
        // The new text in the selected row shows that OK has been taken. The text has to differ
        // from the one the string held before, or the wait could end too early.
        ASSERT_TRUE(waitSelected(text)) << ptyScreenText(s);
    }
};

TEST_F(UndoReplaceE2E, ThreeEditsAreUndoneWithTheSelectionFollowingAndRedone) {
    EXPECT_FALSE(modifiedMark());
    // The references are noted along the way because they tell which string is selected after an
    // undo, when the library column is empty again.
    const std::string original0 = selectedReference();
    edit("Eins");
    goTo(5);
    const std::string original5 = selectedReference();
    edit("Fuenf");
    goTo(120);
    const std::string original120 = selectedReference();
    edit("Hundertzwanzig");
    ASSERT_NE(original0, original5);
    EXPECT_TRUE(modifiedMark());
    // Moves away from string 120, so that the undo has to bring it back into view by itself. The
    // selected text is now "Eins", which makes the wait for an empty text below meaningful.
    ptySend(s, homeKey);
    ASSERT_TRUE(waitSelected("Eins"));

    // The last edit first: string 120 comes back into view, selected and empty again.
    ptySend(s, altU);
    ASSERT_TRUE(waitSelected("")) << ptyScreenText(s);
    EXPECT_EQ(selectedReference(), original120);
    EXPECT_EQ(ptyScreenText(s).find("Hundertzwanzig"), std::string::npos);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altBackspace);
    // The selected text is empty before and after this undo, so the wait looks at the reference.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedReference() == original5; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(selectedText(), "");
    EXPECT_EQ(ptyScreenText(s).find("Fuenf"), std::string::npos);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altU);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedReference() == original0; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyScreenText(s).find("Eins"), std::string::npos);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return !modifiedMark(); }, waitMs)) << "the library as loaded";
    ptySend(s, altU);  // nothing more to take back
    // A key that should change nothing leaves nothing to wait for, so the program gets 200 ms to
    // show a wrong reaction.
    ptyPump(s, 200);
    EXPECT_EQ(selectedReference(), original0);

    // Redo runs in the order the edits were made: string 0 first, then string 5.
    ptySend(s, altY);
    ASSERT_TRUE(waitSelected("Eins")) << ptyScreenText(s);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altY);
    ASSERT_TRUE(waitSelected("Fuenf")) << ptyScreenText(s);
    EXPECT_EQ(selectedReference(), original5);
}

TEST_F(UndoReplaceE2E, AReplaceWithReplaceSkipAndAllIsTakenBackByOneUndo) {
    // One string for each outcome: 0 is replaced by hand, 1 skipped, 2 and 3 fall under replace
    // all, and 36 has no room, as "Dokumente" needs 9 characters.
    const char* texts[][2] = {{"0", "Datei laden"}, {"1", "Datei sichern"}, {"2", "Keine Datei"},
                              {"3", "Da~tei weg"},  {"36", "Datei"}};  // string 36 holds 8 characters
    for (const auto& t : texts) {
        goTo(std::stoi(t[0]));
        edit(t[1]);
    }
    ptySend(s, homeKey);
    ASSERT_TRUE(waitSelected("Datei laden"));

    ptySend(s, altR);
    ASSERT_TRUE(waitFor("Whole words")) << ptyScreenText(s);
    // The search text is in small letters and still finds "Datei". Tab leads on to the field for
    // the replacement.
    ptySend(s, "datei" + tabKey + "Dokumente" + enterKey);
    ASSERT_TRUE(waitFor(" Replace in string 0 ")) << ptyScreenText(s);
    // The match stands out in the colour of the menu bar.
    const int textRow = 9, textColumn = 8;
    EXPECT_EQ(cellText(s, textColumn, textRow, 11), "Datei laden");
    EXPECT_EQ(cellAttribute(s, textColumn, textRow), 0x3E);
    // "Datei" covers columns 8 to 12 and the blank is 13, so column 14 is the l of "laden",
    // outside the match.
    EXPECT_NE(cellAttribute(s, textColumn + 6, textRow), 0x3E);
    ptySend(s, "r");
    // The title with the next number shows that the last answer was taken, so the following letter
    // goes to the right question.
    ASSERT_TRUE(waitFor(" Replace in string 1 ")) << ptyScreenText(s);
    ptySend(s, "s");
    ASSERT_TRUE(waitFor(" Replace in string 2 ")) << ptyScreenText(s);
    ptySend(s, "a");
    // Replaced are 0, 2 and 3; skipped are 1 and 36.
    ASSERT_TRUE(waitFor("3 replaced, 2 skipped.")) << ptyScreenText(s);
    EXPECT_TRUE(waitFor("Skipped: 1 by you, 1 too long for its string")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor("Dokumente laden")) << ptyScreenText(s);
    const std::string screen = ptyScreenText(s);
    EXPECT_NE(screen.find("Datei sichern"), std::string::npos) << "skipped";
    EXPECT_NE(screen.find("Keine Dokumente"), std::string::npos);
    EXPECT_NE(screen.find("Do~kumente weg"), std::string::npos) << "the ~ where it stood";
    goTo(36);
    EXPECT_EQ(selectedText(), "Datei") << "too long";

    // Sent with string 36 selected: the undo also moves the selection back to string 0, the first
    // one replaced.
    ptySend(s, altU);
    ASSERT_TRUE(waitSelected("Datei laden")) << ptyScreenText(s);
    const std::string back = ptyScreenText(s);
    EXPECT_EQ(back.find("Dokumente"), std::string::npos) << back;
    EXPECT_NE(back.find("Keine Datei"), std::string::npos);
    EXPECT_NE(back.find("Da~tei weg"), std::string::npos);
    EXPECT_TRUE(modifiedMark()) << "the edits before the replace are still there";
}

TEST(RecoveryUndoE2E, ARecoveryTakenIsOneChangeToUndo) {
    EditorCopy copy;
    const std::filesystem::path library = copy.dir / "GERMAN.VLT", kept = copy.dir / "GERMAN.VLT.save";
    writeLibraryFile(library.string(), "DEUTSCH", {{0, "Text 0"}});
    writeLibraryFile(kept.string(), "DEUTSCH", {{0, "Neu Text 0"}});
    // Sets the kept file ten seconds later than the library, so that it is clearly the newer one
    // however close together the two were written.
    std::filesystem::last_write_time(kept, std::filesystem::last_write_time(library) + std::chrono::seconds(10));
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "Not now >", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);  // Recover
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Neu Text 0"; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*');
    ptySend(s, altU);
    // The four blanks fill up the ten cells of "Neu Text 0", so a remainder of the longer text
    // would be noticed.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Text 0    "; }, waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyCell(s, 41, 24).ch == U' '; }, waitMs)) << "the file as it is on disk";
    ptySend(s, altY);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Neu Text 0"; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*');
}

}  // namespace
