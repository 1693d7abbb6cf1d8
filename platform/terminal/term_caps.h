// What varies between terminals, read from the terminfo database (ncurses' low-level
// terminfo functions). The presenter writes its own sequences in the ANSI forms every
// current terminal speaks; the database says which of them a terminal has. Where TERM
// names no entry the terminal is taken to be an xterm.
#pragma once
#include <cstdint>

struct TermCaps {
    bool known;              // TERM named an entry of the database
    bool cursorAddressing;   // the cursor can be placed anywhere (cup)
    bool ansiCursor;         // cup is CSI row ; column H, so shorter relative moves work too
    bool scrollRegion;       // csr with indn and rin: rows of a region can be scrolled
    bool leftRightMargins;   // smglr and mgc: the region can be narrower than the screen
                             // (used once the terminal also reports the mode)
    bool repeatChar;         // rep: CSI n b repeats the character before
    bool eraseChars;         // ech with bce: CSI n X erases in the current background
    int colours;             // colors; 0 where the entry has none
    char cursorTo[48];       // cup's template when it is not the ANSI form
    char altScreenOn[40];    // smcup; empty where the terminal has no alternate screen
    char altScreenOff[40];   // rmcup
    char lineDrawingOn[16];  // smacs: the DEC line-drawing set
    char lineDrawingOff[16]; // rmacs
    char lineDrawingInit[24];// enacs: designates the set where smacs only shifts to it
    char titleSave[16];      // keeps the terminal's own title (XTWINOPS 22), before the first
    char titleOn[24];        // OSC 2; empty where the title could not be given back
    char titleOff[8];        // its end
    char titleEnd[24];       // gives the kept title back at the end (XTWINOPS 23)
    char cursorShapeReset[24];  // Se; empty: the cursor's shape is never changed
    bool autowrapModes;      // rmam and smam are xterm's mode 7: writing the last column can
                             // be made to leave the cursor there
};

// The xterm sequences used where TERM names no entry: cursor addressing, scrolling, the
// alternate screen and colours, but neither repeat nor erase.
TermCaps termCapsXterm();
// The entry of the terminal type (nullptr or empty: none, xterm then). The database is
// consulted once per type for the output descriptor fd.
TermCaps termCapsRead(const char* type, int fd);
// The window title is set only on a terminal that keeps a stack of titles (xterm, VTE,
// kitty: known by the variables they set), so that the end gives the user's back.
void termCapsTitleStack(TermCaps& caps, bool stack);
// Inside tmux (TMUX set) or GNU screen (STY set): what the multiplexer itself does, which
// its entry does not list (autowrap off by DECAWM in both; REP and ECH in tmux).
void termCapsMultiplexer(TermCaps& caps, bool tmux, bool gnuScreen);
// cup expanded for a terminal whose form is not the ANSI one; returns its length.
int termCapsCursorTo(const TermCaps& caps, int x, int y, char* out, int capacity);
