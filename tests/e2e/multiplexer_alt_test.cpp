// Alt keys in GNU screen and tmux inside a stock xterm (which sends Alt-S as "ó" unless
// metaSendsEscape is on): under screen the editor switches the xterm outside through
// screen's pass-through, so Alt-S opens Save; under tmux without allow-passthrough (its
// default) the first "ó" brings the hint, and Esc then S opens Save. After the exit the
// xterm sends Alt-S as before: a shell reads it after the editor, as "ó" in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/stock_xterm.h"

using namespace stock_xterm;

namespace {

constexpr int waitMs = 10000;

enum class Kind { gnuScreen, tmux, tmuxPassthrough };

struct Case {
    const char* name;
    Kind kind;
    bool altOpensSave;  // Alt-S opens Save at once; otherwise the hint comes first
};

class MultiplexerAlt : public ::testing::TestWithParam<Case> {
protected:
    editor_e2e::EditorCopy copy;
    std::string name = "vlt_alt_" + std::to_string(getpid());
    std::string screenDir;
    pid_t server = -1, terminal = -1;
    std::string display;

    void TearDown() override {
        if (GetParam().kind == Kind::gnuScreen) {
            if (std::system(("SCREENDIR=" + screenDir + " /usr/bin/screen -S " + name + " -X quit >/dev/null 2>&1").c_str()) == -1) {}
        } else if (std::system(("/usr/bin/tmux -L " + name + " kill-server >/dev/null 2>&1").c_str()) == -1) {}
        stop(terminal);
        stop(server);
        std::error_code ignored;
        if (!screenDir.empty()) std::filesystem::remove_all(screenDir, ignored);
    }

    // What the multiplexer shows of the editor now.
    std::string screenText() {
        const std::string file = (copy.dir / "shown.txt").string();
        std::remove(file.c_str());
        if (GetParam().kind == Kind::gnuScreen) {
            if (std::system(("SCREENDIR=" + screenDir + " /usr/bin/screen -S " + name + " -X hardcopy " + file +
                             " >/dev/null 2>&1").c_str()) == -1) return "";
            for (int i = 0; i < 20 && !std::filesystem::exists(file); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        } else if (std::system(("/usr/bin/tmux -L " + name + " capture-pane -p > " + file + " 2>/dev/null").c_str()) ==
                   -1) {
            return "";
        }
        return fileText(file);
    }
    bool waitShown(const std::string& text) { return waitUntilText([&] { return screenText(); }, text, waitMs); }
    bool waitGone(const std::string& text) {
        for (int i = 0; i < waitMs / 50; ++i) {
            if (screenText().find(text) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int key(const std::string& keys) { return run(display, "/usr/bin/xdotool key --delay 30 " + keys); }

    // The editor in the multiplexer in xterm; after it a shell reads two bytes raw. The
    // editor starts a moment after the session, as from a shell in it: what a program
    // passes through before tmux's client has taken the terminal is lost.
    std::vector<std::string> xtermCommand(const std::string& bytesFile) {
        const std::string after = "sleep 1; cd " + copy.dir.string() + " && " + copy.binary.string() +
                                  "; stty raw -echo; dd bs=1 count=2 of=" + bytesFile + " 2>/dev/null";
        std::vector<std::string> argv = {"/usr/bin/xterm", "-geometry", "80x26", "-e"};
        if (GetParam().kind == Kind::gnuScreen) {
            const std::string rc = (copy.dir / "screenrc").string();
            std::ofstream(rc) << "startup_message off\nvbell off\ndefutf8 on\n";
            for (const char* a : {"/usr/bin/screen", "-U", "-c"}) argv.push_back(a);
            for (const std::string& a : {rc, std::string("-S"), name, std::string("/bin/sh"), std::string("-c"), after})
                argv.push_back(a);
        } else {
            const std::string rc = (copy.dir / "tmux.conf").string();
            std::ofstream(rc) << "set -g status off\n"
                              << (GetParam().kind == Kind::tmuxPassthrough ? "set -g allow-passthrough on\n" : "");
            for (const std::string& a : {std::string("/usr/bin/tmux"), std::string("-u"), std::string("-L"), name,
                                         std::string("-f"), rc, std::string("new-session"), after})
                argv.push_back(a);
        }
        return argv;
    }
};

TEST_P(MultiplexerAlt, AltSOpensSaveAndTheXtermIsGivenBackAsItWas) {
    const Case& c = GetParam();
    const char* program = c.kind == Kind::gnuScreen ? "/usr/bin/screen" : "/usr/bin/tmux";
    if (!xToolsInstalled() || !installed(program)) GTEST_SKIP() << "Xvfb, xterm, xdotool or " << program << " is missing";
    display = startXvfb(server);
    if (display.empty()) GTEST_SKIP() << "no virtual X server could be started";
    char pattern[] = "/tmp/vlt-screen-XXXXXX";
    screenDir = ::mkdtemp(pattern);  // 0700, as screen wants its socket directory
    const std::string bytesFile = (copy.dir / "after.bytes").string();
    terminal = spawn(xtermCommand(bytesFile), display, -1, {"SCREENDIR=" + screenDir});
    ASSERT_TRUE(waitShown("UNKNOWN (UNKNOWN.VLT)")) << screenText();
    ASSERT_EQ(focusXterm(display), 0);

    ASSERT_EQ(key("alt+s"), 0);
    if (!c.altOpensSave) {
        ASSERT_TRUE(waitShown("Alt keys reach the editor as letters here:")) << screenText();
        EXPECT_NE(screenText().find("use Esc then the letter, or set metaSendsEscape"), std::string::npos);
        ASSERT_EQ(key("Return"), 0);
        ASSERT_TRUE(waitGone("Alt keys reach")) << screenText();
        ASSERT_EQ(key("Escape s"), 0);
    }
    ASSERT_TRUE(waitShown("Speechname:")) << screenText();
    ASSERT_EQ(key("Escape"), 0);
    ASSERT_TRUE(waitGone("Speechname:")) << screenText();

    ASSERT_EQ(key("Escape"), 0);  // the exit question
    ASSERT_TRUE(waitShown("Are you shure ?")) << screenText();
    ASSERT_EQ(key("Return"), 0);
    ASSERT_TRUE(waitGone("UNKNOWN (UNKNOWN.VLT)")) << screenText();

    // The shell after the editor: xterm's metaSendsEscape is off again, so Alt-S is "ó".
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(key("alt+s"), 0);
    for (int i = 0; i < waitMs / 50 && fileText(bytesFile).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fileText(bytesFile), "\xc3\xb3");
}

INSTANTIATE_TEST_SUITE_P(, MultiplexerAlt,
                         ::testing::Values(Case{"GnuScreen", Kind::gnuScreen, true},
                                           Case{"TmuxAtItsDefaults", Kind::tmux, false},
                                           Case{"TmuxWithPassthrough", Kind::tmuxPassthrough, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
