// What a program waiting for input costs: CPU time and wake-ups over five idle seconds,
// for the event test program in waitEvent and for the editor at its main screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/pty_harness.h"

namespace {

struct Usage {
    double cpuMs = 0;       // user + system time
    long wakeups = 0;       // voluntary context switches: every return from poll()
    long preemptions = 0;   // involuntary context switches
};

Usage usageOf(pid_t pid) {
    Usage u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string skip;
        for (int i = 3; i <= 13; ++i) fields >> skip;  // state .. cmajflt
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        u.cpuMs = static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.wakeups = std::stol(line.substr(24));
        if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) u.preemptions = std::stol(line.substr(27));
    }
    return u;
}

// Input, when given, is typed at the start of the measured time.
void measure(const char* what, PtySession& s, int seconds, const char* input = nullptr) {
    ptyPump(s, 300, 300);  // let the start settle
    Usage before = usageOf(s.pid);
    uint64_t bytesBefore = s.bytesRead;
    if (input != nullptr) ptySend(s, input);
    uint64_t end = ptyNowMs() + static_cast<uint64_t>(seconds) * 1000;
    while (ptyNowMs() < end) ptyPump(s, static_cast<int>(end - ptyNowMs()), 1000);
    Usage after = usageOf(s.pid);
    double cpu = after.cpuMs - before.cpuMs;
    std::printf("%-44s %d s idle: CPU %.1f ms (%.3f %%), wake-ups %ld, preemptions %ld, bytes written %llu\n",
                what, seconds, cpu, cpu / (seconds * 10.0), after.wakeups - before.wakeups,
                after.preemptions - before.preemptions,
                static_cast<unsigned long long>(s.bytesRead - bytesBefore));
}

std::string programDir() {
    std::string binary = VLT_BINARY;
    return binary.substr(0, binary.rfind('/')) + "/tests";
}

}  // namespace

int main() {
    const int seconds = 5;
    std::string log = "/tmp/idle_bench_" + std::to_string(getpid()) + ".log";
    {
        PtySession s;
        if (!ptyStart(s, {programDir() + "/event_echo", log})) {
            std::printf("event_echo could not be started\n");
        } else if (ptyWaitUntil(s, [&] { return s.mouseMode != 0; }, 5000)) {
            measure("event_echo in waitEvent", s, seconds);
            // A lone Esc: the wait wakes for it and once more for its timeout.
            measure("event_echo given a lone Esc", s, seconds, "\x1b");
            measure("event_echo given a press, button held", s, seconds, "\x1b[<0;10;10M");
        }
        ptyClose(s);
        unlink(log.c_str());
    }
    {
        PtySession s;
        if (!ptyStart(s, {VLT_BINARY}, {}, "/tmp")) {
            std::printf("vltedit could not be started\n");
        } else if (ptyWaitUntil(s, [&] { return s.altScreen; }, 5000)) {
            measure("vltedit at its main screen", s, seconds);
        } else {
            std::printf("vltedit did not show its main screen\n");
        }
        ptyClose(s);
    }
    {
        // Unsaved changes: once their recovery file is written, the editor is idle again.
        char pattern[] = "/tmp/idle_bench_XXXXXX";
        const char* dir = mkdtemp(pattern);
        PtySession s;
        if (dir && ptyStart(s, {VLT_BINARY}, {}, dir) && ptyWaitUntil(s, [&] { return s.altScreen; }, 5000)) {
            ptySend(s, "\r");
            ptyPump(s, 300, 300);
            ptySend(s, "\x1b[1;5Hkept\r");  // the first string emptied, typed and confirmed
            ptyPump(s, 1000, 1000);
            measure("vltedit with unsaved changes, kept", s, seconds);
            const bool kept = access((std::string(dir) + "/UNKNOWN.VLT.save").c_str(), F_OK) == 0;
            std::printf("  (its recovery file %s)\n", kept ? "written before the idle seconds" : "missing");
        } else {
            std::printf("vltedit did not show its main screen\n");
        }
        ptyClose(s);
        if (dir) std::system(("rm -rf " + std::string(dir)).c_str());
    }
    return 0;
}
