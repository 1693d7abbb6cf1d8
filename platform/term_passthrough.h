// GNU screen and tmux answer the modes a program asks of the terminal themselves, and
// pass nothing of them on: xterm's metaSendsEscape (mode 1036) asked for inside them
// leaves the xterm outside sending Alt-S as "ó". Both have a way to hand a sequence to
// the terminal outside: screen any device control string (ESC P ... ESC \), tmux one
// that begins "tmux;" with every ESC doubled, where its allow-passthrough option is on
// (off by default in tmux 3.3; tmux drops it silently otherwise).
#pragma once
#include <cstddef>

enum Multiplexer { multiplexerNone, multiplexerScreen, multiplexerTmux };

// From the environment the multiplexer gives its programs: TMUX, else STY.
Multiplexer multiplexerFromEnvironment();
// The sequence wrapped for the terminal outside the multiplexer, into out (with its
// terminating 0); false for no multiplexer or when it does not fit.
bool wrapForOuterTerminal(Multiplexer m, const char* sequence, char* out, std::size_t size);
