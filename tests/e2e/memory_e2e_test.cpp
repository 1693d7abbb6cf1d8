// The translation memory and the glossary as a translator sees them in a terminal: string
// 132, "File not found.", is offered the translation of "File not found" at its score
// from the library itself, from a PO compendium, from a TMX that --export-memory wrote and
// from the translator's own memory after a save and a new start; Alt-1 copies it. The
// glossary's terms, F8 and its notice; all of it at 80 by 24.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

// Checks what the edit dialog offers for a string without a translation when a similar one is
// translated elsewhere. The fixture writes two small libraries; a test adds memory or glossary
// files, starts the editor with them, opens string 132 and lets a shared helper check and take the
// suggestion. Files must be written before the start, and a test may run several sessions one
// after the other in the same directory. Screen rows matter: the input field moves down by one for
// each row offered above it.
constexpr int waitMs = 5000;
constexpr int fileNotFound = 1, fileNotFoundDot = 132;
// Alt-1 is written as two literals because a hex escape takes in all hex digits that follow: the 1
// would become part of the escape. The letters g and s are no hex digits and need no split.
const std::string enterKey = "\r", escKey = "\x1b", altG = "\x1bg", alt1 = "\x1b" "1",
                  altS = "\x1bs", f8Key = "\x1b[19~", leftKey = "\x1b[D";

class MemoryE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;
    std::string dir;

    // Both libraries bear the same language name, so a memory saved from one can serve the other.
    // The editor is not started here, because the tests differ in their arguments.
    void SetUp() override {
        dir = copy.dir.string() + "/";
        writeLibraryFile(dir + "GERMAN.VLT", "DEUTSCH", {{fileNotFound, "Datei nicht gefunden"}});
        writeLibraryFile(dir + "EMPTY.VLT", "DEUTSCH", {});
    }
    void TearDown() override { ptyClose(s); }

    // Starts the editor and waits for a text that shows it is ready, either the library's name or
    // an error message. A failed assertion ends only this helper, not the calling test.
    void start(const std::vector<std::string>& arguments, const char* shown, int rows = 25) {
        std::vector<std::string> argv{copy.binary.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = trueColourEnv;
        // Keeps the translator's own memory inside the test's directory: sessions of one test
        // share it, and the user's real data stays out of the result.
        env.push_back("XDG_DATA_HOME=" + dir + "data");
        ASSERT_TRUE(ptyStart(s, argv, env, copy.dir.string(), 80, rows));
        ASSERT_TRUE(ptyWaitText(s, shown, waitMs)) << ptyScreenText(s);
    }
    bool waitFor(const std::string& text) { return ptyWaitText(s, text, waitMs); }
    bool rowShows(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return ptyRowText(s, row).find(text) != std::string::npos; }, waitMs);
    }
    // Goes to the string by number, then opens it. The wait for the number dialog to vanish
    // matters: the second Enter has to reach the list, not that dialog.
    void editString(int number) {
        ptySend(s, altG);
        ASSERT_TRUE(waitFor("Number:")) << ptyScreenText(s);
        ptySend(s, std::to_string(number) + enterKey);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Number:") == std::string::npos; }, waitMs));
        ptySend(s, enterKey);
        ASSERT_TRUE(waitFor("Length:")) << ptyScreenText(s);
    }
    std::string selectedText() {
        const int row = selectedListRow(s);
        // The placeholder matches no expected translation, so a caller that polls simply goes on
        // waiting.
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 40, row, 39));
    }
    // The suggestion on the row under the original, taken with Alt-1 and stored with OK;
    // the field stands under the rows offered.
    void expectOfferedAndTaken(const std::string& source, int fieldRow = 13) {
        const std::string row = "Alt-1  92% " + source;
        // The source name starts at column 18 and has 12 columns, so the texts start at column 31
        // whatever its length. That is why they are checked separately.
        EXPECT_EQ(trimmed(cellText(s, 7, 11, 62)).substr(0, row.size()), row) << ptyScreenText(s);
        EXPECT_EQ(trimmed(cellText(s, 31, 11, 37)), "File not found ? Datei nicht gefunden") << ptyScreenText(s);
        // The field must be empty first, so that the text found in it afterwards can only come
        // from Alt-1.
        ASSERT_TRUE(rowShows(fieldRow, "New string:[   ")) << ptyScreenText(s);
        ptySend(s, alt1);
        ASSERT_TRUE(rowShows(fieldRow, "New string:[Datei nicht gefunden ")) << ptyScreenText(s);
        ptySend(s, enterKey);
        EXPECT_TRUE(ptyWaitUntil(s, [&] { return selectedText() == "Datei nicht gefunden"; }, waitMs))
            << ptyScreenText(s);
    }
    // Runs the editor without a terminal and returns its exit status, or -1 if it did not end
    // normally. Arguments are put in single quotes, so they must not contain one.
    int runCommand(const std::vector<std::string>& arguments) {
        std::string command = "cd '" + copy.dir.string() + "' && '" + copy.binary.string() + "'";
        for (const std::string& a : arguments) command += " '" + a + "'";
        const int raw = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    void saveAndLeave() {
        ptySend(s, altS);
        ASSERT_TRUE(waitFor(" Save ")) << ptyScreenText(s);
        ptySend(s, enterKey);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find(" Save ") == std::string::npos; }, waitMs))
            << ptyScreenText(s);
        ptySend(s, escKey);
        ASSERT_TRUE(waitFor("Are you shure ?")) << ptyScreenText(s);
        ptySend(s, enterKey);
        // Waiting for the exit lets the caller look at the written files and start the next
        // session.
        ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    }
};

TEST_F(MemoryE2E, TheLibrarysOwnTranslationIsOfferedAtItsScore) {
    start({"GERMAN.VLT"}, "(GERMAN.VLT)");
    editString(fileNotFoundDot);
    expectOfferedAndTaken("GERMAN.VLT");
}

TEST_F(MemoryE2E, FromAPoCompendiumMatchedByMsgidWithFuzzyEntriesMarked) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the editor starts. The entry's context names another program, yet it must match by its msgid
    // alone.
    std::ofstream(dir + "compendium.po") << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                            "msgctxt \"another program\"\nmsgid \"File not found\"\n"
                                            "msgstr \"Datei nicht gefunden\"\n\n"
                                            "#, fuzzy\nmsgid \"Path not found.\"\nmsgstr \"Pfad fehlt.\"\n";
    start({"EMPTY.VLT", "--memory", "compendium.po"}, "(EMPTY.VLT)");
    editString(fileNotFoundDot);
    // Checked before the helper below, which closes the dialog. With two suggestions the field
    // moves to row 14.
    EXPECT_EQ(trimmed(cellText(s, 7, 12, 62)), "Alt-2  69% compendium.p Path not found. ? (fuzzy) Pfad fehlt.")
        << ptyScreenText(s);
    expectOfferedAndTaken("compendium.p", 14);
}

TEST_F(MemoryE2E, FromATmxThatTheExportWrote) {
    // The exported file is then the only source, as EMPTY.VLT has no translations of its own.
    ASSERT_EQ(runCommand({"--export-memory", "german.tmx", "GERMAN.VLT"}), 0);
    start({"EMPTY.VLT", "--memory=german.tmx"}, "(EMPTY.VLT)");
    editString(fileNotFoundDot);
    expectOfferedAndTaken("german.tmx");
}

TEST_F(MemoryE2E, FromTheTranslatorsOwnMemoryAfterASaveAndANewStart) {
    start({"GERMAN.VLT"}, "(GERMAN.VLT)");
    // Nothing is edited here: saving the library is enough to write its translation to the memory.
    saveAndLeave();
    ASSERT_TRUE(std::filesystem::exists(dir + "data/vltedit/memory/DEUTSCH.tmx"));
    start({"EMPTY.VLT"}, "(EMPTY.VLT)");
    editString(fileNotFoundDot);
    expectOfferedAndTaken("DEUTSCH.tmx");
    ptyClose(s);
    // Without it, nothing is offered.
    start({"EMPTY.VLT", "--no-memory"}, "(EMPTY.VLT)");
    editString(fileNotFoundDot);
    // Row 12 is the field's place when nothing is offered; one suggestion would push it to row 13.
    EXPECT_TRUE(rowShows(12, "New string:[")) << ptyScreenText(s);
}

TEST_F(MemoryE2E, ADamagedMemoryFileIsNamedWithItsLineAndLeftOut) {
    std::ofstream(dir + "broken.tmx") << "<?xml version=\"1.0\"?>\n<tmx>\n<body>\n<tu>\n";
    start({"GERMAN.VLT", "--memory", "broken.tmx"}, "broken.tmx:5: ");
    EXPECT_TRUE(waitFor("is not used")) << ptyScreenText(s);
    ptySend(s, enterKey);
    // The message has to be gone before the next keys, or it would receive them instead of the
    // list.
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("broken.tmx") == std::string::npos; }, waitMs));
    editString(fileNotFoundDot);
    expectOfferedAndTaken("GERMAN.VLT");
}

TEST_F(MemoryE2E, GlossaryTermsF8AndTheNoticeAtEightyByTwentyFour) {
    std::ofstream(dir + "terms.csv") << "file,Datei\n";
    // 24 rows: the head line is left out, everything else stands one row higher.
    start({"GERMAN.VLT", "--glossary", "terms.csv"}, "(GERMAN.VLT)", 24);
    editString(fileNotFoundDot);
    EXPECT_EQ(trimmed(cellText(s, 7, 10, 62)).substr(0, 21), "Alt-1  92% GERMAN.VLT") << ptyScreenText(s);
    EXPECT_EQ(trimmed(cellText(s, 7, 11, 62)), "F8    Glossary     file = Datei") << ptyScreenText(s);
    // With 25 rows, one suggestion and one term would put the field on row 14; without the head
    // line it is row 13.
    ASSERT_TRUE(rowShows(13, "New string:[")) << ptyScreenText(s);
    // The original contains "file" but this text lacks "Datei", which brings up the notice, cut
    // off at the field's width.
    ptySend(s, "Fehler: .");
    ASSERT_TRUE(rowShows(14, "Notice: The glossary translates \"file\" as \"Datei\"; this transl")) << ptyScreenText(s);
    // At the cursor, in front of the full stop.
    ptySend(s, leftKey + f8Key);
    ASSERT_TRUE(rowShows(13, "New string:[Fehler: Datei. ")) << ptyScreenText(s);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 14).find("glossary") == std::string::npos; }, waitMs))
        << ptyScreenText(s);
    // The whole dialog stands on the 24 rows, its buttons included.
    EXPECT_TRUE(rowShows(15, "< OK >")) << ptyScreenText(s);
}

}  // namespace
