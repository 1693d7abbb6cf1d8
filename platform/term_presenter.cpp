#include "platform/term_presenter.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/term_io.h"

namespace {

// ---- state ----

constexpr int maxColumns = 80;
constexpr int maxRows = 25;
constexpr int maxCells = maxColumns * maxRows;
constexpr uint32_t unknownCell = 0xFFFFFFFFu;  // never equal to a cell of the buffer
constexpr int maxHints = 16;
constexpr size_t frameCapacity = 1u << 17;  // a full repaint in 24-bit colour fits easily

struct ScrollHint {
    int top, bottom, n;  // rows of the terminal's scroll region, distance
    bool up;
};

struct PresenterState {
    bool live = false;              // the full screen is shown: frames are made
    TerminalColourMode colours = colours16;
    const uint8_t* cells = nullptr; // the screen layer's buffer
    int columns = 0, rows = 0;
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
    size_t frameLength = 0;
    char frame[frameCapacity];
};

PresenterState pres;

// ---- frames ----

void frameAppend(const char* text, size_t n);

void sendFrame() {
    if (pres.frameLength == 0) return;
    termWriteFrame(pres.frame, pres.frameLength);
    pres.frameLength = 0;
}

void frameAppend(const char* text, size_t n) {
    if (pres.frameLength + n > frameCapacity) sendFrame();
    if (n > frameCapacity) return;
    std::memcpy(pres.frame + pres.frameLength, text, n);
    pres.frameLength += n;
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
    if (pres.colours == coloursTrue) {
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
    if (pres.penAttr == attr) return;
    frameText("\x1b[");
    if (pres.colours == coloursMonochrome) {
        MonoLook m = monoLook(attr);
        frameText("0");
        if (m.bold) frameText(";1");
        if (m.underline) frameText(";4");
        if (m.blink) frameText(";5");
        if (m.reverse) frameText(";7");
    } else {
        int old = pres.penAttr;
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
    pres.penAttr = attr;
}

int glyphOf(uint32_t cell, char* out) {
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    if (pres.colours == coloursMonochrome && monoLook(static_cast<int>(cell >> 8)).hidden) ch = ' ';
    return cp437ToUtf8(ch, out);
}

uint32_t cellAt(int i) {
    return static_cast<uint32_t>(pres.cells[2 * i]) | static_cast<uint32_t>(pres.cells[2 * i + 1]) << 8;
}

void moveTo(int x, int y) {
    if (pres.atY == y && pres.atX == x) return;
    if (pres.atY == y && pres.atX >= 0 && x > pres.atX) {
        int gap = x - pres.atX;
        // Cells in between that the terminal already shows in the current pen can be
        // written again when that is shorter than a cursor move.
        char glyphs[16];
        int length = 0;
        bool rewrite = gap <= 3;
        for (int i = 0; rewrite && i < gap; ++i) {
            uint32_t cell = pres.shown[y * pres.columns + pres.atX + i];
            if (cell == unknownCell || static_cast<int>(cell >> 8) != pres.penAttr) rewrite = false;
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
        pres.atX = x;
        return;
    }
    frameText("\x1b[");
    frameNumber(y + 1);
    if (x > 0) {
        frameText(";");
        frameNumber(x + 1);
    }
    frameText("H");
    pres.atX = x;
    pres.atY = y;
}

void invalidate() {
    for (uint32_t& cell : pres.shown) cell = unknownCell;
    pres.penAttr = -1;
    pres.atX = pres.atY = -1;
    pres.shownVisible = -1;
    pres.shownShape = -1;
}

// A scroll the screen layer made is repeated on the terminal when that leaves more of
// its rows right than leaving them in place would; the rest is repaired cell by cell.
void applyHints() {
    int columns = pres.columns;
    for (int h = 0; h < pres.hintCount; ++h) {
        const ScrollHint& hint = pres.hints[h];
        int top = hint.top < 0 ? 0 : hint.top;
        int bottom = hint.bottom >= pres.rows ? pres.rows - 1 : hint.bottom;
        int n = hint.n;
        if (n <= 0 || n >= bottom - top + 1) continue;
        int stay = 0, scrolled = 0;
        for (int y = top; y <= bottom; ++y) {
            int from = hint.up ? y + n : y - n;
            for (int x = 0; x < columns; ++x) {
                uint32_t want = cellAt(y * columns + x);
                if (pres.shown[y * columns + x] == want) stay++;
                if (from >= top && from <= bottom && pres.shown[from * columns + x] == want) scrolled++;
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
        pres.penAttr = -1;
        pres.atX = pres.atY = -1;
        if (hint.up) {
            std::memmove(&pres.shown[top * columns], &pres.shown[(top + n) * columns],
                         sizeof(uint32_t) * static_cast<size_t>((bottom - top + 1 - n) * columns));
            for (int i = (bottom - n + 1) * columns; i < (bottom + 1) * columns; ++i) pres.shown[i] = unknownCell;
        } else {
            std::memmove(&pres.shown[(top + n) * columns], &pres.shown[top * columns],
                         sizeof(uint32_t) * static_cast<size_t>((bottom - top + 1 - n) * columns));
            for (int i = top * columns; i < (top + n) * columns; ++i) pres.shown[i] = unknownCell;
        }
    }
    pres.hintCount = 0;
}

void drawCells() {
    char glyph[4];
    for (int y = 0; y < pres.rows; ++y) {
        for (int x = 0; x < pres.columns; ++x) {
            int i = y * pres.columns + x;
            uint32_t cell = cellAt(i);
            if (pres.shown[i] == cell) continue;
            moveTo(x, y);
            setPen(static_cast<int>(cell >> 8));
            frameAppend(glyph, static_cast<size_t>(glyphOf(cell, glyph)));
            pres.shown[i] = cell;
            // After the last column the terminal may wait to wrap: position unknown.
            pres.atX = x + 1 < pres.columns ? x + 1 : -1;
        }
    }
}

void placeCursor() {
    bool visible = pres.cursorX >= 0 && pres.cursorY >= 0 && pres.cursorX < pres.columns &&
                   pres.cursorY < pres.rows;
    if (visible) {
        moveTo(pres.cursorX, pres.cursorY);
        if (pres.shownVisible != 1) frameText("\x1b[?25h");
        pres.shownVisible = 1;
    } else {
        if (pres.shownVisible != 0) frameText("\x1b[?25l");
        pres.shownVisible = 0;
    }
    if (pres.cursorShape >= 0 && pres.cursorShape != pres.shownShape) {
        frameText(pres.cursorShape == cursorShapeUnderline ? "\x1b[4 q" : "\x1b[2 q");
        pres.shownShape = pres.cursorShape;
        pres.shapeTouched = true;
    }
}


}  // namespace

void terminalAttachScreen(const uint8_t* cells, int columns, int rows) {
    pres.cells = cells;
    pres.columns = columns < 1 ? 1 : (columns > maxColumns ? maxColumns : columns);
    pres.rows = rows < 1 ? 1 : (rows > maxRows ? maxRows : rows);
    invalidate();
}

// Only whole rows can be scrolled on the terminal; how many of the block's columns moved
// shows in the comparison when the frame is made, so the columns are not needed here.
void terminalScrollHint(int, int, int top, int bottom, int n, bool up) {
    if (!pres.live || n <= 0) return;
    if (pres.hintCount > 0) {
        // Two scrolls of one region in one direction are one scroll by both distances.
        ScrollHint& last = pres.hints[pres.hintCount - 1];
        if (last.up == up && last.top == top && last.bottom == bottom && last.n + n < 256) {
            last.n += n;
            return;
        }
    }
    if (pres.hintCount == maxHints) {
        // Too many to follow: the cells alone are then compared.
        std::memmove(pres.hints, pres.hints + 1, sizeof(ScrollHint) * (maxHints - 1));
        pres.hintCount--;
    }
    pres.hints[pres.hintCount++] = ScrollHint{top, bottom, n, up};
}

void terminalSetCursor(int x, int y) {
    pres.cursorX = x;
    pres.cursorY = y;
}

void terminalSetCursorShape(TerminalCursorShape shape) { pres.cursorShape = shape; }

void terminalBell() {
    if (pres.live) pres.bells++;
}

void terminalRepaint() { invalidate(); }

void presenterReset(TerminalColourMode mode) {
    pres.live = false;
    pres.colours = mode;
    pres.cursorX = pres.cursorY = 0;
    pres.cursorShape = -1;
    pres.shapeTouched = false;
    pres.bells = 0;
    pres.hintCount = 0;
    pres.frameLength = 0;
    invalidate();
}

void presenterSetLive(bool live) { pres.live = live; }

void presenterAppend(const char* text) { frameText(text); }
void presenterAppendNumber(int value) { frameNumber(value); }
void presenterSend() { sendFrame(); }

void presenterDraw() {
    if (!pres.cells) return;
    applyHints();
    drawCells();
    placeCursor();
}

void presenterDropPending() {
    pres.hintCount = 0;
    pres.bells = 0;
}

void presenterRingBells() {
    for (; pres.bells > 0; --pres.bells) frameText("\a");
}

void presenterNotice(int columns, int rows) {
    frameText("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
    frameText("The terminal is too small (");
    frameNumber(columns);
    frameText(" x ");
    frameNumber(rows);
    frameText("). VLT-Edit needs at least 80 x 25 characters.");
    pres.shownVisible = 0;
    pres.penAttr = -1;
    pres.atX = pres.atY = -1;
}

bool presenterFits(int columns, int rows) { return columns >= pres.columns && rows >= pres.rows; }

bool presenterShapeTouched() { return pres.shapeTouched; }
void presenterClearShapeTouched() { pres.shapeTouched = false; }
