// The program as the Debian package installs it: scripts/package.sh unpacks the package
// into a scratch root (dpkg -x) and names it in VLT_PACKAGE_ROOT, as scripts/test.sh does.
// Started from there in the pseudo-terminal, it shows the same main screen as the built
// program: its built-in texts came through the package, and through any strip. Installed
// with dpkg into a scratch root of its own, it writes nothing under /usr, and a purge takes
// every file of it away again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The rows below the head line.
std::string belowHeadLine(const std::string& screen) { return screen.substr(screen.find('\n') + 1); }

int shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const char* packageRoot() {
    const char* root = std::getenv("VLT_PACKAGE_ROOT");
    return root && *root ? root : nullptr;
}

// The package that scripts/package.sh unpacked into the scratch root beside it.
std::string packageFile() {
    for (const auto& entry : fs::directory_iterator(fs::path(packageRoot()).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vltedit_", 0) == 0 && entry.path().extension() == ".deb") return entry.path().string();
    }
    return "";
}

// Every file and directory under a directory, with what a write would change.
std::map<std::string, std::string> treeState(const fs::path& top) {
    std::map<std::string, std::string> state;
    std::error_code ignored;
    if (!fs::exists(top)) return state;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const fs::path& p = entry.path();
        const auto status = fs::symlink_status(p);
        std::string what = std::to_string(static_cast<int>(status.permissions())) + " " +
                           std::to_string(entry.last_write_time(ignored).time_since_epoch().count());
        if (fs::is_regular_file(status)) what += " " + std::to_string(fs::file_size(p));
        state[fs::relative(p, top).string()] = what;
    }
    return state;
}

// The eight colours, from the Colors dialog's "Save!".
void saveColours(PtySession& s) {
    ptySend(s, "\x1b" "c");
    ASSERT_TRUE(ptyWaitText(s, "Menuhighlight", waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1b[A\r");  // round to "Save!"
    ASSERT_TRUE(ptyWaitText(s, "Colorfile written!", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Colorfile") == std::string::npos; }, waitMs));
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// What strip --strip-all, a plain strip, dh_strip and a split of the debug symbols leave of
// the installed program still starts and shows the main screen: the built-in texts are a
// section no strip removes.
TEST(InstalledPackage, AStrippedCopyStartsAndShowsTheMainScreen) {
    if (!packageRoot()) GTEST_SKIP() << "VLT_PACKAGE_ROOT is not set: bash scripts/package.sh makes the scratch root";
    EditorCopy work;
    PtySession built;
    const std::string expected = belowHeadLine(mainScreen(built, work.binary.string(), work.dir));
    leave(built);
    // Each on the copy "$F": strip --strip-all, a plain strip, dh_strip's, a debug split.
    for (const char* strip : {"strip --strip-all \"$F\"", "strip \"$F\"",
                              "strip --remove-section=.comment --remove-section=.note --strip-unneeded \"$F\"",
                              "objcopy --only-keep-debug \"$F\" \"$F.debug\" && "
                              "objcopy --strip-debug --add-gnu-debuglink=\"$F.debug\" \"$F\""}) {
        SCOPED_TRACE(strip);
        const fs::path copy = work.dir / "stripped";
        fs::copy_file(std::string(packageRoot()) + "/usr/bin/vltedit", copy, fs::copy_options::overwrite_existing);
        ASSERT_EQ(shell("F='" + copy.string() + "'; " + strip), 0);
        PtySession s;
        const std::string screen = mainScreen(s, copy.string(), work.dir);
        EXPECT_NE(ptyRowText(s, 0).find("VL-Text-Library-Editor VLT-Edit v"), std::string::npos) << screen;
        EXPECT_EQ(belowHeadLine(screen), expected);
        leave(s);
    }
}

// Installed by dpkg into a scratch root (as root, as the CI runs; --force-not-root else), the
// editor's "Save!" writes the user's own ~/.config/vltedit/ZADIZAR.COL and nothing under the
// root's /usr or /etc; a purge then leaves nothing of the package but dpkg's own records.
TEST(InstalledPackage, InAScratchRootSaveWritesTheUsersConfigAndPurgeLeavesNothing) {
    if (!packageRoot()) GTEST_SKIP() << "VLT_PACKAGE_ROOT is not set: bash scripts/package.sh makes the scratch root";
    if (shell("command -v dpkg >/dev/null") != 0) GTEST_SKIP() << "no dpkg";
    const std::string deb = packageFile();
    ASSERT_FALSE(deb.empty());
    EditorCopy work;
    const fs::path root = work.dir / "root", home = work.dir / "home";
    for (const char* dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
        fs::create_directories(root / dir);
    std::ofstream(root / "var/lib/dpkg/status").flush();
    fs::create_directories(home);
    const std::string dpkg = "dpkg --root='" + root.string() + "' --force-depends --force-script-chrootless" +
                             (::geteuid() == 0 ? "" : " --force-not-root");
    ASSERT_EQ(shell(dpkg + " -i '" + deb + "' >/dev/null 2>&1"), 0);
    const auto usrBefore = treeState(root / "usr");
    ASSERT_TRUE(usrBefore.count("bin/vltedit"));

    PtySession s;
    std::vector<std::string> env = trueColourEnv;
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=");  // the default: ~/.config
    ASSERT_TRUE(ptyStart(s, {(root / "usr/bin/vltedit").string()}, env, home.string()));
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    saveColours(s);
    leave(s);
    EXPECT_EQ(fileBytes(home / ".config/vltedit/ZADIZAR.COL"), std::string("\x1F\x1F\x70\x1F\x30\x1E\x3E\x1B", 8));
    EXPECT_EQ(treeState(root / "usr"), usrBefore);
    EXPECT_FALSE(fs::exists(root / "etc"));

    ASSERT_EQ(shell(dpkg + " --purge vltedit >/dev/null 2>&1"), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (name.rfind("var", 0) != 0) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_NE(shell(dpkg + " -s vltedit >/dev/null 2>&1"), 0);  // not even known as removed
}
