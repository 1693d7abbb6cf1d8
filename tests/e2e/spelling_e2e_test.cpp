// Spelling in a terminal: the finding row's notice for a misspelt word, the F7 box on the
// main screen with Replace and Add, F7 in the edit dialog, and the editor without any
// dictionary. The dictionary is Debian's de_DE (hunspell-de-de).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
const std::string enterKey = "\r", escKey = "\x1b", homeKey = "\x1b[H", downKey = "\x1b[B", f7Key = "\x1b[18~",
                  altD = "\x1b" "d";

class SpellingE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;
    std::filesystem::path config() const { return copy.dir / "config"; }
    // The editor on a new library; its own word list under the copy's directory.
    void start(const std::vector<std::string>& options, const std::string& dicPath) {
        std::vector<std::string> argv{copy.binary.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        std::vector<std::string> env = trueColourEnv;
        env.push_back("XDG_CONFIG_HOME=" + config().string());
        env.push_back("DICPATH=" + dicPath);
        env.push_back("VLTEDIT_DICT=");
        ASSERT_TRUE(ptyStart(s, argv, env, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    }
    void TearDown() override { ptyClose(s); }
    bool rowHas(int row, const std::string& text) { return ptyRowText(s, row).find(text) != std::string::npos; }
    bool waitRow(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return rowHas(row, text); }, waitMs);
    }
    bool waitRowGone(int row, const std::string& text) {
        return ptyWaitUntil(s, [&] { return !rowHas(row, text); }, waitMs);
    }
    // Enter on the selected string, the text typed into its empty field, OK. The field
    // stands lower when the translation memory offers rows above it.
    void typeText(const std::string& text) {
        ptySend(s, enterKey);
        ASSERT_TRUE(waitRow(6, " Edit ")) << ptyScreenText(s);
        ptySend(s, text);
        ASSERT_TRUE(ptyWaitText(s, "New string:[" + text, waitMs)) << ptyScreenText(s);
        ptySend(s, enterKey);
        ASSERT_TRUE(waitRowGone(6, " Edit ")) << ptyScreenText(s);
    }
};

TEST_F(SpellingE2E, F7BoxReplacesAWordAndAddsAnotherToTheOwnList) {
    start({"--dict", "de_DE"}, (copy.dir / "none").string());
    // The misspelt word is a notice on the finding row while typing.
    ptySend(s, downKey);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(6, " Edit 1 ")) << ptyScreenText(s);
    ptySend(s, "Datei nicht gefundn");
    ASSERT_TRUE(waitRow(13, "Notice: Not in the dictionary: \"gefundn\"")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRowGone(6, " Edit ")) << ptyScreenText(s);
    ptySend(s, downKey);
    typeText("Zadizar fehlt");

    // From string 0 on: string 1 first, its word in the text, the suggestions.
    ptySend(s, homeKey);
    ptySend(s, f7Key);
    ASSERT_TRUE(waitRow(5, " Spelling 1 ")) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(7, "Not in the dictionary de_DE:"));
    EXPECT_TRUE(rowHas(8, "Datei nicht gefundn"));
    EXPECT_TRUE(rowHas(10, "Suggestions:"));
    EXPECT_TRUE(rowHas(11, "1 gefunden"));
    EXPECT_TRUE(rowHas(17, "Replace") && rowHas(17, "Skip") && rowHas(17, "Add") && rowHas(17, "Abort"));
    ptySend(s, enterKey);  // Replace with the first suggestion

    // String 2: a name no dictionary knows, added to the own list.
    ASSERT_TRUE(waitRow(5, " Spelling 2 ")) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(8, "Zadizar fehlt"));
    ptySend(s, altD);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(9, "No more misspelt words to the last string.")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRowGone(9, "No more misspelt")) << ptyScreenText(s);

    // The replacement is in the library, marked as a change; the word is in the list.
    EXPECT_TRUE(rowHas(2, "Datei nicht gefunden")) << ptyScreenText(s);
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*');
    std::ifstream in(config() / "vltedit" / "words.de_DE");
    std::string words((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(words, "Zadizar\n");

    // Known now: F7 finds nothing more.
    ptySend(s, homeKey);
    ptySend(s, f7Key);
    ASSERT_TRUE(waitRow(9, "No more misspelt words to the last string.")) << ptyScreenText(s);
    ptySend(s, enterKey);
}

TEST_F(SpellingE2E, F7InTheEditDialogReplacesInTheField) {
    start({"--dict=de_DE"}, (copy.dir / "none").string());
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(6, " Edit 0 ")) << ptyScreenText(s);
    ptySend(s, "Ung\xC3\xBCltige Funktionsnumer");
    ASSERT_TRUE(waitRow(13, "Notice: Not in the dictionary: \"Funktionsnumer\"")) << ptyScreenText(s);
    ptySend(s, f7Key);
    ASSERT_TRUE(waitRow(5, " Spelling 0 ")) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(11, "1 Funktionsnummer")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(12, "Funktionsnummer")) << ptyScreenText(s);
    EXPECT_TRUE(waitRowGone(13, "Notice: Not in the dictionary")) << ptyScreenText(s);
    ptySend(s, enterKey);  // OK stores the field
    ASSERT_TRUE(waitRowGone(6, " Edit ")) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(1, "Ung\xC3\xBCltige Funktionsnummer")) << ptyScreenText(s);
}

TEST_F(SpellingE2E, WithoutAnyDictionaryEverythingWorksAndF7SaysSo) {
    // DICPATH names an empty directory, and a new library's language is not a known one.
    std::filesystem::create_directories(copy.dir / "empty");
    start({}, (copy.dir / "empty").string());
    ptySend(s, f7Key);
    ASSERT_TRUE(waitRow(9, "No dictionary is installed for the language UNKNOWN.")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRowGone(9, "No dictionary")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRow(6, " Edit 0 ")) << ptyScreenText(s);
    ptySend(s, "Dattei nict gefundn");
    ASSERT_TRUE(waitRow(12, "Dattei nict gefundn")) << ptyScreenText(s);
    EXPECT_FALSE(rowHas(13, "dictionary")) << ptyScreenText(s);
    ptySend(s, f7Key);
    ASSERT_TRUE(waitRow(9, "No dictionary is installed for the language UNKNOWN.")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRowGone(9, "No dictionary")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitRowGone(6, " Edit ")) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(1, "Dattei nict gefundn")) << ptyScreenText(s);
}

}  // namespace
