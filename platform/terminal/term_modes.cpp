#include "platform/terminal/term_modes.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/terminal/term_io.h"
#include "platform/terminal/term_presenter.h"

namespace {

// ---- state ----

constexpr int maxModes = 16;
constexpr int modeTextSize = 32;
constexpr int drainMilliseconds = 1000;   // for the terminal's answer to the marker query
// In a hurry the answer may wait this much past the writes' deadline, so that an end signal
// still ends the program within a second when the terminal never answers.
constexpr int hurriedDrainMilliseconds = 400;
constexpr const char* syncOff = "\x1b[?2026l";

struct FullScreenMode {
    char on[modeTextSize];
    char off[modeTextSize];
};

// What a signal handler writes to give the terminal back, prepared beforehand: first the
// reporting modes off, a cursor position request and the device attributes query as the
// marker, then (after the input in flight is drained up to the marker's answer) the cursor
// and the normal screen.
struct RestoreText {
    char before[(maxModes + 1) * modeTextSize + 16];  // the modes and the outer terminal's
    size_t beforeLength;
    bool drain;
    char after[160];
    size_t afterLength;
};

struct ModesState {
    termios savedTermios{};         // as the terminal was before raw mode
    FullScreenMode modes[maxModes];
    int modeCount = 0;
    char outerOn[modeTextSize] = "";   // the terminal outside GNU screen or tmux: its mode
    char outerOff[modeTextSize] = "";
    RestoreText restore[2];
};

ModesState modes;

// Shared with the signal handlers.
volatile sig_atomic_t restoreIndex = 0;   // which of modes.restore is current
volatile sig_atomic_t rawActive = 0;      // termios must be put back
volatile sig_atomic_t terminalGone = 0;   // its input ended: hung up, nothing more goes to it

TermSignalFlags& flags = termSignalFlags();

// ---- restore (async-signal-safe) ----

long long nowMilliseconds() { return termMonotonicMilliseconds(); }

// Reads and drops input until the terminal's answer to the device attributes query
// (ESC [ ? ... c), the marker sent last, has come, or for a second at most: every mouse
// report, key and late reply the terminal sent before it arrives before that answer, and
// over a slow link that can take a while.
void drainInput(int fd) {
    long long deadline = flags.hurry ? termHurryDeadline() + hurriedDrainMilliseconds
                                     : nowMilliseconds() + drainMilliseconds;
    int state = 0;  // 0 ground, 1 after ESC, 2 after ESC [, 3 in the answer's parameters
    for (;;) {
        long long left = deadline - nowMilliseconds();
        if (left <= 0) return;
        pollfd in{fd, POLLIN, 0};
        int r = ::poll(&in, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(in.revents & POLLIN)) return;
        char buffer[256];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == 0x1B) state = 1;
            else if (state == 1) state = c == '[' ? 2 : 0;
            else if (state == 2) state = c == '?' ? 3 : 0;
            else if (state == 3 && ((c >= '0' && c <= '9') || c == ';')) continue;
            else if (state == 3 && c == 'c') return;
            else state = 0;
        }
    }
}

void appendText(char* to, size_t& length, size_t capacity, const char* text) {
    size_t n = std::strlen(text);
    if (length + n > capacity) return;
    std::memcpy(to + length, text, n);
    length += n;
}

}  // namespace

// ---- raw mode ----

bool termSaveSettings(int fd) { return ::tcgetattr(fd, &modes.savedTermios) == 0; }

bool termEnterRawMode() {
    termios raw = modes.savedTermios;
    // Input: no break signal, no CR to NL, no parity check, no stripping, no flow control.
    raw.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
    // Output: no post-processing; line ends are written as CR LF by the program.
    raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
    raw.c_cflag |= CS8;
    // Local: no echo, no line editing, no signals from keys (Ctrl-C and Ctrl-Z are
    // characters), no extended input processing.
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(terminalInputFd(), TCSADRAIN, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

bool termRawActive() { return rawActive != 0; }

// ---- the modes of the full screen ----

TermModeAdded termAddMode(const char* on, const char* off) {
    if (!on || !off || std::strlen(on) >= modeTextSize || std::strlen(off) >= modeTextSize) return termModeTableFull;
    for (int i = 0; i < modes.modeCount; ++i)
        if (std::strcmp(modes.modes[i].on, on) == 0) return termModeKnown;
    if (modes.modeCount == maxModes) return termModeTableFull;
    FullScreenMode& m = modes.modes[modes.modeCount];
    std::strcpy(m.on, on);
    std::strcpy(m.off, off);
    modes.modeCount++;
    return termModeAdded;
}

int termModeCount() { return modes.modeCount; }

const char* termModeOn(int index) { return modes.modes[index].on; }

void termClearModes() { modes.modeCount = 0; }

// ---- the restore ----

void termPrepareRestore(const RestoreWanted& wanted) {
    int next = 1 - restoreIndex;
    RestoreText& r = modes.restore[next];
    r.beforeLength = r.afterLength = 0;
    r.drain = false;
    if (wanted.fullScreen) {
        const TermCaps& caps = *wanted.caps;
        // CAN first: a frame cut off by a signal may have left a sequence half written.
        appendText(r.before, r.beforeLength, sizeof r.before, "\x18");
        if (wanted.syncOutput) appendText(r.before, r.beforeLength, sizeof r.before, syncOff);
        if (wanted.lineDrawing) appendText(r.before, r.beforeLength, sizeof r.before, caps.lineDrawingOff);
        for (int i = modes.modeCount - 1; i >= 0; --i)
            appendText(r.before, r.beforeLength, sizeof r.before, modes.modes[i].off);
        appendText(r.before, r.beforeLength, sizeof r.before, modes.outerOff);
        if (wanted.drain) {
            appendText(r.before, r.beforeLength, sizeof r.before, "\x1b[6n\x1b[c");
            r.drain = true;
        }
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[0m");
        if (wanted.shape) appendText(r.after, r.afterLength, sizeof r.after, caps.cursorShapeReset);
        if (wanted.title) appendText(r.after, r.afterLength, sizeof r.after, caps.titleEnd);
        // Cleared before it is left, so that a terminal that ignores the alternate screen
        // (GNU screen with altscreen off) keeps nothing of the editor's screen.
        // The scroll region and margins that the frames leave set, then the screen cleared.
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[?69l\x1b[r\x1b[H\x1b[2J\x1b[?25h");
        appendText(r.after, r.afterLength, sizeof r.after, caps.altScreenOff);
    }
    restoreIndex = next;
}

void termGiveBack(bool termiosToo) {
    const RestoreText& r = modes.restore[restoreIndex];
    bool asked = !terminalGone;
    if (r.beforeLength && asked) asked = termWriteAll(termOutputFd(), r.before, r.beforeLength);
    if (r.drain && asked) drainInput(terminalInputFd());
    if (r.afterLength && !terminalGone) termWriteAll(termOutputFd(), r.after, r.afterLength);
    // The kept title came back with it: a title sent after a return keeps it again.
    presenterTitleGivenBack();
    if (termiosToo && rawActive) {
        ::tcsetattr(terminalInputFd(), flags.hurry ? TCSANOW : TCSADRAIN, &modes.savedTermios);
        rawActive = 0;
    }
}

void termSetGone(bool gone) { terminalGone = gone ? 1 : 0; }

void termWriteEndLine(const char* bytes, size_t length) {
    if (!terminalGone && termWriteAll(termOutputFd(), bytes, length)) return;
    if (terminalGone || termOutputFd() != STDERR_FILENO) termWriteAll(STDERR_FILENO, bytes, length);
}

// ---- the terminal outside a multiplexer ----

Multiplexer multiplexerFromEnvironment() {
    const char* tmux = std::getenv("TMUX");
    if (tmux != nullptr && *tmux != '\0') return multiplexerTmux;
    const char* sty = std::getenv("STY");
    if (sty != nullptr && *sty != '\0') return multiplexerScreen;
    return multiplexerNone;
}

bool wrapForOuterTerminal(Multiplexer m, const char* sequence, char* out, std::size_t size) {
    if (m == multiplexerNone || size == 0) return false;
    std::size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size) out[n] = c;
        ++n;
    };
    put('\x1b');
    put('P');
    if (m == multiplexerTmux)
        for (char c : std::string_view("tmux;")) put(c);
    for (const char* p = sequence; *p != '\0'; ++p) {
        if (*p == '\x1b' && m == multiplexerTmux) put('\x1b');
        put(*p);
    }
    put('\x1b');
    put('\\');
    if (n + 1 > size) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}

void termSetOuterMode(const char* on, const char* off) {
    if (std::strlen(on) >= modeTextSize || std::strlen(off) >= modeTextSize) on = off = "";
    std::strcpy(modes.outerOn, on);
    std::strcpy(modes.outerOff, off);
}

const char* termOuterModeOn() { return modes.outerOn; }
