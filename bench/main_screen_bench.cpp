// The main screen in a pseudo-terminal: how long the built editor takes from its start to
// the first complete main screen, and what 313 Down keys through the whole list cost in
// bytes sent to the terminal and in keys per second. Prints figures; passes or fails nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int runs = 5;
constexpr int downKeys = 313;

struct Run {
    double startMs = 0;       // start to the first complete main screen
    double keyByKeyMs = 0;    // 313 Down keys, each sent when the answer to the last arrived
    double bytesPerKey = 0;   // bytes written to the terminal per key, key by key
    double typedAheadMs = 0;  // the same 313 keys typed ahead in one go, to the last byte
    double typedAheadBytes = 0;
    bool ok = false;
};

bool lastStringSelected(const PtySession& s) {
    return ptyCell(s, 79, 22).ch == U'\u2588' && cellText(s, 0, 23, 14) == "Word wrapping:" &&
           cellAttribute(s, 0, 23) == 0x30;
}
bool firstStringSelected(const PtySession& s) {
    return ptyCell(s, 79, 2).ch == U'\u2588' && cellAttribute(s, 0, 1) == 0x30 &&
           cellText(s, 0, 1, 23) == "Invalid function number";
}

// Reads until the condition holds and the program has been quiet for a while; returns the
// time of the last byte that arrived, or 0 when the condition never came.
uint64_t readUntilSettled(PtySession& s, bool (*done)(const PtySession&), uint64_t since) {
    uint64_t last = since;
    const uint64_t deadline = ptyNowMs() + 20000;
    for (;;) {
        const int n = ptyReadOnce(s, 50);
        const uint64_t now = ptyNowMs();
        if (n > 0) last = now;
        if (done(s) && now - last >= 100) return last;
        if (now > deadline) return 0;
    }
}

Run measure() {
    Run run;
    EditorCopy copy;
    PtySession s;
    const uint64_t start = ptyNowMs();
    if (!ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string())) return run;
    if (!ptyWaitUntil(s, [&] { return mainScreenComplete(s); }, 10000)) return run;
    run.startMs = static_cast<double>(ptyNowMs() - start);
    ptyPump(s, 200, 100);

    // Key by key: every Down changes the screen, so an answer always comes.
    uint64_t bytesBefore = s.bytesRead;
    uint64_t begin = ptyNowMs();
    for (int i = 0; i < downKeys; ++i) {
        const uint64_t before = s.bytesRead;
        ptySend(s, "\x1b[B");
        if (!ptyWaitUntil(s, [&] { return s.bytesRead > before; }, 3000)) return run;
    }
    const uint64_t keyByKeyEnd = readUntilSettled(s, lastStringSelected, ptyNowMs());
    if (keyByKeyEnd == 0) return run;
    run.keyByKeyMs = static_cast<double>(keyByKeyEnd - begin);
    run.bytesPerKey = static_cast<double>(s.bytesRead - bytesBefore) / downKeys;

    // Back to the top, then the same keys typed ahead: frames are written only when the
    // editor waits for input, so keys that are already there cost no output of their own.
    for (int i = 0; i < 32; ++i) ptySend(s, "\x1b[5~");
    if (readUntilSettled(s, firstStringSelected, ptyNowMs()) == 0) return run;
    std::string keys;
    for (int i = 0; i < downKeys; ++i) keys += "\x1b[B";
    bytesBefore = s.bytesRead;
    begin = ptyNowMs();
    ptySend(s, keys);
    const uint64_t typedAheadEnd = readUntilSettled(s, lastStringSelected, begin);
    if (typedAheadEnd == 0) return run;
    run.typedAheadMs = static_cast<double>(typedAheadEnd - begin);
    run.typedAheadBytes = static_cast<double>(s.bytesRead - bytesBefore);
    ptyClose(s);
    run.ok = true;
    return run;
}

}  // namespace

int main() {
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        Run r = measure();
        if (!r.ok) {
            std::printf("run %d: the editor did not reach the expected screen\n", i + 1);
            return 1;
        }
        results.push_back(r);
    }
    std::printf("main screen of the built editor in an 80x25 pty, %d runs, %d Down keys from the first string to the last\n",
                runs, downKeys);
    std::printf("%-4s %10s %14s %10s %10s %16s %14s\n", "run", "start ms", "key by key ms", "keys/s", "bytes/key",
                "typed ahead ms", "typed ahead B");
    for (size_t i = 0; i < results.size(); ++i) {
        const Run& r = results[i];
        std::printf("%-4zu %10.1f %14.1f %10.0f %10.1f %16.1f %14.0f\n", i + 1, r.startMs, r.keyByKeyMs,
                    downKeys * 1000.0 / (r.keyByKeyMs > 0 ? r.keyByKeyMs : 1), r.bytesPerKey, r.typedAheadMs,
                    r.typedAheadBytes);
    }
    return 0;
}
