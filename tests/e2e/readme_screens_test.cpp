// The README shows the main screen and the edit dialog as a translator sees them, as text
// captured from the program in the pseudo-terminal. This draws them again and compares,
// so that the pictures cannot go stale: a difference fails with the screen as drawn now,
// ready to replace the README's block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace editor_e2e;

constexpr int waitMs = 5000;

// The first texts of a German library that is being translated; the rest still empty.
// Code page 437: 0x81 is u-umlaut, 0x94 o-umlaut.
const std::vector<std::pair<int, std::string>> germanTexts = {
    {0, "Ung\x81ltige Funktionsnummer"},
    {1, "Datei nicht gefunden"},
    {2, "Pfad nicht gefunden"},
    {3, "Zu viele offene Dateien"},
    {4, "Zugriff verweigert"},
    {5, "Ung\x81ltiges Datei-Handle"},
    {6, "Speicherkontrollbl\x94" "cke zerst\x94rt"},
    {7, "Nicht genug Speicher"},
};

// The lines of the code block that follows "<!-- screen: NAME -->" in the README.
std::vector<std::string> readmeBlock(const std::string& name) {
    std::ifstream in(std::string(VLT_SOURCE_DIR) + "/README.md");
    std::vector<std::string> lines;
    bool found = false, inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!found) {
            found = line == "<!-- screen: " + name + " -->";
        } else if (!inside) {
            inside = line.rfind("```", 0) == 0;
        } else if (line == "```") {
            break;
        } else {
            lines.push_back(trimmed(line));
        }
    }
    return lines;
}

std::vector<std::string> screenRows(const PtySession& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < 25; ++y) rows.push_back(trimmed(ptyRowText(s, y)));
    return rows;
}

std::string joined(const std::vector<std::string>& rows) {
    std::ostringstream out;
    for (const std::string& row : rows) out << row << '\n';
    return out.str();
}

void expectReadmeShows(const std::string& name, const PtySession& s) {
    const std::vector<std::string> drawn = screenRows(s);
    EXPECT_EQ(readmeBlock(name), drawn) << "The README's block \"" << name << "\" is stale; the program draws:\n"
                                        << "```text\n" << joined(drawn) << "```";
}

}  // namespace

TEST(ReadmeScreens, TheMainScreenAndTheEditDialogAreWhatTheProgramDraws) {
    EditorCopy copy;
    writeLibraryFile((copy.dir / "GERMAN.VLT").string(), "DEUTSCH", germanTexts);
    std::vector<std::string> env = trueColourEnv;
    env.push_back("HOME=" + copy.dir.string());
    env.push_back("XDG_CONFIG_HOME=" + (copy.dir / "config").string());
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, env, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] {
        return ptyRowText(s, 24).find("GERMAN.VLT") != std::string::npos && ptyCell(s, 79, 23).ch == U'\u25BC';
    }, waitMs)) << ptyScreenText(s);
    for (int i = 0; i < 8; ++i) ptySend(s, "\x1b[B");  // down to string 8, the first untranslated
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedListRow(s) == 9; }, waitMs)) << ptyScreenText(s);
    ptyPump(s, 300, 30);
    expectReadmeShows("main", s);

    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "Edit 8", waitMs)) << ptyScreenText(s);
    ptySend(s, "Ung\xc3\xbcltige Speicherblockadresse");  // typed, in UTF-8
    ASSERT_TRUE(ptyWaitText(s, "Speicherblockadresse", waitMs)) << ptyScreenText(s);
    ptyPump(s, 500, 30);  // the live checks under the field
    expectReadmeShows("edit", s);

    ptySend(s, "\x1b");
    ptyPump(s, 120, 100);
    ptySend(s, "\x1b");
    ptyPump(s, 120, 100);
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
}
