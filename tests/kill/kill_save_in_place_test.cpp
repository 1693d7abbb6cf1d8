// Saves that only a write in place can do (the library has a second hard link), killed by
// SIGKILL at random moments after Alt-S, on an ordinary directory and on a full tmpfs. A
// script edits string 0 in the editor in a pseudo-terminal, saves with Alt-S and kills the
// editor a random time after, or as soon as the library is seen cut short. After every
// trial the library must be whole (the old or the new text, both names the same file), or
// the next start must offer a complete copy ("could not be read; unsaved changes were kept
// in"), which Recover takes. On the full tmpfs the save must find no room and write nothing.
// VLT_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

namespace fs = std::filesystem;

constexpr int waitMs = 5000;
constexpr int trialCount = 24;

// A library as large as a translated one gets: every string long, so that a write in
// place takes long enough for kills to land in it. With lastLength, the last string is
// that long instead.
void writeLibrary(const fs::path& path, const std::string& first, int length = 150, int lastLength = -1) {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    for (int i = 1; i < 314; ++i) {
        const int n = i == 313 && lastLength >= 0 ? lastLength : length;
        ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(static_cast<std::size_t>(n), 'a' + i % 26))));
    }
    ASSERT_TRUE(replaceLibraryString(0, ShortString(first)));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

// String 0 of a library file, or nothing when it does not load.
bool firstString(const fs::path& path, std::string& text) {
    heapReset();
    libraryReset();
    const bool loaded = loadLibrary(ShortString(path.string())) == statusDone;
    if (loaded) text = libraryString(0).str();
    libraryReset();
    return loaded;
}

unsigned seed() {
    const char* given = std::getenv("VLT_KILL_SEED");
    const unsigned value = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                 : static_cast<unsigned>(std::random_device{}());
    std::printf("seed %u (VLT_KILL_SEED repeats it)\n", value);
    return value;
}

// The files of a directory with their times and first strings, for a failure's message.
std::string listing(const fs::path& dir) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string first = "(does not load)";
        firstString(entry.path(), first);
        text += entry.path().filename().string() + " " +
                std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count()) + " \"" + first + "\"\n";
    }
    return text;
}

struct Tally {
    int oldWhole = 0, newWhole = 0, damagedRecovered = 0, stillDamaged = 0, noRoom = 0, olderNamed = 0;
};

class SaveInPlaceRun {
public:
    SaveInPlaceRun(const fs::path& dir, unsigned seed) : dir_(dir), random_(seed) {}

    EditorCopy copy;
    PtySession s;
    Tally tally;

    fs::path library() const { return dir_ / "GERMAN.VLT"; }
    std::string shownString0() const { return trimmed(cellText(s, 40, 1, 39)); }
    bool waitStatus(const std::string& text) {
        return ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find(text) != std::string::npos; }, waitMs);
    }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // The editor on the library; a recovery file it offers is taken. The text it then
    // shows for string 0, and whether the library itself was damaged.
    void start(std::string& shown, bool& damaged) {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, {"HOME=" + copy.dir.string()}, dir_.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Not now >") != std::string::npos ||
                                                  ptyRowText(s, 24).find(" DEUTSCH (GERMAN.VLT)") != std::string::npos; },
                                 waitMs)) << ptyScreenText(s);
        // The note about an older copy comes first, then the offer; each is answered with
        // Enter (OK, Recover) until the main screen stands alone.
        damaged = false;
        for (int box = 0; box < 4; ++box) {
            ptyPump(s, 150, 100);
            const std::string screen = ptyScreenText(s);
            if (screen.find("was left as it is.") != std::string::npos) {
                ++tally.olderNamed;
                ptySend(s, "\r");
                ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("was left as it is.") == std::string::npos; },
                                         waitMs)) << ptyScreenText(s);
            } else if (screen.find("Not now >") != std::string::npos) {
                damaged = screen.find("GERMAN.VLT could not be read; unsaved changes were kept in") != std::string::npos;
                ptySend(s, "\r");  // Recover
                ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Not now >") == std::string::npos; }, waitMs))
                    << ptyScreenText(s);
                ASSERT_TRUE(waitStatus("*DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
            } else {
                break;
            }
        }
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return !shownString0().empty(); }, waitMs)) << ptyScreenText(s);
        shown = shownString0();
    }

    // String 0 edited, Alt-S and Enter, and SIGKILL: after a random time, or as soon as the
    // library is seen shorter than before (cut short in the middle of the write).
    void editSaveAndKill(const std::string& text, uintmax_t oldSize) {
        ptySend(s, "\r");
        ASSERT_TRUE(ptyWaitText(s, " Edit 0 ", waitMs)) << ptyScreenText(s);
        ptySend(s, "\x1b[1;5H" + text + "\r");
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return shownString0() == text; }, waitMs)) << ptyScreenText(s);
        ptySend(s, "\x1bs");
        ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs)) << ptyScreenText(s);
        const bool whenCut = uniform(0, 1) == 0;
        const auto delay = std::chrono::microseconds(uniform(0, 4000));
        ptySend(s, "\r");
        const auto start = std::chrono::steady_clock::now();
        std::error_code ignored;
        while (std::chrono::steady_clock::now() - start < (whenCut ? std::chrono::microseconds(20000) : delay))
            if (whenCut && fs::file_size(library(), ignored) < oldSize) break;
        ptyKill(s, SIGKILL);
        ASSERT_TRUE(ptyWaitExit(s, waitMs));
    }

    // One trial: the library afterwards, and what the next start makes of it.
    void trial(int n, std::string& expected) {
        const std::string before = expected;
        std::string fileBefore;  // the library's own text, which a recovery taken may differ from
        const bool wholeBefore = firstString(library(), fileBefore);
        const std::string text = "Versuch " + std::to_string(n) + "-" + std::string(static_cast<std::size_t>(uniform(0, 20)), 'x');
        std::error_code ignored;
        ASSERT_NO_FATAL_FAILURE(editSaveAndKill(text, fs::file_size(library(), ignored)));
        ptyClose(s);
        std::string inFile;
        const bool whole = firstString(library(), inFile);
        if (whole) {
            EXPECT_TRUE((wholeBefore && inFile == fileBefore) || inFile == text) << "trial " << n << ": \"" << inFile << "\"";
            EXPECT_TRUE(fs::equivalent(library(), dir_ / "LINK.VLT")) << "the second link stays";
        }
        const std::string files = listing(dir_);
        std::string shown;
        bool damaged = false;
        ASSERT_NO_FATAL_FAILURE(start(shown, damaged));
        EXPECT_EQ(damaged, !whole) << "trial " << n;
        // A file damaged by this save has its complete copy, the new library. One damaged
        // before (the last trial's, recovered but not saved since) was left so by a save
        // killed before it began; a whole file is old or new. A newer recovery file is
        // what was kept, a tenth of a second after the edit.
        if (!whole && wholeBefore) EXPECT_EQ(shown, text) << "trial " << n << "\n" << files;
        else EXPECT_TRUE(shown == before || shown == text) << "trial " << n << ": shows \"" << shown << "\"\n" << files;
        if (!whole && wholeBefore) ++tally.damagedRecovered;
        else if (!whole) ++tally.stillDamaged;
        else if (inFile == text) ++tally.newWhole;
        else ++tally.oldWhole;
        expected = shown;
    }

    void trials(const char* what) {
        ASSERT_NO_FATAL_FAILURE(writeLibrary(library(), "Anfang"));
        ASSERT_EQ(::link(library().c_str(), (dir_ / "LINK.VLT").c_str()), 0);
        std::string expected, shown;
        bool damaged = false;
        ASSERT_NO_FATAL_FAILURE(start(expected, damaged));
        for (int n = 1; n <= trialCount; ++n) {
            ASSERT_NO_FATAL_FAILURE(trial(n, expected));
            if (::testing::Test::HasFailure()) return;
        }
        ptyClose(s);
        std::printf("%s: %d saves in place killed: %d left the old library whole, %d the new one, %d a damaged "
                    "file whose complete copy the next start offered and Recover took, %d a file damaged before "
                    "(its newest copy offered again); 0 lost; %d starts named an older copy left behind\n",
                    what, trialCount, tally.oldWhole, tally.newWhole, tally.damagedRecovered, tally.stillDamaged,
                    tally.olderNamed);
    }

private:
    fs::path dir_;
    std::mt19937 random_;
};

}  // namespace

TEST(KillSaveInPlace, AHardLinkedLibraryIsWholeOrItsCompleteCopyIsOffered) {
    EditorCopy scratch;
    const fs::path dir = scratch.dir / "library";
    fs::create_directory(dir);
    SaveInPlaceRun run(dir, seed());
    run.trials("hard-linked library");
}

// The library on a tmpfs with no room left: the recovery files go to the state directory
// under the copy's home, and every save finds no room and writes nothing.
TEST(KillSaveInPlace, OnAFullTmpfsTheSaveWritesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    EditorCopy scratch;
    const fs::path dir = scratch.dir / "full";
    fs::create_directory(dir);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=128k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }  // also while an editor still runs there
    } unmount{dir.string()};
    SaveInPlaceRun run(dir, seed());
    // The file ends one byte before the end of its last page, so that a longer text
    // needs a page more, which the full file system does not have.
    bool fitted = false;
    for (int length = 100; length <= 160 && !fitted; ++length) {
        ASSERT_NO_FATAL_FAILURE(writeLibrary(run.library(), "Anfang", length, 0));
        const uintmax_t rest = 4095 - fs::file_size(run.library()) % 4096;
        if (rest > 255) continue;
        ASSERT_NO_FATAL_FAILURE(writeLibrary(run.library(), "Anfang", length, static_cast<int>(rest)));
        fitted = fs::file_size(run.library()) % 4096 == 4095;
    }
    ASSERT_TRUE(fitted);
    ASSERT_EQ(::link(run.library().c_str(), (dir / "LINK.VLT").c_str()), 0);
    {
        // Filled to the last block.
        std::ofstream fill(dir / "FILL", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size()) && fill.flush()) {
        }
    }
    const std::string before = [&] {
        std::ifstream in(run.library(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::string shown;
    bool damaged = false;
    ASSERT_NO_FATAL_FAILURE(run.start(shown, damaged));
    int refused = 0;
    for (int n = 1; n <= trialCount / 2; ++n) {
        const std::string text = "Viel laenger " + std::to_string(n) + std::string(20, 'y');
        const std::string previous = shown;
        ptySend(run.s, "\r");
        ASSERT_TRUE(ptyWaitText(run.s, " Edit 0 ", waitMs)) << ptyScreenText(run.s);
        ptySend(run.s, "\x1b[1;5H" + text + "\r");
        ASSERT_TRUE(ptyWaitUntil(run.s, [&] { return run.shownString0() == text; }, waitMs)) << ptyScreenText(run.s);
        ptySend(run.s, "\x1bs");
        ASSERT_TRUE(ptyWaitText(run.s, " Save ", waitMs));
        ptySend(run.s, "\r");
        // Told (and the edit kept by then), or killed at a random moment on the way.
        const bool told = n % 2 == 0;
        if (told) {
            ASSERT_TRUE(ptyWaitText(run.s, "No space left on device", waitMs)) << ptyScreenText(run.s);
            ptyPump(run.s, 1100, 1100);
            ++refused;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 3000));
        }
        ptyKill(run.s, SIGKILL);
        ASSERT_TRUE(ptyWaitExit(run.s, waitMs));
        ptyClose(run.s);
        std::ifstream in(run.library(), std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "trial " << n << " changed it";
        EXPECT_TRUE(fs::equivalent(run.library(), dir / "LINK.VLT"));
        ASSERT_NO_FATAL_FAILURE(run.start(shown, damaged));
        EXPECT_FALSE(damaged);
        if (told) EXPECT_EQ(shown, text) << "the recovery file in the state directory holds the edit";
        else EXPECT_TRUE(shown == previous || shown == text) << "shows \"" << shown << "\"";
        ++run.tally.noRoom;
    }
    ptyClose(run.s);
    std::printf("full tmpfs: %d saves in place of a longer library (%d told \"No space left on device\", the rest "
                "killed on the way): the library was unchanged after every one, and the edit was in the recovery file after "
                "every one told\n",
                run.tally.noRoom, refused);
}
