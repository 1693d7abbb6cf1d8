/*
 * Reads two environment variables to tell tmux from screen, and wraps a sequence in one pass.
 */
#include "platform/term_passthrough.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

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
        // n goes on counting when out is full, so the one check at the end sees the whole length.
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
    // For tmux, ESC [?1036h takes 2 + 5 + 9 + 2 = 18 characters, so size must be at least 19.
    if (n + 1 > size) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}
