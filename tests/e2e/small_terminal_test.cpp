// Terminals of 24 rows, as xterm, rxvt-unicode and st open and as tmux leaves a pane of a
// 25-row window: the head line is left out and everything else shows one row higher, the
// mouse included; the title goes to the window title where it can be given back. On a
// terminal smaller than 80 by 20 the notice stands, and no key acts on the screen behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

namespace fs = std::filesystem;
constexpr int waitMs = 5000;

// The main screen of a 24-row terminal: the status line on its last row.
bool mainScreenOn24(const PtySession& s) {
    return ptyRowText(s, 23).find("UNKNOWN (UNKNOWN.VLT)") != std::string::npos &&
           ptyCell(s, 79, 22).ch == U'\u25BC';
}

// Rows of a differ from the rows of b one lower (characters and colours).
std::string shiftedDifference(const PtySession& a, const PtySession& b) {
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            PtyCell p = ptyCell(a, x, y), q = ptyCell(b, x, y + 1);
            if (p.ch != q.ch || cellAttribute(a, x, y) != cellAttribute(b, x, y + 1))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ")\n" + ptyScreenText(a) + "against\n" +
                       ptyScreenText(b);
        }
    return "";
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeLibrary(const fs::path& path) {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    ASSERT_TRUE(replaceLibraryString(0, ShortString("Erster Text")));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

struct Step {
    const char* name;
    std::string keys;  // sent to the 25-row terminal; mouse rows one less on the other
    std::string keysOn24;
};

}  // namespace

// The same keys on a terminal of 25 rows and one of 24 show the same screen, one row higher
// and without the head line: the main screen, an edit dialog, the menu, a click on a row.
TEST(TwentyFourRows, TheScreenShowsOneRowHigherWithoutTheHeadLine) {
    EditorCopy copy;
    PtySession full, short24;
    // An xterm, which keeps a stack of titles: the title can be given back at the end.
    std::vector<std::string> env = trueColourEnv;
    env.push_back("XTERM_VERSION=XTerm(390)");
    ASSERT_TRUE(ptyStart(full, {copy.binary.string()}, env, copy.dir.string(), 80, 25));
    ASSERT_TRUE(ptyStart(short24, {copy.binary.string()}, env, copy.dir.string(), 80, 24));
    ASSERT_TRUE(ptyWaitUntil(full, [&] { return mainScreenComplete(full); }, waitMs)) << ptyScreenText(full);
    ASSERT_TRUE(ptyWaitUntil(short24, [&] { return mainScreenOn24(short24); }, waitMs)) << ptyScreenText(short24);
    // The head line's text is the window title.
    EXPECT_NE(short24.title.find("VLT-Edit"), std::string::npos) << short24.title;
    EXPECT_NE(ptyRowText(full, 0).find(short24.title), std::string::npos) << short24.title;
    const Step steps[] = {
        {"main screen", "\x1b[B\x1b[B", "\x1b[B\x1b[B"},
        {"edit dialog", "\r", "\r"},
        {"edit dialog closed", "\x1b", "\x1b"},
        {"menu", "\x1b[21~", "\x1b[21~"},
        {"menu closed", "\x1b", "\x1b"},
        {"click on list row 6", mouseReport(0, 10, 6, true) + mouseReport(0, 10, 6, false),
         mouseReport(0, 10, 5, true) + mouseReport(0, 10, 5, false)},
    };
    for (const Step& step : steps) {
        ptySend(full, step.keys);
        ptySend(short24, step.keysOn24);
        std::string why;
        bool same = ptyWaitUntil(short24, [&] {
            ptyPump(full, 20, 10);
            return (why = shiftedDifference(short24, full)).empty();
        }, waitMs);
        EXPECT_TRUE(same) << step.name << ": " << why;
    }
    // The click opened the edit dialog of the string on that row.
    EXPECT_NE(ptyScreenText(short24).find("Old string"), std::string::npos) << ptyScreenText(short24);
}

// Below 80 by 20 the notice stands, broken between words; typed keys change nothing (the
// library file stays as it was, no recovery file appears); a resize brings the screen back.
TEST(TooSmallTerminal, KeysChangeNothingUntilTheScreenFitsAgain) {
    EditorCopy copy;
    writeLibrary(copy.dir / "GERMAN.VLT");
    const std::string before = fileBytes(copy.dir / "GERMAN.VLT");
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, copy.dir.string(), 80, 24));
    ASSERT_TRUE(ptyWaitText(s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(s);
    // The library's lock is there from the start; nothing else may appear.
    const std::vector<std::string> filesBefore = filesIn(copy.dir);
    const std::string shown = ptyScreenText(s);
    ptyResize(s, 70, 20);
    ASSERT_TRUE(ptyWaitText(s, "too small", waitMs)) << ptyScreenText(s);
    // Every line ends between words, and the next line's first word would not have fitted.
    for (int y = 0; y + 1 < 20; ++y) {
        std::string row = ptyRowText(s, y), next = ptyRowText(s, y + 1);
        row.erase(row.find_last_not_of(' ') + 1);
        if (row.empty() || next[0] == ' ') continue;
        EXPECT_NE(row.back(), ' ');
        EXPECT_GT(row.size() + 1 + next.find(' '), 70u) << row << "|" << next;
    }
    EXPECT_NE(ptyScreenText(s).find("Ctrl-C"), std::string::npos) << ptyScreenText(s);
    // Enter opens the edit dialog, typing changes the string, Enter takes it, Alt-S and
    // Enter would save it: none of it may happen.
    ptySend(s, "\rNeu\r\x1bs\r\x1b[B\r\x1b[21~");
    ptyPump(s, 1500, 1500);
    EXPECT_EQ(fileBytes(copy.dir / "GERMAN.VLT"), before);
    EXPECT_EQ(filesIn(copy.dir), filesBefore);
    ptyResize(s, 80, 24);
    ASSERT_TRUE(ptyWaitText(s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyScreenText(s), shown);
    ptySend(s, "\x1bx");
    ASSERT_TRUE(ptyWaitText(s, "Exit", waitMs)) << ptyScreenText(s);
}

// The key the notice names ends the program and gives the terminal back.
TEST(TooSmallTerminal, TheNoticesKeyLeaves) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string(), 60, 20));
    ASSERT_TRUE(ptyWaitText(s, "too small", waitMs)) << ptyScreenText(s);
    ptySend(s, "\x03");
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_FALSE(s.altScreen);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
}
