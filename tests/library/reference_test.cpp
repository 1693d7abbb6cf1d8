/*
 * Checks how the length table is loaded from item 1 of an archive and the reference strings from
 * item 0. A test opens either the built editor or a small archive made from altered copies of its
 * items, calls a loader, and then looks at the status and at the tables the loader filled. A
 * length item of the wrong size is refused whole, whereas a damaged string item still loads with
 * what can be read. Heap, library, reference and archive are state shared by the whole process, so
 * the fixture resets them around each test.
 */
#include "library/reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "library/escapes.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

class Reference : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
        referenceReset();
    }
    void TearDown() override {
        referenceReset();
        libraryReset();
        archiveReset();
    }

    // The two items of the built editor, as bytes.
    void itemsOfBuiltEditor(Bytes& item0, Bytes& item1) {
        openArchive(VLT_BINARY);
        item0.assign(itemSize(0), 0);
        item1.assign(itemSize(1), 0);
        openItem(0);
        for (std::size_t at = 0; at < item0.size(); at += 4096)
            readItem(0, item0.data() + at, static_cast<uint16_t>(std::min<std::size_t>(4096, item0.size() - at)));
        openItem(1);
        readItem(1, item1.data(), static_cast<uint16_t>(item1.size()));
        archiveReset();
    }

    void openArchiveOf(const std::vector<Bytes>& items) {
        // The archive lies behind 32 zero bytes that take the place of a program, and buildArchive
        // is given the same 32. Change both together.
        Bytes file(32, 0);
        Bytes archiveBytes = buildArchive(items, 32);
        file.insert(file.end(), archiveBytes.begin(), archiveBytes.end());
        writeBytes(dir.file("prog"), file);
        openArchive(dir.file("prog"));
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(Reference, LoadsFromTheBuiltEditor) {
    openArchive(VLT_BINARY);
    ASSERT_EQ(loadLengthTable(), statusDone);
    EXPECT_EQ(statusCode(), statusDone);
    const LengthTable& t = lengthTable();
    struct Entry {
        int index, minimum, maximum;
    } entries[] = {{0, 0, 50}, {73, 10, 10}, {74, 4, 4}, {95, 0, 180}, {185, 6, 6}, {229, 21, 21},
                   {312, 26, 26}, {313, 0, 29}, {314, 0, 0}, {767, 0, 0}};
    for (const Entry& e : entries) {
        EXPECT_EQ(t[e.index].minLength, e.minimum) << e.index;
        EXPECT_EQ(t[e.index].maxLength, e.maximum) << e.index;
    }

    ASSERT_EQ(loadReferenceLibrary(), statusDone);
    const ReferenceModel& r = reference();
    EXPECT_EQ(r.referenceLanguage, "ORIGINAL");
    EXPECT_EQ(r.referenceGroupCounts[0], 95);
    EXPECT_EQ(r.referenceGroupCounts[1], 64);
    EXPECT_EQ(r.referenceGroupCounts[2], 155);
    for (int k = 0; k < 314; ++k) EXPECT_NE(r.referenceStrings[k], nullptr) << k;
    // The slots behind the last string stay null, and referenceString gives an empty text for such
    // an index.
    for (int k = 314; k < maxStrings; ++k) EXPECT_EQ(r.referenceStrings[k], nullptr) << k;
    EXPECT_EQ(referenceString(0), "Invalid function number");
    EXPECT_EQ(referenceString(106), "Ring Ring Ring . . .$G");
    EXPECT_EQ(referenceString(141), "      Hostmode terminal with graphical user interface$_      for IBM PC with EGA/VGA.");
    EXPECT_EQ(referenceString(313), "Word wrapping:");
    EXPECT_EQ(referenceString(314), "");
    // Raw as the item holds it.
    ShortString raw = decodeEscapes(referenceString(106));
    EXPECT_EQ(raw.str(), "Ring Ring Ring . . .\a");
    EXPECT_EQ(statusCode(), statusDone);

    // Every block is exactly the string's length plus one.
    std::size_t before = totalFree();
    std::size_t expected = 0;
    // The heap hands out multiples of 16: the 23 characters of string 0 need 24 bytes and take 32,
    // the 14 of string 313 need 15 and take 16. The sum is made before the release, while the
    // strings can still be read.
    for (int k = 1; k <= 314; ++k) expected += (referenceString(k - 1).length() + 1 + 15) / 16 * 16;
    releaseReferenceStrings();
    EXPECT_EQ(totalFree() - before, expected);
}

TEST_F(Reference, LengthItemMustBe631Bytes) {
    Bytes item0, item1;
    itemsOfBuiltEditor(item0, item1);
    ASSERT_EQ(item1.size(), 631u);
    Bytes longer = item1, shorter = item1;
    longer.push_back(0);
    shorter.pop_back();
    for (const Bytes& bad : {longer, shorter, Bytes{}}) {
        openArchiveOf({item0, bad});
        EXPECT_EQ(loadLengthTable(), statusCorrupt) << bad.size();
        // Entry 73 is 10, 10 in the real item and no load has succeeded earlier in this test, so 0
        // means the table was left alone.
        EXPECT_EQ(lengthTable()[73].maxLength, 0);  // nothing taken
    }
    openArchiveOf({item0});  // no item 1 at all
    EXPECT_EQ(loadLengthTable(), statusCorrupt);
    archiveReset();
    EXPECT_EQ(loadLengthTable(), statusCorrupt);  // no archive
}

TEST_F(Reference, DamagedItem0GivesDamagedStringsNeverACrash) {
    Bytes item0, item1;
    itemsOfBuiltEditor(item0, item1);
    // The offset table starts at byte 149 with two bytes a string, low byte first, so string 1 has
    // its offset in bytes 151 and 152. An offset leads to a length byte, and the characters begin
    // one further on.
    auto offsetOf = [&](int k) { return item0[149 + 2 * k] | (item0[150 + 2 * k] << 8); };

    // A changed character is simply loaded.
    Bytes changed = item0;
    changed[offsetOf(1) + 1] = 'f';
    openArchiveOf({changed, item1});
    ASSERT_EQ(loadReferenceLibrary(), statusDone);
    EXPECT_EQ(referenceString(1), "file not found");
    referenceReset();

    // Offsets past the item, a record running over its end, counts beyond the table.
    Bytes wild = item0;
    wild[149] = 0xFF;
    wild[150] = 0xFF;
    // String 313 now points at the last two bytes of the item: 8041 - 2 = 8039, or 0x1F67, stored
    // as 0x67, 0x1F. Its length byte claims 200 characters where one is left.
    wild[149 + 2 * 313] = static_cast<uint8_t>((item0.size() - 2) & 0xFF);
    wild[150 + 2 * 313] = static_cast<uint8_t>((item0.size() - 2) >> 8);
    wild[item0.size() - 2] = 200;
    // With these count bytes at 0xFF every slot up to maxStrings gets a string, and the language
    // length of 99 is cut to 12.
    for (int at : {130, 131, 132, 133, 134, 135}) wild[at] = 0xFF;
    wild[136] = 99;
    openArchiveOf({wild, item1});
    ASSERT_EQ(loadReferenceLibrary(), statusDone);
    EXPECT_EQ(referenceString(0), "");
    // The 199 missing characters would take 398 as $@ pairs, so the text is cut at 255.
    EXPECT_EQ(referenceString(313).length(), 255);  // one real byte, then zeros shown as $@
    EXPECT_EQ(referenceString(1), "File not found");
    EXPECT_EQ(reference().referenceLanguage.length(), 12);
    for (int k = 0; k < maxStrings; ++k) EXPECT_NE(reference().referenceStrings[k], nullptr) << k;
    referenceReset();

    // An item too short for its header.
    openArchiveOf({Bytes(item0.begin(), item0.begin() + 100), item1});
    // Even this counts as done: the status does not tell a damaged item from a whole one.
    EXPECT_EQ(loadReferenceLibrary(), statusDone);
    EXPECT_EQ(reference().referenceGroupCounts[0], 0);
}

TEST_F(Reference, OutOfMemoryIsStatus5) {
    openArchive(VLT_BINARY);
    // The 314 strings take at least 16 bytes each, 5024 together, so 2000 cannot hold them. The
    // filler comes after openArchive so that the shortage meets the load, and it gives its blocks
    // back before TearDown runs.
    HeapFiller filler(2000);
    EXPECT_EQ(loadReferenceLibrary(), statusNoMemory);
    EXPECT_EQ(statusCode(), statusNoMemory);
}
