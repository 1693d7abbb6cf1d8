// A save writes the library under the language it is given and leaves the model alone:
// whichever way the file is written, the steps undo can take back and the steps redo can
// make again are the same after it as before.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "library/keeping_save.h"
#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// What the child reports of one save.
struct SaveSteps {
    int status = -1;
    int undoSteps = -1;
    int redoSteps = -1;
    int inPlace = -1;         // the file kept its inode
    int languageKept = -1;    // the model's language is still its own
};

// The steps of the history, counted by walking it to both ends and back again.
void countSteps(int& undoSteps, int& redoSteps) {
    int changed = -1;
    undoSteps = 0;
    while (undoLibraryChange(changed)) ++undoSteps;
    int all = 0;
    while (redoLibraryChange(changed)) ++all;
    redoSteps = all - undoSteps;
    for (int n = 0; n < redoSteps; ++n) undoLibraryChange(changed);
}

// Three changes, the last one undone: two steps to undo, one to redo. Then the save, as
// the given user, in a child; what it found comes back through a pipe.
SaveSteps saveInChild(uid_t uid, gid_t gid, const std::string& path, const std::string& home) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
            _exit(99);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        SaveSteps s;
        int changed = -1;
        if (!replaceLibraryString(0, ShortString("eins")) || !replaceLibraryString(1, ShortString("zwei")) ||
            !replaceLibraryString(2, ShortString("drei")) || !undoLibraryChange(changed))
            _exit(98);
        struct stat before {};
        const bool existed = ::stat(path.c_str(), &before) == 0;
        s.status = saveLibraryKeeping(ShortString(path), ShortString("NEU"), false).status;
        struct stat after {};
        s.inPlace = existed && ::stat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino;
        s.languageKept = libraryLanguage() == ShortString("UNKNOWN");
        countSteps(s.undoSteps, s.redoSteps);
        if (::write(pipeFds[1], &s, sizeof s) != sizeof s) _exit(97);
        _exit(0);
    }
    ::close(pipeFds[1]);
    SaveSteps s;
    if (::read(pipeFds[0], &s, sizeof s) != sizeof s) s = SaveSteps{};
    ::close(pipeFds[0]);
    int wait = 0;
    ::waitpid(child, &wait, 0);
    return s;
}

class SaveUndo : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    }
    void TearDown() override { libraryReset(); }
};

}  // namespace

TEST_F(SaveUndo, ASaveOfAnyKindLeavesTheUndoAndRedoStepsAsTheyWere) {
    struct Case {
        const char* name;
        bool asNobody;  // saved by an ordinary user (root writes any directory)
        std::function<void(const ScratchDir&)> setUp;
        int status;
        bool inPlace;
    };
    auto plainFile = [](const ScratchDir& d) {
        writeText(d.file("LIB.VLT"), "old contents");
        ASSERT_EQ(::chown(d.file("LIB.VLT").c_str(), nobody, nogroup), 0);
    };
    const Case cases[] = {
        {"renamed over the file", false, plainFile, statusDone, false},
        {"in place: a directory the saver may not write", true,
         [&](const ScratchDir& d) {
             plainFile(d);
             ::chmod(d.path.c_str(), 0755);
         },
         statusDone, true},
        {"in place: two hard links", false,
         [&](const ScratchDir& d) {
             plainFile(d);
             ASSERT_EQ(::link(d.file("LIB.VLT").c_str(), d.file("OTHER.VLT").c_str()), 0);
         },
         statusDone, true},
        {"failed: another user's file, not writable", true,
         [&](const ScratchDir& d) {
             writeText(d.file("LIB.VLT"), "old contents");
             ::chmod(d.file("LIB.VLT").c_str(), 0644);
         },
         statusWriteError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && ::geteuid() != 0) continue;  // only root can save as another user
        ScratchDir dir, home;
        ::chmod(dir.path.c_str(), 0777);
        ASSERT_EQ(::chown(home.path.c_str(), c.asNobody ? nobody : ::geteuid(), c.asNobody ? nogroup : ::getegid()), 0);
        c.setUp(dir);
        const SaveSteps s = saveInChild(c.asNobody ? nobody : ::geteuid(), c.asNobody ? nogroup : ::getegid(),
                                        dir.file("LIB.VLT"), home.path);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.undoSteps, 2);
        EXPECT_EQ(s.redoSteps, 1);
        EXPECT_EQ(s.languageKept, 1);
        if (c.status != statusDone) continue;
        EXPECT_EQ(s.inPlace, c.inPlace);
        const Bytes now = readBytes(dir.file("LIB.VLT"));
        ASSERT_GT(now.size(), 140u);
        EXPECT_EQ(std::string(now.begin() + 137, now.begin() + 140), "NEU");
    }
}
