// Matching and replacing in a translation: case, "~" in the text and in the wanted text,
// whole words, where a "~" of the match stands after the replacement, the match's capitals
// kept unless case must match, and what became of the hot key.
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
    // Whole words end at code page 437's letters' edges: Ç 128, Ü 154, á 160, Ñ 165, ß 225
    // belong to the word, the characters beside them (127, 166, 224) do not.
    {"\x80" "ab", "ab", 0, true, "x", -1, -1, nullptr},
    {"ab\x9A", "ab", 0, true, "x", -1, -1, nullptr},
    {"\xA0" "ab", "ab", 0, true, "x", -1, -1, nullptr},
    {"ab\xA5", "ab", 0, true, "x", -1, -1, nullptr},
    {"\xE1" "ab", "ab", 0, true, "x", -1, -1, nullptr},
    {"\x7F" "ab\xA6", "ab", 0, true, "x", 1, 3, "\x7F" "x\xA6"},
    {"\xE0" "ab", "ab", 0, true, "x", 1, 3, "\xE0" "x"},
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
    const std::string letters = std::string(250, 'x') + "ab";
    const ShortString text(letters);
    const ReplacedText r = replaceMatch(text, findInText(text, "ab", 0, false), "abcdefgh");
    EXPECT_EQ(r.length, 258);
    EXPECT_EQ(r.text.length(), 255);
}

// Without "Match case" the replacement takes the match's capitals; with it, it goes in as
// typed and only the same case matches.
TEST(TextReplace, CapitalsOfTheMatchAreKeptUnlessCaseMustMatch) {
    struct CaseCase {
        const char* text;
        const char* wanted;
        const char* replacement;
        bool matchCase;
        const char* result;  // nullptr: no match
    } cases[] = {
        {"beenden mit //0", "beenden", "verlassen", false, "verlassen mit //0"},            // lower
        {"Beenden mit //0", "beenden", "verlassen", false, "Verlassen mit //0"},            // capitalised
        {"BEENDEN", "beenden", "verlassen", false, "VERLASSEN"},                            // all capitals
        {"Programm Be~enden", "beenden", "verlassen", false, "Programm Ve~rlassen"},        // "~" passed over
        {"~BEENDEN", "beenden", "verlassen", false, "~VERLASSEN"},
        {"\x8eNDERN", "\x84ndern", "\x81" "bernehmen", false, "\x9a" "BERNEHMEN"},      // accented capitals
        {"Datei", "datei", "AKTE", false, "AKTE"},                                          // typed capitals stay
        {"X", "x", "yz", false, "Yz"},                                                      // one capital: the first
        {"Beenden", "beenden", "verlassen", true, nullptr},                                 // Match case on
        {"Beenden und beenden", "beenden", "verlassen", true, "Beenden und verlassen"},
        {"BEENDEN", "BEENDEN", "Verlassen", true, "Verlassen"},                             // as typed
        {"Be~enden", "BE~ENDEN", "x", true, nullptr},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.wanted + (c.matchCase ? " / match case" : ""));
        const TextMatch m = findInText(c.text, c.wanted, 0, false, c.matchCase);
        ASSERT_EQ(m.start >= 0, c.result != nullptr);
        if (m.start < 0) continue;
        EXPECT_EQ(replaceMatch(c.text, m, c.replacement, c.matchCase).text.str(), c.result);
    }
}

TEST(TextReplace, WhatBecameOfTheHotKey) {
    struct HotKeyCase {
        const char* before;
        const char* after;
        HotKeyChange change;
    } cases[] = {
        {"Programm be~enden", "Programm ve~rlassen", HotKeyChange::movedHotKey},
        {"~Datei", "~Akte", HotKeyChange::movedHotKey},
        {"Da~tei", "Ak~te", HotKeyChange::sameHotKey},  // still T
        {"~Ende", "~ende", HotKeyChange::sameHotKey},   // case alone
        {"Datei", "~Akte", HotKeyChange::addedHotKey},
        {"Alt ne~u", "Alt ~", HotKeyChange::droppedHotKey},
        {"Datei", "Akte", HotKeyChange::sameHotKey},
    };
    for (const HotKeyCase& c : cases)
        EXPECT_EQ(hotKeyChange(c.before, c.after), c.change) << c.before << " -> " << c.after;
}

}  // namespace
