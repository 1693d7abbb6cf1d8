// What the terminal is left with: the modes the editor switched on with its screen are off
// again, a terminal that ignores the alternate screen (GNU screen with its default
// altscreen off) keeps nothing of the editor's screen, and the cursor has the shape it had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

// Esc, then OK in the exit question.
void leaveEditor(PtySession& s) {
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

size_t at(const std::string& output, const std::string& what, bool last = false) {
    return last ? output.rfind(what) : output.find(what);
}

}  // namespace

// xterm's metaSendsEscape goes on with the screen and off before it is left; the screen is
// cleared and the cursor homed before the alternate screen is left.
TEST(Leaving, ModesWithTheScreenOffAtTheExitAndTheScreenClearedBeforeItIsLeft) {
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    leaveEditor(s);
    const std::string& out = s.output;
    const size_t enter = at(out, "\x1b[?1049h"), on = at(out, "\x1b[?1036h"), off = at(out, "\x1b[?1036l"),
                 clear = at(out, "\x1b[H\x1b[2J", true), leave = at(out, "\x1b[?1049l", true);
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(enter, on);
    EXPECT_LT(on, off);
    EXPECT_LT(off, leave);
    EXPECT_LT(clear, leave);
    EXPECT_GT(clear, off);
    // Autowrap, off with the screen where the entry names the mode, is on again; the scroll
    // region and the margins the frames leave set are reset before the screen is left.
    const size_t wrapOff = at(out, "\x1b[?7l"), wrapOn = at(out, "\x1b[?7h", true);
    ASSERT_NE(wrapOff, std::string::npos);
    ASSERT_NE(wrapOn, std::string::npos);
    EXPECT_LT(enter, wrapOff);
    EXPECT_LT(wrapOff, wrapOn);
    EXPECT_LT(wrapOn, leave);
    const size_t regionReset = at(out, "\x1b[?69l\x1b[r", true);
    ASSERT_NE(regionReset, std::string::npos);
    EXPECT_LT(regionReset, leave);
}

// Under GNU screen with altscreen off (its default) the alternate screen is ignored: after
// the exit the terminal shows only what the shell wrote afterwards.
TEST(Leaving, GnuScreenWithoutAlternateScreenKeepsNothingOfTheEditor) {
    if (access("/usr/bin/screen", X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed";
    EditorCopy copy;
    const std::string name = "vlt_leave_" + std::to_string(getpid());
    const std::string rc = testing::TempDir() + name + ".screenrc";
    std::ofstream(rc) << "startup_message off\nhardstatus ignore\nvbell off\ndefutf8 on\naltscreen off\n";
    const std::string command = "echo shell-before; " + copy.binary.string() + "; echo shell-after; sleep 30";
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/usr/bin/screen", "-U", "-c", rc, "-S", name, "/bin/sh", "-c", command},
                         {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 10000)) << ptyScreenText(s);
    // Alt-X, not a lone Esc: screen may hold that back while the mouse is on.
    ptySend(s, "\x1bx");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "shell-after", waitMs)) << ptyScreenText(s);
    ptyPump(s, 300, 300);
    for (int y = 0; y < s.rows; ++y) {
        std::string row = ptyRowText(s, y);
        row.erase(row.find_last_not_of(' ') + 1);
        if (row != "shell-after") {
            EXPECT_EQ(row, "") << "row " << y << "\n" << ptyScreenText(s);
        }
    }
    EXPECT_GE(std::system(("/usr/bin/screen -S " + name + " -X quit >/dev/null 2>&1").c_str()), -1);
    unlink(rc.c_str());
}

struct ShapeCase {
    const char* term;
    bool hasReset;  // its entry has Se
};

class CursorShapeAfterExit : public ::testing::TestWithParam<ShapeCase> {};

// The terminal's cursor before the start is a steady block (xterm's default). An edit
// dialog switches the shape; after the exit it is as before: given back with the entry's
// Se, or never changed where the entry has none.
TEST_P(CursorShapeAfterExit, IsTheShapeOfBefore) {
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    std::vector<std::string> env = trueColourEnv;
    env.push_back(std::string("TERM=") + GetParam().term);
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, env, copy.dir.string()));
    ptyFeed(s, "\x1b[2 q");
    s.output.clear();  // what the editor writes from here
    ASSERT_FALSE(s.cursorBlink);
    const int shapeBefore = s.cursorShape;
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "Old string", waitMs)) << ptyScreenText(s);
    ptySend(s, "\t\t");  // the focus through the fields: the shape of the field's mode
    ptyPump(s, 200, 100);
    if (GetParam().hasReset) {
        EXPECT_EQ(s.cursorShape, 2) << "the field shows its underline cursor";
    }
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Old string") == std::string::npos; }, waitMs));
    leaveEditor(s);
    EXPECT_EQ(s.cursorShape, shapeBefore);
    EXPECT_FALSE(s.cursorBlink);
    if (!GetParam().hasReset) {
        for (const char* shape : {"\x1b[0 q", "\x1b[1 q", "\x1b[2 q", "\x1b[3 q", "\x1b[4 q", "\x1b[ q"})
            EXPECT_EQ(s.output.find(shape), std::string::npos) << "the shape was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorShapeAfterExit,
                         ::testing::Values(ShapeCase{"xterm-256color", true}, ShapeCase{"screen", false}),
                         [](const auto& info) { return std::string(info.param.hasReset ? "WithSe" : "WithoutSe"); });
