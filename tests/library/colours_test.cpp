#include "library/colours.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "library/library.h"
#include "platform/own_path.h"
#include "tests/library/test_files.h"

namespace {

Bytes schemeBytes() {
    Bytes b;
    for (int i = 0; i < colourEntryCount; ++i) b.push_back(colourEntry(i));
    return b;
}

const Bytes defaults = {0x1F, 0x1F, 0x70, 0x1F, 0x30, 0x1E, 0x3E, 0x1B};

class Colours : public ::testing::Test {
protected:
    void SetUp() override {
        colourSchemeReset();
        useOwnPath(dir.file("vltedit"));
    }
    void TearDown() override {
        colourSchemeReset();
        setOwnPath(nullptr);
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(Colours, DefaultsNamesAndPath) {
    EXPECT_EQ(schemeBytes(), defaults);
    const ColourScheme& s = colourScheme();
    EXPECT_EQ(s.headLine, 0x1F);
    EXPECT_EQ(s.selectbar, 0x30);
    EXPECT_EQ(s.menuhighlight, 0x1B);
    EXPECT_STREQ(colourEntryName(0), "HeadLine");
    EXPECT_STREQ(colourEntryName(7), "Menuhighlight");
    EXPECT_STREQ(colourNames[0], "Black");
    EXPECT_STREQ(colourNames[7], "LightGray");
    EXPECT_STREQ(colourNames[8], "DarkGray");
    EXPECT_STREQ(colourNames[15], "White");
    EXPECT_EQ(colourFilePath(), dir.file("ZADIZAR.COL"));
    useOwnPath("vltedit");  // no directory known: the current one
    EXPECT_EQ(colourFilePath(), "ZADIZAR.COL");
}

TEST_F(Colours, LoadCases) {
    struct Case {
        const char* what;
        bool exists;
        Bytes file;
        uint8_t status;
        Bytes scheme;
    } cases[] = {
        {"missing", false, {}, statusNotFound, defaults},
        {"7 bytes", true, Bytes(7, 0x07), statusCorrupt, defaults},
        {"9 bytes", true, Bytes(9, 0x07), statusCorrupt, defaults},
        {"empty", true, {}, statusCorrupt, defaults},
        {"any byte values", true, {0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x70, 0x8F}, statusDone,
         {0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x70, 0x8F}},
    };
    for (const Case& c : cases) {
        colourSchemeReset();
        std::filesystem::remove(colourFilePath());
        if (c.exists) writeBytes(colourFilePath(), c.file);
        EXPECT_EQ(loadColourFile(), c.status) << c.what;
        EXPECT_EQ(statusCode(), c.status) << c.what;
        EXPECT_EQ(schemeBytes(), c.scheme) << c.what;
    }
    // A name differing only in case is found, as for library files.
    std::filesystem::remove(colourFilePath());
    writeBytes(dir.file("zadizar.col"), Bytes(8, 0x42));
    EXPECT_EQ(loadColourFile(), statusDone);
    EXPECT_EQ(schemeBytes(), Bytes(8, 0x42));
}

TEST_F(Colours, SaveThenLoadGivesTheSameBytes) {
    for (int i = 0; i < colourEntryCount; ++i) colourEntry(i) = static_cast<uint8_t>(0x11 * i + 0x80);
    Bytes chosen = schemeBytes();
    ASSERT_EQ(saveColourFile(), statusDone);
    EXPECT_EQ(readBytes(dir.file("ZADIZAR.COL")), chosen);
    colourSchemeReset();
    ASSERT_EQ(loadColourFile(), statusDone);
    EXPECT_EQ(schemeBytes(), chosen);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ZADIZAR.COL"});

    useOwnPath(dir.file("no/such/dir/vltedit"));
    EXPECT_EQ(saveColourFile(), statusWriteError);
    EXPECT_EQ(statusCode(), statusWriteError);
    EXPECT_EQ(schemeBytes(), chosen);
}

TEST_F(Colours, FifoAsTheColourFileIsNotReadAndKeepsTheDefaults) {
    ASSERT_EQ(::mkfifo(dir.file("ZADIZAR.COL").c_str(), 0600), 0);
    EXPECT_EQ(loadColourFile(), statusNotFound);
    EXPECT_EQ(schemeBytes(), defaults);
}
