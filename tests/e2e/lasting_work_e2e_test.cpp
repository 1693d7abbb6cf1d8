// What the editor trusts and what it tells, in a terminal: a damaged library with a newer
// complete copy beside it, files planted by a second user in a shared directory, a
// library swapped for a symbolic link while it is edited, work that has nowhere to be
// kept, a recovery file older than its library, and names with control codes on the
// console. The planted files belong to uid 65534, which only root can give them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/run_program.h"
#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

namespace fs = std::filesystem;

constexpr int waitMs = 5000;
constexpr uid_t otherUser = 65534;
const std::string enterKey = "\r", escKey = "\x1b", altS = "\x1bs";

// A library with string 0 as given, written by the program's own save.
void writeLibrary(const fs::path& path, const std::string& first, const char* language = "DEUTSCH") {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    ASSERT_TRUE(replaceLibraryString(0, ShortString(first)));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), language), statusDone);
    libraryReset();
}

std::string firstString(const fs::path& path) {
    heapReset();
    libraryReset();
    const std::string text = loadLibrary(ShortString(path.string())) == statusDone ? libraryString(0).str() : "(damaged)";
    libraryReset();
    return text;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void makeNewer(const fs::path& path, const fs::path& than, int seconds) {
    fs::last_write_time(path, fs::last_write_time(than) + std::chrono::seconds(seconds));
}

std::string userName(uid_t uid) {
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

class LastingWork : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;
    fs::path library() const { return copy.dir / "GERMAN.VLT"; }
    void TearDown() override { ptyClose(s); }
    void start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               const std::string& cwd = {}) {
        std::vector<std::string> argv{copy.binary.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> all{"HOME=" + copy.dir.string(), "VLTEDIT_DICT=", "DICPATH=/nonexistent"};
        all.insert(all.end(), env.begin(), env.end());
        ASSERT_TRUE(ptyStart(s, argv, all, cwd.empty() ? copy.dir.string() : cwd));
    }
    bool screenHas(const std::string& text) const { return ptyScreenText(s).find(text) != std::string::npos; }
    bool waitStatus(const std::string& text) {
        return ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find(text) != std::string::npos; }, waitMs);
    }
    std::string shownString0() const { return trimmed(cellText(s, 40, 1, 39)); }
    // A box on the main screen: the status line stands, and the text is not a console
    // line that the main screen has yet to cover.
    bool waitBox(const std::string& text) {
        return ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find("/314") != std::string::npos && screenHas(text); },
                            waitMs);
    }
    // Esc and the exit question's "Yes".
    void leave() {
        ptySend(s, escKey);
        ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
        ptySend(s, enterKey);
        ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
        EXPECT_EQ(s.exitCode, 0);
    }
    // String 0 opened, emptied, the text typed and confirmed.
    void editString0(const std::string& text) {
        ptySend(s, enterKey);
        ASSERT_TRUE(ptyWaitText(s, " Edit 0 ", waitMs)) << ptyScreenText(s);
        ptySend(s, "\x1b[1;5H" + text + enterKey);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return shownString0() == text && !screenHas(" Edit 0 "); }, waitMs))
            << ptyScreenText(s);
    }
};

// A save in place cut off leaves the library damaged and the complete copy newer beside
// it: the next start offers it, Recover makes it the library's unsaved changes, and a save
// writes the library whole again and removes the copy.
TEST_F(LastingWork, ADamagedLibraryWithANewerCopyIsOfferedAndRecoverTakesIt) {
    // Damaged as a save cut off in place leaves it (whole but for its checksum), and empty.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "empty" : "checksum zeroed");
        ASSERT_NO_FATAL_FAILURE(writeLibrary(library(), "Alter Text"));
        ASSERT_NO_FATAL_FAILURE(writeLibrary(copy.dir / "GERMAN.VLT.save", "Gerettet"));
        if (emptied) {
            std::ofstream(library(), std::ios::binary | std::ios::trunc);
        } else {
            std::fstream damage(library(), std::ios::in | std::ios::out | std::ios::binary);
            damage.seekp(128);
            damage.write("\0\0", 2);
        }
        makeNewer(copy.dir / "GERMAN.VLT.save", library(), 60);
        start({"GERMAN.VLT"});
        ASSERT_TRUE(waitBox("GERMAN.VLT could not be read; unsaved changes were kept in")) << ptyScreenText(s);
        EXPECT_FALSE(screenHas("is not a valid VLT-file")) << "the offer stands in place of the note";
        ptySend(s, enterKey);
        ASSERT_TRUE(waitStatus("*DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
        EXPECT_TRUE(ptyWaitUntil(s, [&] { return shownString0() == "Gerettet"; }, waitMs)) << ptyScreenText(s);
        ptySend(s, altS);
        ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs));
        ptySend(s, enterKey);
        ASSERT_TRUE(waitStatus(" DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
        ASSERT_NO_FATAL_FAILURE(leave());
        EXPECT_EQ(firstString(library()), "Gerettet");
        EXPECT_FALSE(fs::exists(copy.dir / "GERMAN.VLT.save"));
        ptyClose(s);
    }
}

// Files a second user planted beside the first user's library in a shared directory
// (mode 1777): what the first user's editor shows, and that their library is unchanged.
TEST_F(LastingWork, FilesPlantedByASecondUserAreNeverTakenUnasked) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to a second user needs root";
    const std::string other = userName(otherUser), me = userName(::geteuid());
    struct Planted {
        const char* name;
        std::function<void(const fs::path& dir)> plant;
        std::string shown;  // what the editor shows first
        bool libraryOpens;  // the main screen comes up on the library
    };
    const std::vector<Planted> cases = {
        {"a .save of theirs, newer, \"PWNED\"",
         [&](const fs::path& dir) {
             writeLibrary(dir / "GERMAN.VLT.save", "PWNED");
             makeNewer(dir / "GERMAN.VLT.save", dir / "GERMAN.VLT", 60);
             ASSERT_EQ(::chown((dir / "GERMAN.VLT.save").c_str(), otherUser, otherUser), 0);
         },
         "The file is kept by " + other + ", not by you.", true},
        {"a .save link to a newer library",
         [&](const fs::path& dir) {
             writeLibrary(dir / "ELSEWHERE.VLT", "PWNED");
             makeNewer(dir / "ELSEWHERE.VLT", dir / "GERMAN.VLT", 60);
             fs::create_symlink("ELSEWHERE.VLT", dir / "GERMAN.VLT.save");
         },
         "DEUTSCH (GERMAN.VLT)", true},
        {"a lock of theirs, its process gone",
         [&](const fs::path& dir) {
             std::ofstream(dir / "GERMAN.VLT.lock") << "VLT-Edit lock\npid 999999\nuser " << other << "\nhost nowhere\nsince 0\n";
             ASSERT_EQ(::chown((dir / "GERMAN.VLT.lock").c_str(), otherUser, otherUser), 0);
         },
         "GERMAN.VLT has a lock kept by " + other, false},
        {"a lock that is a link",
         [&](const fs::path& dir) { fs::create_symlink("/etc/hostname", dir / "GERMAN.VLT.lock"); },
         "GERMAN.VLT has a lock that is a link, kept by " + me, false},
    };
    std::printf("%-38s %-58s %s\n", "planted", "the first user's editor shows", "library");
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = copy.dir / "shared";
        fs::remove_all(dir);
        fs::create_directory(dir);
        fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
        ASSERT_NO_FATAL_FAILURE(writeLibrary(dir / "GERMAN.VLT", "Hallo"));
        ASSERT_NO_FATAL_FAILURE(c.plant(dir));
        const std::string before = bytesOf(dir / "GERMAN.VLT");
        start({"GERMAN.VLT"}, {}, dir.string());
        ASSERT_TRUE(waitBox(c.shown)) << ptyScreenText(s);
        // Enter presses the current button of a box: Not now, or Abort.
        if (c.shown.find("(GERMAN.VLT)") == std::string::npos) ptySend(s, enterKey);
        if (c.libraryOpens) {
            ASSERT_TRUE(ptyWaitUntil(s, [&] { return !screenHas(" Recovery "); }, waitMs)) << ptyScreenText(s);
            ASSERT_TRUE(waitStatus(" DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
            EXPECT_EQ(shownString0(), "Hallo");
            ASSERT_NO_FATAL_FAILURE(leave());
        } else {
            EXPECT_TRUE(screenHas("not by you; it is never taken as stale.")) << ptyScreenText(s);
            ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "GERMAN.VLT.lock"))) << "the lock stays";
        }
        const bool unchanged = bytesOf(dir / "GERMAN.VLT") == before;
        EXPECT_TRUE(unchanged);
        std::printf("%-38s %-58s %s\n", c.name, c.shown.c_str(), unchanged ? "unchanged" : "CHANGED");
        ptyClose(s);
    }
}

// Between the load and the save the library's name became a link to the user's private
// file: the question names where the link leads, and Abort (the default) writes nothing.
TEST_F(LastingWork, ALibrarySwappedForALinkIsNamedAndAbortWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(writeLibrary(library(), "Hallo"));
    ASSERT_NO_FATAL_FAILURE(writeLibrary(copy.dir / "PRIVATE.VLT", "Geheim"));
    fs::permissions(copy.dir / "PRIVATE.VLT", fs::perms::owner_read | fs::perms::owner_write);
    start({"GERMAN.VLT"});
    ASSERT_TRUE(waitStatus("DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
    ASSERT_NO_FATAL_FAILURE(editString0("Neu"));
    fs::remove(library());
    fs::create_symlink(copy.dir / "PRIVATE.VLT", library());
    ptySend(s, altS);
    ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs));
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitText(s, "GERMAN.VLT is now a link to", waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(screenHas("PRIVATE.VLT")) << ptyScreenText(s);
    const std::string before = bytesOf(copy.dir / "PRIVATE.VLT");
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !screenHas("is now a link to"); }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(bytesOf(copy.dir / "PRIVATE.VLT"), before);
    EXPECT_EQ(firstString(copy.dir / "PRIVATE.VLT"), "Geheim");
}

// No place takes a recovery file (the working directory is on a read-only file system,
// there is no home, the temporary directory is refused): the status line says so at the
// first change, with the reason.
TEST_F(LastingWork, WorkThatCannotBeKeptIsToldAtOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only file system needs root";
    const fs::path dir = copy.dir / "readonly";
    fs::create_directory(dir);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }  // also while an editor still runs there
    } unmount{dir.string()};
    start({}, {"HOME=", "XDG_STATE_HOME=", "TMPDIR=/proc/vltedit-none"}, dir.string());
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(ptyRowText(s, 24).find("Not kept"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(editString0("Hallo"));
    ASSERT_TRUE(waitStatus("Not kept: Read-only file system")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptyClose(s);
}

// A recovery file older than its library is not offered; it is named once at the start,
// on the console and in a box on the main screen.
TEST_F(LastingWork, AnOlderRecoveryFileIsNamedOnceAtTheStart) {
    ASSERT_NO_FATAL_FAILURE(writeLibrary(copy.dir / "GERMAN.VLT.save", "Alt"));
    ASSERT_NO_FATAL_FAILURE(writeLibrary(library(), "Hallo"));
    makeNewer(library(), copy.dir / "GERMAN.VLT.save", 60);
    start({"GERMAN.VLT"});
    ASSERT_TRUE(waitBox("An older recovery file GERMAN.VLT.save")) << ptyScreenText(s);
    EXPECT_TRUE(screenHas("was left as it is.")) << ptyScreenText(s);
    EXPECT_FALSE(screenHas(" Recovery ")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !screenHas("An older recovery file"); }, waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return shownString0() == "Hallo"; }, waitMs)) << ptyScreenText(s);
    ASSERT_NO_FATAL_FAILURE(leave());
    // The console lines stand in the terminal after the end.
    EXPECT_TRUE(screenHas("  An older recovery file GERMAN.VLT.save (")) << ptyScreenText(s);
}

// A file name with a carriage return, a line feed, a backspace and a bell: on the console
// each is the glyph the screen shows for it, and none of them acts.
TEST_F(LastingWork, ControlCodesInANameShowAsGlyphsOnTheConsole) {
    // The bells of a name that is not found, without control codes.
    start({"PLAIN"});
    ASSERT_TRUE(waitBox("File PLAIN.VLT not found!")) << ptyScreenText(s);
    const int plainBells = s.bells;
    ptyClose(s);
    start({"A\rB\nC\bD\aE"});
    // The note on the main screen shows the name as the screen does.
    ASSERT_TRUE(waitBox("File A\u266AB\u25D9C\u25D8D\u2022E.VLT not found!")) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !screenHas("not found!"); }, waitMs)) << ptyScreenText(s);
    ASSERT_NO_FATAL_FAILURE(leave());
    EXPECT_TRUE(screenHas("  File A\u266AB\u25D9C\u25D8D\u2022E.VLT not found!")) << ptyScreenText(s);
    EXPECT_EQ(s.bells, plainBells) << "only the bell after \"not found!\" rings";
}

// The same on the command line: --check names the file with the glyphs, and the line end
// is the only one of its line.
TEST_F(LastingWork, ControlCodesInANameShowAsGlyphsOnTheCommandLine) {
    ASSERT_NO_FATAL_FAILURE(writeLibrary(copy.dir / "A\rB\aC.VLT", "Hallo"));
    const ProgramRun run = runProgram(copy.binary.string(), {"--check", "A\rB\aC.VLT"}, copy.dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("A\u266AB\u2022C.VLT: 1 of 314 strings translated"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find_first_of("\r\a"), std::string::npos) << run.out;
}

}  // namespace
