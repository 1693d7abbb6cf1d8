// The replace dialog driven through the main loop: whole words, Abort part-way with what
// was replaced kept as one step for undo, the box at the end, and a text found nowhere;
// capitals kept or case matched, and every hot key the replace changed named at the end.
#include "app/translate/replace_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/undo.h"
#include "editor_fixture.h"

using namespace editor_test;

namespace {

// The helpers below only queue input until run() feeds it to the main loop, so a test lines up the
// dialog's fields, its answers and the closing Enter before anything is handled. The pictures and
// the library strings are checked afterwards.
class ReplaceDialogTest : public OverMainScreenTest {
protected:
    // The dialog keeps its choices from one run to the next, so each test resets them; otherwise
    // "Match case" from one test would change what another finds.
    void SetUp() override {
        OverMainScreenTest::SetUp();
        resetReplaceState();
    }
    void press(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) pushKey(k);
    }
    // The cast keeps a character above 0x7F from being sign-extended into a different key code.
    void type(const std::string& text) {
        for (char c : text) pushKey(static_cast<uint8_t>(c));
    }
    void run() {
        while (pendingEvents() > 0) mainLoopStep();
    }
    // Clearing the history leaves the replace run as the only step to undo, without the test's own
    // preparation. A failed ASSERT_TRUE leaves only this helper, and the test goes on.
    static void setText(int index, const char* text) {
        ASSERT_TRUE(replaceLibraryString(index, text));
        historyClear();
    }
    // The last picture that shows text on a row.
    static bool shown(const std::string& text) {
        // Every picture since the last shots().clear() counts, so a text from an earlier run in
        // the same test still matches.
        for (const Shot& shot : shots())
            for (int y = 0; y < 25; ++y)
                if (shot.rowHas(y, text)) return true;
        return false;
    }
};

TEST_F(ReplaceDialogTest, WholeWordsAndAbortKeepWhatWasReplacedAsOneStep) {
    // The search ignores case, so "DATEI" finds "Datei", while "Dateien" in string 1 is passed
    // over as a longer word.
    setText(0, "Datei");
    setText(1, "Dateien und Datei");
    setText(2, "die Datei");
    pushKey(keyAltR);
    type("DATEI");
    pushKey(keyTab);
    type("Akte");
    press({keyTab, keyDown, keyEnter});  // "Whole words", then OK
    press({'r', 'r', keyEsc, keyEnter});  // strings 0 and 1, Abort at 2, the box closed
    run();
    EXPECT_EQ(libraryString(0), "Akte");
    EXPECT_EQ(libraryString(1), "Dateien und Akte");
    EXPECT_EQ(libraryString(2), "die Datei");
    EXPECT_TRUE(shown(" Replace in string 1 "));
    EXPECT_TRUE(shown("2 replaced, 0 skipped, then aborted."));
    EXPECT_TRUE(libraryModified());

    // One undo takes back strings 0 and 1 together, although each was confirmed with its own 'r'.
    undoChange();
    EXPECT_EQ(libraryString(0), "Datei");
    EXPECT_EQ(libraryString(1), "Dateien und Datei");
    EXPECT_FALSE(libraryModified()) << "back at the library as it was";
    redoChange();
    EXPECT_EQ(libraryString(1), "Dateien und Akte");
    EXPECT_TRUE(libraryModified());
}

TEST_F(ReplaceDialogTest, ATextInNoTranslationIsSaid) {
    pushKey(keyAltR);
    type("Nirgends");
    // The first Enter starts the search, the second closes the message.
    press({keyEnter, keyEnter});
    run();
    EXPECT_TRUE(shown("\"Nirgends\" is in no translation."));
    EXPECT_FALSE(libraryModified());
    EXPECT_FALSE(canUndoLibraryChange());
}

TEST_F(ReplaceDialogTest, AllReplacesTheRestWithoutAskingAndCountsTheTooLong) {
    // String 3 may hold six characters at most. "All" does not override that limit: "abcdefg" has
    // seven, so the string is skipped.
    lengthTable()[3] = LengthEntry{0, 6};
    setText(2, "ab ab");
    setText(3, "ab");
    pushKey(keyAltR);
    type("ab");
    pushKey(keyTab);
    type("abcdefg");
    press({keyEnter, 'a', keyEnter});
    run();
    EXPECT_EQ(libraryString(2), "abcdefg abcdefg");
    EXPECT_EQ(libraryString(3), "ab") << "seven characters where six fit";
    // Matches are counted, not strings: both replacements are in string 2.
    EXPECT_TRUE(shown("2 replaced, 1 skipped."));
    EXPECT_TRUE(shown("Skipped: 1 too long for its string"));
}

TEST_F(ReplaceDialogTest, CapitalsAreKeptAndMovedHotKeysAreListedAndOneUndoTakesAllBack) {
    setText(0, "Programm be~enden");
    setText(1, "Beenden mit //0");
    setText(2, "BEENDEN");
    setText(3, "~Beenden");
    pushKey(keyAltR);
    type("beenden");
    pushKey(keyTab);
    type("verlassen");
    press({keyEnter, 'a', keyEnter});  // OK, All, the box closed
    run();
    // The match is found across the marker, which keeps its distance from the word's start: two
    // letters precede it in "be~enden" and in "ve~rlassen". The hot key thus changes from E to R.
    // Strings 1 and 2 have no marker and are not listed.
    EXPECT_EQ(libraryString(0), "Programm ve~rlassen");
    EXPECT_EQ(libraryString(1), "Verlassen mit //0");
    EXPECT_EQ(libraryString(2), "VERLASSEN");
    EXPECT_EQ(libraryString(3), "~Verlassen");
    EXPECT_TRUE(shown("4 replaced, 0 skipped."));
    EXPECT_TRUE(shown("Hot key moved in 0, 3"));
    EXPECT_FALSE(shown("Hot key added"));
    undoChange();
    EXPECT_EQ(libraryString(0), "Programm be~enden");
    EXPECT_EQ(libraryString(1), "Beenden mit //0");
    EXPECT_EQ(libraryString(2), "BEENDEN");
    EXPECT_EQ(libraryString(3), "~Beenden");
    EXPECT_FALSE(libraryModified());
}

TEST_F(ReplaceDialogTest, MatchCaseReplacesOnlyTheSameCaseAndAsTyped) {
    setText(0, "beenden");
    setText(1, "Beenden");
    pushKey(keyAltR);
    type("beenden");
    pushKey(keyTab);
    type("Verlassen");
    // The second Tab passes the "Whole words" group to reach the one for capitals.
    press({keyTab, keyTab, keyDown, keyEnter, 'a', keyEnter});  // "Match case", OK, All
    run();
    // The typed capital V stays, though the text replaced began with a small letter.
    EXPECT_EQ(libraryString(0), "Verlassen");
    EXPECT_EQ(libraryString(1), "Beenden");
    EXPECT_TRUE(shown("1 replaced, 0 skipped."));
    // The choice is kept for the next run.
    shots().clear();
    pushKey(keyAltR);
    pushKey(keyEsc);
    run();
    EXPECT_TRUE(shown("( ) Keep capitals"));
    EXPECT_TRUE(shown("(\x07) Match case"));
}

TEST_F(ReplaceDialogTest, AddedAndDroppedHotKeysAreListed) {
    setText(0, "Datei");
    setText(1, "Da~tei");
    pushKey(keyAltR);
    type("datei");
    pushKey(keyTab);
    type("~Akte");
    press({keyEnter, 'a', keyEnter});
    run();
    EXPECT_EQ(libraryString(0), "~Akte");
    // The typed marker takes the place of the old one, so T becomes A and only one "~" remains.
    EXPECT_EQ(libraryString(1), "~Akte");
    EXPECT_TRUE(shown("Hot key moved in 1"));
    EXPECT_TRUE(shown("Hot key added in 0"));

    setText(5, "Alt ne~u");
    pushKey(keyAltR);
    pushKey(keyCtrlHome);  // the Find field emptied
    type("neu");
    pushKey(keyTab);
    pushKey(keyCtrlHome);  // and the Replace field: the match is taken out
    press({keyEnter, 'r', keyEnter});
    run();
    // The marker outlives the word, but no letter follows it any more, so U counts as dropped.
    EXPECT_EQ(libraryString(5), "Alt ~");
    EXPECT_TRUE(shown("Hot key dropped in 5"));
    EXPECT_TRUE(shown("The hot key U is dropped."));
}

}  // namespace
