// Undo, redo and find-and-replace as a translator uses them in a terminal: edits taken back
// one by one with the selection following them, the "*" of the status line going at the
// state of the file, and a whole replace taken back with one key.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
constexpr int selectAttr = 0x30;

const std::string enterKey = "\r", escKey = "\x1b", homeKey = "\x1b[H", downKey = "\x1b[B", altG = "\x1bg",
                  altU = "\x1bu", altY = "\x1by", altBackspace = "\x1b\x7f", altR = "\x1br", tabKey = "\t";

std::string trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

class UndoReplaceE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;

    void SetUp() override {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    }
    void TearDown() override { ptyClose(s); }

    int selectedRow() {
        for (int r = 1; r <= 23; ++r)
            if (cellAttribute(s, 0, r) == selectAttr && cellAttribute(s, 78, r) == selectAttr) return r;
        return -1;
    }
    // The library column of the selected row.
    std::string selectedText() {
        const int row = selectedRow();
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 40, row, 39));
    }
    std::string selectedReference() {
        const int row = selectedRow();
        return row < 0 ? std::string("(no selection)") : trimmed(cellText(s, 0, row, 39));
    }
    bool modifiedMark() { return ptyCell(s, 41, 24).ch == U'*'; }
    bool waitFor(const std::string& text) { return ptyWaitText(s, text, waitMs); }
    bool waitSelected(const std::string& text) {
        return ptyWaitUntil(s, [&] { return selectedText() == text; }, waitMs);
    }
    void goTo(int number) {
        ptySend(s, altG);
        ASSERT_TRUE(waitFor("Number:")) << ptyScreenText(s);
        ptySend(s, std::to_string(number) + enterKey);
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
        ASSERT_TRUE(waitSelected(text)) << ptyScreenText(s);
    }
};

TEST_F(UndoReplaceE2E, ThreeEditsAreUndoneWithTheSelectionFollowingAndRedone) {
    EXPECT_FALSE(modifiedMark());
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
    ptySend(s, homeKey);
    ASSERT_TRUE(waitSelected("Eins"));

    // The last edit first: string 120 comes back into view, selected and empty again.
    ptySend(s, altU);
    ASSERT_TRUE(waitSelected("")) << ptyScreenText(s);
    EXPECT_EQ(selectedReference(), original120);
    EXPECT_EQ(ptyScreenText(s).find("Hundertzwanzig"), std::string::npos);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altBackspace);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedReference() == original5; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(selectedText(), "");
    EXPECT_EQ(ptyScreenText(s).find("Fuenf"), std::string::npos);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altU);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return selectedReference() == original0; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyScreenText(s).find("Eins"), std::string::npos);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return !modifiedMark(); }, waitMs)) << "the library as loaded";
    ptySend(s, altU);  // nothing more to take back
    ptyPump(s, 200);
    EXPECT_EQ(selectedReference(), original0);

    ptySend(s, altY);
    ASSERT_TRUE(waitSelected("Eins")) << ptyScreenText(s);
    EXPECT_TRUE(modifiedMark());
    ptySend(s, altY);
    ASSERT_TRUE(waitSelected("Fuenf")) << ptyScreenText(s);
    EXPECT_EQ(selectedReference(), original5);
}

}  // namespace
