/*
 * Runs a child on the slave side of a pty and feeds what it writes, read from the master side,
 * into a libvterm screen that can be queried by cell, row and cursor. All state sits in
 * PtySession, whose address libvterm keeps for the callbacks that record terminal properties and
 * send replies back. There is no background thread: output and the child's end are noticed only
 * inside ptyReadOnce, which the pump and wait calls repeat. A session is therefore started, pumped
 * until something shows, and only then inspected. ptyClose returns it to its starting state and
 * also runs before each new start.
 */
#include "harness/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

const uint8_t vgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The entries are all different and all above 15, so pcOfIndex can search them backwards without
// confusing them with the 16 standard colours.
const int cubeOfPc[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// Index 9 gives ANSI colour 1, which is PC colour 4, plus 8 for bright: 12. Index 3 gives 6, or 14
// when it is bold and bold counts as bright.
int pcOfIndex(int index, bool boldIsBright, bool bold) {
    for (int pc = 0; pc < 16; ++pc)
        if (cubeOfPc[pc] == index) return pc;
    // ANSI order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's.
    constexpr int pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Also catches the -1 that a PtyCell holds when its colour did not come as an index.
    if (index < 0 || index > 15) return -1;
    int pc = pcOfAnsi[index & 7] + (index & 8);
    // Only the dark half is raised. Index 9 is already 12, and another 8 would leave the range 0
    // to 15.
    if (boldIsBright && bold && index < 8) pc += 8;
    return pc;
}

namespace {

// ---- the emulator ----

// Replies of the terminal (cursor reports, device attributes) go back as typed input.
// A mode report (ESC [ ? mode ; state $ y), which libvterm writes in one piece.
bool isModeReport(const char* bytes, size_t len) {
    std::string_view text(bytes, len);
    // Prefix and suffix take five bytes together, so a longer text is needed for something to
    // stand between them.
    return text.size() > 5 && text.substr(0, 3) == "\x1b[?" && text.substr(text.size() - 2) == "$y";
}

// libvterm calls this from within vterm_input_write, so a reply is on its way to the child before
// feed returns.
void emulatorOutput(const char* bytes, size_t len, void* user) {
    auto* s = static_cast<PtySession*>(user);
    // There is no master side in an emulator-only session or after ptyHangUp, and replies are then
    // dropped.
    if (s->masterFd < 0) return;
    if (!s->answersModeQueries && isModeReport(bytes, len)) return;
    while (len > 0) {
        ssize_t n = ::write(s->masterFd, bytes, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        len -= static_cast<size_t>(n);
    }
}

int emulatorProperty(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<PtySession*>(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: s->cursorVisible = val->boolean != 0; break;
        case VTERM_PROP_CURSORSHAPE: s->cursorShape = val->number; break;
        case VTERM_PROP_CURSORBLINK: s->cursorBlink = val->boolean != 0; break;
        case VTERM_PROP_ALTSCREEN: s->altScreen = val->boolean != 0; break;
        case VTERM_PROP_MOUSE: s->mouseMode = val->number; break;
        case VTERM_PROP_TITLE: s->title = val->string ? val->string : ""; break;
        default: break;
    }
    // libvterm stores a property's new value only when the callback accepts it, so this returns 1
    // for the ignored ones too.
    return 1;
}

int emulatorBell(void* user) {
    static_cast<PtySession*>(user)->bells++;
    return 1;
}

// Damage, movement and scrollback have no callbacks because cells are read from the screen on
// demand. The table is static since libvterm keeps the pointer to it.
const VTermScreenCallbacks screenCallbacks = {
    nullptr, nullptr, nullptr, emulatorProperty, emulatorBell, nullptr, nullptr, nullptr,
};

// The session must stay at its address as long as the emulator lives. UTF-8 is on even for a
// Latin-1 session, because feed converts the bytes first.
void newEmulator(PtySession& s) {
    s.vt = vterm_new(s.rows, s.columns);
    vterm_set_utf8(s.vt, 1);
    vterm_output_set_callback(s.vt, emulatorOutput, &s);
    VTermScreen* screen = vterm_obtain_screen(s.vt);
    vterm_screen_set_callbacks(screen, &screenCallbacks, &s);
    // Without this the screen layer has no second buffer, and a program switching to the alternate
    // screen would draw over the main one.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

// Bytes at the end of text that begin a UTF-8 character still missing its last bytes.
size_t unfinishedTail(const std::string& text) {
    size_t n = text.size();
    // Three bytes back are enough: the longest character has four, and a lead byte with three
    // bytes after it is complete.
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        auto c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // For a text ending in E2 94, the second step back finds E2 with length 3, more than the 2
        // bytes present, so both are held back. Once 80 follows, nothing is.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// The counter and the kept output take the bytes exactly as they came, before any conversion or
// holding back.
void feed(PtySession& s, const char* bytes, size_t len) {
    s.bytesRead += len;
    if (s.keepOutput) s.output.append(bytes, len);
    if (!s.vt) return;
    // libvterm 0.1 turns a character split between two writes into U+FFFD and damages
    // the cells after it, as no real terminal does: it is given whole characters only.
    std::string text = std::move(s.heldBack);
    if (s.latin1) {
        // As a terminal in ISO-8859-1 shows them: each byte one character.
        for (size_t i = 0; i < len; ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            // Bytes 0x80 to 0x9F, control codes in ISO-8859-1, match neither branch and are left
            // out.
            if (b < 0x80) {
                text += static_cast<char>(b);
            } else if (b >= 0xA0) {
                // 0xE9 becomes C3 A9: its top two bits go into the first byte, the low six into
                // the second.
                text += static_cast<char>(0xC0 | (b >> 6));
                text += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        vterm_input_write(s.vt, text.data(), text.size());
        return;
    }
    text.append(bytes, len);
    size_t tail = unfinishedTail(text);
    s.heldBack = text.substr(text.size() - tail);
    vterm_input_write(s.vt, text.data(), text.size() - tail);
}

// ---- the child ----

std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    // Erases an existing entry of that name first, then adds the new one only if something follows
    // the equals sign. "LINES=" therefore just removes LINES.
    auto set = [&env](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (auto it = env.begin(); it != env.end(); ++it) {
            // The equals sign is part of the comparison, so that TERM does not match TERMINFO.
            if (it->compare(0, name.size() + 1, name + "=") == 0) {
                env.erase(it);
                break;
            }
        }
        if (entry.size() > name.size() + 1) env.push_back(entry);
    };
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // The tests see the same terminal whatever the shell that runs them says.
    for (const char* name : {"COLORTERM=", "NO_COLOR=", "LINES=", "COLUMNS=", "TMUX=", "LC_ALL=", "LC_CTYPE="}) set(name);
    set("TERM=xterm-256color");
    set("LANG=C.UTF-8");
    // Applied last, so the caller's entries win over the fixed ones above.
    for (const std::string& change : changes) set(change);
    return env;
}

// A pidfd becomes readable when its process ends, which lets one poll watch both the output and
// the child. The result is -1 where the kernel or its headers lack the call, and ptyReadOnce then
// asks waitpid at short intervals.
int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Collects the child's status once. After that the kernel may give the pid to another process, so
// exited also keeps ptyKill and ptyClose from signalling it.
void reap(PtySession& s, int options) {
    if (s.exited || s.pid <= 0) return;
    int status = 0;
    pid_t r = ::waitpid(s.pid, &status, options);
    // With WNOHANG a result of 0 means that the child is still running.
    if (r != s.pid) return;
    s.exited = true;
    if (WIFEXITED(status)) s.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) s.termSignal = WTERMSIG(status);
    if (s.pidFd >= 0) ::close(s.pidFd);
    s.pidFd = -1;
}

}  // namespace

// The monotonic clock keeps timeouts right when the system time is changed.
uint64_t ptyNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// The size and the options keepOutput, latin1 and answersModeQueries survive; the rest goes back
// to its initial value. A second call finds nothing left to close.
void ptyClose(PtySession& s) {
    if (s.pid > 0 && !s.exited) {
        ::kill(s.pid, SIGKILL);
        // Waits without WNOHANG, so that the killed child does not remain as a zombie once its pid
        // is forgotten below.
        reap(s, 0);
    }
    if (s.pidFd >= 0) ::close(s.pidFd);
    if (s.masterFd >= 0) ::close(s.masterFd);
    if (s.slaveFd >= 0) ::close(s.slaveFd);
    if (s.vt) vterm_free(s.vt);
    s.masterFd = s.slaveFd = s.pidFd = -1;
    s.pid = -1;
    s.vt = nullptr;
    s.exited = false;
    s.exitCode = -1;
    s.termSignal = 0;
    s.termiosBefore.clear();
    s.bytesRead = 0;
    s.output.clear();
    s.heldBack.clear();
    s.cursorVisible = true;
    s.cursorShape = 1;
    s.cursorBlink = true;
    s.altScreen = false;
    s.mouseMode = 0;
    s.bells = 0;
    s.title.clear();
}

PtySession::~PtySession() { ptyClose(*this); }

bool ptyEmulatorOnly(PtySession& s, int columns, int rows) {
    ptyClose(s);
    s.columns = columns;
    s.rows = rows;
    newEmulator(s);
    return true;
}

// Takes the same path as a child's output, including the Latin-1 conversion and the held-back
// bytes.
void ptyFeed(PtySession& s, std::string_view bytes) { feed(s, bytes.data(), bytes.size()); }

// True means only that the fork worked. A directory that can't be entered shows up later as exit
// code 126, a program that can't be executed as 127. argv[0] is used as a path, without a search
// through PATH.
bool ptyStart(PtySession& s, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const std::string& cwd, int columns,
              int rows) {
    bool keep = s.keepOutput, latin1 = s.latin1;
    ptyClose(s);
    s.keepOutput = keep;
    s.latin1 = latin1;
    if (argv.empty()) return false;
    s.columns = columns;
    s.rows = rows;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&s.masterFd, &s.slaveFd, nullptr, nullptr, &ws) != 0) return false;
    ::fcntl(s.masterFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(s.slaveFd, F_SETFD, FD_CLOEXEC);
    // Read before the fork, while the child can't have changed the settings yet.
    s.termiosBefore = ptyTermios(s);
    newEmulator(s);

    // The strings are prepared before the fork, so the child has nothing to allocate. envp and
    // argp point into these vectors, which must stay unchanged until execve.
    std::vector<std::string> envStrings = childEnvironment(env);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) return false;
    // setsid comes first because only a session leader can take the pty as its controlling
    // terminal. The dup2 copies do not inherit close-on-exec, so 0, 1 and 2 stay open in the
    // program.
    if (pid == 0) {
        ::setsid();
        ::ioctl(s.slaveFd, TIOCSCTTY, 0);
        ::dup2(s.slaveFd, 0);
        ::dup2(s.slaveFd, 1);
        ::dup2(s.slaveFd, 2);
        // Ignored signals and the signal mask outlive execve. Without this the program would
        // inherit whatever the test runner had set.
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    s.pid = pid;
    s.pidFd = openPidFd(pid);
    return true;
}

// Makes one poll and at most one read, then checks for the child's end. The result is -1 for a
// timeout, an error or an interrupted poll alike, so callers go by their own clock or condition.
int ptyReadOnce(PtySession& s, int timeoutMs) {
    if (s.masterFd < 0 && (s.exited || s.pid <= 0)) return -1;
    pollfd fds[2] = {{s.masterFd, POLLIN, 0}, {s.pidFd, POLLIN, 0}};
    int count = (!s.exited && s.pidFd >= 0) ? 2 : 1;
    // Without a pidfd the child's end is looked for every few milliseconds.
    int wait = (!s.exited && s.pidFd < 0 && (timeoutMs < 0 || timeoutMs > 10)) ? 10 : timeoutMs;
    // poll skips a negative descriptor, so after ptyHangUp this still waits for the child alone.
    int r = ::poll(fds, static_cast<nfds_t>(count), wait);
    if (r < 0) return -1;
    int got = -1;
    if (fds[0].revents & POLLIN) {
        char buffer[65536];
        ssize_t n = ::read(s.masterFd, buffer, sizeof buffer);
        if (n > 0) {
            feed(s, buffer, static_cast<size_t>(n));
            got = static_cast<int>(n);
        }
    }
    // A count of 1 with the child not yet collected means there is no pidfd, so waitpid is asked
    // on every round.
    if (!s.exited && (count == 1 || (fds[1].revents & POLLIN))) reap(s, WNOHANG);
    return got;
}

size_t ptyPump(PtySession& s, int ms, int quietMs) {
    size_t total = 0;
    uint64_t end = ptyNowMs() + static_cast<uint64_t>(ms);
    // The quiet time starts with the call. With ms 200 and quietMs 20 a silent program ends the
    // pump after 20 ms, and data at 15 ms moves that to 35.
    uint64_t lastData = ptyNowMs();
    for (;;) {
        uint64_t now = ptyNowMs();
        if (now >= end || now - lastData >= static_cast<uint64_t>(quietMs)) break;
        uint64_t until = std::min(end, lastData + static_cast<uint64_t>(quietMs));
        // The test above ensures that until lies after now, so the timeout is never negative,
        // which poll would take as endless.
        int n = ptyReadOnce(s, static_cast<int>(until - now));
        if (n > 0) {
            total += static_cast<size_t>(n);
            lastData = ptyNowMs();
        }
    }
    return total;
}

bool ptyWaitText(PtySession& s, std::string_view utf8, int timeoutMs) {
    // Text already on the screen counts at once, before anything is read. To see the effect of a
    // key, wait for text that was not there before.
    return ptyWaitUntil(
        s,
        [&] {
            for (int y = 0; y < s.rows; ++y)
                if (ptyRowText(s, y).find(utf8) != std::string::npos) return true;
            return false;
        },
        timeoutMs);
}

// On a timeout the child is left running.
bool ptyWaitExit(PtySession& s, int timeoutMs) {
    bool done = ptyWaitUntil(s, [&] { return s.exited; }, timeoutMs);
    // What the child wrote just before it ended is still in the pty.
    if (done) ptyPump(s, 200, 20);
    return done;
}

void ptySend(PtySession& s, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0 && s.masterFd >= 0) {
        ssize_t n = ::write(s.masterFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // The pty takes no more for now. Reading the child's output lets a child that is stuck
        // writing get back to its input.
        if (n < 0 && errno == EAGAIN) {
            ptyReadOnce(s, 10);
            continue;
        }
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void ptyKill(PtySession& s, int signal) {
    // The pid test matters: kill with -1 would signal every process the user may signal.
    if (s.pid > 0 && !s.exited) ::kill(s.pid, signal);
}

// The kernel sends SIGHUP to the session on the pty when its master side closes. The pid and the
// pidfd stay, so ptyWaitExit still works.
void ptyHangUp(PtySession& s) {
    if (s.masterFd >= 0) ::close(s.masterFd);
    s.masterFd = -1;
}

void ptyResize(PtySession& s, int columns, int rows) {
    // ptyCell checks its coordinates against these fields, so they have to change together with
    // the emulator's size.
    s.columns = columns;
    s.rows = rows;
    if (s.vt) vterm_set_size(s.vt, rows, columns);
    if (s.masterFd >= 0) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(s.masterFd, TIOCSWINSZ, &ws);
    }
}

// A position off the screen, or a session without an emulator, gives the default cell: a blank in
// default colours.
PtyCell ptyCell(const PtySession& s, int x, int y) {
    PtyCell cell;
    if (!s.vt || x < 0 || y < 0 || x >= s.columns || y >= s.rows) return cell;
    VTermScreen* screen = vterm_obtain_screen(s.vt);
    VTermScreenCell vc;
    VTermPos pos{y, x};
    if (!vterm_screen_get_cell(screen, pos, &vc)) return cell;
    cell.ch = vc.chars[0] ? static_cast<char32_t>(vc.chars[0]) : U' ';
    cell.bold = vc.attrs.bold;
    cell.underline = vc.attrs.underline != 0;
    cell.blink = vc.attrs.blink;
    cell.reverse = vc.attrs.reverse;
    cell.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&vc.fg);
    cell.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&vc.bg);
    if (VTERM_COLOR_IS_INDEXED(&vc.fg)) cell.fgIndex = vc.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&vc.bg)) cell.bgIndex = vc.bg.indexed.idx;
    // The conversion overwrites its argument, so it works on copies, after the indexes have been
    // taken.
    VTermColor fg = vc.fg, bg = vc.bg;
    vterm_screen_convert_color_to_rgb(screen, &fg);
    vterm_screen_convert_color_to_rgb(screen, &bg);
    cell.fg[0] = fg.rgb.red, cell.fg[1] = fg.rgb.green, cell.fg[2] = fg.rgb.blue;
    cell.bg[0] = bg.rgb.red, cell.bg[1] = bg.rgb.green, cell.bg[2] = bg.rgb.blue;
    return cell;
}

namespace {
// U+2500 takes the third branch and becomes E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

// Offsets in the result are bytes, not columns, once a row holds anything beyond ASCII: a
// line-drawing character takes three bytes but one cell.
std::string ptyRowText(const PtySession& s, int y) {
    std::string row;
    for (int x = 0; x < s.columns; ++x) appendUtf8(row, ptyCell(s, x, y).ch);
    return row;
}

std::string ptyScreenText(const PtySession& s) {
    std::string text;
    for (int y = 0; y < s.rows; ++y) text += ptyRowText(s, y) + "\n";
    return text;
}

// Counted from 0, and reported even while the cursor is hidden.
int ptyCursorX(const PtySession& s) {
    if (!s.vt) return -1;
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return pos.col;
}

int ptyCursorY(const PtySession& s) {
    if (!s.vt) return -1;
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return pos.row;
}

// stty works on its standard input, so the slave side is put there and the answer comes back
// through a pipe. The result is empty if the pipe, the fork or stty fails.
std::string ptyTermios(const PtySession& s) {
    if (s.slaveFd < 0) return {};
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(s.slaveFd, 0);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    // The read ends only because the parent has closed its own write end; otherwise the pipe would
    // stay open after stty finished.
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    // After a failed fork pid is -1, and waitpid would take that as any child, including the
    // program under test.
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

int ptyPendingInput(const PtySession& s) {
    if (s.slaveFd < 0) return -1;
    // In canonical mode the count would leave out an unfinished line: look without it.
    termios saved;
    if (::tcgetattr(s.slaveFd, &saved) != 0) return -1;
    // Both changes use TCSANOW, because a flushing variant would throw away the very input being
    // counted.
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(s.slaveFd, TCSANOW, &raw);
    int n = 0;
    int r = ::ioctl(s.slaveFd, FIONREAD, &n);
    ::tcsetattr(s.slaveFd, TCSANOW, &saved);
    // The old settings are back in place by now, whether or not the count succeeded.
    return r == 0 ? n : -1;
}
