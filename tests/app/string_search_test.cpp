// Searching the strings: the search form of a text, finding a text in either column from
// after the selection round to it, the strings that want work, and typed string numbers.
#include "app/translate/string_search.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

class StringSearchTest : public ::testing::Test {
protected:
    void SetUp() override { startEditor(); }
    void TearDown() override { stopEditor(); }
    static void setText(int index, const char* text) { ASSERT_TRUE(replaceLibraryString(index, text)); }
};

TEST(SearchForm, CapitalsWithoutMarkers) {
    struct Case {
        const char* text;
        const char* form;
    } cases[] = {
        {"~Save", "SAVE"},
        {"L~aden", "LADEN"},
        {"gr\x94\xE1" "e", "GR\x99\xE1" "E"},  // ö to Ö; ß has no capital
        {"\x84\x81\x82\x86\x87\x91\xA4", "\x8E\x9A\x90\x8F\x80\x92\xA5"},
        {"$G~~x 1#", "$GX 1#"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(searchForm(c.text).str(), c.form) << c.text;
}

TEST(SearchForm, ContainsIgnoresCaseAndMarkers) {
    struct Case {
        const char* text;
        const char* wanted;
        bool found;
    } cases[] = {
        {"~Datei speichern", "datei", true},
        {"~Datei speichern", "DATEI SP", true},
        {"Da~tei", "date", true},
        {"Datei", "d~a", true},
        {"F\x9A" "r", "f\x81" "r", true},
        {"Datei", "Dateien", false},
        {"Datei", "", false},
        {"Datei", "~", false},
        {"", "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(textContains(c.text, c.wanted), c.found) << c.text << " / " << c.wanted;
}

TEST_F(StringSearchTest, FindStartsAfterTheSelectionAndGoesRound) {
    setText(5, "Neue ~Datei");
    setText(200, "datei weg");
    struct Case {
        const char* wanted;
        int selected;
        int found;
    } cases[] = {
        {"DATEI", 0, 5},
        {"DATEI", 5, 200},
        {"datei", 200, 5},           // round past the last string
        {"Reference 31", 0, 31},     // the left column
        {"reference 313", 313, 313}, // only the selected one: it stays
        {"Text 17", 17, 170},        // "Text 170" holds it too
        {"Text 170", 170, 170},
        {"nowhere", 0, noString},
        {"", 0, noString},
    };
    for (const Case& c : cases) EXPECT_EQ(findStringWith(c.wanted, c.selected), c.found) << c.wanted << " " << c.selected;
}

TEST_F(StringSearchTest, StringsThatWantWorkAreEmptyOrWrong) {
    lengthTable()[3] = LengthEntry{0, 0};  // without room for text: empty by design
    setText(3, "");
    setText(10, "");
    setText(20, "Text ~20");   // a marker the original does not have
    lengthTable()[30] = LengthEntry{0, 5};
    setText(30, "Longer than its original");  // past its maximum and VL's own text
    EXPECT_FALSE(stringNeedsWork(0));
    EXPECT_FALSE(stringNeedsWork(3));
    EXPECT_TRUE(stringNeedsWork(10));
    EXPECT_TRUE(stringNeedsWork(20));
    EXPECT_TRUE(stringNeedsWork(30));
    EXPECT_FALSE(stringNeedsWork(-1));
    EXPECT_FALSE(stringNeedsWork(314));

    struct Case {
        int selected, direction, found;
    } cases[] = {
        {0, 1, 10},  {10, 1, 20},  {20, 1, 30},  {30, 1, 10},  // round past the end
        {0, -1, 30}, {30, -1, 20}, {20, -1, 10}, {10, -1, 30}, {313, 1, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findStringNeedingWork(c.selected, c.direction), c.found) << c.selected << " " << c.direction;

    for (int i : {10, 20, 30}) setText(i, "Text");
    EXPECT_EQ(findStringNeedingWork(0, 1), noString);
    setText(7, "");
    EXPECT_EQ(findStringNeedingWork(7, 1), 7) << "the selected string itself, last";
}

TEST_F(StringSearchTest, BlanksASavePaddedAnEmptyStringWithWantWork) {
    lengthTable()[10] = LengthEntry{6, 6};
    setText(10, "      ");
    EXPECT_TRUE(stringNeedsWork(10));
    EXPECT_EQ(findStringNeedingWork(0, 1), 10);
}

TEST_F(StringSearchTest, StringNumbersAreDigitsOfAStringThatExists) {
    struct Case {
        const char* typed;
        bool valid;
        int number;
    } cases[] = {
        {"0", true, 0}, {"313", true, 313}, {"007", true, 7}, {"314", false, 0},
        {"", false, 0}, {"1 2", false, 0},  {"-1", false, 0}, {"99999", false, 0},
    };
    for (const Case& c : cases) {
        int number = -5;
        EXPECT_EQ(readStringNumber(c.typed, number), c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(number, c.number) << c.typed;
        }
    }
}

}  // namespace
