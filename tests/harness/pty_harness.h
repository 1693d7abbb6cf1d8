// Runs a program in a pseudo-terminal and reads its screen back through libvterm, as a
// user would see it: characters and colours per cell, the cursor, the exit status, and
// the pty's termios before and after (in the form of "stty -g").
//
//   PtySession s;
//   ASSERT_TRUE(ptyStart(s, {VLT_BINARY, "TEST.VLT"}));
//   ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 3000));
//   ptySend(s, "\x1b");                  // keys as a terminal sends them
//   EXPECT_EQ(ptyRowText(s, 24).substr(0, 10), "...");
//   EXPECT_TRUE(ptyWaitExit(s, 3000));   // then s.exitCode / s.termSignal
//
// Replies the terminal owes the program (cursor position reports, device attributes,
// mode reports) are answered by libvterm and sent back while the session is pumped.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

// One cell as the emulator holds it.
struct PtyCell {
    char32_t ch = ' ';          // first code point; an empty cell reads as a space
    bool fgDefault = true;      // the terminal's default colour (no SGR colour given)
    bool bgDefault = true;
    int fgIndex = -1;           // palette index 0..255 when the colour came as an index
    int bgIndex = -1;
    uint8_t fg[3] = {0, 0, 0};  // the colour as RGB (libvterm's palette for indexes)
    uint8_t bg[3] = {0, 0, 0};
    bool bold = false, underline = false, blink = false, reverse = false;
};

struct PtySession {
    PtySession() = default;
    PtySession(const PtySession&) = delete;  // the emulator calls back into this record
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession();  // ptyClose

    int masterFd = -1;        // our side of the pty
    int slaveFd = -1;         // kept open so that termios can be read after the child ends
    pid_t pid = -1;           // the child
    int pidFd = -1;           // to wait for the child without polling
    VTerm* vt = nullptr;      // the emulator the output is fed into
    int columns = 80, rows = 25;
    bool exited = false;      // the child has ended; then one of the two below is set
    int exitCode = -1;        // exit status when it ended normally
    int termSignal = 0;       // the signal that ended it
    std::string termiosBefore;  // "stty -g" of the pty before the child started
    uint64_t bytesRead = 0;   // everything the child wrote to the terminal
    std::string output;       // the same bytes, when keepOutput is set
    bool keepOutput = false;
    bool latin1 = false;      // the terminal reads ISO-8859-1, not UTF-8 (kept over ptyStart)
    bool answersModeQueries = true;  // false: mode queries (DECRQM) go unanswered, as under
                                     // tmux and GNU screen (kept over ptyStart)
    std::string heldBack;     // the start of a UTF-8 character whose rest has not come yet
    // terminal state libvterm reports
    bool cursorVisible = true;
    int cursorShape = 1;      // 1 block, 2 underline, 3 bar (libvterm's numbering)
    bool cursorBlink = true;  // as libvterm starts
    bool altScreen = false;
    int mouseMode = 0;        // 0 off, else libvterm's VTERM_PROP_MOUSE_* value
    int bells = 0;
    std::string title;        // the last window title set (OSC 0 or 2): a handy sync mark
};

// Starts argv[0] with the given arguments in an 80 by 25 pty. env adds or replaces
// variables ("NAME=value"; "NAME=" with nothing removes NAME). TERM is xterm-256color
// and the locale C.UTF-8 (LANG, with LC_ALL and LC_CTYPE removed) unless env says otherwise. The working directory is cwd when given.
bool ptyStart(PtySession& s, const std::vector<std::string>& argv,
              const std::vector<std::string>& env = {}, const std::string& cwd = {},
              int columns = 80, int rows = 25);
// Stops the child (SIGKILL) if it still runs and closes everything; ptyStart of a used
// session and the destructor do it too.
void ptyClose(PtySession& s);

// An emulator without a program: bytes given to ptyFeed are shown as if a child wrote
// them (for testing output produced in the test's own process).
bool ptyEmulatorOnly(PtySession& s, int columns = 80, int rows = 25);
void ptyFeed(PtySession& s, std::string_view bytes);

// Sends bytes as typed input.
void ptySend(PtySession& s, std::string_view bytes);
// Reads what the program wrote for up to ms milliseconds (returns earlier once nothing
// more arrives for quietMs). Returns the number of bytes read.
size_t ptyPump(PtySession& s, int ms, int quietMs = 50);
// Pumps until text appears anywhere on the screen (row texts are searched one by one),
// or until timeoutMs passes.
bool ptyWaitText(PtySession& s, std::string_view utf8, int timeoutMs);
// Pumps until the predicate holds, checked after every read and at least every 50 ms (for
// conditions outside the terminal, such as files), or until timeoutMs passes.
template <class Predicate>
bool ptyWaitUntil(PtySession& s, Predicate done, int timeoutMs);
// Waits until the child has ended (exitCode / termSignal then set), reading its output.
bool ptyWaitExit(PtySession& s, int timeoutMs);
void ptyKill(PtySession& s, int signal);
// The terminal goes away: our side of the pty is closed, as when a connection drops. The
// child can still be waited for; its screen stays as it was.
void ptyHangUp(PtySession& s);
// Changes the pty's size (the child gets SIGWINCH) and the emulator's.
void ptyResize(PtySession& s, int columns, int rows);

// The screen as the emulator shows it.
PtyCell ptyCell(const PtySession& s, int x, int y);
std::string ptyRowText(const PtySession& s, int y);  // UTF-8, trailing blanks kept
std::string ptyScreenText(const PtySession& s);      // all rows, each ending in "\n"
int ptyCursorX(const PtySession& s);
int ptyCursorY(const PtySession& s);

// "stty -g" of the pty now (works after the child has ended).
std::string ptyTermios(const PtySession& s);
// Bytes typed but not yet read by anyone (input in flight).
int ptyPendingInput(const PtySession& s);

// The RGB of the 16 PC colours in the VGA palette, for comparing truecolor cells.
extern const uint8_t vgaPalette[16][3];
// The entries of the 256-colour palette nearest to them (the 6x6x6 cube and the grey ramp),
// worked out by hand: what a terminal of 256 colours is to show.
extern const int cubeOfPc[16];
// The PC colour (0-15) an indexed cell colour stands for: a cube entry of the table above,
// or one of the 16 standard colours (a dark one shown bold counts as bright where asked);
// -1 for anything else.
int pcOfIndex(int index, bool boldIsBright = false, bool bold = false);

// ---- implementation of the template ----
int ptyReadOnce(PtySession& s, int timeoutMs);  // one poll and read; -1 when nothing came
uint64_t ptyNowMs();

template <class Predicate>
bool ptyWaitUntil(PtySession& s, Predicate done, int timeoutMs) {
    uint64_t end = ptyNowMs() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
        if (done()) return true;
        uint64_t now = ptyNowMs();
        if (now >= end) return false;
        uint64_t slice = end - now < 50 ? end - now : 50;
        ptyReadOnce(s, static_cast<int>(slice));
    }
}
