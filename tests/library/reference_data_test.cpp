// The reference texts and length table under data/ against what the editor carries.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive.h"
#include "library/escapes.h"
#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

const std::string textsPath = std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt";
const std::string lengthsPath = std::string(VLT_SOURCE_DIR) + "/data/length_table.txt";

// readItem takes no offset: after openItem each call delivers the next piece, so the pieces have
// to be read in order. The closing archiveReset leaves no archive open for what the test does
// next.
Bytes builtItem(uint8_t item) {
    openArchive(VLT_BINARY);
    Bytes bytes(itemSize(item), 0);
    openItem(item);
    // A piece is at most 4096 bytes, which fits the 16-bit count. Item 0 with its 8041 bytes comes
    // as 4096 and then 3945.
    for (std::size_t at = 0; at < bytes.size(); at += 4096)
        readItem(item, bytes.data() + at, static_cast<uint16_t>(std::min<std::size_t>(4096, bytes.size() - at)));
    archiveReset();
    return bytes;
}

// The runs of the length table, typed in once more.
struct LengthRun {
    // Both ends belong to the run, so {36, 38, 0, 8} covers the three indices 36, 37 and 38. A
    // minimum equal to the maximum marks a fixed-width field.
    int first, last, minimum, maximum;
};
const LengthRun runs[] = {
    {0, 35, 0, 50},     {36, 38, 0, 8},     {39, 72, 0, 50},    {73, 73, 10, 10},   {74, 75, 4, 4},
    {76, 94, 0, 50},    {95, 158, 0, 180},  {159, 167, 0, 80},  {168, 168, 0, 24},  {169, 177, 0, 80},
    {178, 178, 0, 16},  {179, 180, 0, 13},  {181, 181, 0, 18},  {182, 183, 0, 13},  {184, 184, 0, 80},
    {185, 185, 6, 6},   {186, 190, 0, 28},  {191, 193, 26, 26}, {194, 194, 0, 28},  {195, 198, 0, 80},
    {199, 201, 0, 34},  {202, 209, 0, 80},  {210, 211, 0, 28},  {212, 218, 26, 26}, {219, 220, 0, 28},
    {221, 228, 0, 80},  {229, 229, 21, 21}, {230, 230, 0, 80},  {231, 231, 0, 29},  {232, 239, 0, 80},
    {240, 240, 0, 29},  {241, 253, 0, 80},  {254, 255, 0, 29},  {256, 260, 0, 80},  {261, 261, 0, 29},
    {262, 267, 0, 80},  {268, 268, 26, 26}, {269, 270, 0, 80},  {271, 271, 0, 29},  {272, 273, 0, 80},
    {274, 274, 0, 29},  {275, 297, 0, 80},  {298, 298, 0, 16},  {299, 300, 0, 80},  {301, 301, 0, 29},
    {302, 311, 0, 80},  {312, 312, 26, 26}, {313, 313, 0, 29},
};

class ReferenceData : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests may index texts and
    // lengths without first asking whether the files were read.
    void SetUp() override {
        ASSERT_TRUE(readReferenceTexts(textsPath, texts, error)) << error;
        ASSERT_TRUE(readLengthTable(lengthsPath, lengths, error)) << error;
    }
    void TearDown() override {
        libraryReset();
        heapReset(defaultHeapSize);
    }
    std::vector<ShortString> texts;
    std::vector<LengthEntry> lengths;
    std::string error;
    ScratchDir dir;
};

}  // namespace

TEST_F(ReferenceData, TextsAsTranscribed) {
    ASSERT_EQ(texts.size(), 314u);
    struct Known {
        int index;
        std::string raw;
    } known[] = {
        {0, "Invalid function number"},
        {1, "File not found"},
        {26, "Sektor not found"},
        {43, "Invalid pointer peration"},
        {72, "Unknown QRG: "},
        {74, " OFF"},
        {75, "  ON"},
        {76, "\x8E\x99\x9A\x84\x94\x81\xE1\xE1\x8E\x99\x9A\x84\x94\x81\xE1"},
        {77, "\x5B\x5C\x5D\x7B\x7C\x7D\x7E\x9E\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
        {95, "Binary save aborted."},
        {101, "File \"#\" is missing. No help available."},
        {106, "Ring Ring Ring . . .\a"},
        {110, "      Chan  "},
        {122, "There exists the command \"//ECHO\" for this function."},
        {139, "Starting file transmission. Abort with \"//CUT\""},
        {141, "      Hostmode terminal with graphical user interface\r      for IBM PC with EGA/VGA."},
        {153, "Round trip time %y => %c => %y: "},
        {174, " Number of try:   "},
        {191, "R~X-Click................  "},
        {193, "Use these ~values         "},
        {310, "Create *.~BAK File.....    "},
        {313, "Word wrapping:"},
    };
    // Comparing decoded text checks the bytes the escapes stand for: index 106 ends in $G in its
    // escaped form and must give the bell character.
    for (const Known& k : known) EXPECT_EQ(decodeEscapes(texts[k.index]).str(), k.raw) << k.index;
    // The project's own notices: 39 characters, and 33 beginning with a blank.
    EXPECT_EQ(texts[252].length(), 39);
    EXPECT_EQ(texts[253].length(), 33);
    EXPECT_EQ(texts[253].at(0), ' ');
    EXPECT_NE(texts[252].view().find("VLT-Edit"), std::string_view::npos);
    EXPECT_NE(texts[253].view().find("VLT-Edit"), std::string_view::npos);

    // Fixed-width fields hold at least their width; 13 texts exceed their maximum.
    int over = 0;
    for (int k = 0; k < 314; ++k) {
        // The minimum is held against the decoded text, where an escape such as $G counts as one
        // character. The maximum below is held against the text as stored, where it counts as two.
        EXPECT_GE(decodeEscapes(texts[k]).length(), lengths[k].minLength) << k;
        if (texts[k].length() > lengths[k].maxLength) ++over;
    }
    // The count is exact: bringing one of the long texts within its maximum makes it 12 and fails
    // the test.
    EXPECT_EQ(over, 13);
}

TEST_F(ReferenceData, LengthTableRuns) {
    std::vector<LengthEntry> expected(314);
    int covered = 0;
    // Each run adds last - first + 1 to covered: 36 after the first run, 39 after the second. The
    // runs must follow one another from 0 to 313 without gap or overlap, since an index left out
    // would keep 0, 0 in expected.
    for (const LengthRun& r : runs)
        for (int k = r.first; k <= r.last; ++k, ++covered)
            expected[k] = LengthEntry{static_cast<uint8_t>(r.minimum), static_cast<uint8_t>(r.maximum)};
    ASSERT_EQ(covered, 314);
    for (int k = 0; k < 314; ++k) {
        EXPECT_EQ(lengths[k].minLength, expected[k].minLength) << k;
        EXPECT_EQ(lengths[k].maxLength, expected[k].maxLength) << k;
    }
}

// The texts are built into item 0 and the lengths into item 1, and both must equal, byte for byte,
// what the editor binary holds. An edit under data/ therefore needs the editor built again before
// this passes.
TEST_F(ReferenceData, TheEditorCarriesExactlyTheData) {
    Bytes item0;
    ASSERT_TRUE(buildReferenceItem(texts, dir.file("item0"), item0, error)) << error;
    ASSERT_EQ(item0.size(), 8041u);
    // The checksum sits in bytes 128 and 129, low byte first: 0x417C is stored as 0x7C, 0x41.
    // expectedChecksum leaves these two bytes out, so its result does not depend on them.
    EXPECT_EQ(item0[128] | (item0[129] << 8), expectedChecksum(item0));
    EXPECT_EQ(expectedChecksum(item0), 0x417C);
    EXPECT_EQ(item0, builtItem(0));

    Bytes item1 = buildLengthItem(lengths);
    // Three leading counts, which add up to 314, and two bytes for each entry: 3 + 2 * 314 = 631.
    ASSERT_EQ(item1.size(), 631u);
    EXPECT_EQ(Bytes(item1.begin(), item1.begin() + 3), (Bytes{95, 64, 155}));
    EXPECT_EQ(item1, builtItem(1));

    // Item 0 is a library file like any other.
    heapReset(defaultHeapSize);
    libraryReset();
    writeBytes(dir.file("ORIGINAL.VLT"), item0);
    ASSERT_EQ(loadLibrary(ShortString(dir.file("ORIGINAL.VLT"))), statusDone);
    EXPECT_EQ(library().libraryLanguage, "ORIGINAL");
    EXPECT_EQ(library().stringCount, 314);
    for (int k = 0; k < 314; ++k) EXPECT_EQ(libraryString(k), texts[k]) << k;
}

TEST_F(ReferenceData, ReadersRefuseMalformedLines) {
    struct Case {
        const char* what;
        std::string content;
    } textCases[] = {
        {"index out of order", "1: \"a\"\n"},
        {"no quotes", "0: abc\n"},
        {"no closing quote", "0: \"abc\n"},
        {"lone dollar", "0: \"5$\"\n"},
        {"bad hex", "0: hex 8G\n"},
        {"too few strings", "0: \"a\"\n1: \"b\"\n"},
    };
    std::string path = dir.file("t.txt");
    std::vector<ShortString> t;
    for (const Case& c : textCases) {
        writeBytes(path, Bytes(c.content.begin(), c.content.end()));
        EXPECT_FALSE(readReferenceTexts(path, t, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
    // The accepted counterpart: a line beginning with # is passed over and the indices run in
    // order from 0 to 313. The doubled dollar stays as written in the stored text, while the lone
    // one above is refused.
    std::string full = "# note\n";
    for (int k = 0; k < 314; ++k) full += std::to_string(k) + ": \"x$$\"\n";
    writeBytes(path, Bytes(full.begin(), full.end()));
    EXPECT_TRUE(readReferenceTexts(path, t, error)) << error;
    EXPECT_EQ(t[5], "x$$");

    // The table must name each index exactly once: 0 to 312 fails because 313 is left over, and
    // the second 5 fails although no index is missing. The comma form joins two indices that
    // follow each other, which 312 and 314 do not.
    Case lengthCases[] = {
        {"index twice", "0 to 313: (0, 50)\n5: (0, 1)\n"},
        {"index missing", "0 to 312: (0, 50)\n"},
        {"past 313", "0 to 314: (0, 50)\n"},
        {"minimum above maximum", "0 to 313: (9, 5)\n"},
        {"not neighbours", "0 to 311: (0, 1)\n312, 314: (0, 1)\n"},
        {"trailing text", "0 to 313: (0, 50) x\n"},
    };
    std::vector<LengthEntry> l;
    for (const Case& c : lengthCases) {
        writeBytes(path, Bytes(c.content.begin(), c.content.end()));
        EXPECT_FALSE(readLengthTable(path, l, error)) << c.what;
    }
    EXPECT_FALSE(readLengthTable(dir.file("missing"), l, error));
}
