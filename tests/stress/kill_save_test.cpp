// Saves of a large library over an existing one, ended at random moments: by SIGKILL,
// which nothing can catch, and by SIGTERM, which the program takes between saves. In every
// trial the file must load as the complete old or the complete new library; what a kill
// leaves behind must never be taken for the library and must go with the next save; an
// end signal must leave nothing behind at all.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "library/library.h"
#include "platform/heap.h"

namespace {

namespace fs = std::filesystem;

const std::string saveLoop = std::string(VLT_TEST_PROGRAM_DIR) + "/save_loop";

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int run(const std::vector<std::string>& args) {
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scratch {
    fs::path dir;
    Scratch() {
        char pattern[] = "/tmp/vlt-kill-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Temporary files of saves of BIG.VLT that are still there.
    int leftovers() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(".BIG.VLT.", 0) == 0) ++n;
        return n;
    }
};

// The two versions, written once by the program itself, and the time one save takes.
struct Versions {
    std::string a, b;
    long saveMicroseconds = 0;
};

Versions makeVersions(const Scratch& s) {
    Versions v;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run({saveLoop, "write", "A", (s.dir / "A.VLT").string()}), 0);
    v.saveMicroseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    EXPECT_EQ(run({saveLoop, "write", "B", (s.dir / "B.VLT").string()}), 0);
    v.a = bytesOf(s.dir / "A.VLT");
    v.b = bytesOf(s.dir / "B.VLT");
    fs::remove(s.dir / "A.VLT");
    fs::remove(s.dir / "B.VLT");
    return v;
}

// The library code reads the file as the editor would.
bool loadsWhole(const fs::path& path) {
    heapReset();
    libraryReset();
    bool ok = loadLibrary(ShortString(path.string())) == statusDone && library().stringCount == 314;
    libraryReset();
    return ok;
}

struct Outcomes {
    int trials = 0, old = 0, fresh = 0, other = 0, leftBehind = 0, wrongEnd = 0;
};

// One trial: the program saves over the file until the signal comes after delay.
void trial(const Scratch& s, const Versions& v, int sig, long delayMicroseconds, Outcomes& out) {
    const fs::path target = s.dir / "BIG.VLT";
    const std::string before = bytesOf(target);
    const int leftBefore = s.leftovers();
    int master = -1;
    pid_t child = sig == SIGKILL ? fork() : forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        execl(saveLoop.c_str(), saveLoop.c_str(), sig == SIGKILL ? "loop" : "signals", target.c_str(), nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    ::usleep(static_cast<useconds_t>(delayMicroseconds));
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    if (master >= 0) close(master);
    out.trials++;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != sig) out.wrongEnd++;
    const std::string after = bytesOf(target);
    if (after != v.a && after != v.b) out.other++;
    else if (after == before) out.old++;
    else out.fresh++;
    if (!loadsWhole(target)) out.other++;
    if (s.leftovers() > leftBefore) out.leftBehind++;
}

void report(const char* what, const Outcomes& o) {
    std::printf("%s: %d trials, %d old library, %d new library, %d anything else, %d left a temporary file,"
                " %d ended otherwise\n",
                what, o.trials, o.old, o.fresh, o.other, o.leftBehind, o.wrongEnd);
}

// Trials with the signal at random moments over about four saves, from an old library.
Outcomes trials(const Scratch& s, const Versions& v, int sig, int count, unsigned seed) {
    std::ofstream(s.dir / "BIG.VLT", std::ios::binary) << v.a;
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 4 * v.saveMicroseconds);
    Outcomes o;
    for (int i = 0; i < count; ++i) {
        trial(s, v, sig, delay(random), o);
        if (::testing::Test::HasFatalFailure()) break;
    }
    report(strsignal(sig), o);
    EXPECT_EQ(o.other, 0);
    EXPECT_EQ(o.wrongEnd, 0);
    EXPECT_GT(o.old, 0);
    EXPECT_GT(o.fresh, 0);
    return o;
}

}  // namespace

TEST(KillDuringSave, SigkillLeavesTheOldOrTheNewLibrary) {
    Scratch s;
    const Versions v = makeVersions(s);
    ASSERT_FALSE(v.a.empty());
    ASSERT_NE(v.a, v.b);
    std::printf("library of %zu bytes; one save with the program's start takes %ld us\n", v.a.size(),
                v.saveMicroseconds);
    trials(s, v, SIGKILL, 200, 20261224);
    // Whatever the kills left goes with the next save of the library.
    const int left = s.leftovers();
    ASSERT_EQ(run({saveLoop, "write", "A", (s.dir / "BIG.VLT").string()}), 0);
    std::printf("temporary files before the next save: %d, after it: %d\n", left, s.leftovers());
    EXPECT_EQ(s.leftovers(), 0);
    EXPECT_EQ(bytesOf(s.dir / "BIG.VLT"), v.a);
}

TEST(KillDuringSave, EndSignalLeavesNoTemporaryFile) {
    Scratch s;
    const Versions v = makeVersions(s);
    const Outcomes o = trials(s, v, SIGTERM, 60, 1224);
    EXPECT_EQ(o.leftBehind, 0);
    EXPECT_EQ(s.leftovers(), 0);
}

// A library with two hard links is written in place, after a complete recovery copy: a
// kill at any moment leaves the file whole, or a file that does not load and a copy that
// holds a whole library, which the next start offers for such a file.
TEST(KillDuringSave, SigkillDuringAWriteInPlaceLeavesACompleteCopy) {
    Scratch s;
    const Versions v = makeVersions(s);
    const fs::path target = s.dir / "BIG.VLT";
    std::ofstream(target, std::ios::binary) << v.a;
    fs::create_hard_link(target, s.dir / "OTHER.VLT");
    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> delay(0, 4 * v.saveMicroseconds);
    int trials = 0, whole = 0, byCopy = 0, lost = 0;
    for (; trials < 100; ++trials) {
        const pid_t child = fork();
        if (child == 0) {
            execl(saveLoop.c_str(), saveLoop.c_str(), "keeping", target.c_str(), nullptr);
            _exit(127);
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string after = bytesOf(target);
        ASSERT_EQ(fs::hard_link_count(target), 2u);
        bool copied = false;
        for (const auto& entry : fs::directory_iterator(s.dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("BIG.VLT.save", 0) != 0) continue;
            const std::string copy = bytesOf(entry.path());
            copied = copied || copy == v.a || copy == v.b;
            fs::remove(entry.path());
        }
        heapReset();
        libraryReset();
        const bool loads = loadLibrary(ShortString(target.string())) == statusDone;
        libraryReset();
        if (after == v.a || after == v.b) ++whole;
        else if (copied && !loads) ++byCopy;
        else ++lost;
        if (after != v.a && after != v.b) std::ofstream(target, std::ios::binary | std::ios::in) << v.a;
    }
    std::printf("write in place: %d trials, %d file whole, %d half written with a complete copy, %d lost\n",
                trials, whole, byCopy, lost);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(byCopy, 0);
}
