// The program as the Debian package installs it: scripts/package.sh unpacks the package
// into a scratch root (dpkg -x) and names it in VLT_PACKAGE_ROOT, as scripts/test.sh does.
// Started from there in the pseudo-terminal, it shows the same main screen as the built
// program: its built-in texts came through the package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace editor_e2e;

constexpr int waitMs = 5000;

// The screen of the program started in a directory of its own, before any key.
std::string mainScreen(PtySession& s, const std::string& program, const fs::path& dir) {
    std::vector<std::string> env = trueColourEnv;
    env.push_back("HOME=" + dir.string());
    env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    if (!ptyStart(s, {program}, env, dir.string())) return "(not started)";
    if (!ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) return "(no main screen)\n" + ptyScreenText(s);
    ptyPump(s, 300, 30);
    return ptyScreenText(s);
}

void leave(PtySession& s) {
    ptySend(s, "\x1b");
    ptyPump(s, 120, 100);  // a lone Esc counts once the next byte is late
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

// The rows below the head line, which holds the build date.
std::string belowHeadLine(const std::string& screen) { return screen.substr(screen.find('\n') + 1); }

}  // namespace

TEST(InstalledPackage, TheProgramFromTheScratchRootShowsTheMainScreen) {
    const char* root = std::getenv("VLT_PACKAGE_ROOT");
    if (!root || !*root) GTEST_SKIP() << "VLT_PACKAGE_ROOT is not set: bash scripts/package.sh makes the scratch root";
    const std::string installed = std::string(root) + "/usr/bin/vltedit";
    ASSERT_TRUE(fs::exists(installed)) << installed;
    EditorCopy work;

    PtySession s;
    const std::string screen = mainScreen(s, installed, work.dir);
    std::printf("%s", screen.c_str());
    EXPECT_NE(ptyRowText(s, 0).find("VL-Text-Library-Editor VLT-Edit v"), std::string::npos) << screen;
    leave(s);
    // The start-up lines, on the terminal again after the exit.
    EXPECT_NE(ptyScreenText(s).find("Loading original VL-strings...done!"), std::string::npos) << ptyScreenText(s);

    PtySession built;
    EXPECT_EQ(belowHeadLine(mainScreen(built, work.binary.string(), work.dir)), belowHeadLine(screen));
    leave(built);
}
