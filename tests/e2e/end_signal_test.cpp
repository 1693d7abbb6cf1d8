// Ending the editor from outside: a hang-up, a shutdown or kill with unsaved changes keeps
// them in a recovery file; a terminal that has stopped reading holds nothing up; a terminal
// that goes away while SIGHUP is ignored ends it as a hang-up; late replies of the terminal
// never reach the shell; a terminal without raw mode gets no full screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

using namespace editor_e2e;

namespace {

namespace fs = std::filesystem;

constexpr int waitMs = 5000;
const std::string driver = std::string(VLT_TEST_PROGRAM_DIR) + "/screen_driver";

// A library as a translator left it.
void writeLibrary(const fs::path& path) {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString("Text " + std::to_string(i))));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

// The first strings and the language of a library file, as the editor loads it.
std::string loadedText(const fs::path& path, int strings = 1) {
    heapReset();
    libraryReset();
    if (loadLibrary(ShortString(path.string())) != statusDone) return "(not loaded)";
    std::string text;
    for (int i = 0; i < strings; ++i) text += libraryString(i).str() + "|";
    text += library().libraryLanguage.str();
    libraryReset();
    return text;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The editor on GERMAN.VLT in a directory of its own, its first string edited.
struct EditedSession {
    EditorCopy copy;
    PtySession s;

    void start(const std::vector<std::string>& argv, bool edit = true) {
        writeLibrary(copy.dir / "GERMAN.VLT");
        ASSERT_TRUE(ptyStart(s, argv, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitText(s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(s);
        if (!edit) return;
        ptySend(s, "\r");
        ASSERT_TRUE(ptyWaitText(s, " Edit ", waitMs)) << ptyScreenText(s);
        ptySend(s, "\x1b[1;5H" "Neu Text 0");  // over the old text
        ptySend(s, "\r");
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Neu Text 0"; }, waitMs)) << ptyScreenText(s);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 41, 24, 1) == "*"; }, waitMs)) << ptyScreenText(s);
    }
    void startEditor(bool edit = true) { start({copy.binary.string(), "GERMAN.VLT"}, edit); }
};

void expectGivenBack(const PtySession& s) {
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    EXPECT_FALSE(s.altScreen);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.mouseMode, 0);
}

// Resizes, without reading anything the editor writes, until its repaints have filled the
// pseudo-terminal and it is held in write().
bool stallInWrite(PtySession& s) {
    for (int i = 0; i < 400; ++i) {
        ptyResize(s, i % 2 == 0 ? 81 : 80, 25);
        ::usleep(20000);
        if (currentSystemCall(s.pid) != SYS_write) continue;
        ::usleep(50000);
        if (currentSystemCall(s.pid) == SYS_write) return true;
    }
    return false;
}

// Waits for the child's end without reading the terminal; milliseconds, or -1.
long waitForEndWithoutReading(PtySession& s, int timeoutMs) {
    auto start = std::chrono::steady_clock::now();
    pollfd p{s.pidFd, POLLIN, 0};
    if (s.pidFd < 0 || ::poll(&p, 1, timeoutMs) != 1) return -1;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

TEST(EndSignals, UnsavedChangesAreKeptInARecoveryFile) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        EditedSession e;
        ASSERT_NO_FATAL_FAILURE(e.startEditor());
        ptyKill(e.s, sig);
        ASSERT_TRUE(ptyWaitExit(e.s, waitMs)) << ptyScreenText(e.s);
        EXPECT_EQ(e.s.termSignal, sig);
        expectGivenBack(e.s);
        EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save"), "Neu Text 0|DEUTSCH");
        EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT"), "Text 0|DEUTSCH");
        EXPECT_TRUE(ptyWaitText(e.s, "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save", waitMs))
            << ptyScreenText(e.s);
    }
}

TEST(EndSignals, NothingIsWrittenWithoutChanges) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        EditedSession e;
        ASSERT_NO_FATAL_FAILURE(e.startEditor(false));
        ptyKill(e.s, sig);
        ASSERT_TRUE(ptyWaitExit(e.s, waitMs));
        EXPECT_EQ(e.s.termSignal, sig);
        expectGivenBack(e.s);
        EXPECT_EQ(filesIn(e.copy.dir), (std::vector<std::string>{"GERMAN.VLT", "vltedit"}));
        EXPECT_EQ(ptyScreenText(e.s).find("Unsaved"), std::string::npos) << ptyScreenText(e.s);
    }
}

// What is typed in an open edit dialog, not yet confirmed, is kept as OK would have
// stored it, also in a library that had no changes before; an untouched field adds nothing.
TEST(EndSignals, TextTypedInAnOpenEditDialogIsKept) {
    struct Case {
        const char* how;
        int signal;
        bool editedBefore;  // string 0 changed and confirmed first
        const char* keys;   // in string 1's edit dialog: Ctrl-Home empties the field
        const char* shown;  // the field's first cells then
        const char* kept;   // strings 0 and 1 of the recovery file, or nothing written
    } cases[] = {
        {"SIGHUP, nothing changed before", SIGHUP, false, "\x1b[1;5HNeu Text 1", "Neu Text 1",
         "Text 0|Neu Text 1|DEUTSCH"},
        {"SIGTERM after a confirmed edit", SIGTERM, true, "\x1b[1;5HNeu Text 1", "Neu Text 1",
         "Neu Text 0|Neu Text 1|DEUTSCH"},
        {"SIGTERM, the field emptied", SIGTERM, false, "\x1b[1;5H", "          ", "Text 0||DEUTSCH"},
        {"SIGHUP, nothing typed", SIGHUP, false, "", "Text 1    ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EditedSession e;
        ASSERT_NO_FATAL_FAILURE(e.startEditor(c.editedBefore));
        const int selectBar = cellAttribute(e.s, 40, 1);
        ptySend(e.s, "\x1b[B");
        ASSERT_TRUE(ptyWaitUntil(e.s, [&] { return cellAttribute(e.s, 40, 2) == selectBar; }, waitMs));
        ptySend(e.s, "\r");
        ASSERT_TRUE(ptyWaitText(e.s, " Edit ", waitMs)) << ptyScreenText(e.s);
        ptySend(e.s, c.keys);
        ASSERT_TRUE(ptyWaitText(e.s, std::string("New string:[") + c.shown, waitMs)) << ptyScreenText(e.s);
        ptyKill(e.s, c.signal);
        ASSERT_TRUE(ptyWaitExit(e.s, waitMs)) << ptyScreenText(e.s);
        EXPECT_EQ(e.s.termSignal, c.signal);
        expectGivenBack(e.s);
        EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT", 2), "Text 0|Text 1|DEUTSCH");
        if (c.kept) {
            EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save", 2), c.kept);
            EXPECT_TRUE(ptyWaitText(e.s, "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save", waitMs))
                << ptyScreenText(e.s);
        } else {
            EXPECT_EQ(filesIn(e.copy.dir), (std::vector<std::string>{"GERMAN.VLT", "vltedit"}));
        }
    }
}

// An end signal acts in a dialog's loop as well, and the recovery file is numbered when
// the plain name is taken.
TEST(EndSignals, InADialogAndBesideAnEarlierRecoveryFile) {
    EditedSession e;
    ASSERT_NO_FATAL_FAILURE(e.startEditor());
    std::ofstream(e.copy.dir / "GERMAN.VLT.save") << "an earlier one";
    ptySend(e.s, "\x1bs");  // the Save dialog
    ASSERT_TRUE(ptyWaitText(e.s, " Save ", waitMs)) << ptyScreenText(e.s);
    ptyKill(e.s, SIGTERM);
    ASSERT_TRUE(ptyWaitExit(e.s, waitMs)) << ptyScreenText(e.s);
    EXPECT_EQ(e.s.termSignal, SIGTERM);
    expectGivenBack(e.s);
    EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save.1"), "Neu Text 0|DEUTSCH");
}

// A stalled link: the terminal stops reading while the editor repaints after resizes, so
// that it is held in the middle of a frame. SIGTERM and SIGHUP must still end it at once.
TEST(EndSignals, EndWhileTheTerminalHasStoppedReading) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        EditedSession e;
        ASSERT_NO_FATAL_FAILURE(e.startEditor());
        ASSERT_TRUE(stallInWrite(e.s));
        ptyKill(e.s, sig);
        const long ms = waitForEndWithoutReading(e.s, 5000);
        std::printf("ended %ld ms after %s with the terminal not reading\n", ms, strsignal(sig));
        ASSERT_GE(ms, 0) << "still running";
        ASSERT_TRUE(ptyWaitExit(e.s, waitMs));
        EXPECT_EQ(e.s.termSignal, sig);
        EXPECT_EQ(ptyTermios(e.s), e.s.termiosBefore);
        EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save"), "Neu Text 0|DEUTSCH");
    }
}

// Under nohup or trap '' HUP the hang-up signal never comes: the terminal's end is seen
// on its input and handled the same way.
TEST(EndSignals, TerminalGoneWhileHangUpIsIgnored) {
    EditedSession e;
    ASSERT_NO_FATAL_FAILURE(e.start({"/bin/sh", "-c", "trap '' HUP; exec ./vltedit GERMAN.VLT 2>errors.txt"}));
    ptyKill(e.s, SIGHUP);  // ignored, as the shell said
    ptySend(e.s, "\x1b[B");
    ASSERT_TRUE(ptyWaitUntil(e.s, [&] { return cellAttribute(e.s, 40, 2) != cellAttribute(e.s, 40, 3); }, waitMs));
    EXPECT_FALSE(e.s.exited);
    ptyHangUp(e.s);
    ASSERT_TRUE(ptyWaitExit(e.s, waitMs));
    EXPECT_EQ(e.s.termSignal, SIGHUP);
    EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save"), "Neu Text 0|DEUTSCH");
    // The terminal is gone: the line that names the file is on standard error.
    std::ifstream errors(e.copy.dir / "errors.txt");
    std::string line;
    std::getline(errors, line);
    EXPECT_EQ(line, "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save");
}

// The next start on the library offers its unsaved changes: Not now leaves everything as
// it is; Recover takes them as unsaved changes of the library, which Alt-S then writes
// (and the recovery file goes).
TEST(EndSignals, NewerRecoveryFileIsOfferedAtTheStart) {
    EditedSession e;
    ASSERT_NO_FATAL_FAILURE(e.startEditor());
    ptyKill(e.s, SIGHUP);
    ASSERT_TRUE(ptyWaitExit(e.s, waitMs));
    const fs::path library = e.copy.dir / "GERMAN.VLT", kept = e.copy.dir / "GERMAN.VLT.save";
    fs::last_write_time(kept, fs::last_write_time(library) + std::chrono::seconds(10));
    const auto start = [&](PtySession& s) {
        ASSERT_TRUE(ptyStart(s, {e.copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, e.copy.dir.string()));
        ASSERT_TRUE(ptyWaitText(s, "Not now >", waitMs)) << ptyScreenText(s);
    };

    PtySession s;
    ASSERT_NO_FATAL_FAILURE(start(s));
    const std::string screen = ptyScreenText(s);
    EXPECT_NE(screen.find("Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" Recovery "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Not now"), std::string::npos) << screen;
    ptySend(s, "\x1b");  // Not now
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find("Recover") == std::string::npos; }, waitMs));
    EXPECT_EQ(cellText(s, 40, 1, 10), "Text 0    ");  // the library itself, not the recovery file
    EXPECT_EQ(cellText(s, 41, 24, 1), " ");
    EXPECT_EQ(loadedText(kept), "Neu Text 0|DEUTSCH");

    ASSERT_NO_FATAL_FAILURE(start(s));
    ptySend(s, "\r");  // Recover
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Neu Text 0"; }, waitMs)) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 24).find("*DEUTSCH (GERMAN.VLT)"), std::string::npos) << ptyRowText(s, 24);
    ptySend(s, "\x1bs");
    ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 41, 24, 1) == " "; }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(loadedText(library), "Neu Text 0|DEUTSCH");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !fs::exists(kept); }, waitMs));
    for (const std::string& name : filesIn(e.copy.dir)) EXPECT_EQ(name.find(".save"), std::string::npos) << name;
    ptySend(s, "\x1bx\r");
    ASSERT_TRUE(ptyWaitExit(s, waitMs));

    // A recovery file older than the library is old news.
    std::ofstream(kept) << "old";
    fs::last_write_time(kept, fs::last_write_time(library) - std::chrono::seconds(10));
    ASSERT_TRUE(ptyStart(s, {e.copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, e.copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(s);
    ptyPump(s, 300, 100);
    EXPECT_EQ(ptyScreenText(s).find("Unsaved changes"), std::string::npos) << ptyScreenText(s);
}

// A second editor, opened anyway on a library that a live one holds, recovers that one's
// file but does not keep it: its own changes go to a file of their own.
TEST(EndSignals, ASecondEditorRecoversButLeavesTheFirstOnesFile) {
    EditedSession e;
    ASSERT_NO_FATAL_FAILURE(e.startEditor());
    const fs::path firsts = e.copy.dir / "GERMAN.VLT.save";
    ASSERT_TRUE(ptyWaitUntil(e.s, [&] { return fs::exists(firsts); }, waitMs));
    fs::last_write_time(firsts, fs::last_write_time(e.copy.dir / "GERMAN.VLT") + std::chrono::seconds(10));
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {e.copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, e.copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "is being edited by", waitMs)) << ptyScreenText(s);
    ptySend(s, "\t\r");  // Open anyway
    ASSERT_TRUE(ptyWaitText(s, "Not now >", waitMs)) << ptyScreenText(s);
    ptySend(s, "\r");  // Recover
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return cellText(s, 40, 1, 10) == "Neu Text 0"; }, waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1b[B\r");
    ASSERT_TRUE(ptyWaitText(s, " Edit 1 ", waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1b[1;5H" "Zweit\r");
    const fs::path own = e.copy.dir / "GERMAN.VLT.save.1";
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return fs::exists(own); }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(loadedText(own, 2), "Neu Text 0|Zweit|DEUTSCH");
    EXPECT_EQ(loadedText(firsts, 2), "Neu Text 0|Text 1|DEUTSCH");
}

// Replies to the exit's queries that come late (a slow link) are read before the terminal
// goes back to the shell, and the exit ends as soon as the last one is in: at the normal
// exit the drain waits up to a second, at an end signal long enough to stay within one.
TEST(EndSignals, LateRepliesAreDrainedBeforeTheShellGetsThem) {
    struct Case {
        const char* how;
        int answerAfterMs;  // later than the drain used to wait
        int signal;         // 0: the normal exit
    } cases[] = {{"quit", 700, 0}, {"SIGTERM", 350, SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PtySession s;
        ASSERT_TRUE(ptyStart(s, {driver, "hold"}));
        ASSERT_TRUE(ptyWaitText(s, "READY", waitMs)) << ptyScreenText(s);
        ptyPump(s, 200, 100);
        if (c.signal) ptyKill(s, c.signal);
        else ptySend(s, "q");
        ::usleep(static_cast<useconds_t>(c.answerAfterMs) * 1000);  // the terminal answers only now
        auto answered = std::chrono::steady_clock::now();
        ASSERT_TRUE(ptyWaitExit(s, waitMs));
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered).count());
        std::printf("%s: exit %ld ms after the terminal answered (with the reading afterwards)\n", c.how, ms);
        if (c.signal) EXPECT_EQ(s.termSignal, c.signal);
        else EXPECT_EQ(s.exitCode, 0);
        expectGivenBack(s);
        EXPECT_EQ(ptyPendingInput(s), 0);
    }
}

TEST(EndSignals, NoFullScreenWithoutRawMode) {
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, {"LD_PRELOAD=" + std::string(VLT_NO_RAW_MODE_LIBRARY)},
                         copy.dir.string()));
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 1);  // a start that failed
    EXPECT_EQ(s.output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(ptyScreenText(s).find("VLT-Edit v1.01"), std::string::npos) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("vltedit: the terminal cannot be put into raw mode"), std::string::npos)
        << ptyScreenText(s);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
}

// A stop that was ignored when the program started stays ignored: Ctrl-Z then stops nothing.
TEST(EndSignals, IgnoredStopStaysIgnored) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", "trap '' TSTP; exec " + driver + " hold"}));
    ASSERT_TRUE(ptyWaitText(s, "READY", waitMs)) << ptyScreenText(s);
    ptySend(s, "\x1a" "x");
    EXPECT_TRUE(ptyWaitText(s, "key 120 count 1", waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(s.altScreen);
    ptySend(s, "q");
    ASSERT_TRUE(ptyWaitExit(s, waitMs));
    expectGivenBack(s);
}

// Ctrl-Z, and then the terminal goes away while the editor is stopped (the shell hangs up
// its jobs and wakes the stopped ones): the unsaved work, what is typed in the open edit
// dialog included, is kept before the stop, and named as at a hang-up.
TEST(EndSignals, StoppedEditorWhoseTerminalGoesAway) {
    EditedSession e;
    writeLibrary(e.copy.dir / "GERMAN.VLT");
    ASSERT_TRUE(ptyStart(e.s, {"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ ", "HISTFILE=/dev/null"},
                         e.copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(e.s, "$", waitMs)) << ptyScreenText(e.s);
    ptySend(e.s, "./vltedit GERMAN.VLT 2>errors.txt\r");
    ASSERT_TRUE(ptyWaitText(e.s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(e.s);
    ptySend(e.s, "\r");
    ASSERT_TRUE(ptyWaitText(e.s, " Edit ", waitMs)) << ptyScreenText(e.s);
    ptySend(e.s, "\x1b[1;5H" "Neu Text 0");  // Ctrl-Home and the text, then at once Ctrl-Z
    ASSERT_TRUE(ptyWaitText(e.s, "New string:[Neu Text 0", waitMs)) << ptyScreenText(e.s);
    ptySend(e.s, "\x1a");
    ASSERT_TRUE(ptyWaitText(e.s, "Stopped", waitMs)) << ptyScreenText(e.s);
    EXPECT_FALSE(e.s.altScreen);
    // A stopped program writes nothing: the text went into the recovery file before the stop.
    EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save"), "Neu Text 0|DEUTSCH");
    ptyHangUp(e.s);
    const fs::path errors = e.copy.dir / "errors.txt";
    std::string line;
    ASSERT_TRUE(ptyWaitUntil(e.s, [&] {
        std::ifstream in(errors);
        return static_cast<bool>(std::getline(in, line));
    }, waitMs));
    EXPECT_EQ(line, "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save");
    EXPECT_EQ(loadedText(e.copy.dir / "GERMAN.VLT.save"), "Neu Text 0|DEUTSCH");
}
