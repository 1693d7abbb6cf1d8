// The lock file: taken atomically, held by a live process or taken over from a dead one,
// and removed only while it is still ours.
#include "platform/files/lock_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/library/test_files.h"

namespace {

FilePath pathOf(const std::string& text) {
    FilePath path;
    path.assign(text);
    return path;
}

// gethostname need not end a cut name with a zero. The buffer starts zeroed and its last byte is
// never offered, so the text ends in any case.
std::string thisHost() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// A process id that is certainly not running: a child that has been waited for.
long deadPid() {
    const pid_t child = fork();
    // _exit leaves the child without running the exit handlers or flushing the output buffers
    // copied from the test program.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child stays a zombie whose id still exists and could pass
    // for a running process.
    waitpid(child, nullptr, 0);
    return child;
}

// The user and the time are fixed because the held cases compare the holder against them. The
// optional lines in more, boot and started, go at the end, each with its own newline.
std::string lockText(long pid, const std::string& host, const std::string& more = "") {
    return "VLT-Edit lock\npid " + std::to_string(pid) + "\nuser someone\nhost " + host + "\nsince 1700000000\n" + more;
}

// Gives the first line without its newline, since the callers set the value into a line of their
// own. Without a newline, find gives npos and the whole text is returned.
std::string procLine(const std::string& path) {
    std::string line = readText(path);
    return line.substr(0, line.find('\n'));
}

// The 22nd field of the process's stat: when it started.
std::string startOf(long pid) {
    const std::string stat = procLine("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the command name in parentheses, which may itself hold spaces or a ")".
    // Counting therefore starts at the last ")", where field 2 ends.
    std::size_t at = stat.rfind(')');
    // Each step moves to the space before the next field: the first lands before field 3, the
    // twentieth before field 22.
    for (int field = 2; at != std::string::npos && field < 22; ++field) at = stat.find(' ', at + 1);
    return at == std::string::npos ? "" : stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}

// One lock file as found, and what taking it must give; the name only labels a failure.
struct LockCase {
    const char* name;
    std::string content;
    LockResult expected;
};

}  // namespace

TEST(LockFile, ALockThereIsHeldOrTakenOverByWhatItSays) {
    // The parent process plays the live holder: it runs during the test and is not this process,
    // whose own id counts as a leftover. An id from another host cannot be checked here, so that
    // lock is held although the id is dead on this one.
    const LockCase cases[] = {
        {"a live process on this host", lockText(getppid(), thisHost()), lockHeld},
        {"the same live process, by boot and start",
         lockText(getppid(), thisHost(),
                  "boot " + procLine("/proc/sys/kernel/random/boot_id") + "\nstarted " + startOf(getppid()) + "\n"),
         lockHeld},
        {"a live process's id, but from before a reboot",
         lockText(getppid(), thisHost(), "boot 00000000-0000-0000-0000-000000000000\n"), lockTaken},
        {"a live process's id, but a process that started later", lockText(getppid(), thisHost(), "started 1\n"),
         lockTaken},
        {"a process that is gone", lockText(deadPid(), thisHost()), lockTaken},
        {"a process on another host", lockText(deadPid(), "elsewhere.example"), lockHeld},
        {"this process's own, left from before", lockText(getpid(), thisHost()), lockTaken},
        {"an empty file", "", lockTaken},
        {"something else", "not a lock\n", lockTaken},
    };
    for (const LockCase& c : cases) {
        // A directory for each case, so that no lock or temporary file of one reaches the next.
        ScratchDir dir;
        const FilePath path = pathOf(dir.file("LIB.VLT.lock"));
        writeText(path.c_str(), c.content);
        LockHolder holder;
        EXPECT_EQ(takeLockFile(path, holder), c.expected) << c.name;
        if (c.expected == lockHeld) {
            EXPECT_EQ(readText(path.c_str()), c.content) << c.name << ": a held lock was changed";
            EXPECT_STREQ(holder.user, "someone") << c.name;
            EXPECT_EQ(holder.since, 1700000000) << c.name;
            EXPECT_TRUE(lockHeldElsewhere(path, holder)) << c.name;
        } else {
            // The newlines on both sides make the whole number match: 12 is not found in a line
            // with 123.
            EXPECT_NE(readText(path.c_str()).find("\npid " + std::to_string(getpid()) + "\n"), std::string::npos) << c.name;
            EXPECT_FALSE(lockHeldElsewhere(path, holder)) << c.name;
            releaseLockFile();
            EXPECT_FALSE(std::filesystem::exists(path.c_str())) << c.name;
        }
        // A held lock leaves its one file, a released one leaves none; a second name could only be
        // a leftover.
        EXPECT_LE(dir.names().size(), 1u) << c.name << ": a temporary file was left";
    }
}

TEST(LockFile, OneLockIsHeldAndOnlyOurOwnIsRemoved) {
    ScratchDir dir;
    const FilePath first = pathOf(dir.file("A.VLT.lock")), second = pathOf(dir.file("B.VLT.lock"));
    LockHolder holder;
    ASSERT_EQ(takeLockFile(first, holder), lockTaken);
    // The file names a live process, but that is this one, so taking it again succeeds instead of
    // reporting it held.
    EXPECT_EQ(takeLockFile(first, holder), lockTaken) << "our own lock again";
    EXPECT_STREQ(heldLockPath().c_str(), first.c_str());
    // Taking a second lock gives up the first, as only one is held at a time.
    ASSERT_EQ(takeLockFile(second, holder), lockTaken);
    EXPECT_FALSE(std::filesystem::exists(first.c_str())) << "the lock given up stayed";
    // Another editor took the lock over meanwhile: releasing leaves theirs alone.
    writeText(second.c_str(), lockText(getppid(), thisHost()));
    // The file now names the parent process, so the release has to go by what the file says and
    // not by its path alone.
    releaseLockFile();
    EXPECT_TRUE(std::filesystem::exists(second.c_str()));
    // The lock is forgotten even though its file stays.
    EXPECT_TRUE(heldLockPath().empty());
}

TEST(LockFile, ADirectoryThatTakesNoFileGivesNoLock) {
    ScratchDir dir;
    LockHolder holder;
    EXPECT_EQ(takeLockFile(pathOf(dir.file("missing/LIB.VLT.lock")), holder), lockUnavailable);
    // Reading and entering stay allowed, creating a file does not; names() can still list the
    // directory at the end.
    chmod(dir.path.c_str(), 0555);
    if (geteuid() != 0) {
        EXPECT_EQ(takeLockFile(pathOf(dir.file("LIB.VLT.lock")), holder), lockUnavailable);
        return;
    }
    // Root writes into any directory: the lock is tried as nobody.
    const pid_t child = fork();
    // The rights are given up in a child because the test program could not get them back. The
    // result returns as its exit status.
    if (child == 0) {
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group any more.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(99);
        _exit(takeLockFile(pathOf(dir.file("LIB.VLT.lock")), holder));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status means something only after a normal exit, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == lockUnavailable) << status;
    EXPECT_TRUE(dir.names().empty());
}

// A lock that is not the user's own regular file is held whatever it says, and stays: a
// link to any file, and (as root can make one) another user's lock of a process that is gone.
TEST(LockFile, ALockNotOurOwnRegularFileIsHeldAndStays) {
    ScratchDir dir;
    const FilePath link = pathOf(dir.file("LINK.VLT.lock"));
    // The text names a process that is gone, which in a regular file of our own would be taken
    // over. Only the link can make this lock held.
    writeText(dir.file("TARGET"), lockText(deadPid(), thisHost()));
    ASSERT_EQ(symlink("TARGET", link.c_str()), 0);
    LockHolder holder;
    EXPECT_EQ(takeLockFile(link, holder), lockHeld);
    EXPECT_TRUE(holder.notRegular);
    EXPECT_TRUE(lockHeldElsewhere(link, holder));
    EXPECT_TRUE(std::filesystem::is_symlink(link.c_str()));
    // Giving a file to another user needs root, so the second half ends here for others.
    if (geteuid() != 0) return;
    const FilePath theirs = pathOf(dir.file("THEIRS.VLT.lock"));
    writeText(theirs.c_str(), lockText(deadPid(), thisHost()));
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(takeLockFile(theirs, holder), lockHeld);
    EXPECT_TRUE(holder.notOwn);
    EXPECT_FALSE(holder.notRegular);
    EXPECT_GT(holder.pid, 0) << "what it says is read all the same";
    EXPECT_TRUE(lockHeldElsewhere(theirs, holder));
    EXPECT_TRUE(std::filesystem::exists(theirs.c_str())) << "never taken as stale";
    // Neither attempt took a lock, so none is recorded as ours.
    EXPECT_TRUE(heldLockPath().empty());
}
