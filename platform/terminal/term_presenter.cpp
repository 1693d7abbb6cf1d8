#include "platform/terminal/term_presenter.h"

#include <cstdio>
#include <cstring>

#include "platform/terminal/term_charset.h"
#include "platform/terminal/term_io.h"

namespace {

// ---- state ----

constexpr int maxColumns = presenterMaxColumns;
constexpr int maxRows = presenterMaxRows;
constexpr int maxCells = maxColumns * maxRows;
constexpr uint32_t unknownCell = 0xFFFFFFFFu;  // never equal to a cell of the buffer
constexpr int maxHints = 16;
constexpr size_t frameCapacity = 1u << 20;  // a full repaint of the largest screen in 24-bit colour
// Synchronized output: the terminal shows a frame only when it is complete.
constexpr char syncBegin[] = "\x1b[?2026h";
constexpr char syncEnd[] = "\x1b[?2026l";
constexpr size_t syncRoom = sizeof syncBegin - 1;  // kept free before the frame

struct ScrollHint {
    int x1, x2;          // the columns that moved
    int top, bottom, n;  // rows of the terminal's scroll region, distance
    bool up;
};

// What drawing the cells changes in the presenter's state.
struct DrawState {
    uint32_t shown[maxCells];
    int penAttr, atX, atY;
    bool wrapPending, lineDrawing;
    int regionTop, regionBottom, marginLeft, marginRight;
    size_t frameLength;
    unsigned framesSent;
};

struct PresenterState {
    bool live = false;              // the full screen is shown: frames are made
    TerminalColourMode colours = colours16;
    TermCaps caps = termCapsXterm();
    bool syncOutput = false;        // frames are wrapped in synchronized output
    bool margins = false;           // the terminal confirmed left and right margins
    bool noWrap = false;            // autowrap is off: the last column keeps the cursor
    bool lineDrawing = false;       // the DEC line-drawing set is shifted in
    const uint8_t* cells = nullptr; // the screen layer's buffer
    int columns = 0, rows = 0;
    int firstRow = 0;               // the buffer row on the terminal's first row
    int viewRows = 0;               // the terminal's rows that show the buffer (0: all)
    int terminalRows = 0;           // the terminal's rows, 0 before the session says
    int viewTop = -1;               // the first row asked for, -1 the bottom rows
    char title[96];                 // the window title sent, the shown rows' head line
    int titleLength = -1;           // -1 none sent since the last repaint
    bool titleTouched = false;      // a title was sent in this run
    bool titleSaved = false;        // the terminal's own title is kept on its stack
    uint32_t shown[maxCells];       // what the terminal shows: character | attribute << 8
    int penAttr = -1;               // the attribute the terminal draws with, -1 unknown
    int atX = -1, atY = -1;         // where the terminal's cursor is, -1 unknown
    bool wrapPending = false;       // the last column was written: the next character wraps
    int shownVisible = -1;          // cursor visibility as the terminal has it, -1 unknown
    int shownShape = -1;            // cursor shape sent, -1 the terminal's own
    bool shapeTouched = false;      // a shape was sent in this full screen
    int cursorX = 0, cursorY = 0;   // the visible cursor the program wants
    int cursorShape = -1;           // the shape it wants, -1 none chosen yet
    int bells = 0;                  // bells waiting for the next frame
    // The scroll region and the left and right margins the terminal has now, in screen
    // rows and columns; kept over successive scrolls, reset before drawing outside them.
    int regionTop = -1, regionBottom = -1;  // -1: the whole screen
    int marginLeft = -1, marginRight = -1;  // -1: none (the margin mode off)
    bool regionUnknown = false;             // after a repaint: reset it to be sure
    ScrollHint hints[maxHints];
    int hintCount = 0;
    size_t frameLength = 0;
    unsigned framesSent = 0;        // parts of frames written (a frame too long for the buffer)
    DrawState drawStart;            // before the cells were drawn, for the second way
    char frame[syncRoom + frameCapacity + sizeof syncEnd];
};

PresenterState pres;

void invalidate();

// One past the last buffer row the terminal shows.
int viewEnd() {
    int shown = pres.viewRows > 0 && pres.viewRows < pres.rows - pres.firstRow ? pres.viewRows : pres.rows - pres.firstRow;
    return pres.firstRow + shown;
}

// The rows shown: the bottom ones, or from the row asked for as far as the buffer allows.
void placeView() {
    int rows = pres.terminalRows > 0 && pres.terminalRows < pres.rows ? pres.terminalRows : pres.rows;
    int spare = pres.rows - rows;
    int first = pres.viewTop < 0 || pres.viewTop > spare ? spare : pres.viewTop;
    pres.viewRows = rows;
    if (first == pres.firstRow) return;
    pres.firstRow = first;
    invalidate();
}

// ---- frames ----

void frameAppend(const char* text, size_t n);

char* frameStart() { return pres.frame + syncRoom; }

void shiftOut() {
    if (!pres.lineDrawing) return;
    pres.lineDrawing = false;
    frameAppend(pres.caps.lineDrawingOff, std::strlen(pres.caps.lineDrawingOff));
}

void sendFrame() {
    if (pres.frameLength == 0) return;
    // Every frame leaves the terminal in its ordinary character set.
    shiftOut();
    char* start = frameStart();
    size_t length = pres.frameLength;
    if (pres.syncOutput) {
        start -= syncRoom;
        std::memcpy(start, syncBegin, syncRoom);
        std::memcpy(start + syncRoom + length, syncEnd, sizeof syncEnd - 1);
        length += syncRoom + sizeof syncEnd - 1;
    }
    termWriteFrame(start, length);
    pres.frameLength = 0;
    pres.framesSent++;
}

void frameAppend(const char* text, size_t n) {
    // Room for the line-drawing set's end stays free, so that shifting out always fits.
    if (pres.frameLength + n + sizeof pres.caps.lineDrawingOff > frameCapacity) sendFrame();
    if (n > frameCapacity / 2) return;
    std::memcpy(frameStart() + pres.frameLength, text, n);
    pres.frameLength += n;
}

void frameText(const char* text) { frameAppend(text, std::strlen(text)); }

void frameNumber(int value) {
    char out[12];
    frameAppend(out, static_cast<size_t>(decimalDigits(value, out)));
}

void setPen(int attr) {
    if (pres.penAttr == attr) return;
    char sgr[sgrCapacity];
    frameAppend(sgr, static_cast<size_t>(sgrOfAttribute(sgr, pres.penAttr, attr, pres.colours)));
    pres.penAttr = attr;
}

const OutputGlyph& glyphOf(uint32_t cell) {
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    if (pres.colours == coloursMonochrome && monochromeHidden(static_cast<int>(cell >> 8))) ch = ' ';
    return termGlyph(ch);
}

// Characters that the DEC line-drawing set replaces: text with them needs the set off.
bool drawnDifferently(const OutputGlyph& g) {
    auto first = static_cast<uint8_t>(g.text[0]);
    return first >= 0x5F;
}

// The glyph can go out as it stands, without a change of character set.
bool fitsCurrentSet(const OutputGlyph& g) {
    if (g.set == glyphLineDrawing) return pres.lineDrawing;
    return !pres.lineDrawing || !drawnDifferently(g);
}

void emitGlyph(const OutputGlyph& g) {
    if (g.set == glyphLineDrawing && !pres.lineDrawing) {
        pres.lineDrawing = true;
        frameAppend(pres.caps.lineDrawingOn, std::strlen(pres.caps.lineDrawingOn));
    } else if (g.set == glyphText && pres.lineDrawing && drawnDifferently(g)) {
        shiftOut();
    }
    frameAppend(g.text, g.length);
}

uint32_t cellAt(int i) {
    return static_cast<uint32_t>(pres.cells[2 * i]) | static_cast<uint32_t>(pres.cells[2 * i + 1]) << 8;
}

// ---- scroll region and margins ----

bool regionSet() { return pres.regionTop >= 0 || pres.marginLeft >= 0; }

// Both back to the whole screen. Setting either puts the cursor home.
void resetRegion() {
    if (pres.marginLeft >= 0 || pres.regionUnknown) frameText("\x1b[?69l");
    if (pres.regionTop >= 0 || pres.regionUnknown) frameText("\x1b[r");
    pres.regionTop = pres.regionBottom = pres.marginLeft = pres.marginRight = -1;
    pres.regionUnknown = false;
    pres.atX = pres.atY = -1;
    pres.wrapPending = false;
}

// The region for a scroll: only what differs from the one the terminal has is sent.
void setRegion(int top, int bottom, int left, int right) {
    if (pres.regionUnknown) resetRegion();
    if (left != pres.marginLeft || right != pres.marginRight) {
        if (left < 0) {
            frameText("\x1b[?69l");
        } else {
            if (pres.marginLeft < 0) frameText("\x1b[?69h");
            frameText("\x1b[");
            frameNumber(left + 1);
            frameText(";");
            frameNumber(right + 1);
            frameText("s");
        }
        pres.marginLeft = left;
        pres.marginRight = right;
        pres.atX = pres.atY = -1;
    }
    if (top != pres.regionTop || bottom != pres.regionBottom) {
        frameText("\x1b[");
        frameNumber(top + 1 - pres.firstRow);
        frameText(";");
        frameNumber(bottom + 1 - pres.firstRow);
        frameText("r");
        pres.regionTop = top;
        pres.regionBottom = bottom;
        pres.atX = pres.atY = -1;
    }
    pres.wrapPending = false;
}

// Writing in columns x1..x2: the margins go first where the cells run across one (a write
// would wrap at the right margin); cells wholly outside them are written as they are. The
// scroll region stays: only moves across its edges are kept from relative forms.
void leaveRoomFor(int x1, int x2) {
    if (pres.marginLeft < 0) return;
    bool acrossRight = x1 <= pres.marginRight && x2 > pres.marginRight;
    bool acrossLeft = x1 < pres.marginLeft && x2 >= pres.marginLeft;
    if (acrossRight || acrossLeft) resetRegion();
}

// A relative move from row a to row b (down or up) stops at the region's edge it meets.
bool verticalMoveFree(int from, int to) {
    if (pres.regionTop < 0) return true;
    if (to > from) return to <= pres.regionBottom || from > pres.regionBottom;
    return to >= pres.regionTop || from < pres.regionTop;
}

// A relative move along the row stops at the margin it meets.
bool horizontalMoveFree(int from, int to) {
    if (pres.marginLeft < 0) return true;
    if (to > from) return to <= pres.marginRight || from > pres.marginRight;
    return to >= pres.marginLeft || from < pres.marginLeft;
}

// ---- cursor moves ----

int digitCount(int value) { return value < 10 ? 1 : (value < 100 ? 2 : 3); }

// CSI n and the final byte; n is left out where it is 1.
int relativeLength(int n) { return 3 + (n > 1 ? digitCount(n) : 0); }

void relativeMove(int n, const char* final) {
    frameText("\x1b[");
    if (n > 1) frameNumber(n);
    frameText(final);
}

int cursorToLength(int x, int y) {
    return 3 + digitCount(y + 1 - pres.firstRow) + (x > 0 ? 1 + digitCount(x + 1) : 0);
}

void cursorTo(int x, int y) {
    if (!pres.caps.ansiCursor) {
        char move[64];
        frameAppend(move, static_cast<size_t>(termCapsCursorTo(pres.caps, x, y - pres.firstRow, move, sizeof move)));
        return;
    }
    frameText("\x1b[");
    frameNumber(y + 1 - pres.firstRow);
    if (x > 0) {
        frameText(";");
        frameNumber(x + 1);
    }
    frameText("H");
}

// Cells between the cursor and x on its row that the terminal already shows in the
// current pen, written again where that is shorter than a move; their length, or -1.
int rewriteLength(int x, int y, char* glyphs, int capacity) {
    int gap = x - pres.atX, length = 0;
    if (gap > 3 || !horizontalMoveFree(pres.atX, x)) return -1;
    for (int i = 0; i < gap; ++i) {
        uint32_t cell = pres.shown[y * pres.columns + pres.atX + i];
        if (cell == unknownCell || static_cast<int>(cell >> 8) != pres.penAttr) return -1;
        const OutputGlyph& g = glyphOf(cell);
        if (!fitsCurrentSet(g) || length + g.length > capacity) return -1;
        std::memcpy(glyphs + length, g.text, g.length);
        length += g.length;
    }
    return length;
}

// Along the row: forward (by rewriting or CSI C), back (CR, CSI D).
bool moveAlongRow(int x, int y) {
    if (x == pres.atX) return true;
    if (!horizontalMoveFree(pres.atX, x) || (pres.marginLeft >= 0 && x < pres.atX)) return false;
    if (x > pres.atX) {
        char glyphs[16];
        int length = rewriteLength(x, y, glyphs, sizeof glyphs);
        if (length >= 0 && length <= relativeLength(x - pres.atX)) frameAppend(glyphs, static_cast<size_t>(length));
        else relativeMove(x - pres.atX, "C");
        return true;
    }
    if (relativeLength(pres.atX - x) > cursorToLength(x, y)) return false;
    relativeMove(pres.atX - x, "D");
    return true;
}

// Relative moves where they are shorter than a cursor position: never from a cell where
// the next character would wrap (GNU screen does not cancel that on a move), and never
// past an edge of the scroll region or the margins, where they would stop.
bool relativeMoveTo(int x, int y) {
    if (pres.atX < 0 || pres.atY < 0 || !pres.caps.ansiCursor) return false;
    bool scrollsAtEnd = pres.atY == pres.regionBottom || pres.atY == viewEnd() - 1;
    // A carriage return ends the wait to wrap everywhere (to the left margin, column 0).
    bool returnFree = pres.marginLeft <= 0;
    if (x == 0 && returnFree && y == pres.atY + 1 && !scrollsAtEnd && verticalMoveFree(pres.atY, y)) {
        frameText("\r\n");
        return true;
    }
    if (x == 0 && returnFree && y == pres.atY) {
        frameText("\r");
        return true;
    }
    if (pres.wrapPending) return false;
    if (y == pres.atY) return moveAlongRow(x, y);
    if (!verticalMoveFree(pres.atY, y) || x != pres.atX) return false;
    int n = y > pres.atY ? y - pres.atY : pres.atY - y;
    if (n == 1 && y > pres.atY && !scrollsAtEnd) {
        frameText("\n");  // no output processing: a line feed keeps the column
        return true;
    }
    if (relativeLength(n) >= cursorToLength(x, y)) return false;
    relativeMove(n, y > pres.atY ? "B" : "A");
    return true;
}

void moveTo(int x, int y) {
    if (pres.atY == y && pres.atX == x && !pres.wrapPending) return;
    if (!relativeMoveTo(x, y)) cursorTo(x, y);
    pres.atX = x;
    pres.atY = y;
    pres.wrapPending = false;
}

void invalidate() {
    for (uint32_t& cell : pres.shown) cell = unknownCell;
    pres.penAttr = -1;
    pres.atX = pres.atY = -1;
    pres.wrapPending = false;
    pres.shownVisible = -1;
    pres.shownShape = -1;
    pres.titleLength = -1;
    // Whatever became of the region (a resize, a stop), it is reset before the next frame.
    if (regionSet()) pres.regionUnknown = true;
    pres.regionTop = pres.regionBottom = pres.marginLeft = pres.marginRight = -1;
}

// A scroll the screen layer made is repeated on the terminal when that leaves more of
// its rows right than leaving them in place would; the rest is repaired cell by cell.
// The terminal's copy after its rows top..bottom moved by n within columns x1..x2; the
// cells that came in are unknown.
void shiftShown(int x1, int x2, int top, int bottom, int n, bool up) {
    int columns = pres.columns;
    for (int k = 0; k <= bottom - top; ++k) {
        int y = up ? top + k : bottom - k;
        int from = up ? y + n : y - n;
        for (int x = x1; x <= x2; ++x)
            pres.shown[y * columns + x] = from >= top && from <= bottom ? pres.shown[from * columns + x] : unknownCell;
    }
}

// What repairing the cells costs, roughly in cells written, with the scroll and without
// it. The rows a scroll brings in are unknown to the copy and written whole: runs of equal
// cells go out as one and a repeat where the terminal repeats or erases, one by one otherwise.
bool scrollPays(const ScrollHint& hint, int top, int bottom, int x1, int x2) {
    const int columns = pres.columns;
    const bool runs = pres.caps.repeatChar || pres.caps.eraseChars;
    int stayCost = 0, scrollCost = 3;
    for (int y = top; y <= bottom; ++y) {
        const int from = hint.up ? y + hint.n : y - hint.n;
        const bool incoming = from < top || from > bottom;
        bool inRun = false, stayGap = true, scrollGap = true;
        for (int x = x1; x <= x2; ++x) {
            const uint32_t want = cellAt(y * columns + x);
            // A cell to write after ones that stay costs a move as well.
            const bool stayWrites = pres.shown[y * columns + x] != want;
            stayCost += stayWrites ? (stayGap ? 4 : 1) : 0;
            stayGap = !stayWrites;
            if (!incoming) {
                const bool scrollWrites = pres.shown[from * columns + x] != want;
                scrollCost += scrollWrites ? (scrollGap ? 4 : 1) : 0;
                scrollGap = !scrollWrites;
                continue;
            }
            const bool repeats = runs && x > x1 && cellAt(y * columns + x - 1) == want;
            if (!repeats) scrollCost++;
            else if (!inRun) scrollCost += 4;
            inRun = repeats;
        }
    }
    // The scroll itself and the region cost about as much as writing eight cells.
    return scrollCost + 8 < stayCost;
}

// A scroll the screen layer made is repeated on the terminal when that costs less than
// repairing the cells in place; the rest is repaired cell by cell. Where the terminal has
// left and right margins only the moved columns scroll.
void applyHints() {
    int columns = pres.columns;
    for (int h = 0; h < pres.hintCount; ++h) {
        const ScrollHint& hint = pres.hints[h];
        // Rows above the shown ones cannot be scrolled with the rest.
        int top = hint.top < pres.firstRow ? pres.firstRow : hint.top;
        int bottom = hint.bottom >= viewEnd() ? viewEnd() - 1 : hint.bottom;
        int n = hint.n;
        if (n <= 0 || n >= bottom - top + 1 || !pres.caps.scrollRegion) continue;
        bool margins = pres.margins && pres.caps.leftRightMargins && (hint.x1 > 0 || hint.x2 < columns - 1) &&
                       hint.x1 <= hint.x2 && hint.x2 < columns;
        int x1 = margins ? hint.x1 : 0, x2 = margins ? hint.x2 : columns - 1;
        if (!scrollPays(hint, top, bottom, x1, x2)) continue;
        setRegion(top, bottom, margins ? x1 : -1, margins ? x2 : -1);
        frameText("\x1b[");
        if (n > 1) frameNumber(n);
        frameText(hint.up ? "S" : "T");
        shiftShown(x1, x2, top, bottom, n, hint.up);
    }
    pres.hintCount = 0;
}

// How many cells from x on repeat the cell, up to the last of them the terminal does not
// show yet.
int runOf(int y, int x, uint32_t cell) {
    int last = x;
    for (int end = x + 1; end < pres.columns; ++end) {
        int i = y * pres.columns + end;
        if (cellAt(i) != cell) break;
        if (pres.shown[i] != cell) last = end;
    }
    return last - x + 1;
}

// Writes the run of equal cells at x: REP where the terminal has it, ECH for blanks where
// it erases in the current colour, the glyph itself otherwise. Returns the cells done.
int drawRun(int y, int x, uint32_t cell) {
    const OutputGlyph& g = glyphOf(cell);
    int run = runOf(y, x, cell);
    // libvterm 0.1 takes a repeat that ends one short of the last column for one that
    // filled the row and wraps the next character: such a run leaves its last cell out.
    if (run > 1 && x + run == pres.columns - 1) run--;
    int more = run - 1;
    bool rowEnds = x + run == pres.columns;
    bool blank = g.length == 1 && g.text[0] == ' ';
    // tmux repeats only an ASCII character, whatever the terminal type says.
    bool ascii = g.length == 1 && static_cast<uint8_t>(g.text[0]) < 0x80;
    if (more > 0 && ascii && pres.caps.repeatChar && more > 3 + digitCount(more)) {
        emitGlyph(g);
        frameText("\x1b[");
        frameNumber(more);
        frameText("b");
    } else if (blank && pres.caps.eraseChars && pres.colours != coloursMonochrome &&
               run > (rowEnds ? 5 : 10)) {
        // The cursor stays where the erase began; the move to the next cell follows.
        frameText("\x1b[");
        frameNumber(run);
        frameText("X");
        for (int k = 0; k < run; ++k) pres.shown[y * pres.columns + x + k] = cell;
        return run;
    } else {
        run = 1;
        emitGlyph(g);
    }
    for (int k = 0; k < run; ++k) pres.shown[y * pres.columns + x + k] = cell;
    // At the right margin, as at the screen's edge, the next character would wrap; without
    // autowrap the cursor stays on the cell written.
    bool atEdge = x + run == pres.columns || (pres.marginLeft >= 0 && x + run - 1 == pres.marginRight);
    pres.wrapPending = atEdge && !pres.noWrap;
    pres.atX = atEdge ? x + run - 1 : x + run;
    // Where the cursor stands after the last column differs between terminals (and the
    // terminal may be wider than the screen): the next move there is an absolute one.
    if (x + run == pres.columns) pres.atX = pres.atY = -1;
    return run;
}

// The cells that differ, in reading order; with pen >= 0 only those drawn in that pen.
void drawCellsIn(int pen) {
    for (int y = pres.firstRow; y < viewEnd(); ++y) {
        for (int x = 0; x < pres.columns;) {
            uint32_t cell = cellAt(y * pres.columns + x);
            if (pres.shown[y * pres.columns + x] == cell || (pen >= 0 && static_cast<int>(cell >> 8) != pen)) {
                x++;
                continue;
            }
            leaveRoomFor(x, x + runOf(y, x, cell) - 1);
            moveTo(x, y);
            setPen(static_cast<int>(cell >> 8));
            x += drawRun(y, x, cell);
        }
    }
}

// The cells that differ pen by pen (in the order the pens first appear, the current one
// first): a colour is set once, at the price of more cursor moves.
void drawCellsByPen() {
    bool seen[256] = {};
    uint8_t order[256];
    int count = 0;
    if (pres.penAttr >= 0) {
        seen[pres.penAttr] = true;
        order[count++] = static_cast<uint8_t>(pres.penAttr);
    }
    for (int i = pres.firstRow * pres.columns; i < viewEnd() * pres.columns; ++i) {
        uint32_t cell = cellAt(i);
        auto attr = static_cast<uint8_t>(cell >> 8);
        if (pres.shown[i] != cell && !seen[attr]) {
            seen[attr] = true;
            order[count++] = attr;
        }
    }
    for (int k = 0; k < count; ++k) drawCellsIn(order[k]);
}

// What a way of drawing changes, to be put back when another way turns out shorter.
void saveDrawState(DrawState& d) {
    std::memcpy(d.shown, pres.shown, sizeof d.shown);
    d.penAttr = pres.penAttr;
    d.atX = pres.atX;
    d.atY = pres.atY;
    d.wrapPending = pres.wrapPending;
    d.lineDrawing = pres.lineDrawing;
    d.regionTop = pres.regionTop;
    d.regionBottom = pres.regionBottom;
    d.marginLeft = pres.marginLeft;
    d.marginRight = pres.marginRight;
    d.frameLength = pres.frameLength;
    d.framesSent = pres.framesSent;
}

void restoreDrawState(const DrawState& d) {
    std::memcpy(pres.shown, d.shown, sizeof d.shown);
    pres.penAttr = d.penAttr;
    pres.atX = d.atX;
    pres.atY = d.atY;
    pres.wrapPending = d.wrapPending;
    pres.lineDrawing = d.lineDrawing;
    pres.regionTop = d.regionTop;
    pres.regionBottom = d.regionBottom;
    pres.marginLeft = d.marginLeft;
    pres.marginRight = d.marginRight;
    pres.frameLength = d.frameLength;
}

// Both ways are tried and the shorter is kept. A way during which part of the frame had to
// be written already is kept as it is.
void drawCells() {
    DrawState& start = pres.drawStart;
    saveDrawState(start);
    drawCellsByPen();
    if (pres.framesSent != start.framesSent) return;
    size_t byPen = pres.frameLength;
    restoreDrawState(start);
    drawCellsIn(-1);
    if (pres.framesSent != start.framesSent || pres.frameLength <= byPen) return;
    restoreDrawState(start);
    drawCellsByPen();
}

void placeCursor() {
    bool visible = pres.cursorX >= 0 && pres.cursorY >= pres.firstRow && pres.cursorX < pres.columns &&
                   pres.cursorY < viewEnd();
    if (visible) {
        moveTo(pres.cursorX, pres.cursorY);
        if (pres.shownVisible != 1) frameText("\x1b[?25h");
        pres.shownVisible = 1;
    } else {
        if (pres.shownVisible != 0) frameText("\x1b[?25l");
        pres.shownVisible = 0;
    }
    // A shape the terminal cannot be told to give back is never changed.
    if (pres.cursorShape >= 0 && pres.cursorShape != pres.shownShape && pres.caps.cursorShapeReset[0]) {
        frameText(pres.cursorShape == cursorShapeUnderline ? "\x1b[4 q" : "\x1b[2 q");
        pres.shownShape = pres.cursorShape;
        pres.shapeTouched = true;
    }
}


// How much of the text from p goes on a line of that width: up to the last blank that
// fits, or the width itself for a word longer than the line.
int noticeLineLength(const char* p, int width) {
    int length = static_cast<int>(std::strlen(p));
    if (length <= width) return length;
    for (int i = width; i > 0; --i)
        if (p[i] == ' ') return i;
    return width;
}

// While the head line is left out its text goes to the window title, where the terminal
// has one; sent again only when it changed.
void sendTitle() {
    if (pres.firstRow == 0 || !pres.caps.titleOn[0]) return;
    char title[sizeof pres.title];
    int length = 0, first = 0, last = pres.columns - 1;
    while (first <= last && (cellAt(first) & 0xFF) == ' ') ++first;
    while (last >= first && (cellAt(last) & 0xFF) == ' ') --last;
    for (int x = first; x <= last; ++x) {
        const OutputGlyph& g = termGlyph(static_cast<uint8_t>(cellAt(x) & 0xFF));
        if (g.set != glyphText) {
            if (length + 1 < static_cast<int>(sizeof title)) title[length++] = g.plain;
        } else if (length + g.length < static_cast<int>(sizeof title)) {
            std::memcpy(title + length, g.text, g.length);
            length += g.length;
        }
    }
    if (length == pres.titleLength && std::memcmp(title, pres.title, static_cast<size_t>(length)) == 0) return;
    std::memcpy(pres.title, title, static_cast<size_t>(length));
    pres.titleLength = length;
    pres.titleTouched = true;
    if (!pres.titleSaved) frameText(pres.caps.titleSave);
    pres.titleSaved = true;
    frameText(pres.caps.titleOn);
    frameAppend(title, static_cast<size_t>(length));
    frameText(pres.caps.titleOff);
}

}  // namespace

void terminalAttachScreen(const uint8_t* cells, int columns, int rows) {
    pres.cells = cells;
    pres.columns = columns < 1 ? 1 : (columns > maxColumns ? maxColumns : columns);
    pres.rows = rows < 1 ? 1 : (rows > maxRows ? maxRows : rows);
    pres.hintCount = 0;
    invalidate();
    placeView();
}

void terminalSetViewTop(int top) {
    pres.viewTop = top;
    placeView();
}

void terminalScrollHint(int x1, int x2, int top, int bottom, int n, bool up) {
    if (!pres.live || n <= 0) return;
    if (pres.hintCount > 0) {
        // Two scrolls of one region in one direction are one scroll by both distances.
        ScrollHint& last = pres.hints[pres.hintCount - 1];
        bool sameColumns = (last.x1 == x1 && last.x2 == x2) || !pres.margins;
        if (last.up == up && last.top == top && last.bottom == bottom && sameColumns && last.n + n < 256) {
            last.n += n;
            return;
        }
    }
    if (pres.hintCount == maxHints) {
        // Too many to follow: the cells alone are then compared.
        std::memmove(pres.hints, pres.hints + 1, sizeof(ScrollHint) * (maxHints - 1));
        pres.hintCount--;
    }
    pres.hints[pres.hintCount++] = ScrollHint{x1, x2, top, bottom, n, up};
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
    pres.syncOutput = false;
    pres.margins = false;
    pres.noWrap = false;
    pres.lineDrawing = false;
    pres.caps = termCapsXterm();
    pres.firstRow = 0;
    pres.viewRows = 0;
    pres.terminalRows = 0;
    pres.viewTop = -1;
    pres.titleTouched = false;
    pres.titleSaved = false;
    invalidate();
    pres.regionUnknown = false;
}

void presenterSetLive(bool live) { pres.live = live; }
void presenterTitleGivenBack() { pres.titleSaved = false; }

void presenterSetCaps(const TermCaps& caps) {
    pres.caps = caps;
    pres.lineDrawing = false;
}

void presenterSetSyncOutput(bool on) { pres.syncOutput = on; }
void presenterSetMargins(bool on) { pres.margins = on; }
void presenterSetNoWrap(bool on) { pres.noWrap = on; }

void presenterAppend(const char* text) { frameText(text); }
void presenterSend() { sendFrame(); }

void presenterDraw() {
    if (!pres.cells) return;
    if (pres.regionUnknown) resetRegion();
    applyHints();
    drawCells();
    sendTitle();
    placeCursor();
}

void presenterDropPending() {
    pres.hintCount = 0;
    pres.bells = 0;
}

void presenterRingBells() {
    for (; pres.bells > 0; --pres.bells) frameText("\a");
}

// The notice, broken between words to the terminal's width, as many lines as it has.
void presenterNotice(int columns, int rows) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "The terminal is too small (%d x %d). VLT-Edit needs at least %d x %d characters. "
                  "Make it larger, or press Ctrl-C to leave VLT-Edit.",
                  columns, rows, presenterMinColumns, presenterMinRows);
    frameText("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
    const char* p = text;
    for (int line = 0; *p && line < rows; ++line) {
        if (line > 0) frameText("\r\n");
        int length = noticeLineLength(p, columns < 1 ? 1 : columns);
        frameAppend(p, static_cast<size_t>(length));
        p += length;
        while (*p == ' ') ++p;
    }
    pres.shownVisible = 0;
    pres.penAttr = -1;
    pres.atX = pres.atY = -1;
}

// A terminal of fewer rows than the buffer shows the bottom ones, or those the screen
// layer asks for; a wider one shows the buffer from its left edge and the rest blank.
bool presenterFits(int columns, int rows) { return columns >= presenterMinColumns && rows >= presenterMinRows; }

void presenterSetTerminalRows(int rows) {
    pres.terminalRows = rows;
    placeView();
}

int presenterHiddenRows() { return pres.firstRow; }

bool presenterTitleSent() { return pres.titleTouched; }

bool presenterShapeTouched() { return pres.shapeTouched; }
void presenterClearShapeTouched() { pres.shapeTouched = false; }
