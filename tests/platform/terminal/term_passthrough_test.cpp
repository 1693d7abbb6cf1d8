// Requests for the terminal outside GNU screen and tmux, as each passes them on.
#include "platform/terminal/term_modes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TermPassthrough, EachMultiplexerGetsItsOwnWrapping) {
    struct Case {
        Multiplexer m;
        const char* sequence;
        const char* wrapped;  // nullptr: nothing to wrap
    } cases[] = {
        {multiplexerScreen, "\x1b[?1036h", "\x1bP\x1b[?1036h\x1b\\"},
        {multiplexerTmux, "\x1b[?1036h", "\x1bPtmux;\x1b\x1b[?1036h\x1b\\"},
        {multiplexerTmux, "\x1b[?1036l", "\x1bPtmux;\x1b\x1b[?1036l\x1b\\"},
        {multiplexerNone, "\x1b[?1036h", nullptr},
    };
    for (const Case& c : cases) {
        char out[32];
        const bool wrapped = wrapForOuterTerminal(c.m, c.sequence, out, sizeof out);
        EXPECT_EQ(wrapped, c.wrapped != nullptr);
        if (c.wrapped != nullptr) {
            EXPECT_EQ(std::string(out), c.wrapped);
        }
    }
    char small[18];  // one short of the tmux form with its 0
    EXPECT_FALSE(wrapForOuterTerminal(multiplexerTmux, "\x1b[?1036h", small, sizeof small));
    EXPECT_EQ(small[0], '\0');
}

TEST(TermPassthrough, TmuxIsToldByTmuxAndScreenBySty) {
    const char* tmux = std::getenv("TMUX");
    const char* sty = std::getenv("STY");
    const std::string keptTmux = tmux ? tmux : "", keptSty = sty ? sty : "";
    unsetenv("TMUX");
    unsetenv("STY");
    EXPECT_EQ(multiplexerFromEnvironment(), multiplexerNone);
    setenv("STY", "1234.pts-0.host", 1);
    EXPECT_EQ(multiplexerFromEnvironment(), multiplexerScreen);
    setenv("TMUX", "/tmp/tmux-0/default,99,0", 1);  // tmux inside screen: tmux is the nearer
    EXPECT_EQ(multiplexerFromEnvironment(), multiplexerTmux);
    unsetenv("TMUX");
    unsetenv("STY");
    if (tmux) setenv("TMUX", keptTmux.c_str(), 1);
    if (sty) setenv("STY", keptSty.c_str(), 1);
}

}  // namespace
