#include "platform/terminal/term_crash.h"

#include <signal.h>

#include <cstddef>
#include <cstdint>

#include "platform/terminal/term_charset.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_modes.h"
#include "platform/terminal/term_signals.h"

namespace {

constexpr int maxCleanups = 4;

// The console line a crash writes once the terminal is given back, in the terminal's
// character set, prepared whenever it changes: the handler can only write it.
struct CrashLine {
    char bytes[1024];
    size_t length;
};

struct CrashState {
    CrashLine lines[2];
    void (*cleanups[maxCleanups])() = {};
    int cleanupCount = 0;
};

CrashState crash;
volatile sig_atomic_t lineIndex = 0;  // which of crash.lines is current

}  // namespace

bool crashAddCleanup(void (*step)()) {
    for (int i = 0; i < crash.cleanupCount; ++i)
        if (crash.cleanups[i] == step) return true;
    if (crash.cleanupCount == maxCleanups) return false;
    crash.cleanups[crash.cleanupCount++] = step;
    return true;
}

void terminalSetCrashLine(std::string_view text) {
    const int next = 1 - lineIndex;
    CrashLine& line = crash.lines[next];
    line.length = 0;
    // A crash gives the terminal back first: the line goes out with output processing on.
    for (char c : text) {
        if (line.length + 5 > sizeof line.bytes) break;
        // The line names files: none of its codes may act on the terminal.
        line.length += termConsoleBytes(static_cast<uint8_t>(c), false, true, line.bytes + line.length);
    }
    if (line.length) line.bytes[line.length++] = '\n';
    lineIndex = next;
}

void crashWriteLine() {
    const CrashLine& line = crash.lines[lineIndex];
    if (line.length) termWriteEndLine(line.bytes, line.length);
}

void crashClearLine() { crash.lines[lineIndex].length = 0; }

void crashHandler(int sig) {
    // What the program cannot leave behind first, while nothing else has run yet.
    for (int i = 0; i < crash.cleanupCount; ++i) crash.cleanups[i]();
    TermSignalFlags& flags = termSignalFlags();
    if (!flags.inRestore) {
        flags.inRestore = 1;
        termHurryBegin(endWriteMilliseconds);
        termGiveBack(true);
        crashWriteLine();
    }
    termDieOf(sig);
}
