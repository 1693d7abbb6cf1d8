// A terminal without colours (TERM=vt100) and NO_COLOR: the bars stand out from what they
// lie on, reverse against normal, on the screen read back: the list's selected row, the
// menu's bar, the default button of a dialog and the colour list's selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

struct Look {
    bool reverse, bold, underline;
    bool operator==(const Look&) const = default;
};

Look lookOf(const PtySession& s, int x, int y) {
    PtyCell c = ptyCell(s, x, y);
    return Look{c.reverse, c.bold, c.underline};
}

// Where the text first stands on the screen; y is -1 when nowhere.
struct Place {
    int x = -1, y = -1;
};

Place find(const PtySession& s, const std::string& text) {
    for (int y = 0; y < 25; ++y) {
        const size_t at = ptyRowText(s, y).find(text);
        if (at == std::string::npos) continue;
        // The row text is UTF-8: the column is where the cells spell the text.
        for (int x = 0; x < 80; ++x)
            if (cellText(s, x, y, static_cast<int>(text.size())) == text) return Place{x, y};
    }
    return {};
}

class Monochrome : public ::testing::TestWithParam<std::vector<std::string>> {};

}  // namespace

TEST_P(Monochrome, BarsStandOutReverseAgainstNormal) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, GetParam(), copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", waitMs)) << ptyScreenText(s);
    ptyPump(s, 200, 100);
    // The selected row against the next one.
    EXPECT_NE(lookOf(s, 5, 1), lookOf(s, 5, 2));
    EXPECT_NE(ptyCell(s, 5, 1).reverse, ptyCell(s, 5, 2).reverse);
    // The menu's bar on Save against Load.
    ptySend(s, "\x1b[21~");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) == "Save"; }, waitMs)) << ptyScreenText(s);
    EXPECT_NE(ptyCell(s, 12, 6).reverse, ptyCell(s, 12, 7).reverse);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 12, 6, 4) != "Save"; }, waitMs));
    // The edit dialog's default button: its brackets against its text.
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "< OK >", waitMs)) << ptyScreenText(s);
    const Place ok = find(s, "< OK >");
    ASSERT_GE(ok.y, 0) << ptyScreenText(s);
    EXPECT_NE(ptyCell(s, ok.x, ok.y).reverse, ptyCell(s, ok.x + 2, ok.y).reverse);
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return find(s, "< OK >").y < 0; }, waitMs));
    // The colour dialog's list: its selected entry against the next.
    ptySend(s, "\x1b" "c");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return find(s, "Menuhighlight").y >= 0; }, waitMs)) << ptyScreenText(s);
    const Place head = find(s, "HeadLine");
    ASSERT_GE(head.y, 0) << ptyScreenText(s);
    EXPECT_NE(ptyCell(s, head.x, head.y).reverse, ptyCell(s, head.x, head.y + 1).reverse) << ptyScreenText(s);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Monochrome,
                         ::testing::Values(std::vector<std::string>{"TERM=vt100"},
                                           std::vector<std::string>{"NO_COLOR=1"}),
                         [](const auto& info) { return info.index == 0 ? std::string("Vt100") : std::string("NoColor"); });
