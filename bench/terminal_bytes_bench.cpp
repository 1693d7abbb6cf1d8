// What the editor sends to the terminal at 80x24 and 132x43 (each a pty read back through
// libvterm, UTF-8), for three terminal types: xterm-256color (answering the mode queries
// (DECRQM) as libvterm does, and so with left and right margins), tmux-256color inside tmux
// (TMUX set) and screen inside GNU screen (STY set), which answer nothing. Figures: the
// bytes of the first screen beside vim's and nano's on the same size, and the bytes per
// Down key (313 keys from the top) and per PgDn key (down to the end and PgUp back, four
// times) beside the bound of the same screens.
//
// The bound of one key: the fewest bytes that turn the screen before into the screen
// after, with every changed cell written once in its own colours (runs of one ASCII
// character as the character and a REP where the terminal has REP), the colours set only
// where they change (256-colour SGR, as the editor writes them; the first colours free, as
// the terminal may have them), 1 byte to reach the row after the one written last (a line
// feed), a relative move (CSI n A or B) to reach any other, and 3 to skip cells within a row
// (or one per cell skipped), in reading order or colour by colour, whichever is less; a cell
// after one written in the last column is reached by an absolute move (CSI row ; column H),
// since where the cursor stands after the last column differs between terminals. Or, where
// that is less still, a scroll of the list by the rows it moved (3 bytes: the region already
// set), then the same for the cells that still differ. Where the terminal has no margins the
// scroll takes the scrollbar's column along.
// The first screen is counted from the switch to the alternate screen (the editor's start-up
// lines before it are printed beside).
// Prints figures; passes or fails nothing.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;
using namespace bench_rows;

namespace {

constexpr int downKeys = 313;
constexpr int pageRounds = 4;

struct Screen {
    int columns = 0, rows = 0;
    std::vector<PtyCell> cells;
    const PtyCell& at(int x, int y) const { return cells[static_cast<size_t>(y * columns + x)]; }
};

Screen grab(const PtySession& s) {
    Screen screen;
    screen.columns = s.columns;
    screen.rows = s.rows;
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.columns; ++x) screen.cells.push_back(ptyCell(s, x, y));
    return screen;
}

// What the terminal offers the bound.
struct Terminal {
    const char* name;
    std::vector<std::string> env;
    bool answers;  // answers mode queries: left and right margins
    bool rep;      // repeats a character
};

bool sameColours(const PtyCell& a, const PtyCell& b) {
    return a.fgIndex == b.fgIndex && a.bgIndex == b.bgIndex && a.fgDefault == b.fgDefault &&
           a.bgDefault == b.bgDefault && a.bold == b.bold && a.reverse == b.reverse && a.blink == b.blink &&
           a.underline == b.underline;
}

bool sameCell(const PtyCell& a, const PtyCell& b) { return a.ch == b.ch && sameColours(a, b); }

int digits(int n) { return n < 10 ? 1 : (n < 100 ? 2 : 3); }

int utf8Length(char32_t c) { return c < 0x80 ? 1 : (c < 0x800 ? 2 : (c < 0x10000 ? 3 : 4)); }

// The SGR that changes the pen from a to b: only the parts that differ.
int sgrBytes(const PtyCell* pen, const PtyCell& b) {
    if (pen && sameColours(*pen, b)) return 0;
    int parts = 0, length = 0;
    auto part = [&](int bytes) {
        length += bytes;
        parts++;
    };
    if (!pen || pen->fgIndex != b.fgIndex) part(b.fgIndex < 16 ? 2 : 5 + digits(b.fgIndex));
    if (!pen || pen->bgIndex != b.bgIndex) part(b.bgIndex < 16 ? 2 : 5 + digits(b.bgIndex));
    if (!pen || pen->bold != b.bold || pen->reverse != b.reverse || pen->blink != b.blink) part(2);
    return 3 + length + (parts - 1);
}

// The bytes that write the changed cells of want over shown, in the model above; with
// pen set, only the cells of that colour (and the colour is set once).
int rewriteBytes(const Screen& shown, const Screen& want, bool rep, const PtyCell*& pen,
                 const PtyCell* onlyPen = nullptr) {
    const int width = want.columns;
    int total = 0, lastRow = -5;
    bool lost = false;  // the last cell written was in the last column
    for (int y = 0; y < want.rows; ++y) {
        bool rowReached = false;
        int lastEnd = 0;
        for (int x = 0; x < width;) {
            auto pending = [&](int at) {
                return !sameCell(shown.at(at, y), want.at(at, y)) && (!onlyPen || sameColours(want.at(at, y), *onlyPen));
            };
            if (!pending(x)) {
                x++;
                continue;
            }
            // A line feed reaches the next row, a relative move any other; a skip costs a CSI C
            // or the cells skipped.
            if (lost) total += 3 + digits(y + 1) + (x > 0 ? 1 + digits(x + 1) : 0);
            else if (rowReached) total += x - lastEnd < 3 ? x - lastEnd : 3;
            else total += y == lastRow + 1 ? 1 : 3 + (y - lastRow > 2 || y < lastRow - 1 ? digits(y - lastRow > 0 ? y - lastRow : lastRow - y) : 0);
            rowReached = true;
            lastRow = y;
            // The run of cells that differ from here, written one after the other.
            while (x < width && pending(x)) {
                const PtyCell& cell = want.at(x, y);
                // The terminal may already draw in the first colours needed.
                if (!pen) pen = &cell;
                total += sgrBytes(pen, cell);
                pen = &cell;
                int run = 1;
                while (rep && x + run < width && cell.ch < 0x80 && sameCell(want.at(x + run, y), cell) && pending(x + run))
                    run++;
                const int plain = run * utf8Length(cell.ch);
                const int repeated = 1 + 3 + digits(run - 1);
                total += run > 1 && repeated < plain ? repeated : plain;
                x += run;
            }
            lastEnd = x;
            lost = x == width;
        }
    }
    return total;
}

// The better of writing in reading order and writing colour by colour.
int leastRewriteBytes(const Screen& shown, const Screen& want, bool rep) {
    const PtyCell* pen = nullptr;
    int inOrder = rewriteBytes(shown, want, rep, pen), byPen = 0;
    std::vector<const PtyCell*> pens;
    for (int i = 0; i < static_cast<int>(want.cells.size()); ++i) {
        const PtyCell& c = want.cells[static_cast<size_t>(i)];
        if (sameCell(shown.cells[static_cast<size_t>(i)], c)) continue;
        bool known = false;
        for (const PtyCell* p : pens) known = known || sameColours(*p, c);
        if (!known) pens.push_back(&c);
    }
    pen = nullptr;
    for (const PtyCell* p : pens) byPen += rewriteBytes(shown, want, rep, pen, p);
    return byPen < inOrder ? byPen : inOrder;
}

// The screen before with rows top..bottom of columns 0..right moved by n (up when n > 0).
Screen scrolled(const Screen& before, int top, int bottom, int right, int n) {
    Screen s = before;
    for (int y = top; y <= bottom; ++y) {
        const int from = y + n;
        for (int x = 0; x <= right; ++x) {
            PtyCell blank;
            s.cells[static_cast<size_t>(y * s.columns + x)] = from >= top && from <= bottom ? before.at(x, from) : blank;
        }
    }
    return s;
}

// The list's rows: from the first (the head line's row on fewer than 25 rows) to the one
// above the status line. Scrolls by any distance count.
int bound(const Screen& before, const Screen& after, const Terminal& t) {
    const int top = after.rows >= 25 ? 1 : 0, bottom = after.rows - 2;
    int best = leastRewriteBytes(before, after, t.rep);
    for (int n = -(bottom - top); n <= bottom - top; ++n) {
        if (n == 0) continue;
        const int scroll = 3 + digits(n < 0 ? -n : n) - (n == 1 || n == -1 ? 1 : 0);
        if (scroll >= best) continue;
        const int right = t.answers ? after.columns - 2 : after.columns - 1;
        const int withScroll = scroll + leastRewriteBytes(scrolled(before, top, bottom, right, n), after, t.rep);
        if (withScroll < best) best = withScroll;
    }
    return best;
}

// ---- the programs ----

struct Run {
    long firstBytes = 0;    // from the alternate screen on, up to the complete first screen
    long consoleBytes = 0;  // the start-up lines before it
    double downBytes = 0, downBound = 0, pageBytes = 0, pageBound = 0;
    bool ok = false;
};

// What was written from the switch to the alternate screen on (everything, without one).
long fullScreenBytes(const PtySession& s) {
    const size_t at = s.output.find("\x1b[?1049h");
    return static_cast<long>(s.output.size() - (at == std::string::npos ? 0 : at));
}

bool editorReady(const PtySession& s) {
    const int status = s.rows - 1;
    return ptyRowText(s, status).find("GERMAN (GERMAN.VLT)") != std::string::npos &&
           ptyCell(s, s.columns - 1, status - 1).ch == U'\u25BC' && ptyCell(s, 0, status - 1).ch != U' ';
}

// The selection on the list's last row and the last string: the status line shows 313.
bool atTheEnd(const PtySession& s) { return ptyRowText(s, s.rows - 1).find(" 313 ") != std::string::npos; }
bool atTheTop(const PtySession& s) { return ptyRowText(s, s.rows - 1).find(" 0 ") != std::string::npos; }

// Waits until the first screen stands and nothing more comes.
bool firstScreen(PtySession& s, bool (*ready)(const PtySession&)) {
    if (!ptyWaitUntil(s, [&] { return ready(s); }, 10000)) return false;
    ptyPump(s, 400, 200);
    return true;
}

bool sendKey(PtySession& s, const std::string& key) {
    const uint64_t before = s.bytesRead;
    ptySend(s, key);
    if (!ptyWaitUntil(s, [&] { return s.bytesRead > before; }, 1000)) return false;
    while (ptyReadOnce(s, 30) > 0) {
    }
    return true;
}

// Sends the key and adds its bytes and its bound.
bool measureKey(PtySession& s, const std::string& key, const Terminal& t, long& bytes, long& boundBytes) {
    const Screen before = grab(s);
    const uint64_t start = s.bytesRead;
    if (!sendKey(s, key)) return false;
    bytes += static_cast<long>(s.bytesRead - start);
    boundBytes += bound(before, grab(s), t);
    s.output.clear();  // the keys' bytes are counted, not kept
    return true;
}

Run runEditor(const std::string& binary, const std::string& dir, const Terminal& t, int columns, int rows) {
    Run r;
    PtySession s;
    s.keepOutput = true;
    s.answersModeQueries = t.answers;
    if (!ptyStart(s, {binary, "GERMAN"}, t.env, dir, columns, rows) || !firstScreen(s, editorReady)) return r;
    r.firstBytes = fullScreenBytes(s);
    r.consoleBytes = static_cast<long>(s.bytesRead) - r.firstBytes;
    s.output.clear();
    long bytes = 0, boundBytes = 0;
    for (int k = 0; k < downKeys; ++k)
        if (!measureKey(s, "\x1b[B", t, bytes, boundBytes)) return r;
    r.downBytes = static_cast<double>(bytes) / downKeys;
    r.downBound = static_cast<double>(boundBytes) / downKeys;
    if (!sendKey(s, "\x1b[H")) return r;
    bytes = boundBytes = 0;
    int keys = 0;
    for (int round = 0; round < pageRounds; ++round) {
        for (bool down : {true, false})
            while (!(down ? atTheEnd(s) : atTheTop(s)) && keys < 1000) {
                if (!measureKey(s, down ? "\x1b[6~" : "\x1b[5~", t, bytes, boundBytes)) return r;
                keys++;
            }
    }
    r.pageBytes = keys ? static_cast<double>(bytes) / keys : 0;
    r.pageBound = keys ? static_cast<double>(boundBytes) / keys : 0;
    r.ok = true;
    return r;
}

bool textReady(const PtySession& s) {
    for (int y = 0; y < s.rows; ++y)
        if (ptyRowText(s, y).find("Too many open files") != std::string::npos) return true;
    return false;
}

long firstBytesOf(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
                  int columns, int rows) {
    if (access(argv[0].c_str(), X_OK) != 0) return -1;
    PtySession s;
    s.keepOutput = true;
    if (!ptyStart(s, argv, env, dir, columns, rows) || !firstScreen(s, textReady)) return -1;
    return fullScreenBytes(s);
}

void printFigure(long bytes) {
    if (bytes < 0) std::printf(" %8s", "-");
    else std::printf(" %8ld", bytes);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/vlt_bytes_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    Rows rows;
    readReferenceTexts(rows);
    EditorCopy copy;
    if (!writeLibrary(rows, copy.dir.string()) || !writeTextFile(rows, dir + "/texts.txt")) return 1;
    const std::vector<std::string> base = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + dir, "TMUX=", "STY="};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> env = base;
        env.insert(env.end(), more.begin(), more.end());
        return env;
    };
    const Terminal terminals[] = {
        {"xterm-256color", with({"TERM=xterm-256color"}), true, true},
        {"tmux-256color", with({"TERM=tmux-256color", "TMUX=/tmp/tmux-1000/default,1,0"}), false, true},
        {"screen", with({"TERM=screen", "STY=1.pts-0.bench"}), false, false},
    };
    const std::vector<std::string> vim = {"/usr/bin/vim", "-u", "NONE", "-N", "-c", "set cursorline nowrap",
                                          dir + "/texts.txt"};
    const std::vector<std::string> nano = {"/usr/bin/nano", "--ignorercfiles", dir + "/texts.txt"};
    std::printf("VLT-Edit on 314 filled rows, UTF-8: bytes per Down (%d keys from the top) and per PgDn or PgUp\n\n",
                downKeys);
    std::printf("%-16s %7s %7s %7s %6s %7s %7s %6s %9s %8s %8s\n", "terminal", "size", "Down", "bound", "ratio",
                "PgDn", "bound", "ratio", "1st frame", "vim", "nano");
    for (const auto& [columns, height] : {std::pair{80, 24}, std::pair{132, 43}}) {
        const long vimFirst = firstBytesOf(vim, terminals[0].env, dir, columns, height);
        const long nanoFirst = firstBytesOf(nano, terminals[0].env, dir, columns, height);
        for (const Terminal& t : terminals) {
            Run r = runEditor(copy.binary.string(), copy.dir.string(), t, columns, height);
            const std::string size = std::to_string(columns) + "x" + std::to_string(height);
            if (!r.ok) {
                std::printf("the editor did not finish at %s for %s\n", size.c_str(), t.name);
                return 1;
            }
            std::printf("%-16s %7s %7.1f %7.1f %6.2f %7.1f %7.1f %6.2f", t.name, size.c_str(), r.downBytes, r.downBound,
                        r.downBytes / r.downBound, r.pageBytes, r.pageBound, r.pageBytes / r.pageBound);
            printFigure(r.firstBytes);
            printFigure(vimFirst);
            printFigure(nanoFirst);
            std::printf("   (+%ld of start-up lines)\n", r.consoleBytes);
        }
    }
    std::string cleanup = "rm -rf " + dir;
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
