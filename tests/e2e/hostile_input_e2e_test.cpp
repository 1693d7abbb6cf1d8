// Input the editor cannot trust, in a pseudo-terminal: FIFOs where files belong, mouse
// presses whose release the terminal never sends, and names typed in characters that code
// page 437 lacks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
const std::string escKey = "\x1b", enterKey = "\r", downKey = "\x1b[B", altL = "\x1bl";

bool onScreen(const PtySession& s, const std::string& text) { return ptyScreenText(s).find(text) != std::string::npos; }

// A lone Esc is Esc only once the next byte is late.
void sendEsc(PtySession& s) {
    ptySend(s, escKey);
    ptyPump(s, 120, 100);
}

void exitEditor(PtySession& s) {
    sendEsc(s);
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

class HostileInputE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;

    void start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv{copy.binary.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(ptyStart(s, argv, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, waitMs)) << ptyScreenText(s);
    }
    void makeFifo(const std::string& name) { ASSERT_EQ(::mkfifo((copy.dir / name).c_str(), 0600), 0); }

    // Saves under a typed name that loses characters: the error box names what is left,
    // and no file of that name is written.
    void saveUnderTypedName(const std::string& typed, const std::string& left) {
        start();
        ptySend(s, "\x1bs");
        ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs)) << ptyScreenText(s);
        ptySend(s, typed + enterKey);
        ASSERT_TRUE(ptyWaitText(s, "Error writing file " + left + " !", waitMs)) << ptyScreenText(s);
        ptySend(s, enterKey);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, " Error "); }, waitMs)) << ptyScreenText(s);
        sendEsc(s);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, " Save "); }, waitMs)) << ptyScreenText(s);
        exitEditor(s);
        EXPECT_FALSE(std::filesystem::exists(copy.dir / left));
    }
};

TEST_F(HostileInputE2E, FifoAsLibraryAndAsColourFileIsNotWaitedFor) {
    copy.markAsBuildDirectory();  // so that the colour file beside the program is read
    makeFifo("ZADIZAR.COL");
    makeFifo("FIFO.VLT");
    start({"fifo"});
    // The main screen says it again in a box, which Enter closes.
    ASSERT_TRUE(ptyWaitText(s, "File FIFO.VLT not found!", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, "not found!"); }, waitMs)) << ptyScreenText(s);
    exitEditor(s);
    const std::string console = ptyScreenText(s);
    EXPECT_NE(console.find("Loading colorfile...file not found!"), std::string::npos) << console;
    EXPECT_NE(console.find("  File FIFO.VLT not found!"), std::string::npos) << console;
}

TEST_F(HostileInputE2E, FifoInTheLoadDialogIsAFileThatCannotBeRead) {
    makeFifo("FIFO.VLT");
    start();
    ptySend(s, altL);
    ASSERT_TRUE(ptyWaitText(s, " Load ", waitMs)) << ptyScreenText(s);
    ptySend(s, "fifo" + enterKey);
    ASSERT_TRUE(ptyWaitText(s, "FIFO.VLT not found!", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, "not found!"); }, waitMs)) << ptyScreenText(s);
    sendEsc(s);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, " Load "); }, waitMs)) << ptyScreenText(s);
    exitEditor(s);
}

// The terminal lost the release of a press on the scrollbar's down arrow: Esc still asks
// to exit, and the list stops.
TEST_F(HostileInputE2E, KeyActsAfterAScrollbarPressWithoutRelease) {
    start();
    ptySend(s, mouseReport(0, 79, 23, true));
    ptyPump(s, 250, 250);
    sendEsc(s);
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
    sendEsc(s);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, "Are you shure"); }, waitMs)) << ptyScreenText(s);
    const std::string list = ptyScreenText(s);
    ptyPump(s, 400, 400);
    EXPECT_EQ(ptyScreenText(s), list) << "the list scrolls no more";
    exitEditor(s);
}

// The same for a press on the "]" beside the input line of a dialog, which the field holds
// to scroll its text.
TEST_F(HostileInputE2E, KeyActsAfterAPressBesideAnInputLineWithoutRelease) {
    start();
    ptySend(s, altL);
    ASSERT_TRUE(ptyWaitText(s, " Load ", waitMs)) << ptyScreenText(s);
    int bracket = 59;
    while (bracket > 20 && ptyCell(s, bracket, 7).ch != U']') --bracket;
    ASSERT_GT(bracket, 20) << ptyScreenText(s);
    ptySend(s, mouseReport(0, bracket, 7, true));
    ptyPump(s, 250, 250);
    sendEsc(s);
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !onScreen(s, " Load "); }, waitMs)) << ptyScreenText(s);
    exitEditor(s);
}

// Typed in characters that code page 437 has no codes for, the name loses them all: what
// is left, ".vlt", is refused rather than saved as a hidden file.
TEST_F(HostileInputE2E, NameTypedInCharactersWithoutCodesIsNotSavedAsAHiddenFile) {
    saveUnderTypedName("\xe6\x97\xa5\xe6\x9c\xac.vlt", ".VLT");
}

// "x😀y.vlt": the emoji is dropped with the bell; the name left, XY.VLT, is not the one
// typed and is refused.
TEST_F(HostileInputE2E, NameThatLostACharacterIsNotSavedUnderWhatIsLeft) {
    saveUnderTypedName("x\xf0\x9f\x98\x80y.vlt", "XY.VLT");
}

}  // namespace
