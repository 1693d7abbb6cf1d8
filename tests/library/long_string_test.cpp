// A string whose notation is longer than a text holds (200 bell characters are 400 in
// notation) comes only from a file made elsewhere: it is kept and saved byte for byte while
// it is not changed, and any change keeps what the library shows of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/escapes.h"
#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

// A library file as another program writes it: the banner of ours, 314 records (record
// `longOne` given), the language DEUTSCH with zeros behind it, and its checksum.
Bytes fileFromElsewhere(int longOne, const Bytes& record) {
    ScratchDir scratch;
    EXPECT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    EXPECT_EQ(saveLibrary(ShortString(scratch.file("B.VLT")), ShortString("X")), statusDone);
    const Bytes banner = readBytes(scratch.file("B.VLT"));
    Bytes file(banner.begin(), banner.begin() + 128);
    for (uint8_t b : {0, 0, 95, 0, 64, 0, 155, 0, 7}) file.push_back(b);
    for (char c : std::string("DEUTSCH\0\0\0\0\0", 12)) file.push_back(static_cast<uint8_t>(c));
    std::vector<Bytes> records(314);
    for (int i = 0; i < 314; ++i) {
        const std::string text = "Text " + std::to_string(i);
        records[i] = i == longOne ? record : Bytes(text.begin(), text.end());
    }
    std::size_t offset = 149 + 2 * 314;
    for (const Bytes& r : records) {
        file.push_back(static_cast<uint8_t>(offset));
        file.push_back(static_cast<uint8_t>(offset >> 8));
        offset += 1 + r.size();
    }
    for (const Bytes& r : records) {
        file.push_back(static_cast<uint8_t>(r.size()));
        file.insert(file.end(), r.begin(), r.end());
    }
    return sealed(file);
}

class LongString : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
    }
    void TearDown() override { libraryReset(); }
    ScratchDir dir;
};

}  // namespace

TEST_F(LongString, AStringTooLongToShowIsSavedByteForByteWhileUnchanged) {
    const Bytes bells(200, 7);
    const Bytes original = fileFromElsewhere(3, bells);
    writeBytes(dir.file("FROM.VLT"), original);
    ASSERT_EQ(loadLibrary(ShortString(dir.file("FROM.VLT"))), statusDone);
    EXPECT_TRUE(libraryStringCut(3));
    EXPECT_FALSE(libraryStringCut(2));
    std::string shown;
    for (int i = 0; i < 127; ++i) shown += "$G";
    EXPECT_EQ(libraryString(3).str(), shown + "$");

    // Another string edited, the long one not: it is written as the file had it.
    ASSERT_TRUE(replaceLibraryString(2, ShortString("Text 2")));
    ASSERT_EQ(saveLibrary(ShortString(dir.file("SAME.VLT")), ShortString("DEUTSCH")), statusDone);
    EXPECT_EQ(readBytes(dir.file("SAME.VLT")), original);
    // And again from the file just written.
    ASSERT_EQ(loadLibrary(ShortString(dir.file("SAME.VLT"))), statusDone);
    ASSERT_EQ(saveLibrary(ShortString(dir.file("AGAIN.VLT")), ShortString("DEUTSCH")), statusDone);
    EXPECT_EQ(readBytes(dir.file("AGAIN.VLT")), original);
}

TEST_F(LongString, StoringTheStringKeepsOnlyWhatIsShown) {
    writeBytes(dir.file("FROM.VLT"), fileFromElsewhere(3, Bytes(200, 7)));
    ASSERT_EQ(loadLibrary(ShortString(dir.file("FROM.VLT"))), statusDone);
    // Stored as it is shown, unchanged text and all: the record becomes what the text says.
    ASSERT_TRUE(replaceLibraryString(3, libraryString(3)));
    EXPECT_FALSE(libraryStringCut(3));
    ASSERT_EQ(saveLibrary(ShortString(dir.file("CUT.VLT")), ShortString("DEUTSCH")), statusDone);
    const Bytes cut = readBytes(dir.file("CUT.VLT"));
    const std::size_t at = cut[149 + 6] | cut[149 + 7] << 8;
    EXPECT_EQ(cut[at], 127);
    EXPECT_EQ(Bytes(cut.begin() + at + 1, cut.begin() + at + 128), Bytes(127, 7));
}

TEST_F(LongString, ANotationOfExactly255IsNotCutAndAnotherLibraryForgetsTheRecord) {
    // 85 bells and 85 letters: 170 + 85 = 255 in notation.
    Bytes record(85, 7);
    record.insert(record.end(), 85, 'a');
    ASSERT_EQ(escapedLength(ShortString(std::string(record.begin(), record.end()))), 255);
    writeBytes(dir.file("FIT.VLT"), fileFromElsewhere(0, record));
    ASSERT_EQ(loadLibrary(ShortString(dir.file("FIT.VLT"))), statusDone);
    EXPECT_FALSE(libraryStringCut(0));
    record.push_back('b');
    writeBytes(dir.file("LONG.VLT"), fileFromElsewhere(0, record));
    ASSERT_EQ(loadLibrary(ShortString(dir.file("LONG.VLT"))), statusDone);
    EXPECT_TRUE(libraryStringCut(0));
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    EXPECT_FALSE(libraryStringCut(0));
}
