// The screen through tmux and GNU screen: each runs the program on its own terminal type
// (fewer capabilities than xterm, 8 colours under GNU screen) and draws it again on ours.
// What arrives must be what the program holds: the random drawing of the screen driver
// equals its cell buffer, and the editor's main screen and edit dialog equal what the
// editor shows without a multiplexer in between.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "platform/cp437.h"

namespace {

const std::string driver = std::string(VLT_TEST_PROGRAM_DIR) + "/screen_driver";

// tmux gives its programs TERM=tmux-256color by default; a common setting makes it
// xterm-256color, whose entry promises what tmux does not do (REP after any character).
enum class Multiplexer { tmux, tmuxAsXterm, gnuScreen };

struct Wrapped {
    std::vector<std::string> argv;
    int rows;                // the multiplexer's status line takes one
    std::string stop;        // ends its server
    std::string rcFile;
};

// The command line that runs the program inside the multiplexer on a pty of our own.
Wrapped wrap(Multiplexer m, const std::vector<std::string>& program, const std::string& tag) {
    Wrapped w;
    std::string name = "vlt_" + tag + "_" + std::to_string(getpid());
    if (m != Multiplexer::gnuScreen) {
        w.rcFile = testing::TempDir() + name + ".tmux.conf";
        std::ofstream(w.rcFile) << (m == Multiplexer::tmuxAsXterm ? "set -g default-terminal xterm-256color\n"
                                                                  : "set -g default-terminal tmux-256color\n");
        w.argv = {"/usr/bin/tmux", "-u", "-L", name, "-f", w.rcFile, "new-session"};
        w.rows = 26;
        w.stop = "/usr/bin/tmux -L " + name + " kill-server >/dev/null 2>&1";
    } else {
        w.rcFile = testing::TempDir() + name + ".screenrc";
        std::ofstream(w.rcFile) << "startup_message off\nhardstatus ignore\nvbell off\ndefutf8 on\n";
        w.argv = {"/usr/bin/screen", "-U", "-c", w.rcFile, "-S", name};
        w.rows = 25;
        w.stop = "/usr/bin/screen -S " + name + " -X quit >/dev/null 2>&1";
    }
    for (const std::string& a : program) w.argv.push_back(a);
    return w;
}

bool installed(Multiplexer m) { return access(m != Multiplexer::gnuScreen ? "/usr/bin/tmux" : "/usr/bin/screen", X_OK) == 0; }

const std::vector<std::string> utf8Env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

// The PC colour a cell shows; bold with a dark colour is its bright form on a terminal of
// 8 colours.
int shownForeground(const PtyCell& c) { return pcOfIndex(c.fgIndex, true, c.bold); }
int shownBackground(const PtyCell& c) { return pcOfIndex(c.bgIndex); }

std::string cellMismatch(const PtyCell& c, uint8_t ch, uint8_t attr) {
    std::ostringstream why;
    char32_t want = cp437ToUnicode(ch);
    int fg = attr & 15, bg = (attr >> 4) & 7;
    if (c.ch != want) why << "char U+" << std::hex << static_cast<uint32_t>(c.ch) << "!=U+" << static_cast<uint32_t>(want) << std::dec << " ";
    if (shownBackground(c) != bg) why << "bg " << c.bgIndex << " for " << bg << " ";
    if (want != U' ' && shownForeground(c) != fg) why << "fg " << c.fgIndex << " for " << fg;
    return why.str();
}

bool readDump(const std::string& path, int& step, std::vector<uint8_t>& cells) {
    std::ifstream in(path, std::ios::binary);
    std::string head;
    if (!in || !std::getline(in, head)) return false;
    std::istringstream(head) >> step;
    cells.assign(4000, 0);
    in.read(reinterpret_cast<char*>(cells.data()), 4000);
    return in.gcount() == 4000;
}

std::string dumpMismatch(const PtySession& s, const std::vector<uint8_t>& cells) {
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < 25 && shown < 4; ++y)
        for (int x = 0; x < 80 && shown < 4; ++x) {
            size_t i = static_cast<size_t>(y * 80 + x) * 2;
            std::string why = cellMismatch(ptyCell(s, x, y), cells[i], cells[i + 1]);
            if (!why.empty()) {
                out << "(" << x << "," << y << ") " << why << "\n";
                shown++;
            }
        }
    return out.str();
}

// Cells of two screens that differ in character or in the colours they show.
std::string screensDiffer(const PtySession& a, const PtySession& b) {
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < 25 && shown < 4; ++y)
        for (int x = 0; x < 80 && shown < 4; ++x) {
            PtyCell p = ptyCell(a, x, y), q = ptyCell(b, x, y);
            bool blank = p.ch == U' ';
            if (p.ch == q.ch && shownBackground(p) == shownBackground(q) &&
                (blank || shownForeground(p) == shownForeground(q)))
                continue;
            out << "(" << x << "," << y << ") U+" << std::hex << static_cast<uint32_t>(p.ch) << " against U+"
                << static_cast<uint32_t>(q.ch) << std::dec << " fg " << shownForeground(p) << "/" << shownForeground(q)
                << " bg " << p.bgIndex << "/" << q.bgIndex << "\n";
            shown++;
        }
    return out.str();
}

class ThroughMultiplexer : public ::testing::TestWithParam<Multiplexer> {
protected:
    void TearDown() override {
        ptyClose(s);
        // A server left behind by a failure goes too.
        if (!wrapped.stop.empty()) {
            EXPECT_GE(std::system(wrapped.stop.c_str()), -1);
        }
        if (!wrapped.rcFile.empty()) unlink(wrapped.rcFile.c_str());
    }
    PtySession s;
    Wrapped wrapped;
};

}  // namespace

TEST_P(ThroughMultiplexer, RandomDrawingArrivesAsTheCellBuffer) {
    if (!installed(GetParam())) GTEST_SKIP() << "not installed";
    char dir[] = "/tmp/vlt_mux_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string dump = std::string(dir) + "/dump";
    const int steps = 12;
    wrapped = wrap(GetParam(), {driver, "random", "9", std::to_string(steps), dump}, "draw");
    ASSERT_TRUE(ptyStart(s, wrapped.argv, utf8Env, {}, 80, wrapped.rows));
    for (int step = 1; step <= steps; ++step) {
        // The driver may still be starting inside the multiplexer: the key is sent again
        // until the step shows in its dump.
        int shownStep = -1;
        std::vector<uint8_t> cells;
        ptySend(s, "n");
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return readDump(dump, shownStep, cells) && shownStep >= step; }, 10000))
            << "step " << step << "\n" << ptyScreenText(s);
        step = shownStep;
        std::string why;
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return (why = dumpMismatch(s, cells)).empty(); }, 5000))
            << "step " << step << ":\n" << why << ptyScreenText(s);
    }
    std::remove(dump.c_str());
    rmdir(dir);
}

TEST_P(ThroughMultiplexer, MainScreenAndEditDialogAsTheEditorShowsThem) {
    if (!installed(GetParam())) GTEST_SKIP() << "not installed";
    editor_e2e::EditorCopy copy;
    PtySession direct;
    ASSERT_TRUE(ptyStart(direct, {copy.binary.string()}, utf8Env, copy.dir.string()));
    wrapped = wrap(GetParam(), {copy.binary.string()}, "editor");
    ASSERT_TRUE(ptyStart(s, wrapped.argv, utf8Env, copy.dir.string(), 80, wrapped.rows));
    for (PtySession* p : {&direct, &s}) ASSERT_TRUE(ptyWaitText(*p, "UNKNOWN.VLT", 10000)) << ptyScreenText(*p);
    // The same keys to both: a few rows down, a page, then the edit dialog of that row.
    const char* steps[] = {"", "\x1b[B\x1b[B\x1b[B", "\x1b[6~", "\x1b[5~", "\r"};
    for (const char* keys : steps) {
        ptySend(direct, keys);
        ptySend(s, keys);
        std::string why;
        bool same = ptyWaitUntil(s, [&] {
            ptyPump(direct, 20, 10);
            return (why = screensDiffer(direct, s)).empty();
        }, 5000);
        ASSERT_TRUE(same) << "after " << testing::PrintToString(std::string(keys)) << ":\n" << why << ptyScreenText(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, ThroughMultiplexer,
                         ::testing::Values(Multiplexer::tmux, Multiplexer::tmuxAsXterm, Multiplexer::gnuScreen),
                         [](const auto& info) {
                             return info.param == Multiplexer::tmux          ? "tmux"
                                    : info.param == Multiplexer::tmuxAsXterm ? "tmuxAsXterm"
                                                                             : "gnuScreen";
                         });

// tmux as it comes (its status bar on) in a terminal of 80 by 24 gives the editor a pane of
// 80 by 23: the main screen fills it, the edit dialog takes a text, the save writes it, and
// the exit ends the session.
TEST(TmuxAtItsDefaults, APaneOf23RowsEditsSavesAndLeaves) {
    if (!installed(Multiplexer::tmux)) GTEST_SKIP() << "not installed";
    editor_e2e::EditorCopy copy;
    const std::string library = (copy.dir / "GERMAN.VLT").string();
    ASSERT_NO_FATAL_FAILURE(editor_e2e::writeLibraryFile(library, "DEUTSCH", {{1, "Zweiter Text"}}));
    const std::string name = "vlt_defaults_" + std::to_string(getpid());
    const std::string stop = "/usr/bin/tmux -L " + name + " kill-server >/dev/null 2>&1";
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/usr/bin/tmux", "-u", "-L", name, "-f", "/dev/null", "new-session",
                             copy.binary.string(), "GERMAN.VLT"},
                         utf8Env, copy.dir.string(), 80, 24));
    // The pane's last row is the status line, the list's last row above it; tmux's bar below.
    const bool shown = ptyWaitUntil(s, [&] {
        return ptyRowText(s, 22).find("DEUTSCH (GERMAN.VLT)") != std::string::npos &&
               ptyCell(s, 79, 21).ch == U'\u25BC' && ptyCell(s, 79, 0).ch == U'\u25B2' &&
               editor_e2e::cellText(s, 40, 1, 12) == "Zweiter Text";
    }, 10000);
    EXPECT_TRUE(shown) << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitText(s, " Edit ", 5000)) << ptyScreenText(s);
    ptySend(s, "Neu\r");
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return editor_e2e::cellText(s, 40, 0, 3) == "Neu"; }, 5000)) << ptyScreenText(s);
    EXPECT_EQ(editor_e2e::cellText(s, 41, 22, 1), "*") << ptyScreenText(s);
    ptySend(s, "\x1bs");
    EXPECT_TRUE(ptyWaitText(s, " Save ", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return editor_e2e::cellText(s, 41, 22, 1) == " "; }, 5000)) << ptyScreenText(s);
    std::ifstream in(library, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("Neu"), std::string::npos);
    ptySend(s, "\x1bx");
    EXPECT_TRUE(ptyWaitText(s, "Are you shure ?", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitExit(s, 10000)) << ptyScreenText(s);
    ptyClose(s);
    EXPECT_GE(std::system(stop.c_str()), -1);
}
