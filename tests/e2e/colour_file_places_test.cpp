// Where "Save!" puts the colour file, with the built program in a pseudo-terminal: beside
// a program in its build directory when that directory takes a file, else (and always for
// an installed program) in the user's configuration directory ($XDG_CONFIG_HOME/vltedit/),
// and the next start finds the colours in either place. Root
// writes every directory whatever its mode, so as root the editor runs as "nobody".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace editor_e2e;

constexpr int waitMs = 5000;
constexpr uid_t nobodyId = 65534;  // nobody and nogroup on Debian
constexpr const char* stringsBlueOnGrey = "\x1F\x1F\x71\x1F\x30\x1E\x3E\x1B";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool waitFor(PtySession& s, const std::string& text) {
    bool seen = ptyWaitText(s, text, waitMs);
    ptyPump(s, 300, 30);  // the rest of the frame
    return seen;
}

// The user the editor runs as, and a directory of the test that user owns.
struct TestUser {
    bool asNobody = ::geteuid() == 0;
    fs::path home;
    TestUser() {
        char pattern[] = "/tmp/vltedit-home-XXXXXX";
        home = ::mkdtemp(pattern);
        giveAway(home);
    }
    ~TestUser() {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    void giveAway(const fs::path& path) const {
        if (asNobody) {
            EXPECT_EQ(::chown(path.c_str(), nobodyId, nobodyId), 0) << path;
        }
    }
    std::vector<std::string> command(const fs::path& program) const {
        if (!asNobody) return {program.string()};
        return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program.string()};
    }
    std::vector<std::string> env() const {
        std::vector<std::string> e = trueColourEnv;
        e.push_back("HOME=" + home.string());
        e.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        return e;
    }
};

// Strings from Black on LightGray to Blue on LightGray, then "Save!".
void chooseAndSaveColours(PtySession& s) {
    ptySend(s, "\x1b" "c");
    ASSERT_TRUE(waitFor(s, "Menuhighlight")) << ptyScreenText(s);
    ptySend(s, "\x1b[B\x1b[B\r");  // Strings
    ASSERT_TRUE(waitFor(s, "Foreground:")) << ptyScreenText(s);
    ptySend(s, "\x1b[B\r");        // Black -> Blue, OK
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellAttribute(s, 10, 12) == 0x71; }, waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1b" "c");
    ASSERT_TRUE(waitFor(s, "Menuhighlight")) << ptyScreenText(s);
    ptySend(s, "\x1b[A\r");        // round to "Save!"
    ASSERT_TRUE(waitFor(s, "Colorfile written!")) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Colorfile") == std::string::npos; }, waitMs));
}

void leave(PtySession& s) {
    ptySend(s, "\x1b");
    ptyPump(s, 120, 100);  // a lone Esc counts once the next byte is late
    ASSERT_TRUE(waitFor(s, "Are you shure ?")) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

}  // namespace

TEST(ColourFilePlaces, SavedBesideTheProgramOrInTheUsersConfigAndFoundAtTheNextStart) {
    struct Case {
        const char* what;
        bool programDirectoryWritable;
        bool fromBuildDirectory;  // else as installed: never beside the program
    } cases[] = {{"build directory, writable", true, true},
                 {"build directory, read-only", false, true},
                 {"installed, writable program directory", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestUser user;
        EditorCopy copy;
        if (c.fromBuildDirectory) copy.markAsBuildDirectory();
        fs::permissions(copy.binary, fs::perms(0755));
        if (c.programDirectoryWritable) {
            fs::permissions(copy.dir, fs::perms(0755));
            user.giveAway(copy.dir);
        } else {
            fs::permissions(copy.dir, fs::perms(0555));
        }
        const fs::path beside = copy.dir / "ZADIZAR.COL";
        const fs::path own = user.home / "config/vltedit/ZADIZAR.COL";

        PtySession s;
        ASSERT_TRUE(ptyStart(s, user.command(copy.binary), user.env(), user.home.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
        chooseAndSaveColours(s);
        leave(s);
        const bool besideIt = c.programDirectoryWritable && c.fromBuildDirectory;
        const fs::path written = besideIt ? beside : own;
        const fs::path untouched = besideIt ? user.home / "config" : beside;
        EXPECT_EQ(fileBytes(written), std::string(stringsBlueOnGrey, 8));
        EXPECT_FALSE(fs::exists(untouched)) << untouched;

        ASSERT_TRUE(ptyStart(s, user.command(copy.binary), user.env(), user.home.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
        EXPECT_EQ(cellAttribute(s, 10, 12), 0x71);
        leave(s);
        EXPECT_NE(ptyScreenText(s).find("Loading colorfile...done!"), std::string::npos) << ptyScreenText(s);
        fs::permissions(copy.dir, fs::perms(0700));
    }
}
