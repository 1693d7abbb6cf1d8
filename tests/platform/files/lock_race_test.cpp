// The take-over of a stale lock against a live editor that takes the lock at the same
// moment: the live lock that appears between reading the stale one and moving it aside
// is put back, and this editor then finds the library held.
//
// rename is replaced for this test program (the executable's definition comes before the C
// library's), so that the race can be made to happen at exactly that moment.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/files/lock_file.h"
#include "tests/library/test_files.h"

namespace {

struct RaceShim {
    std::string lockPath;     // the lock whose move aside the live editor comes before
    std::string liveContent;  // what the live editor writes there
    int raced = 0;
};
RaceShim race;

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    if (!race.lockPath.empty() && race.lockPath == from && std::strstr(to, ".stale-")) {
        // The live editor's lock lands under the name first, whole, as its own rename does.
        const std::string temp = race.lockPath + ".live";
        writeText(temp, race.liveContent);
        ::renameat(AT_FDCWD, temp.c_str(), AT_FDCWD, from);
        ++race.raced;
        race.lockPath.clear();
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

long deadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string thisHost() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

TEST(LockRace, ALiveLockThatCameFirstIsPutBack) {
    ScratchDir dir;
    const std::string lock = dir.file("GERMAN.VLT.lock");
    FilePath path;
    ASSERT_TRUE(path.assign(lock));
    // The live editor: another process, alive until the test ends.
    const pid_t editor = fork();
    if (editor == 0) {
        ::pause();
        _exit(0);
    }
    const std::string live = "VLT-Edit lock\npid " + std::to_string(editor) + "\nuser someone\nhost " + thisHost() +
                             "\nsince 1700000000\n";
    LockHolder holder;
    // A lock left by an editor that has ended.
    writeText(lock, "VLT-Edit lock\npid " + std::to_string(deadPid()) + "\nuser someone\nhost " + thisHost() +
                        "\nsince 1700000000\n");

    race = RaceShim{lock, live, 0};
    holder = LockHolder{};
    const LockResult result = takeLockFile(path, holder);
    const int raced = race.raced;
    race = RaceShim{};
    ASSERT_EQ(raced, 1) << "the stale lock was never moved aside";
    EXPECT_EQ(result, lockHeld);
    EXPECT_EQ(holder.pid, static_cast<long>(editor));
    EXPECT_EQ(readText(lock), live) << "the live editor's lock was not put back";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"GERMAN.VLT.lock"});
    ::kill(editor, SIGKILL);
    waitpid(editor, nullptr, 0);
}
