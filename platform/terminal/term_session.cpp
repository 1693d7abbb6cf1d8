#include "platform/terminal/term_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal/term_caps.h"
#include "platform/terminal/term_charset.h"
#include "platform/terminal/term_crash.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_modes.h"
#include "platform/terminal/term_presenter.h"
#include "platform/terminal/term_signals.h"

namespace {

// ---- state ----

constexpr int maxColumns = 80;
constexpr int maxRows = 25;
// Synchronized output and left and right margins: asked for with the full screen, used
// when the terminal reports the mode.
constexpr const char* modeQuery = "\x1b[?2026$p\x1b[?69$p";
constexpr int syncMode = 2026;
constexpr int marginMode = 69;
constexpr const char* metaSendsEscapeOn = "\x1b[?1036h";
constexpr const char* metaSendsEscapeOff = "\x1b[?1036l";
constexpr const char* autowrapOff = "\x1b[?7l";
constexpr const char* autowrapOn = "\x1b[?7h";

struct TerminalState {
    bool started = false;           // terminalStart or terminalStartOn ran
    bool ownsStdio = false;         // on standard input and output, with termios and signals
    bool available = false;         // the full screen can be shown
    bool inputIsTerminal = false;   // cursor reports can be waited for
    TerminalColourMode colours = colours16;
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
    TerminalEndHook endHook = nullptr;  // what the program does before an end signal ends it
    TerminalStopHook stopHook = nullptr;  // what the program does before Ctrl-Z stops it
    bool ending = false;            // the program is ending by a signal: nothing else is done
};

TerminalState term;

TermSignalFlags& flags = termSignalFlags();

// Called whenever the full screen, the modes or the cursor shape change.
void prepareRestore() {
    term.restoreHasShape = presenterShapeTouched();
    term.restoreHasTitle = presenterTitleSent();
    termPrepareRestore({term.fullScreen && term.available, term.syncOutput, !termCharsetIsUtf8(),
                        term.inputIsTerminal, term.restoreHasShape, term.restoreHasTitle, &term.caps});
}

TerminalResizeHook resizeHook = nullptr;
TerminalFrameHook frameHook = nullptr;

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
        if (frameHook) frameHook();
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
    presenterAppend(termOuterModeOn());
    presenterAppend(term.caps.altScreenOn);
    if (!termCharsetIsUtf8()) presenterAppend(term.caps.lineDrawingInit);
    presenterAppend("\x1b[0m\x1b[H\x1b[2J");
    for (int i = 0; i < termModeCount(); ++i) presenterAppend(termModeOn(i));
    if (term.tooSmall) presenterNotice(term.terminalColumns, term.terminalRows);
}

void reenter() {
    if (!term.started || !term.ownsStdio) return;
    if (!termRawActive() && term.rawWanted) {
        // The shell may have changed the settings while we were stopped: keep its version.
        termSaveSettings(terminalInputFd());
        termEnterRawMode();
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
    // The screen layer takes the new size first, so that one frame shows it whole.
    if (!term.tooSmall && resizeHook) resizeHook(term.terminalColumns, term.terminalRows);
    // Whatever the terminal made of our screen when it changed size, draw it anew.
    terminalRepaint();
    presenterAppend("\x1b[0m\x1b[H\x1b[2J");
    if (term.tooSmall) presenterNotice(term.terminalColumns, term.terminalRows);
    presentFrame();
}

// False when not all of it could be written.
bool writeConsole(int fd, std::string_view text, bool glyphsOnly = false) {
    // Raw mode turned output processing off, so the line end is written whole.
    bool crlf = termRawActive();
    char out[1024];
    size_t n = 0;
    bool written = true;
    for (char raw : text) {
        if (n + 4 > sizeof out) {
            written = termWriteAll(fd, out, n) && written;
            n = 0;
        }
        n += termConsoleBytes(static_cast<uint8_t>(raw), crlf, glyphsOnly, out + n);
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
    termGiveBack(true);
    term.fullScreen = false;
    if (!line.empty()) {
        // Prepared as the crash line is: the same conversion, with raw mode off by now.
        terminalSetCrashLine(line.view());
        crashWriteLine();
    }
    termDieOf(sig);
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
        writeConsole(termOutputFd(), line.view(), true);
        writeConsole(termOutputFd(), "\n");
    }
    std::exit(0);
}

void handleSignals() {
    if (term.ending) return;
    if (flags.pendingEnd) {
        if (term.ownsStdio) endBySignal(flags.pendingEnd);
        termDieOf(flags.pendingEnd);
    }
    if (termTakePendingStop()) termStopHere();
    if (termTakeContinue()) reenter();
    if (termTakeResize()) handleResize();
}

void leaveSequence() {
    if (!term.fullScreen) return;
    presenterRingBells();
    presenterSend();
    flags.inRestore = 1;
    termGiveBack(false);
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
    termClearModes();
    term.ending = false;
    termSetGone(false);
    presenterReset(colours16);
    flags.pendingEnd = 0;
    termClearNoted();
    flags.inWrite = 0;
    flags.inRestore = 0;
    crashClearLine();
    prepareRestore();
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The terminal's entry decides what the presenter may use, and whether it can place the
// cursor at all: without that there is no full screen.
void readTerminalType() {
    const char* type = std::getenv("TERM");
    term.caps = termCapsRead(type, STDOUT_FILENO);
    const bool tmux = envSet("TMUX"), gnuScreen = envSet("STY");
    termCapsMultiplexer(term.caps, tmux, gnuScreen);
    // A multiplexer keeps no stack of its own: the title would stay behind in it.
    termCapsTitleStack(term.caps, !tmux && !gnuScreen &&
                                      (envSet("XTERM_VERSION") || envSet("VTE_VERSION") || envSet("KITTY_WINDOW_ID")));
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
    char outerOn[32], outerOff[32];
    const Multiplexer outer = multiplexerFromEnvironment();
    if (wrapForOuterTerminal(outer, metaSendsEscapeOn, outerOn, sizeof outerOn) &&
        wrapForOuterTerminal(outer, metaSendsEscapeOff, outerOff, sizeof outerOff))
        termSetOuterMode(outerOn, outerOff);
    else
        termSetOuterMode("", "");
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
    if (term.available && termSaveSettings(STDIN_FILENO)) {
        term.rawWanted = true;
        termInstallHandlers(crashHandler);
        if (!termEnterRawMode()) {
            // Keys would echo and wait for Enter: no full screen, as without a terminal.
            term.rawWanted = false;
            term.available = false;
            term.unavailableReason = "the terminal cannot be put into raw mode";
            termRemoveHandlers();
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
    termGiveBack(true);
    if (term.ownsStdio) termRemoveHandlers();
    term.started = false;
    flags.inRestore = 0;
    int sig = flags.pendingEnd;
    flags.pendingEnd = 0;
    if (sig) termDieOf(sig);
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
    if (termSignalPending()) handleSignals();
}

bool terminalFullScreen() { return term.started && term.fullScreen; }

void terminalConsoleText(std::string_view text, bool glyphsOnly) {
    if (term.started && term.fullScreen) return;
    writeConsole(term.started ? termOutputFd() : STDOUT_FILENO, text, glyphsOnly);
}

// ---- frames ----

void terminalFlush() {
    handleSignals();
    presentFrame();
    if (termSignalPending()) handleSignals();
}

void terminalWrite(std::string_view bytes) {
    if (!term.started || !term.available) return;
    terminalFlush();
    termWriteFrame(bytes.data(), bytes.size());
    if (termSignalPending()) handleSignals();
}

bool terminalAddMode(const char* on, const char* off) {
    const TermModeAdded added = termAddMode(on, off);
    if (added != termModeAdded) return added == termModeKnown;
    prepareRestore();
    if (term.fullScreen && term.available) presenterAppend(on);
    return true;
}

void terminalHandleSignals() { handleSignals(); }

void terminalSetEndHook(TerminalEndHook hook) { term.endHook = hook; }

void terminalSetStopHook(TerminalStopHook hook) { term.stopHook = hook; }

void terminalInputGone() {
    // Descriptors a test gave the presenter are not the program's terminal.
    if (!term.started || !term.ownsStdio) return;
    termSetGone(true);
    if (!flags.pendingEnd) flags.pendingEnd = SIGHUP;
    handleSignals();
}

void terminalSuspend() {
    if (!term.started || !term.ownsStdio || termStopIgnored()) return;
    if (term.stopHook) term.stopHook();
    terminalFlush();
    termStopHere();
    termTakeContinue();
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

void terminalSetResizeHook(TerminalResizeHook hook) { resizeHook = hook; }
void terminalSetFrameHook(TerminalFrameHook hook) { frameHook = hook; }

void terminalSize(int& columns, int& rows) {
    if (term.started) querySize();
    columns = term.terminalColumns;
    rows = term.terminalRows;
}
