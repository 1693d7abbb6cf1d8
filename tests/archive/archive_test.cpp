#include "archive/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/elf_section.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

uint32_t get32(const Bytes& b, std::size_t at) {
    return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

// An executable image of `imageSize` bytes followed by an archive of the given items.
Bytes fileWithArchive(std::size_t imageSize, const std::vector<Bytes>& items) {
    Bytes file(imageSize, 0xCC);
    Bytes archive = buildArchive(items, static_cast<uint32_t>(imageSize));
    file.insert(file.end(), archive.begin(), archive.end());
    return file;
}

Bytes counting(std::size_t n, uint8_t from) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(from + i);
    return b;
}

void expectNoItems(const char* what) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(itemSize(static_cast<uint8_t>(i)), 0u) << what << " item " << i;
    uint8_t buffer[16];
    std::memset(buffer, 0x55, sizeof buffer);
    for (uint8_t item : {0, 1, 255}) {
        openItem(item);
        readItem(item, buffer, sizeof buffer);
        seekItem(item, 0);
        readItem(item, buffer, sizeof buffer);
    }
    EXPECT_EQ(Bytes(buffer, buffer + 16), Bytes(16, 0x55)) << what;
    EXPECT_TRUE(archive().archiveOpen) << what;
}

class Archive : public ::testing::Test {
protected:
    void TearDown() override { archiveReset(); }
    ScratchDir dir;
};

}  // namespace

// The archive the build puts into the editor.
TEST_F(Archive, BuiltEditorCarriesItsTwoItems) {
    openArchive(VLT_BINARY);
    ASSERT_TRUE(archive().archiveOpen);
    EXPECT_EQ(archive().archiveFileName, ShortString(VLT_BINARY));
    EXPECT_EQ(archive().lastItem, 1);
    EXPECT_EQ(itemSize(0), 8041u);
    EXPECT_EQ(itemSize(1), 631u);
    for (int i = 2; i < 256; ++i) EXPECT_EQ(itemSize(static_cast<uint8_t>(i)), 0u) << i;
    for (int i = 2; i < 256; ++i) EXPECT_TRUE(archive().items[i].atEnd) << i;

    // The archive fills the program's section ".vltarchive": the directory at its start
    // (position 0), the base 17 bytes further on, the trailer its last 12 bytes.
    Bytes file = readBytes(VLT_BINARY);
    FileHandle own;
    ElfSection section;
    ASSERT_TRUE(fileOpenRead(own, VLT_BINARY));
    ASSERT_TRUE(findElfSection(own, ".vltarchive", section));
    fileClose(own);
    EXPECT_EQ(archive().windowStart, section.offset);
    ASSERT_EQ(section.size, 17u + 8041u + 631u + 12u);
    const std::size_t end = section.offset + section.size;
    EXPECT_EQ(get32(file, end - 12), 0u);
    EXPECT_EQ(std::string(file.begin() + end - 8, file.begin() + end), "KW v1.00");
    EXPECT_EQ(archive().archiveBase, 17u);
    const std::size_t directory = section.offset;

    // Item 1: rewind, skip the counts, read the 314 pairs: the item is exhausted.
    uint8_t pairs[628];
    openItem(1);
    seekItem(1, 3);
    EXPECT_FALSE(archive().items[1].atEnd);
    readItem(1, pairs, sizeof pairs);
    EXPECT_TRUE(archive().items[1].atEnd);
    EXPECT_EQ(Bytes(pairs, pairs + 628),
              Bytes(file.begin() + directory + 17 + 8041 + 3, file.begin() + directory + 17 + 8041 + 631));
    uint8_t untouched[4] = {1, 2, 3, 4};
    readItem(1, untouched, sizeof untouched);
    EXPECT_EQ(Bytes(untouched, untouched + 4), (Bytes{1, 2, 3, 4}));

    // 255 bytes asked at 8030 of item 0: its last 11 arrive.
    uint8_t buffer[255];
    std::memset(buffer, 0xEE, sizeof buffer);
    openItem(0);
    seekItem(0, 8030);
    readItem(0, buffer, sizeof buffer);
    EXPECT_EQ(archive().items[0].cursor, 8041u);
    EXPECT_TRUE(archive().items[0].atEnd);
    Bytes itemEnd(file.begin() + directory + 17 + 8030, file.begin() + directory + 17 + 8041);
    EXPECT_EQ(Bytes(buffer, buffer + 11), itemEnd);
    EXPECT_EQ(buffer[11], 0xEE);

    // Beyond the end nothing arrives until a seek inside clears atEnd.
    seekItem(0, 9000);
    EXPECT_TRUE(archive().items[0].atEnd);
    std::memset(buffer, 0xEE, sizeof buffer);
    readItem(0, buffer, 10);
    EXPECT_EQ(buffer[0], 0xEE);
    seekItem(0, 100);
    EXPECT_FALSE(archive().items[0].atEnd);
    readItem(0, buffer, 10);
    EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes(file.begin() + directory + 17 + 100, file.begin() + directory + 17 + 110));
    closeItem(0);
    EXPECT_TRUE(archive().items[0].atEnd);
    EXPECT_EQ(archive().items[0].cursor, 0u);
}

TEST_F(Archive, CursorAndEndRules) {
    std::string path = dir.file("prog");
    writeBytes(path, fileWithArchive(100, {counting(10, 0), counting(5, 100)}));
    openArchive(path);
    ASSERT_EQ(itemSize(0), 10u);
    ASSERT_EQ(itemSize(1), 5u);

    uint8_t b[8] = {};
    openItem(1);
    readItem(1, b, 3);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{100, 101, 102}));
    EXPECT_FALSE(archive().items[1].atEnd);
    readItem(1, b, 2);  // reaches the end exactly
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{103, 104}));
    EXPECT_TRUE(archive().items[1].atEnd);

    // A seek to exactly the size leaves atEnd false; the next read reads nothing, then sets it.
    seekItem(0, 10);
    EXPECT_FALSE(archive().items[0].atEnd);
    std::memset(b, 0x77, sizeof b);
    readItem(0, b, 4);
    EXPECT_EQ(b[0], 0x77);
    EXPECT_TRUE(archive().items[0].atEnd);

    // Positions compare as signed numbers: a "negative" one is not past the end, but
    // still delivers nothing.
    seekItem(0, 0xFFFFFFF0u);
    EXPECT_FALSE(archive().items[0].atEnd);
    readItem(0, b, 4);
    EXPECT_EQ(b[0], 0x77);
    EXPECT_TRUE(archive().items[0].atEnd);

    // Items that do not exist do nothing at all.
    openItem(7);
    seekItem(7, 0);
    readItem(7, b, 4);
    EXPECT_EQ(b[0], 0x77);
    EXPECT_EQ(itemSize(7), 0u);

    // Opening again closes the earlier file and starts over.
    writeBytes(path, fileWithArchive(0, {counting(3, 9)}));
    openArchive(path);
    EXPECT_EQ(itemSize(0), 3u);
    EXPECT_EQ(itemSize(1), 0u);
}

TEST_F(Archive, DamagedFilesHoldNoItems) {
    Bytes good = fileWithArchive(64, {counting(20, 0), counting(7, 50)});
    std::size_t trailer = good.size() - 12;
    auto withDirectory = [&](uint32_t position) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[trailer + i] = static_cast<uint8_t>(position >> (8 * i));
        return b;
    };
    auto withLastItem = [&](uint8_t last) {
        Bytes b = good;
        b[64] = last;
        return b;
    };
    Bytes wrongSignature = good;
    wrongSignature.back() = '1';
    struct Case {
        const char* what;
        Bytes bytes;
        bool exists = true;
    } cases[] = {
        {"missing file", {}, false},
        {"empty file", {}},
        {"shorter than a trailer", Bytes(good.end() - 11, good.end())},
        {"just the signature", Bytes(good.end() - 8, good.end())},
        {"wrong signature", wrongSignature},
        {"directory position at the end", withDirectory(static_cast<uint32_t>(good.size()))},
        {"directory position past the end", withDirectory(0xFFFFFFF0u)},
        {"directory position in the trailer", withDirectory(static_cast<uint32_t>(trailer))},
        {"directory running past the end", withLastItem(200)},
        {"directory running into the trailer", withDirectory(static_cast<uint32_t>(trailer - 10))},
    };
    std::string path = dir.file("prog");
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.exists) writeBytes(path, c.bytes);
        openArchive(path);
        expectNoItems(c.what);
    }
    openArchive(dir.path);  // a directory
    expectNoItems("directory");
}

TEST_F(Archive, ItemsOutsideTheFileNeverReadBeyondIt) {
    // Sizes and starts that point past the end of the file: reads deliver what the file has.
    Bytes file = fileWithArchive(10, {counting(4, 1)});
    std::size_t directory = 10;
    uint32_t hugeSize = 0x7FFFFFF0u;
    for (int i = 0; i < 4; ++i) file[directory + 5 + i] = static_cast<uint8_t>(hugeSize >> (8 * i));
    std::string path = dir.file("prog");
    writeBytes(path, file);
    openArchive(path);
    ASSERT_EQ(itemSize(0), hugeSize);
    uint8_t buffer[64];
    std::memset(buffer, 0x33, sizeof buffer);
    openItem(0);
    readItem(0, buffer, sizeof buffer);
    // 4 item bytes and the 12-byte trailer, nothing more.
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(std::string(buffer + 8, buffer + 16), "KW v1.00");
    EXPECT_EQ(buffer[16], 0x33);
    seekItem(0, 0x7FFFFF00u);
    readItem(0, buffer, sizeof buffer);
    EXPECT_EQ(buffer[16], 0x33);
}
