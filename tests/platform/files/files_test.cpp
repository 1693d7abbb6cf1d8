#include "platform/files/file_paths.h"
#include "platform/files/file_stamps.h"
#include "platform/files/files.h"
#include "platform/files/safe_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <climits>

#include "tests/library/test_files.h"

TEST(Files, ReadWriteSeekSize) {
    ScratchDir dir;
    std::string path = dir.file("data.bin");
    FileHandle file;
    ASSERT_TRUE(fileCreate(file, path));
    EXPECT_TRUE(fileWrite(file, "hello world", 11));
    fileClose(file);
    EXPECT_FALSE(file.isOpen());

    ASSERT_TRUE(fileOpenRead(file, path));
    EXPECT_EQ(fileSize(file), 11);
    char buffer[32] = {};
    EXPECT_TRUE(fileSeek(file, 6));
    EXPECT_EQ(fileRead(file, buffer, sizeof buffer), 5);  // fewer only at the end
    EXPECT_EQ(std::string(buffer), "world");
    EXPECT_EQ(fileRead(file, buffer, sizeof buffer), 0);
    EXPECT_FALSE(fileWrite(file, "x", 1));  // opened for reading
    fileClose(file);

    EXPECT_EQ(fileRead(file, buffer, 1), -1);
    EXPECT_EQ(fileSize(file), -1);
    EXPECT_FALSE(fileSeek(file, 0));
    EXPECT_FALSE(fileOpenRead(file, dir.file("missing")));
    EXPECT_FALSE(fileOpenRead(file, ""));
    EXPECT_FALSE(fileOpenRead(file, dir.path));  // a directory is no file
    EXPECT_FALSE(fileCreate(file, dir.file("no/such/dir")));
}

// Short reads come from the handle's buffer and seeks among its bytes move no
// descriptor: whatever the order of seeks and reads, each delivers the file's own bytes.
TEST(Files, SeeksAndReadsAroundTheBufferDeliverTheFilesBytes) {
    ScratchDir dir;
    const std::string path = dir.file("long.bin");
    const std::size_t length = 3 * fileBufferSize + 100;
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    writeBytes(path, bytes);
    struct Step {
        uint64_t seekTo;  // UINT64_MAX: read on from where the last read stopped
        std::size_t count;
    };
    const uint64_t on = UINT64_MAX;
    const Step steps[] = {
        {0, 1},          {on, 10},           {5, 3},                      // back inside the buffer
        {fileBufferSize - 2, 5},                                        // across the buffer's end
        {on, 2 * fileBufferSize},                                       // longer than the buffer
        {100, 1},        {on, fileBufferSize}, {fileBufferSize + 50, 0},  // exactly a buffer
        {length - 3, 10}, {on, 4},           {length + 5, 4},           // the end and behind it
        {fileBufferSize, 1}, {fileBufferSize - 1, 2},                   // just before the held bytes
    };
    FileHandle file;
    ASSERT_TRUE(fileOpenRead(file, path));
    uint64_t position = 0;
    for (const Step& step : steps) {
        if (step.seekTo != on) {
            ASSERT_TRUE(fileSeek(file, step.seekTo));
            position = step.seekTo;
        }
        Bytes got(step.count);
        const std::size_t expected = position >= length ? 0 : std::min<std::size_t>(step.count, length - position);
        ASSERT_EQ(fileRead(file, got.data(), step.count), static_cast<long>(expected)) << "at " << position;
        got.resize(expected);
        EXPECT_EQ(got, Bytes(bytes.begin() + static_cast<long>(std::min<uint64_t>(position, length)),
                             bytes.begin() + static_cast<long>(std::min<uint64_t>(position, length) + expected)))
            << "at " << position;
        position += expected;
    }
    fileClose(file);

    // A write on a descriptor open both ways lands where the reading stopped, and the next
    // read sees it.
    file.fd = ::open(path.c_str(), O_RDWR);
    ASSERT_TRUE(file.isOpen());
    uint8_t head[10];
    ASSERT_EQ(fileRead(file, head, sizeof head), 10);
    EXPECT_TRUE(fileWrite(file, "XY", 2));
    uint8_t next = 0;
    ASSERT_EQ(fileRead(file, &next, 1), 1);
    EXPECT_EQ(next, bytes[12]);
    ASSERT_TRUE(fileSeek(file, 9));
    uint8_t three[3];
    ASSERT_EQ(fileRead(file, three, 3), 3);
    EXPECT_EQ(Bytes(three, three + 3), (Bytes{bytes[9], 'X', 'Y'}));
    fileClose(file);
    bytes[10] = 'X';
    bytes[11] = 'Y';
    EXPECT_EQ(readBytes(path), bytes);
}

TEST(Files, NameDifferingInCaseIsFound) {
    ScratchDir dir;
    writeBytes(dir.file("german.vlt"), Bytes{1, 2, 3});
    writeBytes(dir.file("Exact.VLT"), Bytes{4});
    writeBytes(dir.file("EXACT.VLT"), Bytes{5});
    EXPECT_EQ(resolveFileName(dir.file("GERMAN.VLT")), dir.file("german.vlt"));
    EXPECT_EQ(resolveFileName(dir.file("German.Vlt")), dir.file("german.vlt"));
    EXPECT_EQ(resolveFileName(dir.file("EXACT.VLT")), dir.file("EXACT.VLT"));  // exact wins
    EXPECT_EQ(resolveFileName(dir.file("FRENCH.VLT")), dir.file("FRENCH.VLT"));
    // Only the file-name part is matched loosely; the directory must be exact.
    std::string upperDir = dir.path;
    for (char& c : upperDir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upperDir != dir.path) {
        EXPECT_EQ(resolveFileName(upperDir + "/german.vlt"), upperDir + "/german.vlt");
    }
    FileHandle file;
    ASSERT_TRUE(fileOpenRead(file, dir.file("GERMAN.VLT")));
    EXPECT_EQ(fileSize(file), 3);
    fileClose(file);

    // Relative names are looked up in the working directory.
    auto workingDirectory = [] {
        char buffer[PATH_MAX];
        return std::string(buffer, currentDirectory(buffer, sizeof buffer));
    };
    std::string here = workingDirectory();
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    EXPECT_EQ(workingDirectory(), std::filesystem::canonical(dir.path).string());
    EXPECT_EQ(resolveFileName("GERMAN.VLT"), "german.vlt");
    ASSERT_EQ(chdir(here.c_str()), 0);
}

// A name found once stands for the file found then: what is asked of it later is asked
// of that file, even when a file of the exact name has turned up since.
TEST(Files, AFoundNameKeepsTheFileItFound) {
    ScratchDir dir;
    writeBytes(dir.file("german.vlt"), Bytes{1, 2, 3});
    FoundPath found;
    ASSERT_TRUE(findPath(dir.file("GERMAN.VLT"), found));
    EXPECT_EQ(std::string(found.path.view()), dir.file("german.vlt"));
    writeBytes(dir.file("GERMAN.VLT"), Bytes{4});
    ASSERT_EQ(::chmod(dir.file("GERMAN.VLT").c_str(), 0444), 0);
    EXPECT_EQ(fileStampAt(found).size, 3);
    EXPECT_EQ(fileStampAt(dir.file("GERMAN.VLT")).size, 1);
    EXPECT_FALSE(fileReadOnly(found));
    EXPECT_TRUE(fileReadOnly(dir.file("GERMAN.VLT")));
    FoundPath missing;
    ASSERT_TRUE(findPath(dir.file("FRENCH.VLT"), missing));
    EXPECT_FALSE(fileStampAt(missing).present);
}

TEST(Files, SafeSaveReplacesOnlyWhenCommitted) {
    ScratchDir dir;
    std::string target = dir.file("T.VLT");
    writeBytes(target, Bytes{'o', 'l', 'd'});
    chmod(target.c_str(), 0604);

    SafeSave save;
    ASSERT_TRUE(beginSafeSave(save, target));
    EXPECT_TRUE(fileWrite(save.file, "new", 3));
    EXPECT_EQ(readBytes(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir.names().size(), 2u);  // the temporary file sits beside the target
    abandonSafeSave(save);
    EXPECT_EQ(readBytes(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"T.VLT"});

    ASSERT_TRUE(beginSafeSave(save, target));
    EXPECT_TRUE(fileWrite(save.file, "new", 3));
    EXPECT_TRUE(commitSafeSave(save));
    EXPECT_EQ(readBytes(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(fileMode(target), 0604u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"T.VLT"});

    EXPECT_FALSE(beginSafeSave(save, ""));
    EXPECT_FALSE(beginSafeSave(save, dir.path));
    EXPECT_FALSE(beginSafeSave(save, dir.file("missing/T.VLT")));
    EXPECT_FALSE(commitSafeSave(save));
}

TEST(Files, TemporaryFilesOfKilledSavesGoWithTheNextSave) {
    ScratchDir dir;
    std::string target = dir.file("T.VLT");
    writeBytes(target, Bytes{'o', 'l', 'd'});
    // What a killed save leaves, a save that still runs (it holds its lock) and files of the
    // user that only look alike.
    writeBytes(dir.file(".T.VLT.saving-Ab12Cd"), Bytes{'n', 'e'});
    SafeSave running;
    ASSERT_TRUE(beginSafeSave(running, target));
    const std::string runningPath(running.tempPath.view());
    const std::string runningName = runningPath.substr(runningPath.rfind('/') + 1);
    writeBytes(dir.file(".T.VLT.saving-toolong"), Bytes{1});
    writeBytes(dir.file(".U.VLT.saving-Ab12Cd"), Bytes{1});
    writeBytes(dir.file(".T.VLT.Ab12Cd"), Bytes{1});

    // The stale file is never what a load of the library opens.
    FileHandle file;
    ASSERT_TRUE(fileOpenRead(file, dir.file("t.vlt")));
    EXPECT_EQ(fileSize(file), 3);
    fileClose(file);

    SafeSave save;
    ASSERT_TRUE(beginSafeSave(save, target));
    EXPECT_TRUE(fileWrite(save.file, "new", 3));
    EXPECT_TRUE(commitSafeSave(save));
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = {".T.VLT.Ab12Cd", ".T.VLT.saving-toolong", ".U.VLT.saving-Ab12Cd", runningName, "T.VLT"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
    abandonSafeSave(running);
    EXPECT_EQ(readBytes(target), (Bytes{'n', 'e', 'w'}));
}

TEST(Files, SaveInProgressCanBeRemovedAtOnce) {
    ScratchDir dir;
    std::string target = dir.file("T.VLT");
    SafeSave save;
    ASSERT_TRUE(beginSafeSave(save, target));
    EXPECT_TRUE(fileWrite(save.file, "half", 4));
    removeSaveInProgress();
    EXPECT_TRUE(dir.names().empty());
    abandonSafeSave(save);
    removeSaveInProgress();  // nothing in progress: nothing happens
    EXPECT_TRUE(dir.names().empty());
}

namespace {
volatile sig_atomic_t fileSizeSignals = 0;
void countFileSizeSignal(int) { fileSizeSignals = fileSizeSignals + 1; }
}  // namespace

// The file-size limit makes the write fail like a full disk; before and after the save the
// signal has the meaning the program gave it.
TEST(Files, FileSizeSignalIsIgnoredOnlyDuringTheSave) {
    ScratchDir dir;
    std::string target = dir.file("T.VLT");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction counting {};
        counting.sa_handler = countFileSizeSignal;
        sigemptyset(&counting.sa_mask);
        sigaction(SIGXFSZ, &counting, nullptr);
        struct rlimit small = {10, 10};
        setrlimit(RLIMIT_FSIZE, &small);
        SafeSave save;
        if (!beginSafeSave(save, target)) _exit(10);
        if (fileWrite(save.file, "longer than ten bytes", 21)) _exit(11);
        abandonSafeSave(save);
        if (fileSizeSignals != 0) _exit(12);
        struct sigaction now {};
        sigaction(SIGXFSZ, nullptr, &now);
        if (now.sa_handler != countFileSizeSignal) _exit(13);
        // Committed saves give it back too.
        if (!beginSafeSave(save, target) || !fileWrite(save.file, "short", 5) || !commitSafeSave(save)) _exit(14);
        sigaction(SIGXFSZ, nullptr, &now);
        if (now.sa_handler != countFileSizeSignal) _exit(15);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(target), (Bytes{'s', 'h', 'o', 'r', 't'}));
}

// A FIFO without a writer, a device, a directory and a loop of links are refused at once:
// the open never waits for a writer, and a read never waits for data.
TEST(Files, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.file("loop-b").c_str(), dir.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("loop-a").c_str(), dir.file("loop-b").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("fifo").c_str(), dir.file("to-fifo").c_str()), 0);
    for (const std::string& path : {dir.file("fifo"), dir.file("FIFO"), dir.file("to-fifo"), std::string("/dev/zero"),
                                    std::string("/dev/tty"), dir.path, dir.file("loop-a")}) {
        FileHandle file;
        EXPECT_FALSE(fileOpenRead(file, path)) << path;
        EXPECT_FALSE(file.isOpen()) << path;
    }
    writeBytes(dir.file("plain"), Bytes{1, 2, 3});
    ASSERT_EQ(::symlink(dir.file("plain").c_str(), dir.file("to-plain").c_str()), 0);
    FileHandle file;
    ASSERT_TRUE(fileOpenRead(file, dir.file("to-plain")));
    uint8_t bytes[4];
    EXPECT_EQ(fileRead(file, bytes, sizeof bytes), 3);  // blocking reads again once open
    fileClose(file);
}
