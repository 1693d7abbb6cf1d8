// Other languages beside the original as a translator sees them in a terminal: two more
// libraries in the edit dialog, Alt-1 and Alt-2 copying their text into the field, F6
// switching the left column, the translation of a string with the same original, and the
// menu's "Also load".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

// Drives the editor in a pseudo-terminal and reads the drawn cells to check how texts from other
// libraries are offered, copied and shown. The fixture writes three small libraries into the
// test's own copy of the editor, and start() launches it with the arguments that choose which of
// them are loaded. From there the tests alternate keys and waits: a key goes out only after the
// screen shows the state it is meant for, since it would otherwise reach the wrong dialog. The
// checks read fixed rows and columns, so they depend on the screen's layout.
constexpr int waitMs = 5000;
// VL's strings 79 and 263 are both "File already exists".
constexpr int firstDuplicate = 79, secondDuplicate = 263;

// Alt with a key is sent as Esc followed by that key. The literals are split where a digit follows
// because a hex escape takes in every hex digit after it: "\x1b1" would be one escape, not Esc and
// 1. No split is needed before g or u, which are not hex digits.
const std::string enterKey = "\r", escKey = "\x1b", altG = "\x1bg", altU = "\x1bu", alt1 = "\x1b" "1",
                  alt2 = "\x1b" "2", f6Key = "\x1b[17~", f10Key = "\x1b[21~", upKey = "\x1b[A",
                  downKey = "\x1b[B";

// Each test gets a new fixture object, so edits made in one test do not reach the next.
class OtherLanguagesE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;

    void SetUp() override {
        const std::string dir = copy.dir.string() + "/";
        writeLibraryFile(dir + "GERMAN.VLT", "DEUTSCH", {{0, "Ungueltige Funktionsnummer"}, {firstDuplicate, "Datei gibt es schon"}});
        // The duplicates are divided on purpose: German has text only for 79 and Dutch only for
        // 263. At string 263 a Dutch text and a German one borrowed from 79 can therefore be told
        // apart.
        writeLibraryFile(dir + "DUTCH.VLT", "NEDERLANDS",
                     {{0, "Ongeldig functienummer"}, {secondDuplicate, "Bestand bestaat al"}});
        writeLibraryFile(dir + "FRENCH.VLT", "FRANCAIS", {{0, "Numero de fonction invalide"}});
    }
    // The tests leave the editor running, some with a dialog open, so the session is closed here;
    // this also runs after a failed ASSERT.
    void TearDown() override { ptyClose(s); }

    // The arguments must name GERMAN.VLT, because the wait below looks for that name on the
    // screen.
    void start(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{copy.binary.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(ptyStart(s, argv, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitText(s, "(GERMAN.VLT)", waitMs)) << ptyScreenText(s);
    }
    int selectedRow() { return selectedListRow(s); }
    // Reads the right column, cells 40 to 78, of the selected row. The negative row is caught
    // first, so a missing selection gives a readable mismatch.
    std::string selectedText() {
        const int row = selectedRow();
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 40, row, 39));
    }
    bool waitFor(const std::string& text) { return ptyWaitText(s, text, waitMs); }
    // Polls for the text anywhere in the row, so the beginning of a field's content is enough to
    // match.
    bool rowShows(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return ptyRowText(s, row).find(text) != std::string::npos; }, waitMs);
    }
    void goTo(int number) {
        ptySend(s, altG);
        ASSERT_TRUE(waitFor("Number:")) << ptyScreenText(s);
        ptySend(s, std::to_string(number) + enterKey);
        // The box must be gone before the caller's next key, or that key would go to the box.
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Number:") == std::string::npos; }, waitMs));
    }
};

TEST_F(OtherLanguagesE2E, TwoOtherLibrariesStandUnderTheOriginalAndAlt1CopiesOne) {
    start({"GERMAN.VLT", "--also", "DUTCH.VLT", "--also=FRENCH.VLT"});
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor("Length:")) << ptyScreenText(s);
    // Under "Old string:" on row 10, one row each; the field and the rest move down.
    EXPECT_EQ(trimmed(cellText(s, 7, 11, 48)), "Alt-1 NEDERLANDS   Ongeldig functienummer");
    // The text starts at the same column for both: 6 cells for "Alt-2 " and 13 for the padded
    // name, so 7 + 19 = 26.
    EXPECT_EQ(trimmed(cellText(s, 7, 12, 48)), "Alt-2 FRANCAIS     Numero de fonction invalide");
    EXPECT_TRUE(rowShows(14, "New string:[Ungueltige Funktionsnummer")) << ptyScreenText(s);
    EXPECT_TRUE(rowShows(16, "< OK >"));

    ptySend(s, alt2);
    ASSERT_TRUE(rowShows(14, "New string:[Numero de fonction invalide")) << ptyScreenText(s);
    ptySend(s, alt1);
    // The space at the end proves that the longer French text was replaced whole: its 23rd
    // character is the "a" of "invalide", where the 22 characters of the Dutch text must be
    // followed by a blank.
    ASSERT_TRUE(rowShows(14, "New string:[Ongeldig functienummer ")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedText() == "Ongeldig functienummer"; }, waitMs))
        << ptyScreenText(s);

    // Copied and stored like any edit: Esc gives up a copy, undo takes a stored one back.
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor("Length:"));
    ptySend(s, alt2);
    ASSERT_TRUE(rowShows(14, "New string:[Numero"));
    ptySend(s, escKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Length:") == std::string::npos; }, waitMs));
    EXPECT_EQ(selectedText(), "Ongeldig functienummer");
    // One undo is enough to reach the German text, which shows that the copy given up with Esc
    // left no undo step behind.
    ptySend(s, altU);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return selectedText() == "Ungueltige Funktionsnummer"; }, waitMs));
}

TEST_F(OtherLanguagesE2E, F6SwitchesTheLeftColumnToTheFirstOtherLanguage) {
    start({"GERMAN.VLT", "--also", "DUTCH.VLT", "--also", "FRENCH.VLT"});
    // String 0 stands on row 1, and the left column is cells 0 to 38.
    EXPECT_EQ(trimmed(cellText(s, 0, 1, 39)), "Invalid function number");
    EXPECT_TRUE(rowShows(24, "ORIGINAL (Original)"));
    ptySend(s, f6Key);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return trimmed(cellText(s, 0, 1, 39)) == "Ongeldig functienummer"; }, waitMs))
        << ptyScreenText(s);
    EXPECT_TRUE(rowShows(24, "NEDERLANDS (read-only)"));
    EXPECT_EQ(trimmed(cellText(s, 0, 2, 39)), "") << "strings it has no text for stay empty";
    // Alt-F looks at the column as it is shown.
    ptySend(s, "\x1b" "f");
    ASSERT_TRUE(waitFor("Find:")) << ptyScreenText(s);
    ptySend(s, "bestaat" + enterKey);
    // The selected row is asked for again at every poll because the search moves it; the test for
    // a row above 0 comes first, so cellText is not called with a negative row.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedRow() > 0 && trimmed(cellText(s, 0, selectedRow(), 39)) == "Bestand bestaat al"; }, waitMs))
        << ptyScreenText(s);
    // A second F6 goes back to the original even with two other libraries loaded; FRENCH is not a
    // further stop.
    ptySend(s, f6Key);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return trimmed(cellText(s, 0, selectedRow(), 39)) == "File already exists"; }, waitMs))
        << ptyScreenText(s);
    EXPECT_TRUE(rowShows(24, "ORIGINAL (Original)"));
}

TEST_F(OtherLanguagesE2E, AStringWithTheSameOriginalOffersItsTranslation) {
    start({"GERMAN.VLT"});
    goTo(secondDuplicate);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor("Length:")) << ptyScreenText(s);
    EXPECT_TRUE(rowShows(10, "File already exists"));
    EXPECT_EQ(trimmed(cellText(s, 7, 11, 40)), "Alt-1 String 79    Datei gibt es schon");
    ptySend(s, alt1);
    // With one line offered the field is on row 13, against row 14 with two.
    ASSERT_TRUE(rowShows(13, "New string:[Datei gibt es schon")) << ptyScreenText(s);
    ptySend(s, enterKey);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return selectedText() == "Datei gibt es schon"; }, waitMs)) << ptyScreenText(s);
}

TEST_F(OtherLanguagesE2E, TheMenuLoadsAnotherLibraryBesideTheOriginal) {
    start({"GERMAN.VLT"});
    goTo(secondDuplicate);
    // The menu opens on its first entry, so four steps down reach the fifth; an entry added before
    // it would change the count.
    ptySend(s, f10Key + downKey + downKey + downKey + downKey + enterKey);  // Save, Load, Info, Colors, Also load
    ASSERT_TRUE(waitFor(" Also load ")) << ptyScreenText(s);
    ptySend(s, "dutch" + enterKey);
    ASSERT_TRUE(waitFor("NEDERLANDS is shown beside the original.")) << ptyScreenText(s);
    ptySend(s, enterKey);
    // The message has to close first, or the next Enter would answer it instead of opening the
    // edit dialog.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("beside") == std::string::npos; }, waitMs));
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor("Length:")) << ptyScreenText(s);
    // Its text first, then the translation of the string with the same original.
    EXPECT_EQ(trimmed(cellText(s, 7, 11, 40)), "Alt-1 NEDERLANDS   Bestand bestaat al");
    // Loaded libraries take the first numbers, so String 79 is Alt-2 here, though it is Alt-1 when
    // no other library is loaded.
    EXPECT_EQ(trimmed(cellText(s, 7, 12, 40)), "Alt-2 String 79    Datei gibt es schon");
}

TEST_F(OtherLanguagesE2E, AnOtherLibraryThatCannotBeReadIsToldAtTheStart) {
    // start() still finds GERMAN.VLT on the screen, so the missing library does not keep the main
    // one from opening.
    start({"GERMAN.VLT", "--also", "MISSING"});
    EXPECT_TRUE(waitFor("MISSING.VLT not found!")) << ptyScreenText(s);
}

}  // namespace
