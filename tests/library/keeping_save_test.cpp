// The editor's save over an existing file, case by case, as the user who saves: what the
// file looks like afterwards (the same inode when written in place, its links, mode,
// owner, group, ACL and extended attributes) and the reason of a save that fails.
#include "library/keeping_save.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
constexpr gid_t shared = 4242;  // a group the saver belongs to
constexpr gid_t foreign = 4343;  // one it does not

struct Saver {
    uid_t uid;
    gid_t gid;
    bool inShared;  // a member of the shared group
};
constexpr Saver asRoot{0, 0, false};
constexpr Saver asNobody{nobody, nogroup, true};

std::string xattrOf(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("-") : std::string(value, static_cast<std::size_t>(n));
}

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

struct SaveCase {
    const char* name;
    Saver saver;
    bool overwriteReadOnly;
    // Makes the library file (as root) in the directory; LIB.VLT is what gets saved.
    std::function<void(const ScratchDir&)> setUp;
    int expectedError;  // 0: the save succeeds
    bool inPlace;       // the file keeps its inode
};

// The library saved in a child that runs as the saver; the child's status and errno.
std::pair<int, int> saveAs(const Saver& saver, const std::string& path, const std::string& home,
                           bool overwriteReadOnly = false) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, 0};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (saver.uid != 0) {
            const gid_t groups[1] = {shared};
            if (::setgroups(saver.inShared ? 1 : 0, groups) != 0 || ::setresgid(saver.gid, saver.gid, saver.gid) != 0 ||
                ::setresuid(saver.uid, saver.uid, saver.uid) != 0)
                _exit(99);
        }
        ::setenv("HOME", home.c_str(), 1);
        const SaveOutcome saved = saveLibraryKeeping(ShortString(path), ShortString("NEU"), overwriteReadOnly);
        const int status = saved.status;
        const int error = saved.error;
        int both[2] = {status, error};
        if (::write(pipeFds[1], both, sizeof both) != sizeof both) _exit(98);
        _exit(0);
    }
    ::close(pipeFds[1]);
    int both[2] = {-1, 0};
    if (::read(pipeFds[0], both, sizeof both) != sizeof both) both[0] = -1;
    ::close(pipeFds[0]);
    int wait = 0;
    ::waitpid(child, &wait, 0);
    return {both[0], both[1]};
}

class KeepingSave : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        ASSERT_TRUE(replaceLibraryString(0, ShortString("Neuer Text")));
    }
    void TearDown() override { libraryReset(); }
};

}  // namespace

TEST_F(KeepingSave, TableOfSaveCases) {
    if (::geteuid() != 0) GTEST_SKIP() << "the save cases need root to set up owners and to run as nobody";
    auto plain = [](mode_t mode, uid_t uid, gid_t gid) {
        return [=](const ScratchDir& d) {
            writeText(d.file("LIB.VLT"), "old contents");
            // The mode after the owner: a change of owner clears the set-id bits.
            ASSERT_EQ(::chown(d.file("LIB.VLT").c_str(), uid, gid), 0);
            ::chmod(d.file("LIB.VLT").c_str(), mode);
        };
    };
    const SaveCase cases[] = {
        {"own file, mode 0640", asNobody, false, plain(0640, nobody, nogroup), 0, false},
        {"own file in the shared group", asNobody, false, plain(0660, nobody, shared), 0, false},
        {"own file in a group not the saver's", asNobody, false, plain(0660, nobody, foreign), 0, true},
        {"another user's file, group-writable", asNobody, false, plain(0664, 0, shared), 0, true},
        {"another user's file, not writable", asNobody, false, plain(0644, 0, 0), EACCES, false},
        {"read-only own file, not confirmed", asNobody, false, plain(0444, nobody, nogroup), EACCES, false},
        {"read-only own file, confirmed", asNobody, true, plain(0444, nobody, nogroup), 0, false},
        {"read-only file, root, not confirmed", asRoot, false, plain(0444, nobody, nogroup), EACCES, false},
        {"read-only file, root, confirmed", asRoot, true, plain(0444, nobody, nogroup), 0, false},
        {"root saves another user's file", asRoot, false, plain(0640, nobody, shared), 0, false},
        {"own file with set-id and sticky bits", asNobody, false, plain(07640, nobody, nogroup), 0, false},
        {"root saves another's set-id file", asRoot, false, plain(06750, nobody, shared), 0, false},
        {"set-id bits, written in place", asNobody, false,
         [&](const ScratchDir& d) {
             plain(06644, nobody, nogroup)(d);
             ASSERT_EQ(::link(d.file("LIB.VLT").c_str(), d.file("OTHER.VLT").c_str()), 0);
         },
         0, true},
        {"two hard links", asNobody, false,
         [&](const ScratchDir& d) {
             plain(0644, nobody, nogroup)(d);
             ASSERT_EQ(::link(d.file("LIB.VLT").c_str(), d.file("OTHER.VLT").c_str()), 0);
         },
         0, true},
        {"ACL and extended attribute", asNobody, false,
         [&](const ScratchDir& d) {
             plain(0640, nobody, nogroup)(d);
             ASSERT_TRUE(shell("setfacl -m u:1234:rw " + d.file("LIB.VLT")));
             ASSERT_TRUE(shell("setfattr -n user.note -v kept " + d.file("LIB.VLT")));
         },
         0, false},
        {"directory not writable, file writable", asNobody, false,
         [&](const ScratchDir& d) {
             plain(0644, nobody, nogroup)(d);
             ::chmod(d.path.c_str(), 0755);
         },
         0, true},
    };
    std::printf("%-38s %-17s %-8s %-5s %-6s %-5s %-5s %-8s %s\n", "case", "result", "way", "links", "mode", "owner",
                "group", "ACL", "user.note");
    for (const SaveCase& c : cases) {
        ScratchDir dir, home;
        ::chmod(dir.path.c_str(), 0777);
        ASSERT_EQ(::chown(home.path.c_str(), nobody, nogroup), 0);
        c.setUp(dir);
        const std::string path = dir.file("LIB.VLT");
        struct stat before;
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string acl = xattrOf(path, "system.posix_acl_access"), note = xattrOf(path, "user.note");
        const Bytes old = readBytes(path);

        const auto [gotStatus, gotError] = saveAs(c.saver, path, home.path, c.overwriteReadOnly);
        struct stat after;
        ASSERT_EQ(::stat(path.c_str(), &after), 0) << c.name;
        const bool same = after.st_ino == before.st_ino;
        std::printf("%-38s %-17s %-8s %-5lu %04o   %-5u %-5u %-8s %s\n", c.name,
                    gotStatus == 0 ? "saved" : std::strerror(gotError), gotStatus != 0 ? "-" : same ? "in place" : "renamed",
                    static_cast<unsigned long>(after.st_nlink), after.st_mode & 07777, after.st_uid, after.st_gid,
                    xattrOf(path, "system.posix_acl_access") == "-" ? "-" : "kept", xattrOf(path, "user.note").c_str());
        if (c.expectedError != 0) {
            EXPECT_EQ(gotStatus, statusWriteError) << c.name;
            EXPECT_EQ(gotError, c.expectedError) << c.name;
            EXPECT_EQ(readBytes(path), old) << c.name;
            continue;
        }
        ASSERT_EQ(gotStatus, statusDone) << c.name;
        EXPECT_EQ(same, c.inPlace) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.name;
        EXPECT_EQ(xattrOf(path, "system.posix_acl_access"), acl) << c.name;
        EXPECT_EQ(xattrOf(path, "user.note"), note) << c.name;
        const Bytes now = readBytes(path);
        ASSERT_GT(now.size(), 149u) << c.name;
        EXPECT_EQ(std::string(now.begin() + 137, now.begin() + 140), "NEU") << c.name;
        for (const std::string& name : dir.names())
            EXPECT_TRUE(name == "LIB.VLT" || name == "OTHER.VLT") << c.name << ": " << name << " was left";
        if (c.inPlace && before.st_nlink > 1) {
            EXPECT_EQ(readBytes(dir.file("OTHER.VLT")), now) << c.name;
        }
    }
}

TEST_F(KeepingSave, SymbolicLinksStayAndTheirTargetsAreWritten) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    writeText(dir.file("real/LIB.VLT"), "old contents");
    ASSERT_EQ(::symlink("real/LIB.VLT", dir.file("LINK.VLT").c_str()), 0);
    ASSERT_EQ(::symlink("LINK.VLT", dir.file("CHAIN.VLT").c_str()), 0);
    ASSERT_EQ(::symlink("real/NEW.VLT", dir.file("DANGLING.VLT").c_str()), 0);
    for (const char* name : {"LINK.VLT", "CHAIN.VLT", "DANGLING.VLT"}) {
        ASSERT_EQ(saveLibraryKeeping(ShortString(dir.file(name)), ShortString("NEU"), false).status, statusDone) << name;
        struct stat st;
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name << " is no longer a link";
    }
    EXPECT_EQ(readBytes(dir.file("real/LIB.VLT")).at(137), 'N');
    EXPECT_EQ(readBytes(dir.file("real/NEW.VLT")).at(137), 'N');
    ASSERT_EQ(::symlink("LOOP.VLT", dir.file("LOOP.VLT").c_str()), 0);
    const SaveOutcome loop = saveLibraryKeeping(ShortString(dir.file("LOOP.VLT")), ShortString("NEU"), false);
    EXPECT_EQ(loop.status, statusWriteError);
    EXPECT_EQ(loop.error, ELOOP);
}

// A small file system of its own, full or read-only: the reasons the system gives.
TEST_F(KeepingSave, FailuresKeepTheSystemsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    ScratchDir dir;
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=12k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        const std::string& path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{dir.path};
    writeText(dir.file("LIB.VLT"), "old contents");
    writeText(dir.file("FILL"), std::string(8192, 'x'));
    ASSERT_TRUE(replaceLibraryString(1, ShortString(std::string(250, 'a'))));
    for (int i = 2; i < 60; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(200, 'b'))));
    const SaveOutcome full = saveLibraryKeeping(ShortString(dir.file("LIB.VLT")), ShortString("NEU"), false);
    EXPECT_EQ(full.status, statusWriteError);
    EXPECT_STREQ(std::strerror(full.error), "No space left on device");
    EXPECT_EQ(readText(dir.file("LIB.VLT")), "old contents");
    ASSERT_EQ(::mount(nullptr, dir.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const SaveOutcome readOnly = saveLibraryKeeping(ShortString(dir.file("LIB.VLT")), ShortString("NEU"), false);
    EXPECT_EQ(readOnly.status, statusWriteError);
    EXPECT_STREQ(std::strerror(readOnly.error), "Read-only file system");
    EXPECT_EQ(readText(dir.file("LIB.VLT")), "old contents");
}

// A write in place that fails half-way (the disk fills up) leaves a half-written file; the
// complete library is then in the recovery copy, which is newer than the file.
TEST_F(KeepingSave, AFailedWriteInPlaceLeavesTheCompleteCopy) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    ScratchDir dir, home;
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=12k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        const std::string& path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{dir.path};
    writeText(dir.file("LIB.VLT"), "old contents");
    ASSERT_EQ(::link(dir.file("LIB.VLT").c_str(), dir.file("OTHER.VLT").c_str()), 0);
    writeText(dir.file("FILL"), std::string(4096, 'x'));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(200, 'b'))));
    const char* oldHome = std::getenv("HOME");
    const std::string previousHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.path.c_str(), 1);
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string previousState = oldState ? oldState : "";
    ::unsetenv("XDG_STATE_HOME");
    const SaveOutcome saved = saveLibraryKeeping(ShortString(dir.file("LIB.VLT")), ShortString("NEU"), false);
    const uint8_t status = saved.status;
    if (oldHome) {
        ::setenv("HOME", previousHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    if (oldState) ::setenv("XDG_STATE_HOME", previousState.c_str(), 1);
    EXPECT_EQ(status, statusWriteError);
    EXPECT_STREQ(std::strerror(saved.error), "No space left on device");
    // The full directory takes no copy: the state directory does, under the whole path.
    std::string spelled;
    for (char c : std::filesystem::canonical(dir.file("LIB.VLT")).string()) spelled += c == '/' ? "%2F" : std::string(1, c);
    const std::string copy = home.file(".local/state/vltedit/" + spelled + ".save");
    struct stat file, kept;
    ASSERT_EQ(::stat(copy.c_str(), &kept), 0) << "no complete copy";
    ASSERT_EQ(::stat(dir.file("LIB.VLT").c_str(), &file), 0);
    EXPECT_GT(kept.st_mtim.tv_sec, file.st_mtim.tv_sec);
    const ShortString expected = libraryString(5);
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString(copy)), statusDone);
    EXPECT_EQ(libraryString(5), expected);
    EXPECT_EQ(libraryLanguage(), "NEU");
}
