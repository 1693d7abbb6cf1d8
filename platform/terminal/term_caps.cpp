#include "platform/terminal/term_caps.h"

#include <curses.h>
#include <term.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t setupRoom = 1u << 18;  // far more than reading an entry allocates

void copyCap(char* to, size_t capacity, const char* from) {
    to[0] = '\0';
    if (!from || from == reinterpret_cast<const char*>(-1)) return;
    // Padding ("$<5>") is for terminals that need delays; nothing here waits for them.
    size_t n = 0;
    for (const char* p = from; *p && n + 1 < capacity; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        to[n++] = *p;
    }
    to[n] = '\0';
}

const char* stringCap(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// The capability expanded with the parameters equals the ANSI sequence the presenter
// writes itself.
bool expandsTo(const char* name, const char* ansi, long a, long b = 0) {
    const char* cap = stringCap(name);
    if (!cap) return false;
    char clean[128];
    copyCap(clean, sizeof clean, cap);
    const char* out = tiparm(clean, a, b);
    return out && std::strcmp(out, ansi) == 0;
}

// No title from the entry: a title set through it cannot be given back (its dsl, where it
// has one, leaves an empty title). termCapsMultiplexer and termCapsTitleStack decide.
void readTitle(TermCaps& c) { c.titleOn[0] = c.titleOff[0] = c.titleSave[0] = c.titleEnd[0] = '\0'; }

}  // namespace

TermCaps termCapsXterm() {
    TermCaps c{};
    c.known = false;
    c.cursorAddressing = true;
    c.ansiCursor = true;
    c.scrollRegion = true;
    // Without an entry nothing is assumed of repeating or erasing: blanks go out as blanks.
    c.repeatChar = false;
    c.eraseChars = false;
    c.colours = 256;
    std::strcpy(c.altScreenOn, "\x1b[?1049h");
    std::strcpy(c.altScreenOff, "\x1b[?1049l");
    std::strcpy(c.lineDrawingOn, "\x1b(0");
    std::strcpy(c.lineDrawingOff, "\x1b(B");
    // The title only where it can be given back (termCapsTitleStack).
    // xterm's own reset of the shape it was started with.
    std::strcpy(c.cursorShapeReset, "\x1b[0 q");
    return c;
}

TermCaps termCapsRead(const char* type, int fd) {
    TermCaps c = termCapsXterm();
    if (!type || !*type) return c;
    // ncurses' setupterm crashes when one of its allocations fails: where memory is that
    // short the entry is not read, and the terminal is taken as an xterm.
    void* room = std::malloc(setupRoom);
    if (!room) return c;
    std::free(room);
    int error = 0;
    if (setupterm(type, fd, &error) != OK) return c;
    c.known = true;
    c.cursorAddressing = stringCap("cup") != nullptr;
    c.ansiCursor = expandsTo("cup", "\x1b[5;10H", 4, 9);
    if (c.cursorAddressing && !c.ansiCursor) copyCap(c.cursorTo, sizeof c.cursorTo, stringCap("cup"));
    c.scrollRegion = expandsTo("csr", "\x1b[3;20r", 2, 19) && expandsTo("indn", "\x1b[4S", 4) &&
                     expandsTo("rin", "\x1b[4T", 4);
    c.leftRightMargins = c.scrollRegion && expandsTo("smglr", "\x1b[?69h\x1b[2;79s", 1, 78) &&
                         expandsTo("mgc", "\x1b[?69l", 0);
    c.repeatChar = expandsTo("rep", "x\x1b[4b", 'x', 5);
    c.eraseChars = tigetflag("bce") > 0 && expandsTo("ech", "\x1b[4X", 4);
    int colours = tigetnum("colors");
    c.colours = colours > 0 ? colours : 0;
    copyCap(c.altScreenOn, sizeof c.altScreenOn, stringCap("smcup"));
    copyCap(c.altScreenOff, sizeof c.altScreenOff, stringCap("rmcup"));
    copyCap(c.lineDrawingOn, sizeof c.lineDrawingOn, stringCap("smacs"));
    copyCap(c.lineDrawingOff, sizeof c.lineDrawingOff, stringCap("rmacs"));
    copyCap(c.lineDrawingInit, sizeof c.lineDrawingInit, stringCap("enacs"));
    readTitle(c);
    c.autowrapModes = expandsTo("rmam", "\x1b[?7l", 0) && expandsTo("smam", "\x1b[?7h", 0);
    copyCap(c.cursorShapeReset, sizeof c.cursorShapeReset, stringCap("Se"));
    if (!c.lineDrawingOn[0] || !c.lineDrawingOff[0]) {
        // The VT100's own designation serves where the entry names none.
        std::strcpy(c.lineDrawingOn, "\x1b(0");
        std::strcpy(c.lineDrawingOff, "\x1b(B");
        c.lineDrawingInit[0] = '\0';
    }
    // Only these figures are kept; a template is expanded without the entry.
    del_curterm(cur_term);
    return c;
}

int termCapsCursorTo(const TermCaps& caps, int x, int y, char* out, int capacity) {
    if (!caps.cursorTo[0] || capacity <= 0) return 0;
    const char* s = tiparm(caps.cursorTo, y, x);
    int n = s ? static_cast<int>(std::strlen(s)) : 0;
    if (n >= capacity) n = 0;
    if (n) std::memcpy(out, s, static_cast<size_t>(n));
    return n;
}

void termCapsTitleStack(TermCaps& caps, bool stack) {
    if (!stack) {
        caps.titleOn[0] = caps.titleOff[0] = caps.titleSave[0] = caps.titleEnd[0] = '\0';
        return;
    }
    std::strcpy(caps.titleSave, "\x1b[22;0t");
    std::strcpy(caps.titleOn, "\x1b]2;");
    std::strcpy(caps.titleOff, "\x07");
    std::strcpy(caps.titleEnd, "\x1b[23;0t");
}

void termCapsMultiplexer(TermCaps& caps, bool tmux, bool gnuScreen) {
    if (!tmux && !gnuScreen) return;
    // Both switch autowrap off on DECAWM, whatever their entries leave out.
    caps.autowrapModes = true;
    if (!tmux) return;
    // tmux repeats (an ASCII character) and erases in the current background.
    caps.repeatChar = true;
    caps.eraseChars = true;
}
