#include "platform/terminal.h"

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

#include "platform/cp437.h"

namespace {

// ---- state ----

constexpr int maxColumns = 80;
constexpr int maxRows = 25;
constexpr int maxCells = maxColumns * maxRows;
constexpr uint32_t unknownCell = 0xFFFFFFFFu;  // never equal to a cell of the buffer
constexpr int maxModes = 16;
constexpr int modeTextSize = 32;
constexpr int maxHints = 16;
constexpr size_t frameCapacity = 1u << 17;  // a full repaint in 24-bit colour fits easily
constexpr int drainMilliseconds = 200;

struct ScrollHint {
    int top, bottom, n;  // rows of the terminal's scroll region, distance
    bool up;
};

struct FullScreenMode {
    char on[modeTextSize];
    char off[modeTextSize];
};

// What a signal handler writes to give the terminal back, prepared beforehand: first the
// reporting modes off and a cursor position request, then (after the input in flight is
// drained up to the report) the cursor and the normal screen.
struct RestoreText {
    char before[maxModes * modeTextSize + 16];
    size_t beforeLength;
    bool drain;
    char after[64];
    size_t afterLength;
};

struct TerminalState {
    bool started = false;           // terminalStart or terminalStartOn ran
    bool ownsStdio = false;         // on standard input and output, with termios and signals
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    bool available = false;         // the full screen can be shown
    bool inputIsTerminal = false;   // cursor reports can be waited for
    TerminalColourMode colours = colours16;
    termios savedTermios{};         // as the terminal was before raw mode
    bool rawWanted = false;         // raw mode belongs to this start
    const uint8_t* cells = nullptr; // the screen layer's buffer
    int columns = 0, rows = 0;
    bool fullScreen = false;        // the alternate screen is ours
    int terminalColumns = maxColumns, terminalRows = maxRows;
    bool tooSmall = false;          // the notice is shown instead of the screen
    uint32_t shown[maxCells];       // what the terminal shows: character | attribute << 8
    int penAttr = -1;               // the attribute the terminal draws with, -1 unknown
    int atX = -1, atY = -1;         // where the terminal's cursor is, -1 unknown
    int shownVisible = -1;          // cursor visibility as the terminal has it, -1 unknown
    int shownShape = -1;            // cursor shape sent, -1 the terminal's own
    bool shapeTouched = false;      // a shape was sent in this full screen
    int cursorX = 0, cursorY = 0;   // the visible cursor the program wants
    int cursorShape = -1;           // the shape it wants, -1 none chosen yet
    int bells = 0;                  // bells waiting for the next frame
    ScrollHint hints[maxHints];
    int hintCount = 0;
    FullScreenMode modes[maxModes];
    int modeCount = 0;
    RestoreText restore[2];
    uint64_t bytesWritten = 0;
    uint64_t writes = 0;
    size_t frameLength = 0;
    char frame[frameCapacity];
};

TerminalState term;

// Shared with the signal handlers.
volatile sig_atomic_t restoreIndex = 0;   // which of term.restore is current
volatile sig_atomic_t rawActive = 0;      // termios must be put back
volatile sig_atomic_t inWrite = 0;        // a frame is being written: end signals wait
volatile sig_atomic_t inRestore = 0;      // the program itself is giving the terminal back
volatile sig_atomic_t pendingEnd = 0;     // an end signal that waited
volatile sig_atomic_t pendingStop = 0;    // a stop that waited
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t continueSeen = 0;
volatile sig_atomic_t handlersInstalled = 0;

// ---- writing (async-signal-safe) ----

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            // Another program left the terminal non-blocking and it is behind: a frame
            // waits for it, as a blocking write would, for a frame cut short would stay
            // wrong on the screen. The restore, run from signal handlers too, and a frame
            // with an end signal waiting give up after a moment.
            pollfd out{fd, POLLOUT, 0};
            int ready = ::poll(&out, 1, 100);
            if (ready < 0 && errno != EINTR) return false;
            if (ready == 0 && (inRestore || pendingEnd)) return false;
            continue;
        }
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
        term.bytesWritten += static_cast<uint64_t>(w);
    }
    return true;
}

long long nowMilliseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads and drops input until the terminal's answer to the cursor position request
// (ESC [ row ; column R) has come, or for a moment at most: every mouse report and key
// the terminal sent before the reporting modes went off arrives before that answer.
void drainInput(int fd) {
    long long deadline = nowMilliseconds() + drainMilliseconds;
    int state = 0;  // 0 ground, 1 after ESC, 2 in the parameters, 3 a ';' seen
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
            else if (state >= 2 && c >= '0' && c <= '9') continue;
            else if (state == 2 && c == ';') state = 3;
            else if (state == 3 && c == 'R') return;
            else state = 0;
        }
    }
}

// Everything but termios; then termios when asked. Runs in handlers too.
void giveBack(bool termiosToo) {
    const RestoreText& r = term.restore[restoreIndex];
    if (r.beforeLength) writeAll(term.outputFd, r.before, r.beforeLength);
    if (r.drain) drainInput(term.inputFd);
    if (r.afterLength) writeAll(term.outputFd, r.after, r.afterLength);
    if (termiosToo && rawActive) {
        ::tcsetattr(term.inputFd, TCSADRAIN, &term.savedTermios);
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
    if (term.fullScreen && term.available) {
        // CAN first: a frame cut off by a signal may have left a sequence half written.
        appendText(r.before, r.beforeLength, sizeof r.before, "\x18");
        for (int i = term.modeCount - 1; i >= 0; --i)
            appendText(r.before, r.beforeLength, sizeof r.before, term.modes[i].off);
        if (term.inputIsTerminal) {
            appendText(r.before, r.beforeLength, sizeof r.before, "\x1b[6n");
            r.drain = true;
        }
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[0m");
        if (term.shapeTouched) appendText(r.after, r.afterLength, sizeof r.after, "\x1b[0 q");
        appendText(r.after, r.afterLength, sizeof r.after, "\x1b[?25h\x1b[?1049l");
    }
    restoreIndex = next;
}

// ---- signals ----

void setDisposition(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | (handler == SIG_DFL ? 0 : SA_ONSTACK);
    ::sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Gives the terminal back (unless the program is doing that itself right now) and ends
// the program by the signal's own default action.
[[noreturn]] void dieOf(int sig) {
    if (!inRestore) {
        inRestore = 1;
        giveBack(true);
    }
    setDisposition(sig, SIG_DFL);
    unblock(sig);
    ::raise(sig);
    ::_exit(128 + sig);
}

void onEndSignal(int sig) {
    // In the middle of a frame or of the program's own restore the signal waits for it.
    if (inWrite || inRestore) {
        pendingEnd = sig;
        return;
    }
    dieOf(sig);
}

void onCrash(int sig) { dieOf(sig); }

void onStopHandler(int sig);

// Terminal back, stop; returns after SIGCONT. Re-entering is the program's part.
void stopHere() {
    if (!inRestore) {
        inRestore = 1;
        giveBack(true);
        inRestore = 0;
    }
    setDisposition(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    setDisposition(SIGTSTP, onStopHandler);
    continueSeen = 1;
}

void onStopHandler(int) {
    if (inWrite || inRestore) {
        pendingStop = 1;
        return;
    }
    stopHere();
}

void onContinue(int) { continueSeen = 1; }
void onResize(int) { resizeSeen = 1; }

// A stack of its own, so that a crash by stack overflow still restores the terminal.
alignas(16) char signalStack[65536];

void installHandlers() {
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = signalStack;
    ss.ss_size = sizeof signalStack;
    ::sigaltstack(&ss, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) setDisposition(sig, onEndSignal);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) setDisposition(sig, onCrash);
    setDisposition(SIGTSTP, onStopHandler);
    setDisposition(SIGCONT, onContinue);
    setDisposition(SIGWINCH, onResize);
    handlersInstalled = 1;
}

void removeHandlers() {
    if (!handlersInstalled) return;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGTSTP,
                    SIGCONT, SIGWINCH})
        setDisposition(sig, SIG_DFL);
    handlersInstalled = 0;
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
    if (::tcsetattr(term.inputFd, TCSADRAIN, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

// ---- frames ----

void frameAppend(const char* text, size_t n);

void sendFrame() {
    if (term.frameLength == 0) return;
    inWrite = 1;
    writeAll(term.outputFd, term.frame, term.frameLength);
    inWrite = 0;
    term.writes++;
    term.frameLength = 0;
}

void frameAppend(const char* text, size_t n) {
    if (term.frameLength + n > frameCapacity) sendFrame();
    if (n > frameCapacity) return;
    std::memcpy(term.frame + term.frameLength, text, n);
    term.frameLength += n;
}

void frameText(const char* text) { frameAppend(text, std::strlen(text)); }

void frameNumber(int value) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    char out[12];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    frameAppend(out, static_cast<size_t>(n));
}

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI's
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t vga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Monochrome: what a PC monochrome display makes of an attribute, in SGR terms.
struct MonoLook {
    bool bold, underline, blink, reverse, hidden;
};

MonoLook monoLook(int attr) {
    int fg = attr & 7, bg = (attr >> 4) & 7;
    MonoLook m;
    m.bold = attr & 0x08;
    m.blink = attr & 0x80;
    m.underline = fg == 1 && bg == 0;
    m.reverse = bg > fg;
    m.hidden = fg == bg && !m.bold;
    return m;
}

void frameColour(bool background, int pc) {
    if (term.colours == coloursTrue) {
        frameText(background ? "48;2;" : "38;2;");
        frameNumber(vga[pc][0]);
        frameText(";");
        frameNumber(vga[pc][1]);
        frameText(";");
        frameNumber(vga[pc][2]);
    } else if (background) {
        frameNumber(40 + ansiOfPc[pc & 7]);
    } else {
        frameNumber((pc < 8 ? 30 : 90) + ansiOfPc[pc & 7]);
    }
}

void setPen(int attr) {
    if (term.penAttr == attr) return;
    frameText("\x1b[");
    if (term.colours == coloursMonochrome) {
        MonoLook m = monoLook(attr);
        frameText("0");
        if (m.bold) frameText(";1");
        if (m.underline) frameText(";4");
        if (m.blink) frameText(";5");
        if (m.reverse) frameText(";7");
    } else {
        int old = term.penAttr;
        bool all = old < 0;
        bool first = true;
        auto separator = [&first] {
            if (!first) frameText(";");
            first = false;
        };
        if (all) {
            frameText("0");
            first = false;
        }
        if (all || (old & 0x0F) != (attr & 0x0F)) {
            separator();
            frameColour(false, attr & 0x0F);
        }
        if (all || (old & 0x70) != (attr & 0x70)) {
            separator();
            frameColour(true, (attr >> 4) & 7);
        }
        if (all ? (attr & 0x80) != 0 : (old & 0x80) != (attr & 0x80)) {
            separator();
            frameText(attr & 0x80 ? "5" : "25");
        }
    }
    frameText("m");
    term.penAttr = attr;
}

int glyphOf(uint32_t cell, char* out) {
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    if (term.colours == coloursMonochrome && monoLook(static_cast<int>(cell >> 8)).hidden) ch = ' ';
    return cp437ToUtf8(ch, out);
}

uint32_t cellAt(int i) {
    return static_cast<uint32_t>(term.cells[2 * i]) | static_cast<uint32_t>(term.cells[2 * i + 1]) << 8;
}

void moveTo(int x, int y) {
    if (term.atY == y && term.atX == x) return;
    if (term.atY == y && term.atX >= 0 && x > term.atX) {
        int gap = x - term.atX;
        // Cells in between that the terminal already shows in the current pen can be
        // written again when that is shorter than a cursor move.
        char glyphs[16];
        int length = 0;
        bool rewrite = gap <= 3;
        for (int i = 0; rewrite && i < gap; ++i) {
            uint32_t cell = term.shown[y * term.columns + term.atX + i];
            if (cell == unknownCell || static_cast<int>(cell >> 8) != term.penAttr) rewrite = false;
            else length += glyphOf(cell, glyphs + length);
        }
        int moveLength = gap == 1 ? 3 : (gap < 10 ? 4 : 5);
        if (rewrite && length <= moveLength) {
            frameAppend(glyphs, static_cast<size_t>(length));
        } else {
            frameText("\x1b[");
            if (gap > 1) frameNumber(gap);
            frameText("C");
        }
        term.atX = x;
        return;
    }
    frameText("\x1b[");
    frameNumber(y + 1);
    if (x > 0) {
        frameText(";");
        frameNumber(x + 1);
    }
    frameText("H");
    term.atX = x;
    term.atY = y;
}

void invalidate() {
    for (uint32_t& cell : term.shown) cell = unknownCell;
    term.penAttr = -1;
    term.atX = term.atY = -1;
    term.shownVisible = -1;
    term.shownShape = -1;
}

// A scroll the screen layer made is repeated on the terminal when that leaves more of
// its rows right than leaving them in place would; the rest is repaired cell by cell.
void applyHints() {
    int columns = term.columns;
    for (int h = 0; h < term.hintCount; ++h) {
        const ScrollHint& hint = term.hints[h];
        int top = hint.top < 0 ? 0 : hint.top;
        int bottom = hint.bottom >= term.rows ? term.rows - 1 : hint.bottom;
        int n = hint.n;
        if (n <= 0 || n >= bottom - top + 1) continue;
        int stay = 0, scrolled = 0;
        for (int y = top; y <= bottom; ++y) {
            int from = hint.up ? y + n : y - n;
            for (int x = 0; x < columns; ++x) {
                uint32_t want = cellAt(y * columns + x);
                if (term.shown[y * columns + x] == want) stay++;
                if (from >= top && from <= bottom && term.shown[from * columns + x] == want) scrolled++;
            }
        }
        // The scroll costs about as much as writing eight cells.
        if (scrolled - stay < 8) continue;
        frameText("\x1b[0m\x1b[");
        frameNumber(top + 1);
        frameText(";");
        frameNumber(bottom + 1);
        frameText("r\x1b[");
        if (n > 1) frameNumber(n);
        frameText(hint.up ? "S" : "T");
        frameText("\x1b[r");
        term.penAttr = -1;
        term.atX = term.atY = -1;
        if (hint.up) {
            std::memmove(&term.shown[top * columns], &term.shown[(top + n) * columns],
                         sizeof(uint32_t) * static_cast<size_t>((bottom - top + 1 - n) * columns));
            for (int i = (bottom - n + 1) * columns; i < (bottom + 1) * columns; ++i) term.shown[i] = unknownCell;
        } else {
            std::memmove(&term.shown[(top + n) * columns], &term.shown[top * columns],
                         sizeof(uint32_t) * static_cast<size_t>((bottom - top + 1 - n) * columns));
            for (int i = top * columns; i < (top + n) * columns; ++i) term.shown[i] = unknownCell;
        }
    }
    term.hintCount = 0;
}

void drawCells() {
    char glyph[4];
    for (int y = 0; y < term.rows; ++y) {
        for (int x = 0; x < term.columns; ++x) {
            int i = y * term.columns + x;
            uint32_t cell = cellAt(i);
            if (term.shown[i] == cell) continue;
            moveTo(x, y);
            setPen(static_cast<int>(cell >> 8));
            frameAppend(glyph, static_cast<size_t>(glyphOf(cell, glyph)));
            term.shown[i] = cell;
            // After the last column the terminal may wait to wrap: position unknown.
            term.atX = x + 1 < term.columns ? x + 1 : -1;
        }
    }
}

void placeCursor() {
    bool visible = term.cursorX >= 0 && term.cursorY >= 0 && term.cursorX < term.columns &&
                   term.cursorY < term.rows;
    if (visible) {
        moveTo(term.cursorX, term.cursorY);
        if (term.shownVisible != 1) frameText("\x1b[?25h");
        term.shownVisible = 1;
    } else {
        if (term.shownVisible != 0) frameText("\x1b[?25l");
        term.shownVisible = 0;
    }
    if (term.cursorShape >= 0 && term.cursorShape != term.shownShape) {
        frameText(term.cursorShape == cursorShapeUnderline ? "\x1b[4 q" : "\x1b[2 q");
        term.shownShape = term.cursorShape;
        if (!term.shapeTouched) {
            term.shapeTouched = true;
            prepareRestore();
        }
    }
}

void showNotice() {
    frameText("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
    frameText("The terminal is too small (");
    frameNumber(term.terminalColumns);
    frameText(" x ");
    frameNumber(term.terminalRows);
    frameText("). VLT-Edit needs at least 80 x 25 characters.");
    term.shownVisible = 0;
    term.penAttr = -1;
    term.atX = term.atY = -1;
}

void querySize() {
    term.terminalColumns = maxColumns;
    term.terminalRows = maxRows;
    if (term.ownsStdio) {
        winsize ws{};
        if (::ioctl(term.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            term.terminalColumns = ws.ws_col;
            term.terminalRows = ws.ws_row;
        }
    }
    term.tooSmall = term.terminalColumns < term.columns || term.terminalRows < term.rows;
}

void presentFrame() {
    if (!term.started || !term.available || !term.fullScreen) {
        term.hintCount = 0;
        term.bells = 0;
        return;
    }
    if (!term.tooSmall && term.cells) {
        applyHints();
        drawCells();
        placeCursor();
    }
    term.hintCount = 0;
    for (; term.bells > 0; --term.bells) frameText("\a");
    sendFrame();
}

// The alternate screen cleared, the modes on, everything to be drawn again.
void enterSequence() {
    querySize();
    invalidate();
    term.shapeTouched = false;
    prepareRestore();
    frameText("\x1b[?1049h\x1b[0m\x1b[H\x1b[2J");
    for (int i = 0; i < term.modeCount; ++i) frameText(term.modes[i].on);
    if (term.tooSmall) showNotice();
}

void reenter() {
    if (!term.started || !term.ownsStdio) return;
    if (!rawActive && term.rawWanted) {
        // The shell may have changed the settings while we were stopped: keep its version.
        ::tcgetattr(term.inputFd, &term.savedTermios);
        enterRawMode();
    }
    inRestore = 0;
    if (term.fullScreen) {
        enterSequence();
        presentFrame();
    }
}

void handleResize() {
    querySize();
    if (!term.fullScreen || !term.available) return;
    // Whatever the terminal made of our screen when it changed size, draw it anew.
    invalidate();
    frameText("\x1b[0m\x1b[H\x1b[2J");
    if (term.tooSmall) showNotice();
    presentFrame();
}

void handleSignals() {
    if (pendingEnd) dieOf(pendingEnd);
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
    for (; term.bells > 0; --term.bells) frameText("\a");
    sendFrame();
    inRestore = 1;
    giveBack(false);
    term.fullScreen = false;
    prepareRestore();
    inRestore = 0;
    term.hintCount = 0;
    invalidate();
}

void atExit() { terminalStop(); }

void resetState() {
    term.started = false;
    term.ownsStdio = false;
    term.inputFd = STDIN_FILENO;
    term.outputFd = STDOUT_FILENO;
    term.available = false;
    term.inputIsTerminal = false;
    term.colours = colours16;
    term.rawWanted = false;
    term.fullScreen = false;
    term.tooSmall = false;
    term.cursorX = term.cursorY = 0;
    term.cursorShape = -1;
    term.shapeTouched = false;
    term.bells = 0;
    term.hintCount = 0;
    term.modeCount = 0;
    term.frameLength = 0;
    term.bytesWritten = 0;
    term.writes = 0;
    invalidate();
    pendingEnd = 0;
    pendingStop = 0;
    resizeSeen = 0;
    continueSeen = 0;
    inWrite = 0;
    inRestore = 0;
    prepareRestore();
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
    term.inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    term.available = term.inputIsTerminal && ::isatty(STDOUT_FILENO) == 1;
    if (term.available && ::tcgetattr(STDIN_FILENO, &term.savedTermios) == 0) {
        term.rawWanted = true;
        installHandlers();
        if (!enterRawMode()) term.rawWanted = false;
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
    term.inputFd = inputFd;
    term.outputFd = outputFd;
    term.available = true;
    term.colours = mode;
    prepareRestore();
}

void terminalStop() {
    if (!term.started) return;
    leaveSequence();
    inRestore = 1;
    giveBack(true);
    if (term.ownsStdio) removeHandlers();
    term.started = false;
    inRestore = 0;
    int sig = pendingEnd;
    pendingEnd = 0;
    if (sig) dieOf(sig);
}

bool terminalAvailable() { return term.started && term.available; }

void terminalAttachScreen(const uint8_t* cells, int columns, int rows) {
    term.cells = cells;
    term.columns = columns < 1 ? 1 : (columns > maxColumns ? maxColumns : columns);
    term.rows = rows < 1 ? 1 : (rows > maxRows ? maxRows : rows);
    invalidate();
}

// ---- full screen ----

void terminalEnterFullScreen() {
    if (!term.started || !term.available || term.fullScreen) return;
    term.fullScreen = true;
    enterSequence();
    sendFrame();
}

void terminalLeaveFullScreen() {
    if (!term.started) return;
    leaveSequence();
    if (pendingEnd || pendingStop) handleSignals();
}

bool terminalFullScreen() { return term.started && term.fullScreen; }

void terminalConsoleText(std::string_view text) {
    if (term.started && term.fullScreen) return;
    int fd = term.started ? term.outputFd : STDOUT_FILENO;
    // Raw mode turned output processing off, so the line end is written whole.
    bool crlf = rawActive != 0;
    char out[1024];
    size_t n = 0;
    for (char raw : text) {
        uint8_t c = static_cast<uint8_t>(raw);
        if (n + 4 > sizeof out) {
            writeAll(fd, out, n);
            n = 0;
        }
        switch (c) {
            case 0x07: out[n++] = '\a'; break;
            case 0x08: out[n++] = '\b'; break;
            case 0x0D: out[n++] = '\r'; break;
            case 0x0A:
                if (crlf) out[n++] = '\r';
                out[n++] = '\n';
                break;
            default: n += static_cast<size_t>(cp437ToUtf8(c, out + n)); break;
        }
    }
    writeAll(fd, out, n);
}

// ---- frames ----

// Only whole rows can be scrolled on the terminal; how many of the block's columns moved
// shows in the comparison when the frame is made, so the columns are not needed here.
void terminalScrollHint(int, int, int top, int bottom, int n, bool up) {
    if (!term.fullScreen || n <= 0) return;
    if (term.hintCount > 0) {
        // Two scrolls of one region in one direction are one scroll by both distances.
        ScrollHint& last = term.hints[term.hintCount - 1];
        if (last.up == up && last.top == top && last.bottom == bottom && last.n + n < 256) {
            last.n += n;
            return;
        }
    }
    if (term.hintCount == maxHints) {
        // Too many to follow: the cells alone are then compared.
        std::memmove(term.hints, term.hints + 1, sizeof(ScrollHint) * (maxHints - 1));
        term.hintCount--;
    }
    term.hints[term.hintCount++] = ScrollHint{top, bottom, n, up};
}

void terminalSetCursor(int x, int y) {
    term.cursorX = x;
    term.cursorY = y;
}

void terminalSetCursorShape(TerminalCursorShape shape) { term.cursorShape = shape; }

void terminalBell() {
    if (term.started && term.available && term.fullScreen) term.bells++;
}

void terminalFlush() {
    handleSignals();
    presentFrame();
    if (pendingEnd || pendingStop) handleSignals();
}

void terminalRepaint() { invalidate(); }

void terminalWrite(std::string_view bytes) {
    if (!term.started || !term.available) return;
    terminalFlush();
    inWrite = 1;
    writeAll(term.outputFd, bytes.data(), bytes.size());
    inWrite = 0;
    term.writes++;
    if (pendingEnd || pendingStop) handleSignals();
}

int terminalInputFd() { return term.inputFd; }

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
    if (term.fullScreen && term.available) frameText(on);
    return true;
}

void terminalHandleSignals() { handleSignals(); }

void terminalSuspend() {
    if (!term.started || !term.ownsStdio) return;
    terminalFlush();
    stopHere();
    continueSeen = 0;
    reenter();
}

bool terminalTooSmall() { return term.started && term.fullScreen && term.tooSmall; }

uint64_t terminalBytesWritten() { return term.bytesWritten; }
uint64_t terminalWrites() { return term.writes; }
