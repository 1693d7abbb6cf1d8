// Ordinary use must not lose a translator's work: the questions over unsaved changes put
// Enter on "Save first", a field at its maximum refuses a character more with the bell,
// replace shows what a text becomes, and a library named on the command line that is not
// there yet keeps its name. The program in a pseudo-terminal, its files read from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;
namespace fs = std::filesystem;

namespace {

constexpr int waitMs = 5000;
constexpr const char* enterKey = "\r";
constexpr const char* escKey = "\x1b";
constexpr const char* altO = "\x1bo";
constexpr const char* altL = "\x1bl";
constexpr const char* altS = "\x1bs";
constexpr const char* ctrlHomeKey = "\x1b[1;5H";
constexpr const char* insertKey = "\x1b[2~";
constexpr const char* altG = "\x1bg";
constexpr const char* altR = "\x1br";
constexpr const char* tabKey = "\t";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void send(PtySession& s, const std::string& keys) {
    ptySend(s, keys);
    // A lone Esc counts as Esc only once the next byte is late; give it that moment.
    if (keys == escKey) ptyPump(s, 120, 100);
}

bool waitFor(PtySession& s, const std::string& text) {
    const bool seen = ptyWaitText(s, text, waitMs);
    ptyPump(s, 300, 30);  // the rest of the frame
    return seen;
}

bool shows(const PtySession& s, const std::string& text) { return ptyScreenText(s).find(text) != std::string::npos; }

// Gone from the screen, once the frame has settled.
bool waitGone(PtySession& s, const std::string& text) {
    const bool gone = ptyWaitUntil(s, [&] { return !shows(s, text); }, waitMs);
    ptyPump(s, 300, 30);
    return gone;
}

class NothingLost : public ::testing::Test {
protected:
    void SetUp() override {
        library = copy.dir / "GERMAN.VLT";
        recovery = copy.dir / "GERMAN.VLT.save";
        writeLibraryFile(library.string(), "DEUTSCH", {{0, "Alt"}});
        before = fileBytes(library);
    }
    // The editor on GERMAN.VLT with string 0 changed to "Neu", its recovery file written.
    void startWithAChange() {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(waitFor(s, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
        send(s, enterKey);
        ASSERT_TRUE(waitFor(s, " Edit ")) << ptyScreenText(s);
        send(s, ctrlHomeKey);
        send(s, "Neu");
        send(s, enterKey);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return fs::exists(recovery); }, waitMs)) << ptyScreenText(s);
        ptyPump(s, 300, 30);
        ASSERT_EQ(ptyCell(s, 41, 24).ch, U'*');
    }
    // Esc and Enter: the exit question with "Save first" under Enter, then the Save dialog.
    void escEnter() {
        send(s, escKey);
        ASSERT_TRUE(waitFor(s, "WARNING: File has been modified!")) << ptyScreenText(s);
        send(s, enterKey);
        ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
        EXPECT_FALSE(shows(s, "Are you shure ?"));
    }
    void expectUnsavedAndKept() {
        EXPECT_EQ(fileBytes(library), before);
        EXPECT_TRUE(fs::exists(recovery));
        EXPECT_FALSE(s.exited);
    }

    EditorCopy copy;
    PtySession s;
    fs::path library, recovery;
    std::string before;
};

TEST_F(NothingLost, EscEnterOpensTheSaveDialogAndOnlyItsConfirmationWrites) {
    ASSERT_NO_FATAL_FAILURE(startWithAChange());
    ASSERT_NO_FATAL_FAILURE(escEnter());
    expectUnsavedAndKept();
    // Abort in the Save dialog: the editor goes on with the change.
    send(s, escKey);
    ASSERT_TRUE(waitGone(s, " Save ")) << ptyScreenText(s);
    expectUnsavedAndKept();
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*');
    EXPECT_EQ(cellText(s, 40, 1, 3), "Neu");

    // The Load question alike: Enter with a name typed saves first, it does not load.
    send(s, altL);
    ASSERT_TRUE(waitFor(s, " Load ")) << ptyScreenText(s);
    send(s, "other");
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    expectUnsavedAndKept();
    send(s, escKey);
    ASSERT_TRUE(waitFor(s, " Load ")) << ptyScreenText(s);
    send(s, escKey);
    ASSERT_TRUE(waitGone(s, " Load ")) << ptyScreenText(s);
    expectUnsavedAndKept();

    // Confirmed: written, and then the editor ends with nothing left to keep.
    ASSERT_NO_FATAL_FAILURE(escEnter());
    send(s, enterKey);
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_NE(fileBytes(library), before);
    EXPECT_NE(fileBytes(library).find("Neu"), std::string::npos);
    EXPECT_FALSE(fs::exists(recovery));
}

TEST_F(NothingLost, AltOEndsWithoutSavingAndOnlyThenTheRecoveryFileGoes) {
    ASSERT_NO_FATAL_FAILURE(startWithAChange());
    send(s, escKey);
    ASSERT_TRUE(waitFor(s, "WARNING: File has been modified!")) << ptyScreenText(s);
    // "Save first" is drawn as the current button: its brackets in the hot-key colour.
    const int okX = 23, saveFirstX = 32, row = 12;
    ASSERT_EQ(cellText(s, saveFirstX, row, 14), "< Save first >");
    EXPECT_EQ(cellAttribute(s, saveFirstX, row), 0x1B);
    EXPECT_EQ(cellAttribute(s, okX, row), 0x1E);
    expectUnsavedAndKept();
    send(s, altO);
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(fileBytes(library), before);
    EXPECT_FALSE(fs::exists(recovery));
}

// A library that is not made yet: the message, then its name in the status line and in
// the Save dialog, and the language UNKNOWN until one is typed.
TEST(NewLibraryName, IsKeptAsTheNameToSaveUnder) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "french"}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(waitFor(s, "File FRENCH.VLT not found!")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitGone(s, "not found!")) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 24).find("UNKNOWN (FRENCH.VLT)"), std::string::npos) << ptyRowText(s, 24);
    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    EXPECT_EQ(trimmed(cellText(s, 33, 7, 24)), "FRENCH.VLT");
    EXPECT_EQ(trimmed(cellText(s, 35, 9, 12)), "UNKNOWN");
    send(s, enterKey);
    ASSERT_TRUE(waitGone(s, " Save ")) << ptyScreenText(s);
    const std::string written = fileBytes(copy.dir / "FRENCH.VLT");
    ASSERT_GT(written.size(), 137u);
    EXPECT_EQ(written.substr(137, static_cast<uint8_t>(written[136])), "UNKNOWN");
    send(s, escKey);
    ASSERT_TRUE(waitFor(s, "Are you shure ?")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

// The edit dialog's "New string" field: the cells between its brackets.
std::string newStringField(const PtySession& s) {
    for (int y = 0; y < 25; ++y) {
        const std::string row = cellText(s, 0, y, 80);
        const std::size_t label = row.find("New string:");
        if (label == std::string::npos) continue;
        const std::size_t open = row.find('[', label), close = row.find(']', label);
        if (open == std::string::npos || close == std::string::npos) return "(no brackets)";
        return row.substr(open + 1, close - open - 1);
    }
    return "(no field)";
}

// String 36 takes 8 characters. Each case types into its emptied field, then the dialog is
// left with Esc and the string stays as it was.
TEST(InputLineAtItsMaximum, RefusesACharacterMoreWithTheBellInBothModes) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    send(s, altG);
    ASSERT_TRUE(waitFor(s, "Number:")) << ptyScreenText(s);
    send(s, std::string("36") + enterKey);
    ASSERT_TRUE(waitGone(s, "Number:")) << ptyScreenText(s);
    const std::string paste = "\x1b[200~ABCDEFGHIJKLMN\x1b[201~";
    struct Case {
        const char* what;
        std::string keys;
        std::string field;
        int bells;
    } cases[] = {
        {"overwrite: the ninth character", "123456789", "12345678", 1},
        {"overwrite: two too many, two bells", "1234567890", "12345678", 2},
        {"insert: the ninth character", std::string(insertKey) + "123456789", "12345678", 1},
        {"insert fills the last cell", std::string(insertKey) + "12345678", "12345678", 0},
        {"a paste of 14 into 8: cut, one bell", paste, "ABCDEFGH", 1},
        {"the same paste in insert mode", std::string(insertKey) + paste, "ABCDEFGH", 1},
        {"a paste into a full field changes nothing", "abcdefgh" + paste, "abcdefgh", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send(s, enterKey);
        ASSERT_TRUE(waitFor(s, " Edit ")) << ptyScreenText(s);
        send(s, ctrlHomeKey);
        ptyPump(s, 200, 50);
        const int bellsBefore = s.bells;
        send(s, c.keys);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return newStringField(s) == c.field; }, waitMs))
            << newStringField(s) << "\n" << ptyScreenText(s);
        ptyPump(s, 300, 100);  // a late bell would come now
        EXPECT_EQ(s.bells - bellsBefore, c.bells);
        EXPECT_NE(ptyScreenText(s).find("8 of 8"), std::string::npos) << ptyScreenText(s);
        send(s, escKey);
        ASSERT_TRUE(waitGone(s, " Edit ")) << ptyScreenText(s);
    }
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U' ') << "nothing was changed";
}

// Replace shows each match and the text as it would become, the replacement with the
// match's capital and the "~" that moved; the box at the end names the string.
TEST(ReplaceMatchBox, ShowsTheTextAfterTheReplacement) {
    EditorCopy copy;
    writeLibraryFile((copy.dir / "GERMAN.VLT").string(), "DEUTSCH", {{0, "Programm Be~enden"}});
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(waitFor(s, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
    send(s, altR);
    ASSERT_TRUE(waitFor(s, "Match case")) << ptyScreenText(s);
    send(s, std::string("beenden") + tabKey + "verlassen" + enterKey);
    ASSERT_TRUE(waitFor(s, " Replace in string 0 ")) << ptyScreenText(s);
    // Box (5, 7): the text from row 9, the result from row 14, at column 8; it ends on
    // row 21, inside 80 by 24.
    EXPECT_EQ(cellText(s, 8, 9, 17), "Programm Be~enden");
    EXPECT_EQ(cellText(s, 8, 13, 22), "After the replacement:");
    EXPECT_EQ(cellText(s, 8, 14, 19), "Programm Ve~rlassen");
    EXPECT_EQ(cellText(s, 8, 18, 24), "The hot key E becomes R.");
    EXPECT_EQ(ptyCell(s, 75, 21).ch, U'\u2518');
    // The match and the replacement in the colour of the menu bar, the rest in Menues.
    EXPECT_EQ(cellAttribute(s, 17, 9), 0x3E);
    EXPECT_EQ(cellAttribute(s, 17, 14), 0x3E);
    EXPECT_EQ(cellAttribute(s, 26, 14), 0x3E);
    EXPECT_NE(cellAttribute(s, 8, 9), 0x3E);
    EXPECT_NE(cellAttribute(s, 8, 14), 0x3E);
    EXPECT_NE(cellAttribute(s, 27, 14), 0x3E);
    send(s, "r");
    ASSERT_TRUE(waitFor(s, "Hot key moved in 0")) << ptyScreenText(s);
    EXPECT_TRUE(shows(s, "1 replaced, 0 skipped."));
    send(s, enterKey);
    ASSERT_TRUE(waitGone(s, "Hot key moved")) << ptyScreenText(s);
    EXPECT_EQ(cellText(s, 40, 1, 19), "Programm Ve~rlassen");
}

}  // namespace
