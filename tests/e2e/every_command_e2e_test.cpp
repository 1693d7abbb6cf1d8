// Every command reachable whatever the terminal keeps for itself: the menu on Esc 0 (from
// the main screen and from the edit dialog), the Ctrl keys, the menu's rows for commands
// that had only an Alt or F key, and a key the locale cannot read.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

const std::string enterKey = "\r", escKey = "\x1b", f10Key = "\x1b[21~", upKey = "\x1b[A", downKey = "\x1b[B",
                  escZero = "\x1b" "0";

bool shown(const PtySession& s, const std::string& text) { return ptyScreenText(s).find(text) != std::string::npos; }

class EveryCommandE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;

    void start(const std::vector<std::string>& env) {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, env, copy.dir.string()));
        // In the C locale the scrollbar's arrows are ASCII: the status line tells the end.
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find("0/314") != std::string::npos; }, waitMs))
            << ptyScreenText(s);
    }
    void TearDown() override { ptyClose(s); }

    bool waitShown(const std::string& text) { return ptyWaitUntil(s, [&] { return shown(s, text); }, waitMs); }
    bool waitGone(const std::string& text) { return ptyWaitUntil(s, [&] { return !shown(s, text); }, waitMs); }
    bool menuOpen() {
        return cellText(s, 12, 6, 4) == "Save" && ptyRowText(s, 6).find("Alt-S, Ctrl-S") != std::string::npos;
    }
    // A dialog's title (or text) while the menu, whose rows name the same, is closed.
    bool waitDialog(const std::string& text) {
        return ptyWaitUntil(s, [&] { return shown(s, text) && !menuOpen(); }, waitMs);
    }
};

TEST_F(EveryCommandE2E, EscZeroOpensTheMenuFromTheMainScreenAndFromTheEditDialog) {
    start({});
    ptySend(s, escZero);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return menuOpen(); }, waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(shown(s, "Find next")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !menuOpen(); }, waitMs)) << ptyScreenText(s);

    // In the edit dialog the text typed so far is kept, as with OK, and the menu opens.
    ptySend(s, enterKey);
    ASSERT_TRUE(waitShown(" Edit 0 ")) << ptyScreenText(s);
    ptySend(s, "Neu");
    ASSERT_TRUE(waitShown("Neu")) << ptyScreenText(s);
    ptySend(s, escZero);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return menuOpen() && !shown(s, " Edit 0 "); }, waitMs)) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !menuOpen(); }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(trimmed(cellText(s, 40, 1, 39)), "Neu") << ptyScreenText(s);
    EXPECT_EQ(cellText(s, 41, 24, 1), "*") << ptyRowText(s, 24);
}

TEST_F(EveryCommandE2E, TheCtrlKeysOpenWhatTheirAltKeysOpen) {
    start({});
    struct Case {
        const char* name;
        std::string key;
        const char* seen;
    } cases[] = {
        {"Ctrl-F", "\x06", " Find "},   {"Ctrl-G", "\x07", " Go to "}, {"Ctrl-R", "\x12", " Replace "},
        {"Ctrl-S", "\x13", " Save "},   {"Ctrl-O", "\x0f", " Load "},  {"Ctrl-Q", "\x11", "Are you shure ?"},
        {"Esc H", "\x1bh", " Help "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptySend(s, c.key);
        ASSERT_TRUE(waitDialog(c.seen)) << ptyScreenText(s);
        ptySend(s, escKey);
        ASSERT_TRUE(waitGone(c.seen)) << ptyScreenText(s);
    }
    // Ctrl-N and Ctrl-P move to the next and previous string that needs work.
    // The status line names the selected string: 0 at the start, 1 after Ctrl-N, and
    // after Ctrl-P round to the last empty string.
    ptySend(s, "\x0e");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find(" 1 0/314") != std::string::npos; }, waitMs))
        << ptyRowText(s, 24);
    ptySend(s, "\x10\x10");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find(" 313 0/314") != std::string::npos; }, waitMs))
        << ptyRowText(s, 24);
}

TEST_F(EveryCommandE2E, TheMenusFindAndHelpRowsOpenFindAndTheHelpBox) {
    start({});
    ptySend(s, f10Key);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return menuOpen(); }, waitMs)) << ptyScreenText(s);
    for (int i = 0; i < 5; ++i) ptySend(s, downKey);  // Save, Load, Info, Colors, Also load, Find
    ptySend(s, enterKey);
    ASSERT_TRUE(waitDialog(" Find ")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(waitGone(" Find ")) << ptyScreenText(s);

    ptySend(s, f10Key);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return menuOpen(); }, waitMs)) << ptyScreenText(s);
    ptySend(s, upKey + upKey);  // round to Exit, then Help above it
    ptySend(s, enterKey);
    ASSERT_TRUE(waitDialog(" Help ")) << ptyScreenText(s);
    EXPECT_TRUE(shown(s, "Alt-F, Ctrl-F, F3")) << ptyScreenText(s);
    EXPECT_TRUE(shown(s, "F10, Alt-0, right button")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(waitGone(" Help ")) << ptyScreenText(s);
}

// LANG=C reads no byte from 80h up: "ü" from a UTF-8 terminal gives the bell and, once, a
// box naming the locale; nothing goes into the field.
TEST_F(EveryCommandE2E, ALetterTheCLocaleCannotReadRingsAndIsNamedOnce) {
    start({"LANG=C"});
    ptySend(s, enterKey);
    ASSERT_TRUE(waitShown(" Edit 0 ")) << ptyScreenText(s);
    const int bellsBefore = s.bells;
    ptySend(s, "\xc3\xbc");
    ASSERT_TRUE(waitShown("Characters typed here cannot be read under LANG=C;")) << ptyScreenText(s);
    EXPECT_TRUE(shown(s, "start with a UTF-8 locale")) << ptyScreenText(s);
    EXPECT_GT(s.bells, bellsBefore);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitGone("cannot be read")) << ptyScreenText(s);
    ptySend(s, "\xc3\xbc");  // again: the bell, but no second box
    ptyPump(s, 300);
    EXPECT_FALSE(shown(s, "cannot be read")) << ptyScreenText(s);
    ptySend(s, enterKey);  // OK
    ASSERT_TRUE(waitGone(" Edit 0 ")) << ptyScreenText(s);
    EXPECT_EQ(trimmed(cellText(s, 40, 1, 39)), "") << ptyScreenText(s);
    EXPECT_NE(cellText(s, 41, 24, 1), "*") << "the library is unchanged: " << ptyRowText(s, 24);
}

}  // namespace
