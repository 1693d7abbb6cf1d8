// The terminal session: raw mode, the program's full screen on the alternate screen, the
// modes switched on with it, signals, suspend, and giving the terminal back.
//
// Output goes out in frames: terminalFlush writes everything that differs from what the
// terminal shows in one write(). The input layer flushes before it blocks in poll().
// Every mode switched on is recorded with its inverse, and the string that undoes them is
// kept ready, so that the terminal is given back at every end of the program: normal exit,
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, and crashes (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT
// restore, write the prepared line and then die of the same signal: term_crash). Shutdown
// order: reporting modes off, input still in flight drained (up to the answer of a marker
// query, a second at most), cursor shape and visibility, leave the alternate screen,
// termios last.
//
// End signals are only noted by their handler. The wait for input returns, wherever the
// program waits (a dialog's loop too), and the end is carried out from there: the end hook
// that the program registered keeps its work, the terminal is given back without waiting
// on it (a terminal that stopped reading holds nothing up), and the program dies of the
// signal. A terminal whose input ends (hung up while SIGHUP is ignored) ends it as SIGHUP.
// Signals ignored at the start stay ignored; at the end every handler is put back as it was.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/short_string.h"
#include "platform/terminal/term_presenter.h"

// What the screen layer takes at start-up: the console's screen of 80 by 25. The full
// screen takes the terminal's size (terminalSize) and follows it (terminalSetResizeHook).
struct TerminalInfo {
    uint8_t columns;
    uint8_t rows;
    bool colour;      // false: monochrome display
    uint8_t cursorX;  // where the console text continues
    uint8_t cursorY;
};

// Start on standard input and output: raw mode when standard input is a terminal, the
// colour mode from NO_COLOR and COLORTERM, the restore installed for exit and signals.
TerminalInfo terminalStart();
// Test hook (README, "Test hooks"): present on any file descriptor, no termios and no signal handlers;
// the terminal is taken as 80 by 25. Stops a previous start first.
void terminalStartOn(int inputFd, int outputFd, TerminalColourMode mode);
// Test hook (README, "Test hooks"): the capabilities of another terminal for what follows.
void terminalSetCaps(const TermCaps& caps);
// Gives the terminal back now (also what exit and the signal handlers do). Idempotent.
void terminalStop();

// True when the full screen can be shown: standard input and output are terminals in raw
// mode (or a test started the presenter on its own descriptors).
bool terminalAvailable();
// Why not, in a few words for the one line on standard error.
const char* terminalUnavailableReason();

// Called once when an end signal or the terminal's hang-up ends the program, before the
// terminal is given back; returns the console line to show afterwards (code page 437,
// empty for none). The signal is the one the program then dies of.
using TerminalEndHook = ShortString (*)(int signal);
void terminalSetEndHook(TerminalEndHook hook);
// Called when Ctrl-Z is about to stop the program: a stopped program writes nothing, so
// what is due to be written is written first.
using TerminalStopHook = void (*)();
void terminalSetStopHook(TerminalStopHook hook);
// The input side found the terminal gone (end of file, EIO, hang-up): handled as SIGHUP.
void terminalInputGone();

// Full screen: the alternate screen, the registered modes on, a complete repaint. The
// screen layer enters it when the first window opens and leaves it when the last closes;
// the normal screen then shows the console lines and its own cursor again.
void terminalEnterFullScreen();
void terminalLeaveFullScreen();
bool terminalFullScreen();

// Console text (code page 437) for the normal screen: written at once as plain text in
// the terminal's character set (characters it lacks as their nearest ASCII), on a
// terminal with "\n" as CR LF, the bell as BEL; other control codes show as their glyphs
// so that no text can send a control sequence. Ignored in full screen.
// glyphsOnly: the bell, backspace, carriage return and line feed as their glyphs as well.
void terminalConsoleText(std::string_view text, bool glyphsOnly = false);

// Writes the pending frame: the cells that differ, the cursor, the bell.
void terminalFlush();
// Writes bytes to the terminal at once, after the pending frame (queries of the input
// layer). Dropped when no terminal is available.
void terminalWrite(std::string_view bytes);

// The terminal's answer to a mode query (DECRQM): the mode and its state (0 unknown,
// 1 set, 2 reset, 3 permanently set, 4 permanently reset).
void terminalModeReport(int mode, int state);
// A mode that is on while the full screen is shown, e.g. "\x1b[?1002h" with "\x1b[?1002l".
// Switched off in reverse order of registration. Returns false when the table is full.
bool terminalAddMode(const char* on, const char* off);
// After poll() returns or is interrupted: acts on recorded signals (resize: repaint or the
// small-terminal notice; continue after a stop: re-enter and repaint; end signals: the end
// hook, the restore, and death by the signal).
void terminalHandleSignals();
// Ctrl-Z: give the terminal back, stop; after fg re-enter and repaint.
void terminalSuspend();
// The terminal's size now (80 by 25 for a test's descriptors).
void terminalSize(int& columns, int& rows);
// Called when the terminal has changed size and is large enough, before the one frame
// that shows the screen anew: the screen layer takes the new size there.
using TerminalResizeHook = void (*)(int columns, int rows);
void terminalSetResizeHook(TerminalResizeHook hook);
// Called before each frame is drawn (the screen layer chooses the rows a short terminal shows).
using TerminalFrameHook = void (*)();
void terminalSetFrameHook(TerminalFrameHook hook);
// True while the terminal is smaller than 80 by 20 (the notice is shown, frames wait, and
// no key acts but the one the notice names).
bool terminalTooSmall();
// Rows of the screen above the terminal's first row, where the terminal has fewer rows than
// the screen (mouse rows are counted from the screen's row 0).
int terminalHiddenRows();
// The notice's key (Ctrl-C) was typed: the program ends as an end signal would end it,
// its work kept by the end hook, but with exit status 0.
void terminalNoticeKey();
