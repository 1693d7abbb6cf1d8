/*
 * Loads and saves library files in a scratch directory and checks the result byte by byte. The
 * expected layout is a 149-byte header with the checksum at 128, three group counts from 130 and
 * the language from 136, then a table of 16-bit record offsets, then the records, each a length
 * byte and its text. Damaged files are built by editing the bytes of a good one and sealing it
 * with a fresh checksum, so that the checks behind the checksum are reached. For failing loads and
 * saves, the tests compare the library in memory, the free heap or the directory with their state
 * before. The heap and the library are shared by the whole process, so the fixture resets them
 * before each test.
 */
#include "library/history.h"
#include "library/library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "library/escapes.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

// Low byte first: the bytes 9 and 3 give 777. The index is not checked, so the caller makes sure
// of the file's size first.
uint16_t get16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Everything a load may change, for comparing before and after.
struct Snapshot {
    uint16_t groupCounts[3];
    uint16_t stringCount;
    std::string language, displayName;
    std::vector<std::string> strings;
    // Addresses, not contents: a failed load must leave the very same blocks in place, and equal
    // copies in new blocks count as a change.
    std::vector<const uint8_t*> blocks;
    bool operator==(const Snapshot&) const = default;
};

// Goes over all maxStrings slots and not just stringCount, so a text left behind past the end of
// the library is noticed too.
Snapshot snapshot() {
    Snapshot s;
    const LibraryModel& m = library();
    std::memcpy(s.groupCounts, m.groupCounts, sizeof s.groupCounts);
    s.stringCount = m.stringCount;
    s.language = m.libraryLanguage.str();
    s.displayName = m.libraryDisplayName.str();
    for (int i = 0; i < maxStrings; ++i) {
        s.strings.push_back(libraryString(i).str());
        s.blocks.push_back(m.libraryStrings[i]);
    }
    return s;
}

// Each test starts with an empty heap of the default size and its own directory, and leaves no
// library behind for the next one.
class LibraryFile : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
    }
    void TearDown() override { libraryReset(); }

    // A library of 314 strings with control characters, "$" and blanks at both ends.
    void fillSample() {
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        // The 314 slots exist already, made by loading the empty name. String 35 falls under both
        // rules and becomes "  String 35$G $_ line $$5 ".
        for (int i = 0; i < 314; ++i) {
            std::string text = "String " + std::to_string(i);
            if (i % 5 == 0) text += "$G";
            if (i % 7 == 0) text = "  " + text + " $_ line $$5 ";
            ASSERT_TRUE(replaceLibraryString(i, ShortString(text)));
        }
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(LibraryFile, EmptyNameMakesNewEmptyLibrary) {
    EXPECT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    EXPECT_EQ(statusCode(), statusNewLibrary);
    const LibraryModel& m = library();
    EXPECT_EQ(m.stringCount, 314);
    EXPECT_EQ(m.groupCounts[0], 95);
    EXPECT_EQ(m.groupCounts[1], 64);
    EXPECT_EQ(m.groupCounts[2], 155);
    EXPECT_EQ(m.libraryLanguage, "UNKNOWN");
    EXPECT_EQ(m.libraryDisplayName, "UNKNOWN.VLT");
    // An empty string still owns a block, which holds its length byte 0; a null pointer marks a
    // slot beyond the library.
    for (int i = 0; i < 314; ++i) {
        ASSERT_NE(m.libraryStrings[i], nullptr) << i;
        EXPECT_EQ(m.libraryStrings[i][0], 0) << i;
    }
    for (int i = 314; i < maxStrings; ++i) EXPECT_EQ(m.libraryStrings[i], nullptr) << i;
}

TEST_F(LibraryFile, SaveWritesTheLayout) {
    fillSample();
    // Gives string 3 a width of 26, so the save is expected to fill "abc" with 23 blanks.
    lengthTable()[3] = LengthEntry{26, 26};
    ASSERT_TRUE(replaceLibraryString(3, ShortString("abc")));
    ASSERT_TRUE(replaceLibraryString(4, ShortString("x$_y")));
    std::string path = dir.file("LAYOUT.VLT");
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("ABCDEFGHIJKLMNO")), statusDone);
    Bytes file = readBytes(path);
    ASSERT_GT(file.size(), 777u);

    const char banner[] = "Vortex Linkage  Text Libary\r\n";
    // The 27 characters of the banner and its line end; the terminating zero of the array is not
    // compared.
    EXPECT_EQ(std::memcmp(file.data(), banner, 29), 0);
    EXPECT_EQ(Bytes(file.begin() + 59, file.begin() + 64), (Bytes{13, 10, 13, 10, 26}));
    EXPECT_EQ(Bytes(file.begin() + 64, file.begin() + 128), Bytes(64, ' '));
    // The stored checksum must agree both with the one the test helpers compute and with the one
    // the library reads back from the file.
    EXPECT_EQ(get16(file, 128), expectedChecksum(file));
    EXPECT_EQ(get16(file, 128), libraryChecksum(ShortString(path)));
    EXPECT_EQ(get16(file, 130), 95);
    EXPECT_EQ(get16(file, 132), 64);
    EXPECT_EQ(get16(file, 134), 155);
    // The language name is cut to 12 characters.
    EXPECT_EQ(file[136], 12);
    EXPECT_EQ(std::string(file.begin() + 137, file.begin() + 149), "ABCDEFGHIJKL");

    // Records follow the offset table in index order, the first at 777.
    EXPECT_EQ(get16(file, 149), 777);
    std::size_t at = 777;
    for (int k = 0; k < 314; ++k) {
        ASSERT_EQ(get16(file, 149 + 2 * k), at) << k;
        // Strings are held in memory with their escapes and stored raw, so the expected bytes are
        // the decoded text; the padded string 3 is the exception.
        ShortString raw = decodeEscapes(libraryString(k));
        if (k == 3) raw = ShortString("abc" + std::string(23, ' '));
        ASSERT_EQ(file[at], raw.length()) << k;
        EXPECT_EQ(std::string(file.begin() + at + 1, file.begin() + at + 1 + file[at]), raw.str()) << k;
        at += 1 + file[at];
    }
    // The records follow each other without gaps, and nothing comes after the last one.
    EXPECT_EQ(at, file.size());
    // "$_" is written as a raw carriage return.
    std::size_t record4 = get16(file, 149 + 8);
    EXPECT_EQ(Bytes(file.begin() + record4, file.begin() + record4 + 4), (Bytes{3, 'x', 13, 'y'}));

    // After the next load the padding is part of the string, and "$_" is back.
    ASSERT_EQ(loadLibrary(ShortString(path)), statusDone);
    EXPECT_EQ(libraryString(3).str(), "abc" + std::string(23, ' '));
    EXPECT_EQ(libraryString(4), "x$_y");
    EXPECT_EQ(library().libraryLanguage, "ABCDEFGHIJKL");
}

TEST_F(LibraryFile, SaveLoadSaveGivesTheSameBytes) {
    fillSample();
    std::string first = dir.file("FIRST.VLT"), second = dir.file("SECOND.VLT");
    ASSERT_EQ(saveLibrary(ShortString(first), ShortString("GERMAN")), statusDone);
    Snapshot saved = snapshot();
    ASSERT_EQ(loadLibrary(ShortString(first)), statusDone);
    EXPECT_EQ(statusCode(), statusDone);
    // Only the texts are compared: the load puts the strings into new blocks, so the addresses in
    // a whole snapshot could differ.
    EXPECT_EQ(snapshot().strings, saved.strings);
    EXPECT_EQ(library().libraryLanguage, "GERMAN");
    ASSERT_EQ(saveLibrary(ShortString(second), ShortString("GERMAN")), statusDone);
    EXPECT_EQ(readBytes(first), readBytes(second));
}

// The second name overwrites only its own letters: PORTUGUESE followed by DE leaves DERTUGUESE and
// two zero bytes, with the length byte at 2. A reader has to go by the length.
TEST_F(LibraryFile, LanguageFieldKeepsWhatALongerNameLeft) {
    fillSample();
    std::string path = dir.file("L.VLT");
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("PORTUGUESE")), statusDone);
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("DE")), statusDone);
    Bytes file = readBytes(path);
    EXPECT_EQ(file[136], 2);
    // The explicit 12 keeps the two zero bytes, at which a plain literal would end.
    EXPECT_EQ(std::string(file.begin() + 137, file.begin() + 149), std::string("DERTUGUESE\0\0", 12));
    ASSERT_EQ(loadLibrary(ShortString(path)), statusDone);
    EXPECT_EQ(library().libraryLanguage, "DE");
}

TEST_F(LibraryFile, LoadFollowsOffsetsAndTakesAnyCount) {
    // Three strings, records in reverse order, a name length byte above 12.
    Bytes file(149, ' ');
    // One string in each of the three groups makes three strings, so the table takes bytes 149 to
    // 154 and the records begin at 155.
    for (int at : {130, 132, 134}) {
        file[at] = 1;
        file[at + 1] = 0;
    }
    // The length byte claims 40 letters although the field has room for 12; the load is expected
    // to stop at the end of the field.
    file[136] = 40;
    std::memcpy(file.data() + 137, "ABCDEFGHIJKLM", 12);
    file.resize(155);
    const char* texts[] = {"one", "two\a", "three$"};
    std::vector<std::size_t> offsets(3);
    // Written from the last to the first, "three$" lies at 155, "two" with its bell at 162 and
    // "one" at 167. A loader that read the records in sequence instead of by offset would mix them
    // up.
    for (int k = 2; k >= 0; --k) {
        offsets[k] = file.size();
        file.push_back(static_cast<uint8_t>(std::strlen(texts[k])));
        file.insert(file.end(), texts[k], texts[k] + std::strlen(texts[k]));
    }
    for (int k = 0; k < 3; ++k) {
        file[149 + 2 * k] = static_cast<uint8_t>(offsets[k]);
        file[150 + 2 * k] = static_cast<uint8_t>(offsets[k] >> 8);
    }
    std::string path = dir.file("THREE.VLT");
    writeBytes(path, sealed(file));
    ASSERT_EQ(loadLibrary(ShortString(path)), statusDone);
    EXPECT_EQ(library().stringCount, 3);
    EXPECT_EQ(libraryString(0), "one");
    // Loading turns raw characters into escapes: the bell becomes $G and a single dollar sign is
    // doubled.
    EXPECT_EQ(libraryString(1), "two$G");
    EXPECT_EQ(libraryString(2), "three$$");
    EXPECT_EQ(library().libraryLanguage, "ABCDEFGHIJKL");
    EXPECT_EQ(library().libraryStrings[3], nullptr);
}

TEST_F(LibraryFile, EveryChangedByteMakesTheFileCorrupt) {
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    ASSERT_TRUE(replaceLibraryString(0, ShortString("Hello")));
    std::string good = dir.file("GOOD.VLT"), bad = dir.file("BAD.VLT");
    ASSERT_EQ(saveLibrary(ShortString(good), ShortString("TEST")), statusDone);
    ASSERT_EQ(loadLibrary(ShortString(good)), statusDone);
    Snapshot before = snapshot();
    Bytes file = readBytes(good);
    // Every byte of the header and the start of the table is tried, after that every seventh to
    // keep the number of loads down.
    for (std::size_t at = 0; at < file.size(); at += (at < 160 ? 1 : 7)) {
        // These two bytes are the stored checksum itself; the loop changes the bytes around it.
        if (at == 128 || at == 129) continue;
        // Flips the lowest bit, the highest bit and all bits of the byte.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes changed = file;
            changed[at] ^= flip;
            writeBytes(bad, changed);
            ASSERT_EQ(loadLibrary(ShortString(bad)), statusCorrupt) << "byte " << at;
        }
    }
    // Snapshot equality includes the block addresses, so none of the refused loads may have
    // replaced a string.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LibraryFile, BadFilesAreCorruptAndChangeNothing) {
    fillSample();
    std::string good = dir.file("GOOD.VLT");
    ASSERT_EQ(saveLibrary(ShortString(good), ShortString("TEST")), statusDone);
    ASSERT_EQ(loadLibrary(ShortString(good)), statusDone);
    Bytes file = readBytes(good);
    Snapshot before = snapshot();

    // Sealing after the change gives the file a correct checksum again; otherwise it would be
    // refused for that alone and the check of the counts would not be reached.
    auto withCounts = [&](uint16_t a, uint16_t b, uint16_t c) {
        Bytes f = file;
        for (auto [at, v] : {std::pair<int, uint16_t>{130, a}, {132, b}, {134, c}}) {
            f[at] = static_cast<uint8_t>(v);
            f[at + 1] = static_cast<uint8_t>(v >> 8);
        }
        return sealed(f);
    };
    auto withOffset = [&](int k, uint16_t offset) {
        Bytes f = file;
        f[149 + 2 * k] = static_cast<uint8_t>(offset);
        f[150 + 2 * k] = static_cast<uint8_t>(offset >> 8);
        return sealed(f);
    };
    // With seal the cut file has a matching checksum and must fail for its length; without it the
    // old checksum stays in the shorter file.
    auto cut = [&](std::size_t n, bool seal) {
        Bytes f(file.begin(), file.begin() + static_cast<long>(std::min(n, file.size())));
        return seal ? sealed(f) : f;
    };
    // The values sit at the limits. The counts 65535, 65535 and 2 add up to 131072, which is 0 in
    // 16 bits. A file of 148 bytes is one short of the header. An offset equal to the file size
    // has its length byte outside. An offset one lower takes the final "3" of "String 313" as a
    // length of 51 with nothing after it.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {1}},
        {"129 bytes", cut(129, false)},
        {"130 bytes", cut(130, true)},
        {"148 bytes, checksum right", cut(148, true)},
        {"truncated inside the table", cut(400, false)},
        {"truncated inside the table, checksum right", cut(400, true)},
        {"last record cut, checksum right", cut(file.size() - 1, true)},
        {"truncated by one", cut(file.size() - 1, false)},
        {"no strings", withCounts(0, 0, 0)},
        {"769 strings", withCounts(700, 60, 9)},
        {"counts overflowing 16 bits", withCounts(65535, 65535, 2)},
        {"offset table beyond the end, checksum right", [&] {
             // A table for 768 strings ends at 149 + 1536 = 1685, well past the 1000 bytes that
             // are kept.
             Bytes f = withCounts(0, 0, 768);
             f.resize(1000);
             return sealed(f);
         }()},
        {"offset beyond the end", withOffset(10, 65000)},
        {"offset at the end", withOffset(313, static_cast<uint16_t>(file.size()))},
        {"record running past the end", withOffset(313, static_cast<uint16_t>(file.size() - 1))},
        {"another kind of file", Bytes(2000, 'x')},
    };
    std::string bad = dir.file("BAD.VLT");
    for (const Case& c : cases) {
        writeBytes(bad, c.bytes);
        EXPECT_EQ(loadLibrary(ShortString(bad)), statusCorrupt) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_F(LibraryFile, MissingFileIsNotFound) {
    fillSample();
    Snapshot before = snapshot();
    EXPECT_EQ(loadLibrary(ShortString(dir.file("NONE.VLT"))), statusNotFound);
    EXPECT_EQ(statusCode(), statusNotFound);
    EXPECT_EQ(loadLibrary(ShortString(dir.path)), statusNotFound);  // a directory
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that simply
    // opened it would hang the test here.
    ASSERT_EQ(::mkfifo(dir.file("FIFO.VLT").c_str(), 0600), 0);
    EXPECT_EQ(loadLibrary(ShortString(dir.file("FIFO.VLT"))), statusNotFound);  // no writer is waited for
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(libraryChecksum(ShortString(dir.file("NONE.VLT"))), 0);
}

TEST_F(LibraryFile, NameDifferingInCaseIsFound) {
    fillSample();
    std::string lower = dir.file("german.vlt");
    ASSERT_EQ(saveLibrary(ShortString(lower), ShortString("GERMAN")), statusDone);
    // Empties the library, so the strings can only come from the file.
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString(dir.file("GERMAN.VLT"))), statusDone);
    // Saving under the upper-case name replaces the file that was loaded.
    ASSERT_TRUE(replaceLibraryString(0, ShortString("changed")));
    ASSERT_EQ(saveLibrary(ShortString(dir.file("GERMAN.VLT")), ShortString("GERMAN")), statusDone);
    // The exact list shows that no second file appeared under the upper-case name.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"german.vlt"});
    ASSERT_EQ(loadLibrary(ShortString(lower)), statusDone);
    EXPECT_EQ(libraryString(0), "changed");
}

TEST_F(LibraryFile, OutOfMemoryDuringLoadChangesNothing) {
    fillSample();
    // Strings that need more room than the checksum buffer, which is given back before them.
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(100, 'a' + i % 26))));
    std::string path = dir.file("BIG.VLT");
    // The big library is saved and loaded again first, so the snapshot and the free count describe
    // the state that a failed load of this file must restore.
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("BIG")), statusDone);
    ASSERT_EQ(loadLibrary(ShortString(path)), statusDone);
    Snapshot before = snapshot();
    std::size_t freeBefore = totalFree();
    // No room for the checksum buffer; room for it but not for all strings.
    for (std::size_t leave : {std::size_t{1000}, std::size_t{16384 + 2000}}) {
        {
            // The filler lives in an inner block, so its memory is back before the free count is
            // compared. With 18384 bytes left the 16384-byte buffer fits, but the strings need at
            // least 314 times 101 = 31714.
            HeapFiller filler(leave);
            EXPECT_EQ(loadLibrary(ShortString(path)), statusNoMemory) << leave;
            EXPECT_EQ(statusCode(), statusNoMemory);
            EXPECT_EQ(snapshot(), before) << leave;
        }
        EXPECT_EQ(totalFree(), freeBefore) << "blocks of the failed load were not all given back";
    }
    // The new empty library needs its 314 one-byte blocks as well.
    {
        // 314 blocks cannot fit into 100 bytes, so even the empty library fails part of the way
        // through.
        HeapFiller filler(100);
        EXPECT_EQ(loadLibrary(ShortString()), statusNoMemory);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(totalFree(), freeBefore);
}

TEST_F(LibraryFile, OutOfMemoryDuringSaveLeavesTheFile) {
    fillSample();
    std::string path = dir.file("KEEP.VLT");
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("OLD")), statusDone);
    Bytes old = readBytes(path);
    // Memory and file now differ, so a save that touched the file would show in its bytes.
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString("new text")));
    Snapshot before = snapshot();
    std::size_t freeBefore = totalFree();
    // No room for the copies; room for the copies but not the checksum buffer.
    for (std::size_t leave : {std::size_t{500}, std::size_t{8000}}) {
        {
            // 8000 bytes take the copies of the short strings but not the 16384-byte checksum
            // buffer. Either way the save must leave no temporary file and no block behind.
            HeapFiller filler(leave);
            EXPECT_EQ(saveLibrary(ShortString(path), ShortString("NEW")), statusNoMemory) << leave;
        }
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"KEEP.VLT"});
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(totalFree(), freeBefore);
    }
}

TEST_F(LibraryFile, WriteFailuresAreStatus4AndKeepTheOldFile) {
    fillSample();
    std::string path = dir.file("OLD.VLT");
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("OLD")), statusDone);
    Bytes old = readBytes(path);
    ASSERT_TRUE(replaceLibraryString(0, ShortString("new text")));

    // A full disk, reached while writing the header, the offset table or the records.
    for (rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{400}, rlim_t{2000}}) {
        // The limit is set in a child, so the test process can go on writing files; the child
        // saves from its own copy of the library.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The default action of SIGXFSZ ends the process; when it is ignored, the write fails
            // with an error that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &small);
            _exit(saveLibrary(ShortString(path), ShortString("NEW")));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), statusWriteError) << "limit " << limit;
        EXPECT_EQ(readBytes(path), old) << "limit " << limit;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"OLD.VLT"}) << "limit " << limit;
    }

    // An empty name, a directory that does not exist, a directory as the target and the same with
    // a trailing slash.
    EXPECT_EQ(saveLibrary(ShortString(), ShortString("X")), statusWriteError);
    EXPECT_EQ(saveLibrary(ShortString(dir.file("no/such/dir.VLT")), ShortString("X")), statusWriteError);
    EXPECT_EQ(saveLibrary(ShortString(dir.path), ShortString("X")), statusWriteError);
    EXPECT_EQ(saveLibrary(ShortString(dir.path + "/"), ShortString("X")), statusWriteError);
    EXPECT_EQ(statusCode(), statusWriteError);

    if (geteuid() != 0) {  // root writes wherever it likes
        // The directory would still allow a rename over the file, but a read-only file has to be
        // refused all the same.
        chmod(path.c_str(), 0444);
        EXPECT_EQ(saveLibrary(ShortString(path), ShortString("NEW")), statusWriteError);
        chmod(path.c_str(), 0644);
        // Now the file is writable but nothing can be created beside it; this save is expected to
        // fail rather than write in place. The mode is put back so that the directory can be
        // emptied again.
        chmod(dir.path.c_str(), 0555);
        EXPECT_EQ(saveLibrary(ShortString(path), ShortString("NEW")), statusWriteError);
        chmod(dir.path.c_str(), 0755);
    }
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"OLD.VLT"});
}

TEST_F(LibraryFile, SaveKeepsPermissionsAndLinks) {
    fillSample();
    std::string path = dir.file("MODE.VLT");
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("A")), statusDone);
    // The mask can only be read by setting it, hence the second call that restores it. With a mask
    // of 022 a new file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fileMode(path), 0666 & ~mask);
    chmod(path.c_str(), 0640);
    ASSERT_EQ(saveLibrary(ShortString(path), ShortString("B")), statusDone);
    EXPECT_EQ(fileMode(path), 0640u);

    std::string link = dir.file("LINK.VLT");
    ASSERT_EQ(symlink("MODE.VLT", link.c_str()), 0);
    // Saving through the link must change the target: the C of the new language shows up in
    // MODE.VLT while LINK.VLT stays a link.
    ASSERT_EQ(saveLibrary(ShortString(link), ShortString("C")), statusDone);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readBytes(path)[137], 'C');
}

TEST_F(LibraryFile, RecordsBeyond16BitOffsetsAreRefused) {
    fillSample();
    // Each record takes 256 bytes, so the last would start at 777 + 313 * 256 = 80905, which a
    // 16-bit offset cannot hold.
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(255, 'w'))));
    std::string path = dir.file("HUGE.VLT");
    EXPECT_EQ(saveLibrary(ShortString(path), ShortString("X")), statusWriteError);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Up to the limit is fine: the last record may start at 65535 at most.
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(i < 250 ? std::string(255, 'w') : "")));
    EXPECT_EQ(saveLibrary(ShortString(path), ShortString("X")), statusDone);
    EXPECT_EQ(loadLibrary(ShortString(path)), statusDone);
}

// Offsets are 16 bits: the last record may start at 65535, not at 65536.
TEST_F(LibraryFile, TheLastRecordStartsAt65535AtMost) {
    for (uint32_t start : {65535u, 65536u}) {
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        // The header and the offset table take 777 bytes, each record its length and one.
        uint32_t remaining = start - 777 - 313;
        // Spreads the remaining bytes over the strings before the last. For 65535 there are 64445:
        // 252 strings of 255, one of 185, and the other 60 empty.
        for (int i = 0; i < 313; ++i) {
            uint32_t length = remaining < 255 ? remaining : 255;
            remaining -= length;
            ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(length, 'w'))));
        }
        ASSERT_EQ(remaining, 0u);
        ASSERT_TRUE(replaceLibraryString(313, ShortString("last")));
        std::string path = dir.file("EDGE" + std::to_string(start) + ".VLT");
        if (start == 65535) {
            ASSERT_EQ(saveLibrary(ShortString(path), ShortString("X")), statusDone);
            Bytes file = readBytes(path);
            EXPECT_EQ(get16(file, 149 + 2 * 313), 65535);
            // The record of "last" takes five bytes, so the file itself may be longer than 65535;
            // the limit is on where a record starts.
            EXPECT_EQ(file.size(), 65535u + 5);
            EXPECT_EQ(loadLibrary(ShortString(path)), statusDone);
            EXPECT_EQ(libraryString(313), ShortString("last"));
        } else {
            EXPECT_EQ(saveLibrary(ShortString(path), ShortString("X")), statusWriteError);
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST_F(LibraryFile, StringHelpersOwnTheirBlocks) {
    // A small heap of a known size, so that the counts of free bytes below can be exact.
    heapReset(8192);
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    std::size_t freeWithEmpty = totalFree();
    ASSERT_TRUE(replaceLibraryString(0, ShortString("abc")));
    EXPECT_EQ(libraryString(0), "abc");
    historyClear();  // the blocks of the strings alone
    EXPECT_EQ(totalFree(), freeWithEmpty);  // "abc" and an empty string both take one granule
    {
        HeapFiller filler(0);
        // The old block goes back first: a text of no more granules takes its place.
        EXPECT_FALSE(replaceLibraryString(0, ShortString("a text of two granules")));
        // The refused replacement must leave the old text in place, even though its block is given
        // back before the new one is requested.
        EXPECT_EQ(libraryString(0), "abc");
        EXPECT_TRUE(replaceLibraryString(0, ShortString("other")));
        EXPECT_EQ(libraryString(0), "other");
    }
    releaseLibraryStrings();
    // With the strings released the whole heap is free again, so no replaced block was lost on the
    // way.
    EXPECT_EQ(totalFree(), heapSize());
    // A released slot and an index outside the table on either side read as an empty string.
    EXPECT_EQ(libraryString(0), "");
    EXPECT_EQ(libraryString(-1), "");
    EXPECT_EQ(libraryString(maxStrings), "");
}

// Random damage behind a correct checksum: the layout checks alone stand between the file
// and the loader's buffers (run under the address sanitizer as well).
TEST_F(LibraryFile, RandomDamageBehindACorrectChecksumIsSafe) {
    fillSample();
    std::string good = dir.file("GOOD.VLT"), bad = dir.file("BAD.VLT");
    ASSERT_EQ(saveLibrary(ShortString(good), ShortString("TEST")), statusDone);
    Bytes file = readBytes(good);
    ASSERT_EQ(loadLibrary(ShortString(good)), statusDone);
    std::size_t freeBefore = totalFree();
    // A fixed seed makes each run try the same files, so the round number in a failure is enough
    // to repeat it.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so they are dropped.
        return seed >> 8;
    };
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        Bytes changed = file;
        switch (round % 4) {
            case 0:  // offsets anywhere
                // 628 is the size of the offset table, two bytes for each of the 314 strings; the
                // positions run from 149 to 776.
                for (int n = 0; n < 4; ++n) changed[149 + next() % 628] = static_cast<uint8_t>(next());
                break;
            case 1:  // counts anywhere
                changed[130 + next() % 6] = static_cast<uint8_t>(next());
                break;
            case 2:  // cut anywhere
                changed.resize(next() % file.size());
                break;
            default:  // length bytes and anything else
                for (int n = 0; n < 8; ++n) changed[next() % changed.size()] = static_cast<uint8_t>(next());
        }
        writeBytes(bad, sealed(changed));
        uint8_t status = loadLibrary(ShortString(bad));
        // Damage may give a loadable file or a corrupt one; running out of memory would mean that
        // a length or count was believed without a check.
        ASSERT_TRUE(status == statusDone || status == statusCorrupt) << round;
        if (status == statusDone) {
            ++loaded;
            ASSERT_GE(library().stringCount, 1);
            ASSERT_LE(library().stringCount, maxStrings);
            // A load that succeeds replaces the library with strings of another size, so the free
            // count to compare with moves along. After a refused load it must be unchanged.
            freeBefore = totalFree();
        }
        ASSERT_EQ(totalFree(), freeBefore) << "a failed load kept blocks, round " << round;
    }
    EXPECT_GT(loaded, 0);  // some damage still fits the layout and loads
}
