// Raw mode and the modes of the full screen, each recorded with its inverse, and the
// restore that undoes them prepared in advance: a signal handler gives the terminal back
// with a few write() calls and one tcsetattr, all async-signal-safe.
#pragma once
#include <cstddef>

#include "platform/terminal/term_caps.h"

// ---- raw mode ----
// Keeps the terminal's settings as they are now, for the restore; false when the
// descriptor is no terminal.
bool termSaveSettings(int fd);
// Raw mode on the input descriptor; false when the terminal refuses it.
bool termEnterRawMode();
// Raw mode is on: termios must be put back, and line ends go out as CR LF.
bool termRawActive();

// ---- the modes of the full screen ----
enum TermModeAdded { termModeKnown, termModeAdded, termModeTableFull };
// A mode that is on while the full screen is shown, with its inverse; the inverses go out
// in reverse order. One already there is not added again.
TermModeAdded termAddMode(const char* on, const char* off);
int termModeCount();
const char* termModeOn(int index);
void termClearModes();

// ---- the terminal outside a multiplexer ----
// GNU screen and tmux answer the modes a program asks of the terminal themselves, and
// pass nothing of them on: xterm's metaSendsEscape (mode 1036) asked for inside them
// leaves the xterm outside sending Alt-S as "ó". Both have a way to hand a sequence to
// the terminal outside: screen any device control string (ESC P ... ESC \), tmux one
// that begins "tmux;" with every ESC doubled, where its allow-passthrough option is on
// (off by default in tmux 3.3; tmux drops it silently otherwise).
enum Multiplexer { multiplexerNone, multiplexerScreen, multiplexerTmux };

// From the environment the multiplexer gives its programs: TMUX, else STY.
Multiplexer multiplexerFromEnvironment();
// The sequence wrapped for the terminal outside the multiplexer, into out (with its
// terminating 0); false for no multiplexer or when it does not fit.
bool wrapForOuterTerminal(Multiplexer m, const char* sequence, char* out, std::size_t size);
// The mode for the terminal outside (already wrapped): on before the alternate screen is
// entered, off before it is left, since tmux drops what passes through while a pane
// waits to be redrawn, as it does after either switch. "" for none.
void termSetOuterMode(const char* on, const char* off);
const char* termOuterModeOn();

// ---- the restore ----
// What the restore must undo; made again whenever one of these changes.
struct RestoreWanted {
    bool fullScreen;         // the full screen is shown on an available terminal
    bool syncOutput;         // frames are wrapped in synchronized output
    bool lineDrawing;        // the DEC line-drawing set may be shifted in (not UTF-8)
    bool drain;              // input is a terminal: drain it up to a marker's answer
    bool shape;              // a cursor shape was sent
    bool title;              // a window title was sent
    const TermCaps* caps;
};
void termPrepareRestore(const RestoreWanted& wanted);
// Everything but termios; then termios when asked. Async-signal-safe. In a hurry the
// terminal may have stopped reading: termios goes back at once, not after the output.
void termGiveBack(bool termiosToo);
// The terminal is gone (its input ended): nothing more is written to it.
void termSetGone(bool gone);
// The line of an end: to the terminal, or on standard error when the terminal is gone
// or no longer takes what is written. Async-signal-safe.
void termWriteEndLine(const char* bytes, size_t length);
