// Start-up under an address-space limit from 5,000 KB in steps of 25, on to where the
// program is seen to start: it either starts or says "  Not enough memory to run
// VLT-Edit!". Without a terminal every run of it ends with 1; in a terminal the editor
// that started ends with 0, one that said why with 1. At the lowest limits the dynamic
// loader gives up first (status 127, nothing of the program printed). Then the first edit
// of a German library with its dictionary, whose memory is hunspell's and not the
// program's heap: the edit is kept under every limit. The figures are printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

// The libraries it links decide where it starts (about 13,000 KB with the 4 MiB heap).
constexpr long firstLimitKb = 5000, lastLimitKb = 16000, stepKb = 25;
const std::string noMemory = "  Not enough memory to run VLT-Edit!";
const std::string started = "Loading original VL-strings...done!";
const std::string title = "VL-Text-Library-Editor";
// The first edit with a dictionary: from below where the editor starts to well past where
// de_DE fits.
constexpr long dictionaryFirstKb = 5000, dictionaryLastKb = 14000, dictionaryStepKb = 100;

struct LimitedRun {
    int status = -1;  // exit status, or 128 + signal
    std::string output;
};

// The program without a terminal (input from /dev/null), its output and errors collected.
LimitedRun runLimited(const std::string& binary, const std::string& dir, long limitKb) {
    LimitedRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    pid_t pid = ::fork();
    if (pid == 0) {
        const rlim_t bytes = static_cast<rlim_t>(limitKb) * 1024;
        struct rlimit limit = {bytes, bytes};
        int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeFds[1], 1) < 0 || ::dup2(pipeFds[1], 2) < 0 ||
            ::chdir(dir.c_str()) != 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(200);
        ::close(pipeFds[0]);
        ::unsetenv("VLTEDIT_HEAP");
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(201);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

bool loaderFailed(const LimitedRun& run) {
    return run.status == 127 && run.output.find(title) == std::string::npos &&
           run.output.find(noMemory) == std::string::npos;
}

TEST(MemoryLimitSweep, EveryLimitStartsOrSaysThereIsNotEnoughMemory) {
    EditorCopy copy;
    int starts = 0, messages = 0, loader = 0, others = 0;
    for (long kb = firstLimitKb; kb <= lastLimitKb; kb += stepKb) {
        const LimitedRun run = runLimited(copy.binary.string(), copy.dir.string(), kb);
        if (loaderFailed(run)) {
            ++loader;
        } else if (run.status == 1 && run.output.find(started) != std::string::npos) {
            ++starts;
        } else if (run.status == 1 && run.output.find(noMemory) != std::string::npos) {
            ++messages;
        } else {
            ++others;
            ADD_FAILURE() << kb << " KB: status " << run.status << "\n" << run.output;
        }
    }
    std::printf("limits %ld to %ld KB in steps of %ld: %d started, %d printed the message, %d failed in the loader, %d other\n",
                firstLimitKb, lastLimitKb, stepKb, starts, messages, loader, others);
    EXPECT_GT(starts, 0);
    EXPECT_GT(messages, 0);
    EXPECT_EQ(others, 0);
}

// Every tenth limit in a terminal, where the main screen comes up and is left again.
TEST(MemoryLimitSweep, InATerminalTheEditorStartsAndEndsOrSaysWhy) {
    EditorCopy copy;
    int starts = 0, messages = 0, loader = 0;
    for (long kb = firstLimitKb; kb <= lastLimitKb; kb += 250) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        PtySession s;
        const std::string command = "ulimit -v " + std::to_string(kb) + " && exec \"$0\"";
        ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", command, copy.binary.string()}, {"VLTEDIT_HEAP="},
                             copy.dir.string()));
        // Near the limit the locale's tables may not load: the frame then comes in plain
        // characters, so the status line alone tells that the main screen stands.
        auto mainScreenUp = [&] { return ptyRowText(s, 24).find("UNKNOWN (UNKNOWN.VLT)") != std::string::npos; };
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.exited || mainScreenUp(); }, 10000)) << ptyScreenText(s);
        if (!s.exited) {
            ++starts;
            ptySend(s, "\x1b");
            ptyPump(s, 120, 100);
            ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", 5000)) << ptyScreenText(s);
            ptySend(s, "\r");
            ASSERT_TRUE(ptyWaitExit(s, 5000)) << ptyScreenText(s);
            EXPECT_EQ(s.exitCode, 0);
            EXPECT_EQ(ptyTermios(s), s.termiosBefore);
            continue;
        }
        const std::string screen = ptyScreenText(s);
        if (s.exitCode == 127 && screen.find(title) == std::string::npos) {
            ++loader;
            continue;
        }
        EXPECT_EQ(s.exitCode, 1) << screen;
        EXPECT_NE(screen.find("Not enough memory to run VLT-Edit!"), std::string::npos) << screen;
        ++messages;
    }
    std::printf("in a terminal, every 250 KB: %d started and ended, %d printed the message, %d failed in the loader\n",
                starts, messages, loader);
    EXPECT_GT(starts, 0);
}

// A German library (its language asks for de_DE), every string empty.
void writeGermanLibrary(const std::filesystem::path& path) {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

std::string firstString(const std::filesystem::path& path) {
    heapReset();
    libraryReset();
    std::string text = loadLibrary(ShortString(path.string())) == statusDone ? libraryString(0).str() : "(not loaded)";
    libraryReset();
    return text;
}

// One run under the limit: the first string edited (the dictionary opens for its checks),
// confirmed, saved with Alt-S, and the editor left. What the finding row said while typing.
enum class EditRun { notStarted, spelled, spellingOff, noFinding };

EditRun editUnderLimit(const EditorCopy& copy, long kb) {
    PtySession s;
    const std::string command = "ulimit -v " + std::to_string(kb) + " && exec \"$0\" --dict de_DE GERMAN.VLT";
    EXPECT_TRUE(ptyStart(s, {"/bin/sh", "-c", command, copy.binary.string()},
                         {"VLTEDIT_HEAP=", "HOME=" + copy.dir.string(), "XDG_CONFIG_HOME=" + (copy.dir / "config").string()},
                         copy.dir.string()));
    auto mainScreenUp = [&] { return ptyRowText(s, 24).find("DEUTSCH (GERMAN.VLT)") != std::string::npos; };
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return s.exited || mainScreenUp(); }, 10000)) << ptyScreenText(s);
    if (s.exited) {
        const std::string screen = ptyScreenText(s);
        const bool loader = s.exitCode == 127 && screen.find(title) == std::string::npos;
        if (!loader) {
            EXPECT_EQ(s.exitCode, 1) << screen;
            EXPECT_NE(screen.find("Not enough memory to run VLT-Edit!"), std::string::npos) << screen;
        }
        return EditRun::notStarted;
    }
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitText(s, " Edit 0 ", 5000)) << ptyScreenText(s);
    ptySend(s, "Hallo Wlet");
    EXPECT_TRUE(ptyWaitText(s, "New string:[Hallo Wlet", 5000)) << ptyScreenText(s);
    ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Notice: ") != std::string::npos; }, 2000);
    const std::string screen = ptyScreenText(s);
    const EditRun seen = screen.find("Not in the dictionary") != std::string::npos ? EditRun::spelled
                         : screen.find("Notice: Spelling is off: too little memory for the dictionary") != std::string::npos
                             ? EditRun::spellingOff
                             : EditRun::noFinding;
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find("*DEUTSCH (GERMAN.VLT)") != std::string::npos; }, 5000))
        << ptyScreenText(s);
    ptySend(s, "\x1bs");
    EXPECT_TRUE(ptyWaitText(s, " Save ", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 24).find("*DEUTSCH") == std::string::npos &&
                                             ptyScreenText(s).find(" Save ") == std::string::npos; }, 5000))
        << ptyScreenText(s);
    ptySend(s, "\x1b");
    EXPECT_TRUE(ptyWaitText(s, "Are you shure ?", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    EXPECT_TRUE(ptyWaitExit(s, 5000)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    return seen;
}

TEST(MemoryLimitSweep, TheFirstEditWithADictionaryIsKeptUnderEveryLimit) {
    if (!std::filesystem::exists("/usr/share/hunspell/de_DE.dic")) GTEST_SKIP() << "no de_DE dictionary (hunspell-de-de)";
    EditorCopy copy;
    int notStarted = 0, spelled = 0, off = 0, none = 0;
    long firstOff = 0, lastOff = 0;
    for (long kb = dictionaryFirstKb; kb <= dictionaryLastKb; kb += dictionaryStepKb) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        ASSERT_NO_FATAL_FAILURE(writeGermanLibrary(copy.dir / "GERMAN.VLT"));
        const EditRun run = editUnderLimit(copy, kb);
        if (::testing::Test::HasFailure()) return;
        if (run == EditRun::notStarted) {
            ++notStarted;
            continue;
        }
        EXPECT_EQ(firstString(copy.dir / "GERMAN.VLT"), "Hallo Wlet");
        run == EditRun::spelled ? ++spelled : run == EditRun::spellingOff ? ++off : ++none;
        if (run == EditRun::spellingOff) {
            if (firstOff == 0) firstOff = kb;
            lastOff = kb;
        }
    }
    std::printf("first edit with de_DE, limits %ld to %ld KB in steps of %ld: %d did not start, %d spelled, %d said "
                "spelling is off (%ld to %ld KB), %d showed no finding; every edit was saved and every run that started ended with 0\n",
                dictionaryFirstKb, dictionaryLastKb, dictionaryStepKb, notStarted, spelled, off, firstOff, lastOff, none);
    EXPECT_GT(spelled, 0);
    EXPECT_GT(off, 0);
    EXPECT_EQ(none, 0);
}

}  // namespace
