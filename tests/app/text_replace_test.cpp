// Matching and replacing in a translation: case, "~" in the text and in the wanted text,
// whole words, and where a "~" of the match stands after the replacement.
#include "app/translate/text_replace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* wanted;
    int from;
    bool wholeWords;
    const char* replacement;
    int start, end;      // the match, -1 when none
    const char* result;  // the text after the replacement
};

const Case cases[] = {
    {"Datei oeffnen", "datei", 0, false, "Akte", 0, 5, "Akte oeffnen"},
    {"Da~tei oeffnen", "DATEI", 0, false, "Akte", 0, 6, "Ak~te oeffnen"},
    {"~Datei", "datei", 0, false, "Akte", 1, 6, "~Akte"},
    {"Da~tei", "da~tei", 0, false, "Akte", 0, 6, "Ak~te"},
    {"Da~tei", "datei", 0, false, "~Ordner", 0, 6, "~Ordner"},  // its own "~" wins
    {"Dat~ei", "datei", 0, false, "Akt", 0, 6, "Ak~t"},         // past a shorter text's end: its last
    {"Da~tei!", "datei", 0, false, "", 0, 6, "~!"},
    {"Dateien und Datei", "datei", 0, true, "Akte", 12, 17, "Dateien und Akte"},
    {"Dateien", "datei", 0, true, "Akte", -1, -1, nullptr},
    {"Die Datei.", "datei", 0, true, "Akte", 4, 9, "Die Akte."},
    {"\x84ndern", "\x8eNDERN", 0, false, "x", 0, 6, "x"},  // the accented capitals of code page 437
    {"a a a", "a", 1, false, "bb", 2, 3, "a bb a"},
    {"abc", "", 0, false, "x", -1, -1, nullptr},
    {"abc", "~", 0, false, "x", -1, -1, nullptr},
};

TEST(TextReplace, MatchesAndReplacements) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.wanted);
        const TextMatch m = findInText(c.text, c.wanted, c.from, c.wholeWords);
        EXPECT_EQ(m.start, c.start);
        EXPECT_EQ(m.end, c.end);
        if (!c.result || m.start < 0) continue;
        const ReplacedText r = replaceMatch(c.text, m, c.replacement);
        EXPECT_EQ(r.text.str(), c.result);
        EXPECT_EQ(r.length, static_cast<int>(std::string(c.result).size()));
    }
}

TEST(TextReplace, TheSearchGoesOnAfterTheReplacement) {
    ShortString text("aa aa");
    int from = 0;
    int replaced = 0;
    for (TextMatch m; (m = findInText(text, "a", from, false)).start >= 0; ++replaced) {
        const ReplacedText r = replaceMatch(text, m, "ba");
        text = r.text;
        from = r.resumeAt;
    }
    EXPECT_EQ(replaced, 4) << "a replacement that holds the wanted text is not matched again";
    EXPECT_EQ(text.str(), "baba baba");
}

TEST(TextReplace, ALengthPastWhatATextHoldsIsToldInFull) {
    const ShortString text(std::string(250, 'x') + "ab");
    const ReplacedText r = replaceMatch(text, findInText(text, "ab", 0, false), "abcdefgh");
    EXPECT_EQ(r.length, 258);
    EXPECT_EQ(r.text.length(), 255);
}

}  // namespace
