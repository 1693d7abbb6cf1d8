/*
 * Checks the library checksum against fixed values, against a reference division from the test
 * helpers, and through a save and load. Each test resets the heap first, because the checksum
 * needs a 16384-byte buffer from it, and writes its input into a scratch directory. The lengths
 * sit around two edges: the checksum field at bytes 128 and 129, and multiples of 16384.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

// The i >> 8 term keeps the bytes from repeating every 256, so block starts differ: byte 0 is 1,
// byte 16384 is 65. Feeding the wrong one again changes the message.
Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 1);
    return b;
}

}  // namespace

TEST(Checksum, KnownValues) {
    heapReset(defaultHeapSize);
    ScratchDir dir;
    std::string path = dir.file("F");
    writeBytes(path, Bytes{'a', 'b', 'c'});
    EXPECT_EQ(libraryChecksum(ShortString(path)), 0x1EE4);
    // Plain division: XMODEM's value of abc is this checksum of abc and two zero bytes.
    writeBytes(path, Bytes{'a', 'b', 'c', 0, 0});
    EXPECT_EQ(libraryChecksum(ShortString(path)), 0x9DD6);
    // Ties the reference division to the same known value, since later tests take their expected
    // sums from it.
    EXPECT_EQ(dividePolynomial(Bytes{'a', 'b', 'c'}), 0x1EE4);
}

TEST(Checksum, LeavesOutTheFieldAndRepeatsAByteAtBlockMultiples) {
    heapReset(defaultHeapSize);
    ScratchDir dir;
    std::string path = dir.file("F");
    struct Case {
        std::size_t length;
        const char* what;
    } cases[] = {
        {1, "one byte"},          {128, "whole banner"},     {129, "the first 128 only"},
        {130, "field left out"},  {16383, "one block short"}, {16384, "byte 0 fed again"},
        {16385, "one byte over"}, {32768, "byte 16384 fed again"},
    };
    for (const Case& c : cases) {
        Bytes file = pattern(c.length);
        writeBytes(path, file);
        EXPECT_EQ(libraryChecksum(ShortString(path)), expectedChecksum(file)) << c.what;
    }
    // Byte 128 already belongs to the field, so a 129-byte file must sum like its first 128 bytes.
    Bytes first128 = pattern(128), file129 = pattern(129);
    writeBytes(path, file129);
    uint16_t sum129 = libraryChecksum(ShortString(path));
    writeBytes(path, first128);
    EXPECT_EQ(sum129, libraryChecksum(ShortString(path)));

    // The message is spelled out here without expectedChecksum: 16384 bytes less the two of the
    // field, then byte 0 once more, 16383 in all.
    Bytes block = pattern(16384);
    Bytes message;
    for (std::size_t i = 0; i < block.size(); ++i)
        if (i != 128 && i != 129) message.push_back(block[i]);
    message.push_back(block[0]);
    writeBytes(path, block);
    EXPECT_EQ(libraryChecksum(ShortString(path)), dividePolynomial(message));
}

TEST(Checksum, NoBufferNoFileGiveZero) {
    heapReset(defaultHeapSize);
    ScratchDir dir;
    EXPECT_EQ(libraryChecksum(ShortString(dir.file("missing"))), 0);
    std::string path = dir.file("F");
    writeBytes(path, Bytes{'a', 'b', 'c'});
    // The file exists and is readable, so zero here can only come from the missing buffer.
    heapReset(16000);  // too small for the 16384-byte buffer
    EXPECT_EQ(libraryChecksum(ShortString(path)), 0);
    heapReset(defaultHeapSize);
}

TEST(Checksum, FilesOfBlockLengthsWrittenBySaveLoadAgain) {
    heapReset(defaultHeapSize);
    libraryReset();
    ScratchDir dir;
    // 777 + 314 length bytes + the characters: 16384 and 32768 bytes in all.
    for (std::size_t length : {std::size_t{16384}, std::size_t{32768}}) {
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        // For 16384 this leaves 15293 characters: 59 strings of 255 and one of 248.
        std::size_t characters = length - 777 - 314;
        for (int i = 0; i < 314 && characters > 0; ++i) {
            std::size_t n = characters < 255 ? characters : 255;
            ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(n, static_cast<char>('A' + i % 26)))));
            characters -= n;
        }
        std::string path = dir.file("BLOCK.VLT");
        ASSERT_EQ(saveLibrary(ShortString(path), ShortString("BLOCK")), statusDone);
        Bytes file = readBytes(path);
        ASSERT_EQ(file.size(), length);
        // The field is stored low byte first.
        EXPECT_EQ(file[128] | (file[129] << 8), expectedChecksum(file));
        std::string first = libraryString(0).str();
        // Emptied so that the text compared below must come from the file.
        libraryReset();
        ASSERT_EQ(loadLibrary(ShortString(path)), statusDone) << length;
        EXPECT_EQ(libraryString(0).str(), first);
    }
    libraryReset();
}
