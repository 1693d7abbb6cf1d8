// Spelling with Debian's de_DE and en_US dictionaries (hunspell-de-de, hunspell-en-us)
// against VL's real originals: what is reported and where, the dictionary's choice and
// encoding, the personal word list, and the editor without any dictionary.
#include "spell/spelling.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/edit/live_checks.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "spell/dictionary.h"
#include "tools/reference_data.h"

namespace fs = std::filesystem;

namespace {

// Runs the spelling check with installed and with small made-up dictionaries, and compares the
// words reported, their places and the findings built from them. A dictionary is chosen by
// request, environment variable or library language, then loaded when readiness is asked for, so a
// test sets its choice before it asks. The original texts are loaded first because their words
// excuse the same words in a translation. Settings, originals and heap are shared state, which is
// why each test gets its own directories and resets everything before and after.
class SpellingTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's files.
        // Whatever an earlier run with the same id left is removed first.
        dir = fs::temp_directory_path() / ("vltedit-spelling-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "dictionaries");
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("DICPATH", (dir / "dictionaries").c_str(), 1);
        ::unsetenv("VLTEDIT_DICT");
        // Must come before the originals are loaded, since their strings are allocated on this
        // heap.
        heapReset(defaultHeapSize);
        std::vector<ShortString> references;
        std::vector<LengthEntry> limits;
        std::string error;
        ASSERT_TRUE(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", references, error));
        for (std::size_t i = 0; i < references.size(); ++i) reference().referenceStrings[i] = newHeapString(references[i]);
        library().stringCount = static_cast<uint16_t>(references.size());
        // This language selects no dictionary, so a test that makes no choice of its own runs
        // without one.
        setLibraryLanguage("UNKNOWN");
        spellingReset();
    }
    // The originals and the library are let go before the heap that holds their strings starts
    // over.
    void TearDown() override {
        spellingReset();
        referenceReset();
        libraryReset();
        heapReset(defaultHeapSize);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("DICPATH");
        fs::remove_all(dir);
    }
};

// Places count characters of the escape notation, with end one past the last: "gefundn" in "Datei
// nicht gefundn" is 12..19.
struct Found {
    std::string word;
    int start, end;
    bool operator==(const Found&) const = default;
};
void PrintTo(const Found& f, std::ostream* out) { *out << f.word << " " << f.start << ".." << f.end; }

// Collects the misspellings by searching again from the end of the last one. The index selects the
// original whose words are accepted even if the dictionary lacks them.
std::vector<Found> misspelt(int index, const char* text) {
    std::vector<Found> all;
    Misspelling m;
    for (int from = 0; nextMisspelling(index, ShortString(text), from, m); from = m.end)
        all.push_back({m.word.str(), m.start, m.end});
    return all;
}

struct Case {
    const char* dictionary;
    int index;
    const char* text;  // escape notation, code page 437
    std::vector<Found> reported;
};

}  // namespace

TEST_F(SpellingTest, WhatIsReportedAndWhere) {
    const Case cases[] = {
        {"de_DE", 1, "Datei nicht gefunden", {}},
        {"de_DE", 1, "Datei nicht gefundn", {{"gefundn", 12, 19}}},
        {"de_DE", 181, "~Hintergrund", {}},
        {"de_DE", 181, "Hinter~grnd", {{"Hintergrnd", 0, 11}}},            // the marker inside stays in the place
        {"de_DE", 230, "Da~tei", {}},                                       // "Da~tei" is "Datei"
        {"de_DE", 106, "Es klingelt . . .$G", {}},
        {"de_DE", 106, "$GFehler", {}},
        {"de_DE", 106, "$GFehlr beim Klingeln", {{"Fehlr", 2, 7}}},
        {"de_DE", 141, "Oberfl\x84" "che$Mf\x81r IBM PC", {}},             // ä and ü in code page 437
        {"de_DE", 141, "Oberfl$132che", {}},                                // ä typed as an escape
        {"de_DE", 149, "CRC-FEHLER!! erwartet: #1, berechnet: #2", {}},    // CRC stands in the original
        {"de_DE", 153, "Umlaufzeit %y => %c => %y: ", {}},
        {"de_DE", 158, "Pfad ge\x84ndert zu #", {}},
        {"de_DE", 101, "Datei \"#\" fehlt. Keine Hilfee verf\x81gbar.", {{"Hilfee", 23, 29}}},
        // VL's commands and names stand in the original: never a misspelling.
        {"de_DE", 122, "Es gibt den Befehl \"//ECHO\" f\x81r diese Funktion.", {}},
        {"de_DE", 122, "Den Befehl \"//ECHO\" gibt es f\x81r diese Funktoin.", {{"Funktoin", 38, 46}}},
        {"de_DE", 135, "Datei speichern, Ende mit \"//W OFF\" oder CTRL-Z", {}},
        {"de_DE", 145, "Es gibt Nachrichten vom #. \"//news\" zeigt sie.", {}},
        // A hyphenated word is looked up whole, and split only when the dictionary does not take it.
        {"de_DE", 1, "Verbindungs-Abbruch", {}},
        {"de_DE", 1, "E-Mail senden", {}},
        {"de_DE", 1, "Verbindungs-Abbruhc", {{"Verbindungs", 0, 11}, {"Abbruhc", 12, 19}}},  // split, each on its own
        {"de_DE", 1, "Verbindngs-Abbruch", {{"Verbindngs", 0, 10}}},
        {"en_US", 1, "well-known e-mail", {}},
        {"en_US", 1, "wel-known", {{"wel", 0, 3}}},
        {"en_US", 1, "File not found", {}},
        {"en_US", 1, "Fiel not fuond", {{"Fiel", 0, 4}, {"fuond", 9, 14}}},
        {"en_US", 308, "Can't find wrd \"#\"", {{"wrd", 11, 14}}},
        {"en_US", 139, "Sending file, abort with \"//CUT\"", {}},
        {"en_US", 150, "Unknown langauge. Type \"//L\" for a list.", {{"langauge", 8, 16}}},
    };
    for (const Case& c : cases) {
        ::setenv("VLTEDIT_DICT", c.dictionary, 1);
        ASSERT_TRUE(spellingReady()) << c.dictionary;
        EXPECT_EQ(misspelt(c.index, c.text), c.reported) << c.dictionary << ": " << c.text;
    }
}

// Walks up the order of precedence: the language gives way to the variable, and the variable to a
// request. Each step sets a name that differs from the one before, so a source that is ignored
// shows.
TEST_F(SpellingTest, TheDictionaryComesFromTheOptionTheVariableOrTheLanguage) {
    setLibraryLanguage("DEUTSCH");
    EXPECT_EQ(wantedDictionaryName().str(), "de_DE");
    setLibraryLanguage("ENGLISH");
    EXPECT_EQ(wantedDictionaryName().str(), "en_US");
    ::setenv("VLTEDIT_DICT", "de_DE", 1);
    EXPECT_EQ(wantedDictionaryName().str(), "de_DE");
    requestDictionary("en_US");
    EXPECT_EQ(wantedDictionaryName().str(), "en_US");
    ASSERT_TRUE(spellingReady());
    EXPECT_STREQ(spellingDictionaryName(), "en_US");
    // A null request withdraws the earlier one. With the variable gone too, the language decides
    // again, and an unknown one gives an empty name.
    requestDictionary(nullptr);
    ::unsetenv("VLTEDIT_DICT");
    setLibraryLanguage("KLINGONISCH");
    EXPECT_EQ(wantedDictionaryName().str(), "");
    EXPECT_FALSE(spellingReady());
    // A load that changes the language changes the dictionary.
    setLibraryLanguage("DEUTSCH");
    // No reset comes in between, so readiness itself must notice that the wanted name has changed.
    ASSERT_TRUE(spellingReady());
    EXPECT_STREQ(spellingDictionaryName(), "de_DE");
}

TEST_F(SpellingTest, WithoutAnyDictionaryNothingIsReported) {
    // DICPATH names an empty directory and the library's language is not in the table.
    setLibraryLanguage("UNKNOWN");
    EXPECT_FALSE(spellingReady());
    EXPECT_EQ(misspelt(1, "Dattei nict gefundn"), std::vector<Found>{});
    CheckResult result = checkLibraryString(1, ShortString("Dattei nict gefundn"));
    // The other checks may have findings of their own for this text, so the count is compared with
    // theirs and not with zero.
    const int before = result.count;
    addSpellingFindings(1, ShortString("Dattei nict gefundn"), result);
    EXPECT_EQ(result.count, before);
    // A name that no directory holds, or that is a path, finds nothing either.
    requestDictionary("xx_XX");
    EXPECT_FALSE(spellingReady());
    // A name with a path in it must be refused, so that a choice can't reach outside the
    // dictionary directories.
    requestDictionary("../hunspell/de_DE");
    EXPECT_FALSE(spellingReady());
}

TEST_F(SpellingTest, MisspeltWordsAreNoticesAfterTheErrorsAndFitTheFindingRow) {
    requestDictionary("de_DE");
    // The text has two flaws: the closing $G of the original is gone, and "Fehlr" is misspelt. The
    // missing control character must stay first, with the spelling notice added behind it.
    CheckResult result = checkLibraryString(106, ShortString("Es klingelt Fehlr . . ."));
    addSpellingFindings(106, ShortString("Es klingelt Fehlr . . ."), result);
    ASSERT_EQ(result.count, 2);
    EXPECT_STREQ(result.findings[0].message, "Control character $G of the original is missing");
    EXPECT_STREQ(result.findings[1].message, "Not in the dictionary: \"Fehlr\"");
    EXPECT_EQ(result.findings[1].severity, severityNotice);

    // The longest word that is quoted, and one longer, in the 67 cells of the row.
    for (int length : {34, 35, 255}) {
        Misspelling m;
        // Characters are counted from 1 in messages, so 254 is shown as 255, a number of three
        // digits that makes the text as long as it gets.
        m.start = 254;
        m.word = ShortString(std::string(static_cast<std::size_t>(length), 'x'));
        CheckResult one;
        addMisspeltFinding(one, m);
        const FindingLine line = findingLine(one, 255);
        // With 34 letters the message takes 23 + 2 + 34 = 59 characters, quotes included, which
        // leaves 8 of the 67 cells for what the row adds.
        EXPECT_LE(line.text.length(), findingRowWidth) << line.text.str();
    }
    CheckResult longOne;
    Misspelling m;
    m.start = 4;
    m.word = ShortString(std::string(35, 'x'));
    addMisspeltFinding(longOne, m);
    // From 35 letters on the word is described by length and place instead of quoted; start 4
    // reads as character 5.
    EXPECT_STREQ(longOne.findings[0].message, "Not in the dictionary: a 35-letter word at character 5");
}

TEST_F(SpellingTest, SuggestionsComeBackInCodePage437) {
    requestDictionary("de_DE");
    ASSERT_TRUE(spellingReady());
    ShortString suggestions[5];
    // Only the first suggestion is compared, since the rest depends on the dictionary installed.
    ASSERT_GT(dictionarySuggestions(ShortString("Gr\x94sse"), suggestions, 5), 0);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // final "e" would be read as part of it.
    EXPECT_EQ(suggestions[0].str(), "Gr\x94\xe1" "e");  // ö and ß
    const int n = dictionarySuggestions(ShortString("Hilfee"), suggestions, 3);
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i) all.push_back(suggestions[i].str());
    // The limit of 3 is lower than the array's 5, which shows that the argument and not the
    // array's size bounds the result.
    EXPECT_EQ(all, (std::vector<std::string>{"Hilfe", "Hilfen", "Hilfe-"}));  // at most as many as asked for
}

TEST_F(SpellingTest, ADictionaryInAnotherEncodingIsAskedInIt) {
    // A small dictionary in ISO 8859-1, as older hunspell-* packages ship them.
    std::ofstream(dir / "dictionaries" / "xx_LATIN.aff") << "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n";
    // The first line of a .dic file is the number of words. The bytes F6 and DF are ö and ß in ISO
    // 8859-1, where code page 437 has 94 and E1, so a word passed on unconverted wouldn't be
    // found.
    std::ofstream(dir / "dictionaries" / "xx_LATIN.dic") << "2\nGr\xf6\xdf" "e\nStra\xdf" "e\n";
    requestDictionary("xx_LATIN");
    ASSERT_TRUE(spellingReady());
    EXPECT_TRUE(dictionaryKnows(ShortString("Gr\x94\xe1" "e")));  // ö and ß in code page 437
    EXPECT_FALSE(dictionaryKnows(ShortString("Gr\x94sse")));
    ShortString suggestions[5];
    ASSERT_GT(dictionarySuggestions(ShortString("Strase"), suggestions, 5), 0);
    // The way back is converted as well: DF from the dictionary arrives as E1.
    EXPECT_EQ(suggestions[0].str(), "Stra\xe1" "e");
}

TEST_F(SpellingTest, AddedWordsAreKnownAndKeptInTheUsersOwnList) {
    requestDictionary("de_DE");
    ASSERT_TRUE(spellingReady());
    // Makes sure that the word is new to the dictionary, as otherwise the check after adding it
    // would prove nothing.
    ASSERT_FALSE(dictionaryKnows(ShortString("Hostmode")));
    ASSERT_TRUE(addSpellingWord(ShortString("Hostmode")));
    EXPECT_TRUE(dictionaryKnows(ShortString("Hostmode")));
    ASSERT_TRUE(addSpellingWord(ShortString("K\x94" "dingen")));  // ö: kept in UTF-8
    // The list is named after the dictionary, so words added for one language stay out of
    // another's. SetUp creates only "config"; the directory below it has to come from adding the
    // word.
    std::ifstream in(dir / "config" / "vltedit" / "words.de_DE");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One word a line in the order added, with ö as the two bytes C3 B6 instead of the single 94
    // it has in memory.
    EXPECT_EQ(all, "Hostmode\nK\xc3\xb6" "dingen\n");
    // The next session knows them from the start.
    spellingReset();
    // After the reset the words can come only from the file, so this shows that the list is read
    // back and turned into code page 437 again.
    requestDictionary("de_DE");
    ASSERT_TRUE(spellingReady());
    EXPECT_TRUE(dictionaryKnows(ShortString("Hostmode")));
    EXPECT_TRUE(dictionaryKnows(ShortString("K\x94" "dingen")));
}
