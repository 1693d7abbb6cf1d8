// The translation checks against VL's real texts and limits from data/.
#include "checks/checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/reference.h"
#include "platform/heap.h"
#include "tools/reference_data.h"

namespace {

// VL's texts and limits with translations that start out empty; the blocks of the table
// are the ShortStrings themselves (a length byte followed by the characters).
struct RealStrings {
    // One index runs through the three lists: texts[i] is the translation of references[i] and is
    // held to limits[i]. The tables handed out point into these vectors, so none of them may grow
    // or shrink while a table is in use.
    std::vector<ShortString> references, texts;
    std::vector<LengthEntry> limits;
    // Members, because a CheckTable carries only raw pointers to these arrays; lists local to
    // table() would be gone once it returned.
    std::vector<const uint8_t*> referenceBlocks, textBlocks;

    // gtest's ASSERT macros cannot be used in a constructor, so a data file that cannot be read is
    // reported with EXPECT and the test goes on with whatever was read.
    RealStrings() {
        std::string error;
        EXPECT_TRUE(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", references, error))
            << error;
        EXPECT_TRUE(readLengthTable(std::string(VLT_SOURCE_DIR) + "/data/length_table.txt", limits, error)) << error;
        // As many empty translations as there are originals, so a string number is valid in either
        // list.
        texts.resize(references.size());
    }
    // The result borrows from this object: it holds while the object lives and until the next
    // call, which refills the pointer lists. Without the clearing, a second call would append its
    // pointers behind the old ones.
    CheckTable table() {
        referenceBlocks.clear();
        textBlocks.clear();
        // The loop variable has to be a reference: with a copy, s.data would be the address of
        // something gone after its round.
        for (const ShortString& s : references) referenceBlocks.push_back(s.data);
        for (const ShortString& s : texts) textBlocks.push_back(s.data);
        return CheckTable{static_cast<int>(texts.size()), textBlocks.data(), referenceBlocks.data(), limits.data()};
    }
};

// Reads no further than result.count. Comparing whole lists makes a missing, an extra and a
// reordered finding fail alike.
std::vector<std::string> messagesOf(const CheckResult& result) {
    std::vector<std::string> all;
    for (int i = 0; i < result.count; ++i) all.push_back(result.findings[i].message);
    return all;
}

// A text judged as if typed for string `index`. An empty list of messages demands that no check at
// all objects, not just the one the test is about, so a text has to suit its original in length,
// blanks and punctuation too.
struct Case {
    int index;
    const char* text;
    std::vector<std::string> messages;  // every finding, in order
};

// The case's text is passed beside the table and not stored in it, so the other translations stay
// empty and one case cannot cause a hot-key clash or a second translation in the next.
void expectCases(const std::vector<Case>& cases) {
    RealStrings strings;
    CheckTable table = strings.table();
    for (const Case& c : cases)
        EXPECT_EQ(messagesOf(checkString(table, c.index, ShortString(c.text))), c.messages)
            << "string " << c.index << ": " << c.text;
}

}  // namespace

// Placeholders are compared by count for each spelling. With #1 twice and #2 gone in string 149,
// the counts are 2 against 1 and 0 against 1, which gives two findings. %y and %Y are different
// placeholders: writing one of the two %y of string 153 as %Y makes %y one short and %Y foreign.
TEST(Checks, Placeholders) {
    expectCases({
        // Numbered ones may change places.
        {149, "CRC-FEHLER!! berechnet: #2, erwartet: #1", {}},
        {149, "CRC-FEHLER!! erwartet: #1", {"Placeholder #2 of the original is missing"}},
        {149, "CRC-FEHLER!! erwartet: #1, berechnet: #1",
         {"Placeholder #1 occurs 2 times instead of 1", "Placeholder #2 of the original is missing"}},
        // Plain "#" keeps its count.
        {101, "Datei \"#\" fehlt, \"#\" hilft nicht.",
         {"Placeholder # occurs 2 times instead of 1"}},
        {158, "Pfad ist jetzt #1", {"Placeholder # of the original is missing", "Placeholder #1 is not in the original"}},
        {153, "Umlaufzeit %y => %c => %y: ", {}},
        {153, "Umlaufzeit %y => %y: ", {"Placeholder %c of the original is missing"}},
        {153, "Umlaufzeit %y => %c => %Y: ",
         {"Placeholder %y occurs 1 time instead of 2", "Placeholder %Y is not in the original"}},
        // "$35" is a "#" once decoded, so it counts as one.
        {158, "Pfad ist jetzt $35", {}},
    });
}

// The marker is judged by its count against the original and by what follows it. It also counts as
// a character for the length: "Datei ~ " has 8, so the minimum of 26 leaves 18 blanks to add, and
// "Datei ~" has 7, which leaves 19.
TEST(Checks, HotKeyMarker) {
    expectCases({
        {230, "~Ja", {}},
        {230, "Ja~", {"Hot-key marker ~ at the end marks no key"}},
        {230, "Ja", {"Hot-key marker ~ of the original is missing"}},
        {230, "~J~a", {"Hot-key marker ~ occurs 2 times instead of once"}},
        {230, "~ Ja", {"~ is followed by a blank, not a letter A to Z or a digit"}},
        // A marker of the original's, followed by a blank at the end, and by nothing.
        {193, "Datei ~ ",
         {"~ is followed by a blank, not a letter A to Z or a digit",
          "Shorter than its minimum of 26: VL gets 18 blanks added", "1 trailing blank, the original has 9"}},
        {193, "Datei ~",
         {"Hot-key marker ~ at the end marks no key", "Shorter than its minimum of 26: VL gets 19 blanks added",
          "0 trailing blanks, the original has 9"}},
        {230, "~$GJa",
         {"~ is followed by $G, not a letter A to Z or a digit", "Control character $G is not in the original"}},
        {230, "~1", {}},
        // A code page 437 letter is no hot key VL can take; an escape is named as typed.
        {230, "~\x81" "ber", {"~ is followed by \x81, not a letter A to Z or a digit"}},
        {230, "~$5Ja",
         {"~ is followed by $5, not a letter A to Z or a digit", "Control character $5 is not in the original"}},
        {230, "~$gJa",
         {"~ is followed by $g, not a letter A to Z or a digit", "Control character $g is not in the original"}},
        {230, "~$@Ja", {"Escape $@ stands for nothing"}},  // what stands for nothing is skipped
        {230, "Ja~$@", {"Escape $@ stands for nothing", "Hot-key marker ~ at the end marks no key"}},
        {1, "Datei ~nicht gefunden", {"Hot-key marker ~ is not in the original"}},
        // The umlaut table holds "~" as a plain character.
        {77, "[\\]{|}~$158", {}},
    });
}

// Control characters are compared by code, not by spelling: $G, $g and $7 are all code 7. A
// message names a surplus one as it was first typed, hence $7 in one case and $G in the other,
// while a missing one is named as the original writes it, so string 141 asks for $_ even though $M
// would do.
TEST(Checks, ControlCharactersAndEscapes) {
    expectCases({
        {106, "Es klingelt . . .$G", {}},
        {106, "Es klingelt . . .$g", {}},
        {106, "Es klingelt . . .$7", {}},
        {106, "Es klingelt . . .", {"Control character $G of the original is missing"}},
        {106, "Es $Gklingelt . . .$G", {"Control character $G occurs 2 times instead of 1"}},
        {106, "Es $7klingelt . . .$G", {"Control character $7 occurs 2 times instead of 1"}},
        {106, "Es klingelt . . .$E", {"Control character $E is not in the original",
                                      "Control character $G of the original is missing"}},
        // $M is the carriage return as well as $_.
        {141, "      Hostmode-Terminal mit grafischer Oberfläche$M      für IBM PC mit EGA/VGA.", {}},
        {141, "      Hostmode-Terminal mit grafischer Oberfläche für IBM PC mit EGA/VGA.",
         {"Control character $_ of the original is missing"}},
        {1, "Datei $@fehlt", {"Escape $@ stands for nothing"}},
        {1, "Datei $ fehlt", {"Escape $ with a blank stands for nothing"}},
        {1, "Datei $!fehlt", {"Escape $! stands for nothing"}},
        {1, "Datei $256fehlt", {"Escape $256 stands for nothing: codes end at $255"}},
        {1, "Datei $999fehlt", {"Escape $999 stands for nothing: codes end at $255"}},
        {1, "Datei fehlt$", {"A lone $ at the end stands for nothing"}},
        {1, "Datei $$ fehlt", {}},
        {1, "Datei $255 fehlt", {}},
    });
}

TEST(Checks, Lengths) {
    struct LengthCase {
        const char* text;
        LengthEntry limits;
        std::vector<std::string> messages;
    };
    // The limits are {minimum, maximum}, and the two are measured differently. The maximum applies
    // to the text as typed: "abcdefg$G" is 9 characters although it decodes to 8. The minimum
    // applies to the decoded text: "ab$G" is typed with 4 but decodes to 3, so one blank is added.
    const LengthCase cases[] = {
        {"abcdefgh", {4, 8}, {}},                                          // at the maximum
        {"abcdefghi", {4, 8}, {"Longer than its maximum: 9 characters of 8"}},
        {"abcdefg$G", {4, 8}, {"Longer than its maximum: 9 characters of 8"}},  // the notation counts
        {"abcd", {4, 8}, {}},                                              // at the minimum
        {"ab$G$G", {4, 8}, {}},                                            // $G is one character decoded
        {"ab$G", {4, 8}, {"Shorter than its minimum of 4: VL gets 1 blank added"}},
        {"a", {4, 8}, {"Shorter than its minimum of 4: VL gets 3 blanks added"}},
        {"a very long text indeed", {0, 0}, {}},                           // limits not known
    };
    // Without an original, checkLength has only the two limits to go by. The cases after this loop
    // go through checkString, where the original counts: the 27 characters of string 191 pass its
    // maximum of 26 only when the text is the original itself.
    for (const LengthCase& c : cases) {
        CheckResult result;
        checkLength(ShortString(c.text), nullptr, c.limits, result);
        EXPECT_EQ(messagesOf(result), c.messages) << c.text;
    }
    // 13 of VL's own texts are one longer than their maximum; they are not too long, a
    // translation of that length is.
    expectCases({
        {191, "R~X-Klick...............  ", {}},
        {191, "R~X-Klick................  ", {"Longer than its maximum: 27 characters of 26"}},
        {191, "R~X-Click................  ", {"Same as the original"}},
        {168, "Synchronization interrupted", {"Same as the original"}},
        {74, " AUS", {}},
        {36, "Abbreche", {}},
        {36, "Abbrechen", {"Longer than its maximum: 9 characters of 8"}},
        // Too long and a second error: both are given, the length first.
        {36, "Abbrech~n", {"Longer than its maximum: 9 characters of 8", "Hot-key marker ~ is not in the original"}},
    });
}

TEST(Checks, Notices) {
    expectCases({
        {1, "", {"Not translated"}},
        {149, "", {"Not translated"}},  // nothing else is looked at in an empty text
        {1, "File not found", {"Same as the original"}},
        {74, "AUS ", {"0 leading blanks, the original has 1", "1 trailing blank, the original has 0"}},
        {1, "Datei nicht gefunden ", {"1 trailing blank, the original has 0"}},
        {185, "Kanal ", {"1 trailing blank, the original has 2"}},
        {99, "Datei geschlossen, keine Fehler", {"Ends without the \".\" of the original"}},
        {99, "Datei geschlossen, keine Fehler!", {"Ends with \"!\", the original with \".\""}},
        {1, "Datei nicht gefunden.", {"Ends with \".\", the original has no end punctuation"}},
        {106, "Es klingelt ...$G", {}},  // the bell after the dots is not punctuation
        {1, "Datei  nicht gefunden", {"Double blank, the original has none"}},
        {1, "  Datei nicht gefunden", {"2 leading blanks, the original has 0"}},  // leading blanks are no double blank
        {243, "Tag Datum    von     bis   MYCALL     QRG     Rufzeichen", {"0 trailing blanks, the original has 2"}},
        // Errors come before notices.
        {1, "Datei  ~nicht gefunden.",
         {"Hot-key marker ~ is not in the original", "Ends with \".\", the original has no end punctuation",
          "Double blank, the original has none"}},
    });
}

TEST(Checks, HotKeyClashesInOneMenu) {
    // A menu is a run of neighbouring strings, and a clash is looked for in both directions: 181
    // finds 184 and 184 finds 181.
    RealStrings strings;
    // The colour menu, 181 to 184.
    strings.texts[181] = "~Hintergrund";
    strings.texts[182] = "~Vordergrund";
    strings.texts[183] = "~Invers";
    strings.texts[184] = "Farben be~halten und Ende";
    // Two states of one menu line share their letter in the original, 222 and 223.
    strings.texts[222] = "~Textspeichern beenden";
    // Both translations mark T. That is accepted here only because the two originals share a
    // letter as well.
    strings.texts[223] = "~Textdatei online";
    CheckTable table = strings.table();

    CheckResult clash = checkString(table, 181, strings.texts[181]);
    // ASSERT, since the lines below read findings[0], which means nothing if there was no finding.
    ASSERT_EQ(messagesOf(clash), std::vector<std::string>{"Hot key H is also used by string 184"});
    EXPECT_EQ(clash.findings[0].kind, findingHotKeyClash);
    EXPECT_EQ(clash.findings[0].severity, severityError);
    EXPECT_EQ(clash.findings[0].otherString, 184);
    EXPECT_EQ(messagesOf(checkString(table, 184, strings.texts[184])),
              std::vector<std::string>{"Hot key H is also used by string 181"});
    // V is used once in this menu, so the clash between its neighbours 181 and 184 is not reported
    // here.
    EXPECT_EQ(checkString(table, 182, strings.texts[182]).count, 0);
    // Letter case does not matter; the text being typed stands in for the one held.
    EXPECT_EQ(messagesOf(checkString(table, 183, ShortString("~vorder"))),
              std::vector<std::string>{"Hot key V is also used by string 182"});
    EXPECT_EQ(checkString(table, 222, strings.texts[222]).count, 0);
    EXPECT_EQ(checkString(table, 223, strings.texts[223]).count, 0);
    // 185 has no marker: the menu ends at 184.
    EXPECT_EQ(checkString(table, 186, ShortString("Farben des ~Hauptfensters")).count, 0);
}

// 162 and 173 have the same original, and so have 231 and 240. Only the first pair differs in
// translation; it gets a notice, not an error, since both wordings may be right.
TEST(Checks, OneOriginalTranslatedTwoWays) {
    RealStrings strings;
    strings.texts[162] = "V24-Datenfehler";
    strings.texts[173] = "Datenfehler auf V24";
    strings.texts[231] = "Dateiname:";
    strings.texts[240] = "Dateiname:";
    CheckTable table = strings.table();
    CheckResult result = checkString(table, 162, strings.texts[162]);
    ASSERT_EQ(messagesOf(result), std::vector<std::string>{"The same original is translated differently in string 173"});
    EXPECT_EQ(result.findings[0].otherString, 173);
    EXPECT_EQ(result.findings[0].severity, severityNotice);
    EXPECT_EQ(checkString(table, 231, strings.texts[231]).count, 0);
    // An untranslated twin is no second translation.
    strings.texts[240] = "";
    table = strings.table();
    EXPECT_EQ(checkString(table, 231, ShortString("Dateiname bitte:")).count, 0);
}

// When the result is full, an error takes the last place and the notice there is lost; a further
// notice is dropped. The count stays at maxFindings, so hasError still finds the error.
TEST(Checks, FullResultKeepsErrors) {
    CheckResult result;
    for (int i = 0; i < maxFindings; ++i) addFinding(result, findingDoubleBlank, severityNotice, -1, "notice %d", i);
    addFinding(result, findingTooLong, severityError, -1, "an error");
    addFinding(result, findingDoubleBlank, severityNotice, -1, "one notice too many");
    EXPECT_EQ(result.count, maxFindings);
    EXPECT_TRUE(hasError(result));
    EXPECT_STREQ(result.findings[maxFindings - 1].message, "an error");
}

// The same checks through the global library, reference and length table instead of a CheckTable
// built by hand. The heap is started afresh first, because both models keep their strings in it.
TEST(Checks, LoadedLibrary) {
    heapReset(defaultHeapSize);
    RealStrings strings;
    LibraryModel& lib = library();
    ReferenceModel& ref = reference();
    lib.stringCount = static_cast<uint16_t>(strings.references.size());
    for (std::size_t i = 0; i < strings.references.size(); ++i) {
        ref.referenceStrings[i] = newHeapString(strings.references[i]);
        lib.libraryStrings[i] = newHeapString(ShortString());
        lengthTable()[i] = strings.limits[i];
    }
    replaceLibraryString(181, ShortString("~Hintergrund"));
    replaceLibraryString(184, ShortString("~Hintergrund behalten"));
    EXPECT_TRUE(libraryStringHasError(181));
    EXPECT_FALSE(libraryStringHasError(182));  // empty: only a notice
    // The typed text clashes with two strings and gets a finding for each, the lower number first.
    EXPECT_EQ(messagesOf(checkLibraryString(182, ShortString("~Hintergrund"))),
              (std::vector<std::string>{"Hot key H is also used by string 181", "Hot key H is also used by string 184"}));
    // The models are reset before the heap their strings lie in. The checks above are EXPECTs,
    // which go on after a failure, so this cleanup is still reached and later tests in the process
    // do not inherit the strings.
    referenceReset();
    libraryReset();
    heapReset(defaultHeapSize);
}

// The list names each item once, in order of first appearance and joined by ", ", with a count
// when it occurs more than once: string 153 has %y, %c, %y and gives "%y (2 times), %c". An
// original with nothing to keep gives an empty text.
TEST(Checks, WhatTheOriginalAsksToKeep) {
    RealStrings strings;
    const std::pair<int, const char*> cases[] = {
        {1, ""},
        {149, "#1, #2"},
        {153, "%y (2 times), %c"},
        {101, "#"},
        {106, "$G (bell)"},
        {141, "$_ (line break)"},
        {181, "~ (hot-key marker)"},
        {77, "~"},  // a plain character of the umlaut table, yet one to keep
    };
    for (const auto& [index, kept] : cases)
        EXPECT_EQ(keptFromOriginal(strings.references[static_cast<std::size_t>(index)]), ShortString(kept)) << index;
}
