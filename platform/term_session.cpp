#include "platform/term_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/term_caps.h"
#include "platform/term_charset.h"
#include "platform/term_passthrough.h"
#include "platform/term_io.h"
#include "platform/term_presenter.h"

namespace {

// ---- state ----

constexpr int maxColumns = 80;
constexpr int maxRows = 25;
constexpr int maxModes = 16;
constexpr int modeTextSize = 32;
constexpr int drainMilliseconds = 1000;   // for the terminal's answer to the marker query
// In a hurry the answer may wait this much past the writes' deadline, so that an end signal
// still ends the program within a second when the terminal never answers.
constexpr int hurriedDrainMilliseconds = 400;
// Synchronized output and left and right margins: asked for with the full screen, used
// when the terminal reports the mode.
constexpr const char* modeQuery = "\x1b[?2026$p\x1b[?69$p";
constexpr const char* syncOff = "\x1b[?2026l";
constexpr int syncMode = 2026;
constexpr int marginMode = 69;
constexpr const char* metaSendsEscapeOn = "\x1b[?1036h";
constexpr const char* metaSendsEscapeOff = "\x1b[?1036l";
constexpr const char* autowrapOff = "\x1b[?7l";
constexpr const char* autowrapOn = "\x1b[?7h";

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

struct TerminalState {
    bool started = false;           // terminalStart or terminalStartOn ran
    bool ownsStdio = false;         // on standard input and output, with termios and signals
    bool available = false;         // the full screen can be shown
    bool inputIsTerminal = false;   // cursor reports can be waited for
    TerminalColourMode colours = colours16;
    termios savedTermios{};         // as the terminal was before raw mode
    bool rawWanted = false;         // raw mode belongs to this start
    bool fullScreen = false;        // the alternate screen is ours
    int terminalColumns = maxColumns, terminalRows = maxRows;
    bool tooSmall = false;          // the notice is shown instead of the screen
    bool restoreHasShape = false;   // the prepared restore puts the cursor shape back
    bool restoreHasTitle = false;   // and gives the window title up
    TermCaps caps = termCapsXterm();  // what the terminal has, from its terminfo entry
    bool syncOutput = false;        // the terminal reported synchronized output
    bool noWrap = false;            // autowrap is switched off with the full screen
    const char* unavailableReason = nullptr;  // why the full screen cannot be shown
    FullScreenMode modes[maxModes];
    int modeCount = 0;
    // metaSendsEscape for the terminal outside GNU screen or tmux: sent before the
    // alternate screen is entered and taken back before it is left, since tmux drops what
    // passes through while the pane waits to be redrawn, as it does after either switch.
    char outerOn[modeTextSize] = "";
    char outerOff[modeTextSize] = "";
    RestoreText restore[2];
    TerminalEndHook endHook = nullptr;  // what the program does before an end signal ends it
    TerminalStopHook stopHook = nullptr;  // what the program does before Ctrl-Z stops it
    bool ending = false;            // the program is ending by a signal: nothing else is done
};

TerminalState term;

// Shared with the signal handlers (with the write flags of the descriptor module).
volatile sig_atomic_t restoreIndex = 0;   // which of term.restore is current
volatile sig_atomic_t rawActive = 0;      // termios must be put back
volatile sig_atomic_t pendingStop = 0;    // a stop that waited
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t continueSeen = 0;
volatile sig_atomic_t handlersInstalled = 0;
volatile sig_atomic_t terminalGone = 0;   // its input ended: hung up, nothing more goes to it

TermSignalFlags& flags = termSignalFlags();

// The console line a crash writes once the terminal is given back, in the terminal's
// character set, prepared whenever it changes: the handler can only write it.
struct CrashLine {
    char bytes[1024];
    size_t length;
};
CrashLine crashLines[2];
volatile sig_atomic_t crashLineIndex = 0;  // which of crashLines is current

// The line of an end: to the terminal, or on standard error when the terminal is gone
// (its input ended, or it no longer takes what is written: hung up while the program was
// stopped, say). Async-signal-safe with a prepared line.
void writeEndLine(const char* bytes, size_t length) {
    if (!terminalGone && termWriteAll(termOutputFd(), bytes, length)) return;
    if (terminalGone || termOutputFd() != STDERR_FILENO) termWriteAll(STDERR_FILENO, bytes, length);
}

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

// Everything but termios; then termios when asked. Runs in handlers too. In a hurry the
// terminal may have stopped reading: termios goes back at once, not after the output.
void giveBack(bool termiosToo) {
    const RestoreText& r = term.restore[restoreIndex];
    bool asked = !terminalGone;
    if (r.beforeLength && asked) asked = termWriteAll(termOutputFd(), r.before, r.beforeLength);
    if (r.drain && asked) drainInput(terminalInputFd());
    if (r.afterLength && !terminalGone) termWriteAll(termOutputFd(), r.after, r.afterLength);
    if (termiosToo && rawActive) {
        ::tcsetattr(terminalInputFd(), flags.hurry ? TCSANOW : TCSADRAIN, &term.savedTermios);
        rawActive = 0;
    }
}

void appendText(char* to, size_t& length, size_t capacity, const char* text) {
    size_t n = std::strlen(text);
    if (length + n > capacity) return;
    std::memcpy(to + length, text, n);
    length += n;
}

// Called whenever the full screen, the modes or the cursor shape change.
void prepareRestore() {
    int next = 1 - restoreIndex;
    RestoreText& r = term.restore[next];
    r.beforeLength = r.afterLength = 0;
    r.drain = false;
    term.restoreHasShape = presenterShapeTouched();
    term.restoreHasTitle = presenterTitleSent();
    if (term.fullScreen && term.available) {
        // CAN first: a frame cut off by a signal may have left a sequence half written.
        appendText(r.before, r.beforeLength, sizeof r.before, "\x18");
        if (term.syncOutput) appendText(r.before, r.beforeLength, sizeof r.before, syncOff);
        if (!termCharsetIsUtf8())
            appendText(r.before, r.beforeLength, sizeof r.before, term.caps.lineDrawingOff);
        for (int i = term.modeCount - 1; i >= 0; --i)
            appendText(r.before, r.beforeLength, sizeof r.before, term.modes[i].off);
        appendText(r.before, r.beforeLength, sizeof r.before, term.outerOff);
        if (term.inputIsTerminal) {
            appendText(r.before, r.beforeLength, sizeof r.before, "\x1b[6n\x1b[c");
            r.drain = true;
        }
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[0m");
        if (term.restoreHasShape) appendText(r.after, r.afterLength, sizeof r.after, term.caps.cursorShapeReset);
        if (term.restoreHasTitle) appendText(r.after, r.afterLength, sizeof r.after, term.caps.titleEnd);
        // Cleared before it is left, so that a terminal that ignores the alternate screen
        // (GNU screen with altscreen off) keeps nothing of the editor's screen.
        // The scroll region and margins that the frames leave set, then the screen cleared.
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[?69l\x1b[r\x1b[H\x1b[2J\x1b[?25h");
        appendText(r.after, r.afterLength, sizeof r.after, term.caps.altScreenOff);
    }
    restoreIndex = next;
}

// ---- signals ----

// Every signal the session takes, with what it was before, so that each goes back to that
// at the end. One that was ignored when the program started (SIGHUP under nohup) is left so.
constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGILL,
                                  SIGFPE, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];
struct sigaction previousActions[handledCount];
volatile sig_atomic_t installedSignals[handledCount];
volatile sig_atomic_t stopIgnored = 0;  // SIGTSTP was ignored at the start: Ctrl-Z stops nothing

bool isEndSignal(int sig) {
    for (int end : endSignals)
        if (end == sig) return true;
    return false;
}

// End signals interrupt what they find (a write held by a terminal that stopped reading,
// the wait for input); the others let it go on.
void setDisposition(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = (isEndSignal(sig) ? 0 : SA_RESTART) | (handler == SIG_DFL ? 0 : SA_ONSTACK);
    ::sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Every handler back to what it was before the start. Async-signal-safe.
void removeHandlers() {
    if (!handlersInstalled) return;
    for (int i = 0; i < handledCount; ++i) {
        if (installedSignals[i]) ::sigaction(handledSignals[i], &previousActions[i], nullptr);
        installedSignals[i] = 0;
    }
    handlersInstalled = 0;
}

// Gives the terminal back in a hurry (unless the program is doing that itself right now),
// puts every handler back and ends the program by the signal's own default action.
[[noreturn]] void dieOf(int sig) {
    if (!flags.inRestore) {
        flags.inRestore = 1;
        termHurryBegin(endWriteMilliseconds);
        giveBack(true);
    }
    termHurryEnd();
    removeHandlers();
    setDisposition(sig, SIG_DFL);
    unblock(sig);
    ::raise(sig);
    ::_exit(128 + sig);
}

// End signals are only noted: the wait for input returns, and the program ends from there
// (endBySignal), where it may still keep the user's work.
void onEndSignal(int sig) {
    int savedErrno = errno;
    if (!flags.pendingEnd) flags.pendingEnd = sig;
    errno = savedErrno;
}

void onCrash(int sig) {
    // A save cut off here would leave its temporary file for ever; the library's lock
    // goes too, so that the next start need not judge it stale.
    removeSaveInProgress();
    releaseLockFileNow();
    if (!flags.inRestore) {
        flags.inRestore = 1;
        termHurryBegin(endWriteMilliseconds);
        giveBack(true);
        const CrashLine& line = crashLines[crashLineIndex];
        if (line.length) writeEndLine(line.bytes, line.length);
    }
    dieOf(sig);
}

void onStopHandler(int sig);

// Terminal back, stop; returns after SIGCONT. Re-entering is the program's part.
void stopHere() {
    if (!flags.inRestore) {
        flags.inRestore = 1;
        giveBack(true);
        termHurryEnd();  // the shell gets the terminal as it had it
        flags.inRestore = 0;
    }
    setDisposition(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    setDisposition(SIGTSTP, onStopHandler);
    continueSeen = 1;
}

void onStopHandler(int) {
    // The stop writes, polls, reads and sets termios; the code it returns into may be
    // about to read errno.
    int savedErrno = errno;
    if (flags.inWrite || flags.inRestore) pendingStop = 1;
    else stopHere();
    errno = savedErrno;
}

void onContinue(int) { continueSeen = 1; }
void onResize(int) { resizeSeen = 1; }

// A stack of its own, so that a crash by stack overflow still restores the terminal.
alignas(16) char signalStack[65536];

void (*handlerFor(int sig))(int) {
    switch (sig) {
        case SIGSEGV: case SIGBUS: case SIGILL: case SIGFPE: case SIGABRT: return onCrash;
        case SIGTSTP: return onStopHandler;
        case SIGCONT: return onContinue;
        case SIGWINCH: return onResize;
        default: return onEndSignal;
    }
}

void installHandlers() {
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = signalStack;
    ss.ss_size = sizeof signalStack;
    ::sigaltstack(&ss, nullptr);
    stopIgnored = 0;
    for (int i = 0; i < handledCount; ++i) {
        int sig = handledSignals[i];
        installedSignals[i] = 0;
        if (::sigaction(sig, nullptr, &previousActions[i]) != 0) continue;
        if (previousActions[i].sa_handler == SIG_IGN) {
            if (sig == SIGTSTP) stopIgnored = 1;
            continue;
        }
        setDisposition(sig, handlerFor(sig));
        installedSignals[i] = 1;
    }
    handlersInstalled = 1;
}

// ---- termios ----

bool enterRawMode() {
    termios raw = term.savedTermios;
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

void querySize() {
    term.terminalColumns = maxColumns;
    term.terminalRows = maxRows;
    if (term.ownsStdio) {
        winsize ws{};
        if (::ioctl(termOutputFd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            term.terminalColumns = ws.ws_col;
            term.terminalRows = ws.ws_row;
        }
    }
    term.tooSmall = !presenterFits(term.terminalColumns, term.terminalRows);
    presenterSetTerminalRows(term.terminalRows);
}

void presentFrame() {
    if (!term.started || !term.available || !term.fullScreen) {
        presenterDropPending();
        return;
    }
    if (!term.tooSmall) {
        presenterDraw();
        // The first cursor shape sent: the restore must put the terminal's own back.
        if (presenterShapeTouched() != term.restoreHasShape || presenterTitleSent() != term.restoreHasTitle)
            prepareRestore();
    }
    presenterRingBells();
    presenterDropPending();
    presenterSend();
}

// The alternate screen cleared, the modes on, everything to be drawn again.
void enterSequence() {
    querySize();
    terminalRepaint();
    presenterClearShapeTouched();
    prepareRestore();
    presenterAppend(term.outerOn);
    presenterAppend(term.caps.altScreenOn);
    if (!termCharsetIsUtf8()) presenterAppend(term.caps.lineDrawingInit);
    presenterAppend("\x1b[0m\x1b[H\x1b[2J");
    for (int i = 0; i < term.modeCount; ++i) presenterAppend(term.modes[i].on);
    if (term.tooSmall) presenterNotice(term.terminalColumns, term.terminalRows);
}

void reenter() {
    if (!term.started || !term.ownsStdio) return;
    if (!rawActive && term.rawWanted) {
        // The shell may have changed the settings while we were stopped: keep its version.
        ::tcgetattr(terminalInputFd(), &term.savedTermios);
        enterRawMode();
    }
    flags.inRestore = 0;
    if (term.fullScreen) {
        enterSequence();
        presentFrame();
    }
}

void handleResize() {
    querySize();
    if (!term.fullScreen || !term.available) return;
    // Whatever the terminal made of our screen when it changed size, draw it anew.
    terminalRepaint();
    presenterAppend("\x1b[0m\x1b[H\x1b[2J");
    if (term.tooSmall) presenterNotice(term.terminalColumns, term.terminalRows);
    presentFrame();
}

// One code of console text as plain text in the terminal's character set, at most four
// bytes; the line end whole where raw mode is on.
size_t consoleBytes(uint8_t c, bool crlf, char* out) {
    switch (c) {
        case 0x07: out[0] = '\a'; return 1;
        case 0x08: out[0] = '\b'; return 1;
        case 0x0D: out[0] = '\r'; return 1;
        case 0x0A:
            if (!crlf) break;
            out[0] = '\r';
            out[1] = '\n';
            return 2;
        default: {
            // No line-drawing set on the normal screen: its text stays plain.
            const OutputGlyph& g = termGlyph(c);
            if (g.set != glyphText) break;
            std::memcpy(out, g.text, g.length);
            return g.length;
        }
    }
    out[0] = c == 0x0A ? '\n' : termGlyph(c).plain;
    return 1;
}

// False when not all of it could be written.
bool writeConsole(int fd, std::string_view text) {
    // Raw mode turned output processing off, so the line end is written whole.
    bool crlf = rawActive != 0;
    char out[1024];
    size_t n = 0;
    bool written = true;
    for (char raw : text) {
        if (n + 4 > sizeof out) {
            written = termWriteAll(fd, out, n) && written;
            n = 0;
        }
        n += consoleBytes(static_cast<uint8_t>(raw), crlf, out + n);
    }
    return termWriteAll(fd, out, n) && written;
}


// An end signal, or a terminal that went away: the program's end hook keeps what it can,
// the terminal is given back without waiting on it, one console line says what was kept
// (on standard error when the terminal is gone), and the program dies of the signal.
[[noreturn]] void endBySignal(int sig) {
    term.ending = true;
    ShortString line;
    TerminalEndHook hook = term.endHook;
    term.endHook = nullptr;
    if (hook) line = hook(sig);
    flags.inRestore = 1;
    termHurryBegin(endWriteMilliseconds);
    giveBack(true);
    term.fullScreen = false;
    if (!line.empty()) {
        // Prepared as the crash line is: the same conversion, with raw mode off by now.
        terminalSetCrashLine(line.view());
        const CrashLine& prepared = crashLines[crashLineIndex];
        writeEndLine(prepared.bytes, prepared.length);
    }
    dieOf(sig);
}

// The key the small-terminal notice names: the end hook keeps the work, the terminal is
// given back, and the program ends normally with the hook's console line.
[[noreturn]] void endByNoticeKey() {
    term.ending = true;
    ShortString line;
    TerminalEndHook hook = term.endHook;
    term.endHook = nullptr;
    if (hook) line = hook(0);
    terminalStop();
    if (!line.empty()) {
        line.append('\n');
        writeConsole(termOutputFd(), line.view());
    }
    std::exit(0);
}

void handleSignals() {
    if (term.ending) return;
    if (flags.pendingEnd) {
        if (term.ownsStdio) endBySignal(flags.pendingEnd);
        dieOf(flags.pendingEnd);
    }
    if (pendingStop) {
        pendingStop = 0;
        stopHere();
    }
    if (continueSeen) {
        continueSeen = 0;
        reenter();
    }
    if (resizeSeen) {
        resizeSeen = 0;
        handleResize();
    }
}

void leaveSequence() {
    if (!term.fullScreen) return;
    presenterRingBells();
    presenterSend();
    flags.inRestore = 1;
    giveBack(false);
    term.fullScreen = false;
    presenterSetLive(false);
    prepareRestore();
    flags.inRestore = 0;
    presenterDropPending();
    terminalRepaint();
}

void atExit() { terminalStop(); }

void resetState() {
    term.started = false;
    term.ownsStdio = false;
    termIoReset(STDIN_FILENO, STDOUT_FILENO);
    term.available = false;
    term.inputIsTerminal = false;
    term.colours = colours16;
    term.rawWanted = false;
    term.caps = termCapsXterm();
    term.syncOutput = false;
    term.noWrap = false;
    term.unavailableReason = nullptr;
    term.fullScreen = false;
    term.tooSmall = false;
    term.restoreHasShape = false;
    term.modeCount = 0;
    term.ending = false;
    terminalGone = 0;
    presenterReset(colours16);
    flags.pendingEnd = 0;
    pendingStop = 0;
    resizeSeen = 0;
    continueSeen = 0;
    flags.inWrite = 0;
    flags.inRestore = 0;
    crashLines[crashLineIndex].length = 0;
    prepareRestore();
}

// The terminal's entry decides what the presenter may use, and whether it can place the
// cursor at all: without that there is no full screen.
void readTerminalType() {
    const char* type = std::getenv("TERM");
    term.caps = termCapsRead(type, STDOUT_FILENO);
    if (!term.caps.cursorAddressing) {
        term.available = false;
        term.unavailableReason = "the terminal cannot place the cursor (TERM names a terminal without cursor addressing)";
        return;
    }
    if (term.caps.known && term.colours != coloursMonochrome && term.colours != coloursTrue) {
        if (term.caps.colours < 8) term.colours = coloursMonochrome;
        else if (term.caps.colours < 16) term.colours = colours8;
        else if (term.caps.colours >= 256) term.colours = colours256;
    }
    // The answer comes while the program runs; an unknown mode is answered with 0.
    terminalAddMode(modeQuery, "");
    // xterm's metaSendsEscape: Alt with a key arrives as Esc and the key, as the decoder
    // reads it, and never as an eight-bit character (a stock xterm sends Alt-S as "ó").
    terminalAddMode(metaSendsEscapeOn, metaSendsEscapeOff);
    // Inside GNU screen or tmux the request goes to the terminal outside too, and so does
    // its inverse at the end.
    const Multiplexer outer = multiplexerFromEnvironment();
    if (!wrapForOuterTerminal(outer, metaSendsEscapeOn, term.outerOn, sizeof term.outerOn) ||
        !wrapForOuterTerminal(outer, metaSendsEscapeOff, term.outerOff, sizeof term.outerOff))
        term.outerOn[0] = term.outerOff[0] = '\0';
    // Without autowrap the last column needs no care: moves from it are the short ones.
    term.noWrap = term.caps.autowrapModes && terminalAddMode(autowrapOff, autowrapOn);
}

TerminalColourMode coloursFromEnvironment() {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour && *noColour) return coloursMonochrome;
    const char* colourTerm = std::getenv("COLORTERM");
    if (colourTerm && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
        return coloursTrue;
    return colours16;
}

TerminalInfo currentInfo() {
    return TerminalInfo{maxColumns, maxRows, term.colours != coloursMonochrome, 0, maxRows - 1};
}

}  // namespace

// ---- start and stop ----

TerminalInfo terminalStart() {
    if (term.started && term.ownsStdio) return currentInfo();
    terminalStop();
    resetState();
    term.started = true;
    term.ownsStdio = true;
    term.colours = coloursFromEnvironment();
    termCharsetFromLocale();
    term.inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    term.available = term.inputIsTerminal && ::isatty(STDOUT_FILENO) == 1;
    if (!term.available) term.unavailableReason = "the main screen needs a terminal for input and output";
    if (term.available) readTerminalType();
    presenterReset(term.colours);
    presenterSetCaps(term.caps);
    presenterSetNoWrap(term.noWrap);
    if (term.available && ::tcgetattr(STDIN_FILENO, &term.savedTermios) == 0) {
        term.rawWanted = true;
        installHandlers();
        if (!enterRawMode()) {
            // Keys would echo and wait for Enter: no full screen, as without a terminal.
            term.rawWanted = false;
            term.available = false;
            term.unavailableReason = "the terminal cannot be put into raw mode";
            removeHandlers();
        }
    } else {
        term.available = false;
    }
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(atExit);
        atExitRegistered = true;
    }
    prepareRestore();
    return currentInfo();
}

void terminalStartOn(int inputFd, int outputFd, TerminalColourMode mode) {
    terminalStop();
    resetState();
    term.started = true;
    termIoReset(inputFd, outputFd);
    term.available = true;
    term.colours = mode;
    presenterReset(mode);
    prepareRestore();
}

void terminalSetCaps(const TermCaps& caps) {
    term.caps = caps;
    presenterSetCaps(caps);
    prepareRestore();
}

void terminalStop() {
    if (!term.started) return;
    leaveSequence();
    flags.inRestore = 1;
    giveBack(true);
    if (term.ownsStdio) removeHandlers();
    term.started = false;
    flags.inRestore = 0;
    int sig = flags.pendingEnd;
    flags.pendingEnd = 0;
    if (sig) dieOf(sig);
}

bool terminalAvailable() { return term.started && term.available; }

const char* terminalUnavailableReason() {
    return term.unavailableReason ? term.unavailableReason : "the main screen needs a terminal for input and output";
}

void terminalModeReport(int mode, int state) {
    // 1 set, 2 reset, 3 permanently set: the terminal knows the mode.
    if (state < 1 || state > 3) return;
    if (mode == marginMode) presenterSetMargins(true);
    if (mode != syncMode || term.syncOutput) return;
    term.syncOutput = true;
    presenterSetSyncOutput(true);
    prepareRestore();
}

// ---- full screen ----

void terminalEnterFullScreen() {
    if (!term.started || !term.available || term.fullScreen) return;
    term.fullScreen = true;
    presenterSetLive(true);
    enterSequence();
    presenterSend();
}

void terminalLeaveFullScreen() {
    if (!term.started) return;
    leaveSequence();
    if (flags.pendingEnd || pendingStop) handleSignals();
}

bool terminalFullScreen() { return term.started && term.fullScreen; }

void terminalConsoleText(std::string_view text) {
    if (term.started && term.fullScreen) return;
    writeConsole(term.started ? termOutputFd() : STDOUT_FILENO, text);
}

// ---- frames ----

void terminalFlush() {
    handleSignals();
    presentFrame();
    if (flags.pendingEnd || pendingStop) handleSignals();
}

void terminalWrite(std::string_view bytes) {
    if (!term.started || !term.available) return;
    terminalFlush();
    termWriteFrame(bytes.data(), bytes.size());
    if (flags.pendingEnd || pendingStop) handleSignals();
}

bool terminalAddMode(const char* on, const char* off) {
    if (!on || !off || std::strlen(on) >= modeTextSize || std::strlen(off) >= modeTextSize) return false;
    for (int i = 0; i < term.modeCount; ++i)
        if (std::strcmp(term.modes[i].on, on) == 0) return true;
    if (term.modeCount == maxModes) return false;
    FullScreenMode& m = term.modes[term.modeCount];
    std::strcpy(m.on, on);
    std::strcpy(m.off, off);
    term.modeCount++;
    prepareRestore();
    if (term.fullScreen && term.available) presenterAppend(on);
    return true;
}

void terminalHandleSignals() { handleSignals(); }

void terminalSetCrashLine(std::string_view text) {
    const int next = 1 - crashLineIndex;
    CrashLine& line = crashLines[next];
    line.length = 0;
    // A crash gives the terminal back first: the line goes out with output processing on.
    for (char c : text) {
        if (line.length + 5 > sizeof line.bytes) break;
        line.length += consoleBytes(static_cast<uint8_t>(c), false, line.bytes + line.length);
    }
    if (line.length) line.bytes[line.length++] = '\n';
    crashLineIndex = next;
}

void terminalSetEndHook(TerminalEndHook hook) { term.endHook = hook; }

void terminalSetStopHook(TerminalStopHook hook) { term.stopHook = hook; }

void terminalInputGone() {
    // Descriptors a test gave the presenter are not the program's terminal.
    if (!term.started || !term.ownsStdio) return;
    terminalGone = 1;
    if (!flags.pendingEnd) flags.pendingEnd = SIGHUP;
    handleSignals();
}

void terminalSuspend() {
    if (!term.started || !term.ownsStdio || stopIgnored) return;
    if (term.stopHook) term.stopHook();
    terminalFlush();
    stopHere();
    continueSeen = 0;
    reenter();
}

bool terminalTooSmall() { return term.started && term.fullScreen && term.tooSmall; }

int terminalHiddenRows() { return term.started && term.fullScreen ? presenterHiddenRows() : 0; }

void terminalNoticeKey() {
    if (!terminalTooSmall()) return;
    if (!term.ownsStdio) {
        terminalStop();
        std::exit(0);
    }
    endByNoticeKey();
}

