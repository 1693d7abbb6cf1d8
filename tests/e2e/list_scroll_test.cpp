// The list scrolled through the terminal's own scrolling, page after page and line after
// line past the bottom: every row then shows the string that belongs there, and the
// scrollbar column keeps one arrow at each end, whatever the number of rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
const std::string keyDown = "\x1b[B", keyPgDn = "\x1b[6~", keyUp = "\x1b[A";

// VL's texts that the list shows unchanged: printable ASCII without escapes.
std::map<int, std::string> plainReferenceTexts() {
    std::map<int, std::string> texts;
    std::ifstream in(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": \""), last = line.rfind('"');
        if (line.empty() || line[0] == '#' || colon == std::string::npos || last <= colon + 2) continue;
        const std::string text = line.substr(colon + 3, last - colon - 3);
        bool plain = !text.empty();
        for (char c : text) plain = plain && c >= ' ' && c < 127 && c != '$';
        if (plain) texts[std::stoi(line.substr(0, colon))] = text;
    }
    return texts;
}

struct ScrollCase {
    const char* name;
    int rows;
};

class ListScroll : public ::testing::TestWithParam<ScrollCase> {};

// The list rows run from under the head line (shown from 25 rows) to above the status line.
TEST_P(ListScroll, EveryRowShowsItsStringAfterScrollingPastTheBottom) {
    const int rows = GetParam().rows, firstRow = rows >= 25 ? 1 : 0, lastRow = rows - 2;
    const std::map<int, std::string> texts = plainReferenceTexts();
    ASSERT_GT(texts.size(), 200u);
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string(), 80, rows));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN (UNKNOWN.VLT)", waitMs)) << ptyScreenText(s);

    // Down past the bottom one key at a time (each its own frame, so that the terminal
    // scrolls a line at a time), a page, back up a line.
    const std::string steps[] = {std::string(), std::string(30, 'd'), keyPgDn, keyPgDn + keyUp};
    for (const std::string& keys : steps) {
        if (keys.size() == 30) {
            for (int i = 0; i < 30; ++i) {
                ptySend(s, keyDown);
                ptyPump(s, 200, 40);
            }
        } else {
            ptySend(s, keys);
        }
        ptyPump(s, 400, 300);
        // Find the top string from a row that shows a text of its own.
        int top = -1;
        for (int r = firstRow; r <= lastRow && top < 0; ++r) {
            const std::string shown = trimmed(cellText(s, 0, r, 39));
            for (const auto& [index, text] : texts)
                if (text.substr(0, 39) == shown && !shown.empty()) {
                    top = index - (r - firstRow);
                    break;
                }
        }
        ASSERT_GE(top, 0) << ptyScreenText(s);
        for (int r = firstRow; r <= lastRow; ++r) {
            const auto it = texts.find(top + r - firstRow);
            if (it == texts.end()) continue;
            EXPECT_EQ(trimmed(cellText(s, 0, r, 39)), it->second.substr(0, 39)) << "row " << r << "\n" << ptyScreenText(s);
        }
        int up = 0, down = 0;
        for (int r = 0; r < rows; ++r) {
            up += ptyCell(s, 79, r).ch == U'\u25B2';
            down += ptyCell(s, 79, r).ch == U'\u25BC';
        }
        EXPECT_EQ(up, 1) << ptyScreenText(s);
        EXPECT_EQ(down, 1) << ptyScreenText(s);
        EXPECT_EQ(ptyCell(s, 79, firstRow).ch, U'\u25B2') << ptyScreenText(s);
        EXPECT_EQ(ptyCell(s, 79, lastRow).ch, U'\u25BC') << ptyScreenText(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ListScroll,
                         ::testing::Values(ScrollCase{"rows_24", 24}, ScrollCase{"rows_25", 25}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
