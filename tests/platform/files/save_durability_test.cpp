// What a save promises after a power cut: the file was flushed to disk before it took the
// target's name (or, written in place, before the save said it was done), a flush that
// fails is a failed save, and a file written in place holds nothing of its longer past.
//
// fsync is replaced for this test program (the executable's definition comes before the C
// library's), so that a test can make it fail and see which files it was asked to flush.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "tests/library/test_files.h"

namespace {

struct FsyncShim {
    bool fail = false;                 // every flush of a regular file fails with EIO
    std::vector<ino_t> flushedFiles;   // the inodes of regular files flushed, in order
};
FsyncShim shim;

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) shim.flushedFiles.push_back(st.st_ino);
    if (regular && shim.fail) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct DurabilityCase {
    const char* name;
    bool hardLinked;  // a second name makes the save write in place
    bool fsyncFails;
};

class SaveDurability : public ::testing::TestWithParam<DurabilityCase> {
  protected:
    void SetUp() override { shim = FsyncShim{}; }
    void TearDown() override { shim = FsyncShim{}; }
};

TEST_P(SaveDurability, TheFileIsOnDiskBeforeTheSaveSucceeds) {
    const DurabilityCase& c = GetParam();
    ScratchDir dir;
    const std::string target = dir.file("T.VLT");
    const Bytes old = {'o', 'l', 'd', ' ', 'a', 'n', 'd', ' ', 'l', 'o', 'n', 'g', 'e', 'r'};
    writeBytes(target, old);
    if (c.hardLinked) {
        ASSERT_EQ(::link(target.c_str(), dir.file("OTHER.VLT").c_str()), 0);
    }
    const ino_t before = inodeOf(target);

    SafeSave save;
    SaveOptions options;
    options.inPlaceAllowed = true;
    ASSERT_TRUE(beginSafeSave(save, target, options));
    EXPECT_EQ(save.inPlace, c.hardLinked);
    ASSERT_TRUE(fileWrite(save.file, "new", 3));
    shim.fail = c.fsyncFails;
    const bool committed = commitSafeSave(save);
    shim.fail = false;

    if (c.fsyncFails) {
        EXPECT_FALSE(committed);
        EXPECT_EQ(save.error, EIO);
        // Renamed: the old file stands; in place, the save must at least not claim success.
        if (!c.hardLinked) {
            EXPECT_EQ(readBytes(target), old);
            EXPECT_EQ(dir.names(), std::vector<std::string>{"T.VLT"});
        }
        return;
    }
    ASSERT_TRUE(committed);
    EXPECT_EQ(readBytes(target), (Bytes{'n', 'e', 'w'}));  // nothing of the longer old text
    const ino_t after = inodeOf(target);
    EXPECT_EQ(after == before, c.hardLinked);
    // The file that now carries the name was flushed (its inode among the flushed ones).
    bool flushed = false;
    for (ino_t inode : shim.flushedFiles) flushed = flushed || inode == after;
    EXPECT_TRUE(flushed);
    if (c.hardLinked) {
        EXPECT_EQ(readBytes(dir.file("OTHER.VLT")), (Bytes{'n', 'e', 'w'}));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveDurability,
                         ::testing::Values(DurabilityCase{"renamed", false, false},
                                           DurabilityCase{"renamed_flush_fails", false, true},
                                           DurabilityCase{"in_place", true, false},
                                           DurabilityCase{"in_place_flush_fails", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
