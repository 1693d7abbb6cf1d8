// What the editor sends to the terminal, on two kinds of terminal at 80x24 and 80x25 (each
// a pty read back through libvterm, TERM xterm-256color, UTF-8): one that answers the mode
// queries (DECRQM) as libvterm does, and so has left and right margins, and one that
// answers nothing, as tmux and GNU screen do. Figures: the bytes of the first screen
// beside vim's and nano's on the same rows, and the bytes per Down key over 313 keys
// beside the REP bound of the same screens.
//
// The REP bound of one key: the fewest bytes that turn the screen before into the screen
// after, with every changed cell written once in its own colours (runs of one ASCII
// character as the character and a REP), the colours set only where they change (256-colour
// SGR, as the editor writes them; the first colours free, as the terminal may have them),
// 1 byte to reach the row after the one written last (a line feed), a relative move (CSI
// n A or B) to reach any other, and 3 to skip cells within a row (or one per cell skipped), in reading order or colour by
// colour, whichever is less; or, where that is less still, a scroll of the list by the rows it moved (3 bytes:
// the region already set), then the same for the cells that still differ. Where the
// terminal has no margins the scroll takes the scrollbar's column along.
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

struct Screen {
    int rows = 0;
    std::vector<PtyCell> cells;
    const PtyCell& at(int x, int y) const { return cells[static_cast<size_t>(y * 80 + x)]; }
};

Screen grab(const PtySession& s) {
    Screen screen;
    screen.rows = s.rows;
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < 80; ++x) screen.cells.push_back(ptyCell(s, x, y));
    return screen;
}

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
int rewriteBytes(const Screen& shown, const Screen& want, const PtyCell*& pen, const PtyCell* onlyPen = nullptr) {
    int total = 0, lastRow = -5;
    for (int y = 0; y < want.rows; ++y) {
        bool rowReached = false;
        int lastEnd = 0;
        for (int x = 0; x < 80;) {
            auto pending = [&](int at) {
                return !sameCell(shown.at(at, y), want.at(at, y)) && (!onlyPen || sameColours(want.at(at, y), *onlyPen));
            };
            if (!pending(x)) {
                x++;
                continue;
            }
            // A line feed reaches the next row, a relative move any other; a skip costs a CSI C
            // or the cells skipped.
            if (rowReached) total += x - lastEnd < 3 ? x - lastEnd : 3;
            else total += y == lastRow + 1 ? 1 : 3 + (y - lastRow > 2 || y < lastRow - 1 ? digits(y - lastRow > 0 ? y - lastRow : lastRow - y) : 0);
            rowReached = true;
            lastRow = y;
            // The run of cells that differ from here, written one after the other.
            while (x < 80 && pending(x)) {
                const PtyCell& cell = want.at(x, y);
                // The terminal may already draw in the first colours needed.
                if (!pen) pen = &cell;
                total += sgrBytes(pen, cell);
                pen = &cell;
                int run = 1;
                while (x + run < 80 && cell.ch < 0x80 && sameCell(want.at(x + run, y), cell) && pending(x + run)) run++;
                const int plain = run * utf8Length(cell.ch);
                const int repeated = 1 + 3 + digits(run - 1);
                total += run > 1 && repeated < plain ? repeated : plain;
                x += run;
            }
            lastEnd = x;
        }
    }
    return total;
}

// The better of writing in reading order and writing colour by colour.
int leastRewriteBytes(const Screen& shown, const Screen& want) {
    const PtyCell* pen = nullptr;
    int inOrder = rewriteBytes(shown, want, pen), byPen = 0;
    std::vector<const PtyCell*> pens;
    for (int i = 0; i < static_cast<int>(want.cells.size()); ++i) {
        const PtyCell& c = want.cells[static_cast<size_t>(i)];
        if (sameCell(shown.cells[static_cast<size_t>(i)], c)) continue;
        bool known = false;
        for (const PtyCell* p : pens) known = known || sameColours(*p, c);
        if (!known) pens.push_back(&c);
    }
    pen = nullptr;
    for (const PtyCell* p : pens) byPen += rewriteBytes(shown, want, pen, p);
    return byPen < inOrder ? byPen : inOrder;
}

// The screen before with rows top..bottom of columns 0..right moved by n (up when n > 0).
Screen scrolled(const Screen& before, int top, int bottom, int right, int n) {
    Screen s = before;
    for (int y = top; y <= bottom; ++y) {
        const int from = y + n;
        for (int x = 0; x <= right; ++x) {
            PtyCell blank;
            s.cells[static_cast<size_t>(y * 80 + x)] = from >= top && from <= bottom ? before.at(x, from) : blank;
        }
    }
    return s;
}

int repBound(const Screen& before, const Screen& after, bool margins) {
    const int top = after.rows == 24 ? 0 : 1, bottom = top + 22;
    int best = leastRewriteBytes(before, after);
    for (int n : {1, -1}) {
        const int withScroll = 3 + leastRewriteBytes(scrolled(before, top, bottom, margins ? 78 : 79, n), after);
        if (withScroll < best) best = withScroll;
    }
    return best;
}

// ---- the programs ----

struct Run {
    long firstBytes = 0;    // from the alternate screen on, up to the complete first screen
    long consoleBytes = 0;  // the start-up lines before it
    double downBytes = 0, boundBytes = 0;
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
           ptyCell(s, 79, status - 1).ch == U'\u25BC' && ptyCell(s, 0, status - 1).ch != U' ';
}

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

Run runEditor(const std::string& binary, const std::string& dir, const std::vector<std::string>& env, bool answers,
              int rows) {
    Run r;
    PtySession s;
    s.keepOutput = true;
    s.answersModeQueries = answers;
    if (!ptyStart(s, {binary, "GERMAN"}, env, dir, 80, rows) || !firstScreen(s, editorReady)) return r;
    r.firstBytes = fullScreenBytes(s);
    r.consoleBytes = static_cast<long>(s.bytesRead) - r.firstBytes;
    const uint64_t start = s.bytesRead;
    long bound = 0;
    for (int k = 0; k < downKeys; ++k) {
        const Screen before = grab(s);
        if (!sendKey(s, "\x1b[B")) return r;
        bound += repBound(before, grab(s), answers);
    }
    s.output.clear();  // the keys' bytes are counted, not kept
    r.downBytes = static_cast<double>(s.bytesRead - start) / downKeys;
    r.boundBytes = static_cast<double>(bound) / downKeys;
    r.ok = true;
    return r;
}

bool textReady(const PtySession& s) {
    for (int y = 0; y < s.rows; ++y)
        if (ptyRowText(s, y).find("Too many open files") != std::string::npos) return true;
    return false;
}

long firstBytesOf(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
                  int rows) {
    if (access(argv[0].c_str(), X_OK) != 0) return -1;
    PtySession s;
    s.keepOutput = true;
    if (!ptyStart(s, argv, env, dir, 80, rows) || !firstScreen(s, textReady)) return -1;
    return fullScreenBytes(s);
}

void printFigure(long bytes) {
    if (bytes < 0) std::printf(" %10s", "-");
    else std::printf(" %10ld", bytes);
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
    const std::vector<std::string> env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + dir};
    const std::vector<std::string> vim = {"/usr/bin/vim", "-u", "NONE", "-N", "-c", "set cursorline nowrap",
                                          dir + "/texts.txt"};
    const std::vector<std::string> nano = {"/usr/bin/nano", "--ignorercfiles", dir + "/texts.txt"};
    std::printf("VLT-Edit on 314 filled rows, TERM=xterm-256color, UTF-8, %d Down keys from the top\n\n", downKeys);
    std::printf("%-22s %6s %10s %10s %8s %10s %10s %10s\n", "terminal", "size", "Down", "REP bound", "ratio",
                "1st frame", "vim", "nano");
    for (int size : {24, 25}) {
        const long vimFirst = firstBytesOf(vim, env, dir, size), nanoFirst = firstBytesOf(nano, env, dir, size);
        for (bool answers : {true, false}) {
            Run r = runEditor(copy.binary.string(), copy.dir.string(), env, answers, size);
            if (!r.ok) {
                std::printf("the editor did not finish at 80x%d\n", size);
                return 1;
            }
            std::printf("%-22s %6s %10.1f %10.1f %8.2f", answers ? "answers (margins)" : "answers nothing",
                        size == 24 ? "80x24" : "80x25", r.downBytes, r.boundBytes, r.downBytes / r.boundBytes);
            printFigure(r.firstBytes);
            printFigure(vimFirst);
            printFigure(nanoFirst);
            std::printf("   (+%ld of start-up lines)\n", r.consoleBytes);
        }
    }
    std::string cleanup = "rm -rf " + dir;
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
