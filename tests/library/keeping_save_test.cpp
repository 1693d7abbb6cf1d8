// The editor's save over an existing file, case by case, as the user who saves: what the
// file looks like afterwards (the same inode when written in place, its links, mode,
// owner, group, ACL and extended attributes) and the reason of a save that fails.
#include "library/keeping_save.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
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
#include <filesystem>
#include <functional>
#include <string>

#include "library/library.h"
#include "library/recovery.h"
#include "platform/heap.h"
#include "tests/library/lying_fallocate.h"
#include "tests/library/test_files.h"

namespace {

// The ids are used as bare numbers in chown and setresuid, so no account or group entry has to
// exist for them.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
constexpr gid_t shared = 4242;  // a group the saver belongs to
constexpr gid_t foreign = 4343;  // one it does not

// The identity the child takes in saveAs. For uid 0 nothing is switched, so gid and inShared have
// an effect only for other users.
struct Saver {
    uid_t uid;
    gid_t gid;
    bool inShared;  // a member of the shared group
};
constexpr Saver asRoot{0, 0, false};
constexpr Saver asNobody{nobody, nogroup, true};

// Gives the raw bytes of the attribute, or "-" when getxattr fails for whatever reason: attribute
// absent, not supported, or longer than the 4096-byte buffer. Comparing two results therefore also
// covers "absent before and after".
std::string xattrOf(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("-") : std::string(value, static_cast<std::size_t>(n));
}

// True only for exit status 0. A tool that is not installed gives false as well, so the
// ASSERT_TRUE in the set-up reports it.
bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// One row of the table. setUp runs as root, before the state to compare with is recorded; inPlace
// is looked at only when the save is expected to succeed.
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

// Starts each test with a new library in memory whose string 0 is changed. Saves made through
// saveAs work on the child's copy of that memory, so all rows of the table save the same library.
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

bool fallocateLies = false;

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    using Real = int (*)(int, int, off_t, off_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fallocate"));
    if (fallocateLies) return 0;
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, mode, offset, length);
}

namespace {

// A small file system of its own with a library of two hard links (so that only a write in
// place keeps them) and a home for the complete copy.
struct FullDisk {
    ScratchDir dir, home;
    bool mounted = false;
    ScopedVariable homeVariable{"HOME", nullptr}, stateVariable{"XDG_STATE_HOME", nullptr};
    FullDisk(std::size_t free) {
        mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=16k") == 0;
        if (!mounted) return;
        ::setenv("HOME", home.path.c_str(), 1);
        writeText(dir.file("LIB.VLT"), "old contents");
        ::link(dir.file("LIB.VLT").c_str(), dir.file("OTHER.VLT").c_str());
        writeText(dir.file("FILL"), std::string(16384 - 4096 - free, 'x'));
    }
    ~FullDisk() {
        if (mounted) ::umount(dir.path.c_str());
    }
    // Where the complete copy goes when the full directory takes none: the state directory,
    // under the whole path.
    std::string stateCopy() const {
        std::string spelled;
        for (char c : std::filesystem::canonical(dir.file("LIB.VLT")).string()) spelled += c == '/' ? "%2F" : std::string(1, c);
        return home.file(".local/state/vltedit/" + spelled + ".save");
    }
};

// Sixty long strings saved in place onto a disk that the file system claims has room:
// the write is cut off half way.
SaveOutcome cutWriteInPlace(const FullDisk& disk) {
    for (int i = 0; i < 60; ++i) replaceLibraryString(i, ShortString(std::string(200, 'b')));
    fallocateLies = true;
    const SaveOutcome saved = saveLibraryKeeping(ShortString(disk.dir.file("LIB.VLT")), ShortString("NEU"), false);
    fallocateLies = false;
    return saved;
}

}  // namespace

// A full disk: the write in place finds no room for the whole new file first, and writes
// nothing; the copy made for it is not needed and goes.
TEST_F(KeepingSave, AFullDiskWritesNothingInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    FullDisk disk(0);
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs mount here";
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(200, 'b'))));
    const SaveOutcome saved = saveLibraryKeeping(ShortString(disk.dir.file("LIB.VLT")), ShortString("NEU"), false);
    EXPECT_EQ(saved.status, statusWriteError);
    EXPECT_STREQ(std::strerror(saved.error), "No space left on device");
    EXPECT_FALSE(saved.damaged);
    EXPECT_EQ(readText(disk.dir.file("LIB.VLT")), "old contents");
    EXPECT_EQ(readText(disk.dir.file("OTHER.VLT")), "old contents");
    EXPECT_FALSE(std::filesystem::exists(disk.stateCopy()));
    EXPECT_EQ(keepingSaveCompleteCopy(), "");
}

// A write in place that fails half-way all the same leaves a damaged file; the complete
// library is then in the copy, newer than the file, which stays until a save succeeds.
TEST_F(KeepingSave, AWriteInPlaceCutOffLeavesTheCompleteCopyUntilASaveSucceeds) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    FullDisk disk(0);
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs mount here";
    const SaveOutcome saved = cutWriteInPlace(disk);
    EXPECT_EQ(saved.status, statusWriteError);
    EXPECT_STREQ(std::strerror(saved.error), "No space left on device");
    EXPECT_TRUE(saved.damaged);
    const std::string copy = disk.stateCopy();
    EXPECT_EQ(keepingSaveCompleteCopy().str(), copy);
    ASSERT_TRUE(std::filesystem::exists(copy)) << "no complete copy";
    // The file does not load; the copy is what the next start finds for it.
    const ShortString expected = libraryString(5);
    {
        LibrarySet set;
        EXPECT_EQ(readLibraryFile(ShortString(disk.dir.file("LIB.VLT")), set), statusCorrupt);
    }
    EXPECT_EQ(newerRecoveryFile(ShortString(disk.dir.file("LIB.VLT")), true).path.view(), copy);
    // Another save that fails keeps it; one that succeeds (room made) removes it.
    EXPECT_EQ(saveLibraryKeeping(ShortString(disk.dir.file("LIB.VLT")), ShortString("NEU"), false).status, statusWriteError);
    EXPECT_TRUE(std::filesystem::exists(copy));
    ASSERT_EQ(::unlink(disk.dir.file("FILL").c_str()), 0);
    EXPECT_EQ(saveLibraryKeeping(ShortString(disk.dir.file("LIB.VLT")), ShortString("NEU"), false).status, statusDone);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(keepingSaveCompleteCopy(), "");
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString(disk.dir.file("OTHER.VLT"))), statusDone);
    EXPECT_EQ(libraryString(5), expected);
    EXPECT_EQ(libraryLanguage(), "NEU");
}

// The same damage, then the second name goes: the next save renames, and that also ends
// the copy's work.
TEST_F(KeepingSave, ARenamedSaveAfterADamagedWriteInPlaceRemovesTheCopy) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    FullDisk disk(0);
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs mount here";
    const SaveOutcome saved = cutWriteInPlace(disk);
    ASSERT_TRUE(saved.damaged);
    const std::string copy = disk.stateCopy();
    ASSERT_TRUE(std::filesystem::exists(copy)) << "no complete copy";
    const ShortString expected = libraryString(5);
    // Room for a new file beside the damaged one, and no second name that would keep it.
    ASSERT_EQ(::mount("tmpfs", disk.dir.path.c_str(), "tmpfs", MS_REMOUNT, "size=64k"), 0);
    ASSERT_EQ(::unlink(disk.dir.file("OTHER.VLT").c_str()), 0);
    const ino_t before = inodeOf(disk.dir.file("LIB.VLT"));
    EXPECT_EQ(saveLibraryKeeping(ShortString(disk.dir.file("LIB.VLT")), ShortString("NEU"), false).status, statusDone);
    EXPECT_NE(inodeOf(disk.dir.file("LIB.VLT")), before) << "renamed, not written in place";
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(keepingSaveCompleteCopy(), "");
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString(disk.dir.file("LIB.VLT"))), statusDone);
    EXPECT_EQ(libraryString(5), expected);
}

// The name is found once for the whole save: both attempts of a save that must write in
// place (a file with two links) write the file found first, not an exact name that
// turned up since.
TEST_F(KeepingSave, EveryAttemptWritesTheFileFoundFirst) {
    ScratchDir dir;
    writeText(dir.file("lib.vlt"), "old contents");
    ASSERT_EQ(::link(dir.file("lib.vlt").c_str(), dir.file("other.vlt").c_str()), 0);
    const ShortString name(dir.file("LIB.VLT"));
    FoundPath target;
    ASSERT_TRUE(findPath(name.view(), target));
    EXPECT_EQ(std::string(target.path.view()), dir.file("lib.vlt"));
    writeText(dir.file("LIB.VLT"), "not this one");
    EXPECT_EQ(saveLibraryKeeping(name, target, ShortString("NEU"), false).status, statusDone);
    EXPECT_EQ(readText(dir.file("LIB.VLT")), "not this one");
    EXPECT_EQ(readText(dir.file("other.vlt")), readText(dir.file("lib.vlt")));  // written in place
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString(dir.file("other.vlt"))), statusDone);
    EXPECT_EQ(libraryLanguage(), "NEU");
}
