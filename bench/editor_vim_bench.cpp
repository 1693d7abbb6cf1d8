// The editor against vim on the same 314 rows, in one run, each in its own 80x25 pty read
// back through libvterm (TERM xterm-256color, UTF-8): bytes and time per Down key over 313
// keys and per PgDn over 31 keys, time to the complete first screen (best of five starts)
// and peak resident memory, with the editor's figures as a ratio of vim's.
//
// The editor opens a library whose 314 translations are all filled; vim
// (vim -u NONE -N -c 'set cursorline nowrap') opens a text file of the same rows: the
// English text and the translation, each cut to 39 columns, with the divider between.
// Prints figures; passes or fails nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "e2e/editor_session.h"
#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/short_string.h"

using namespace editor_e2e;
using namespace bench_rows;

namespace {

constexpr int downKeys = 313;
constexpr int pageKeys = 31;
constexpr int starts = 5;
const char* vimPath = "/usr/bin/vim";

// ---- measuring ----

struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::string cwd;
    bool (*firstScreen)(const PtySession&);
    bool (*atTop)(const PtySession&);
    std::string topKeys;  // back to the first row
};

struct Figures {
    double downBytes = 0, downMs = 0;
    double pageBytes = 0, pageMs = 0;
    int pageSilent = 0;  // page keys that drew nothing
    int pageMoved = 0;   // page keys that changed the screen (vim stops at its last page)
    double movedPageBytes = 0;
    double startMs = 1e9;
    long peakKb = 0;
    bool ok = false;
};

bool editorScreen(const PtySession& s) {
    return ptyRowText(s, 24).find("GERMAN (GERMAN.VLT)") != std::string::npos && ptyCell(s, 79, 23).ch == U'\u25BC' &&
           ptyCell(s, 39, 23).ch == U'\u2502' && ptyCell(s, 0, 23).ch != U' ';
}
bool editorTop(const PtySession& s) { return ptyCell(s, 79, 2).ch == U'\u2588'; }

bool vimScreen(const PtySession& s) {
    return ptyCell(s, 39, 23).ch == U'\u2502' && ptyRowText(s, 24).find("314L") != std::string::npos;
}
bool vimTop(const PtySession& s) { return ptyCursorY(s) == 0 && ptyRowText(s, 0).rfind("Invalid function number", 0) == 0; }

long peakResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Sends one key, waits for its answer and for the output to settle; returns the time to
// the answer's last byte, or -1 when nothing came.
double oneKey(PtySession& s, const std::string& key) {
    const uint64_t before = s.bytesRead;
    const uint64_t sent = ptyNowMs();
    ptySend(s, key);
    if (!ptyWaitUntil(s, [&] { return s.bytesRead > before; }, 1000)) return -1;
    uint64_t last = ptyNowMs();
    for (;;) {
        if (ptyReadOnce(s, 30) > 0) last = ptyNowMs();
        else break;
    }
    return static_cast<double>(last - sent);
}

void settle(PtySession& s) { ptyPump(s, 300, 150); }

bool measure(const Program& p, Figures& f) {
    for (int i = 0; i < starts; ++i) {
        PtySession s;
        const auto start = std::chrono::steady_clock::now();
        if (!ptyStart(s, p.argv, p.env, p.cwd)) return false;
        if (!ptyWaitUntil(s, [&] { return p.firstScreen(s); }, 10000)) {
            std::printf("%s: no complete first screen\n%s", p.name, ptyScreenText(s).c_str());
            return false;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < f.startMs) f.startMs = ms;
        if (i < starts - 1) continue;

        // The last start goes on with the keys.
        s.keepOutput = true;
        settle(s);
        // A program that switched the cursor keys to application mode gets them in that form.
        const bool application = s.output.find("\x1b[?1h") != std::string::npos;
        const std::string down = application ? "\x1bOB" : "\x1b[B";
        uint64_t bytes = s.bytesRead;
        double total = 0;
        for (int k = 0; k < downKeys; ++k) {
            double t = oneKey(s, down);
            if (t < 0) {
                std::printf("%s: Down key %d drew nothing\n", p.name, k + 1);
                return false;
            }
            total += t;
        }
        f.downBytes = static_cast<double>(s.bytesRead - bytes) / downKeys;
        f.downMs = total / downKeys;

        ptySend(s, p.topKeys);
        if (!ptyWaitUntil(s, [&] { return p.atTop(s); }, 10000)) {
            std::printf("%s: did not get back to the first row\n%s", p.name, ptyScreenText(s).c_str());
            return false;
        }
        settle(s);
        bytes = s.bytesRead;
        total = 0;
        for (int k = 0; k < pageKeys; ++k) {
            const std::string screenBefore = ptyScreenText(s);
            const uint64_t bytesBefore = s.bytesRead;
            double t = oneKey(s, "\x1b[6~");
            if (t < 0) f.pageSilent++;
            else total += t;
            if (ptyScreenText(s) != screenBefore) {
                f.pageMoved++;
                f.movedPageBytes += static_cast<double>(s.bytesRead - bytesBefore);
            }
        }
        if (f.pageMoved) f.movedPageBytes /= f.pageMoved;
        f.pageBytes = static_cast<double>(s.bytesRead - bytes) / pageKeys;
        f.pageMs = total / pageKeys;
        f.peakKb = peakResidentKb(s.pid);
        ptyClose(s);
    }
    f.ok = true;
    return true;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main() {
    if (access(vimPath, X_OK) != 0) {
        std::printf("vim is not installed (%s)\n", vimPath);
        return 1;
    }
    char pattern[] = "/tmp/vlt_vim_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    Rows rows;
    readReferenceTexts(rows);
    EditorCopy copy;
    if (!writeLibrary(rows, copy.dir.string()) || !writeTextFile(rows, dir + "/texts.txt")) {
        std::printf("could not write the library or the text file\n");
        return 1;
    }
    const std::vector<std::string> env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + dir};
    std::string pageUps;
    for (int i = 0; i < 32; ++i) pageUps += "\x1b[5~";
    Program editor{"VLT-Edit", {copy.binary.string(), "GERMAN"}, env, copy.dir.string(), editorScreen, editorTop, pageUps};
    Program vim{"vim", {vimPath, "-u", "NONE", "-N", "-c", "set cursorline nowrap", dir + "/texts.txt"}, env, dir,
                vimScreen, vimTop, "gg"};
    Figures fe, fv;
    if (!measure(editor, fe) || !measure(vim, fv)) return 1;

    std::printf("VLT-Edit against vim -u NONE -N -c 'set cursorline nowrap', 314 rows, both columns filled,\n"
                "80x25 pty, TERM=xterm-256color, UTF-8; %d Down keys and %d PgDn keys key by key\n\n",
                downKeys, pageKeys);
    std::printf("%-26s %12s %12s %10s\n", "", "VLT-Edit", "vim", "ratio");
    std::printf("%-26s %12.1f %12.1f %10.2f\n", "bytes per Down", fe.downBytes, fv.downBytes, ratio(fe.downBytes, fv.downBytes));
    std::printf("%-26s %12.2f %12.2f %10.2f\n", "ms per Down", fe.downMs, fv.downMs, ratio(fe.downMs, fv.downMs));
    std::printf("%-26s %12.1f %12.1f %10.2f\n", "bytes per PgDn", fe.pageBytes, fv.pageBytes, ratio(fe.pageBytes, fv.pageBytes));
    std::printf("%-26s %12.2f %12.2f %10.2f\n", "ms per PgDn", fe.pageMs, fv.pageMs, ratio(fe.pageMs, fv.pageMs));
    std::printf("%-26s %12.1f %12.1f %10.2f\n", "ms to first screen (best)", fe.startMs, fv.startMs, ratio(fe.startMs, fv.startMs));
    std::printf("%-26s %12ld %12ld %10.2f\n", "peak resident KiB", fe.peakKb, fv.peakKb,
                ratio(static_cast<double>(fe.peakKb), static_cast<double>(fv.peakKb)));
    std::printf("%-26s %12.1f %12.1f %10.2f\n", "bytes per PgDn that moved", fe.movedPageBytes, fv.movedPageBytes,
                ratio(fe.movedPageBytes, fv.movedPageBytes));
    std::printf("\nPgDn keys that changed the screen: VLT-Edit %d of %d (10 rows a page), vim %d of %d (22 rows a page)\n",
                fe.pageMoved, pageKeys, fv.pageMoved, pageKeys);
    if (fe.pageSilent || fv.pageSilent)
        std::printf("PgDn keys that drew nothing: VLT-Edit %d, vim %d\n", fe.pageSilent, fv.pageSilent);
    std::remove((dir + "/texts.txt").c_str());
    std::string cleanup = "rm -rf " + dir;
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
