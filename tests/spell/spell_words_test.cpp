// The words a text in escape notation gives the dictionary, and where each stands.
#include "spell/spell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Place {
    std::string word;
    int start, end;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* out) { *out << p.word << " " << p.start << ".." << p.end; }

std::vector<Place> placesOf(const char* notation) {
    const SpellWords words = spellWordsOf(ShortString(notation));
    std::vector<Place> places;
    for (int i = 0; i < words.count; ++i)
        places.push_back({words.word(i).str(), words.words[i].start, words.words[i].end});
    return places;
}

}  // namespace

TEST(SpellWords, MarkerEscapesAndPlaceholdersAreTakenOutAndPlacesKept) {
    struct Case {
        const char* notation;
        std::vector<Place> places;
    } cases[] = {
        {"Da~tei fehlt", {{"Datei", 0, 6}, {"fehlt", 7, 12}}},
        {"~Hintergrund", {{"Hintergrund", 1, 12}}},  // a marker before the word stays out of it
        {"$GFehler", {{"Fehler", 2, 8}}},                       // the bell parts it off
        {"Zeile$_zwei", {{"Zeile", 0, 5}, {"zwei", 7, 11}}},
        {"$129ber alles", {{"\x81" "ber", 0, 7}, {"alles", 8, 13}}},  // $129 is the letter ü
        {"Men$129 auf", {{"Men\x81", 0, 7}, {"auf", 8, 11}}},         // a word ends in an escape
        {"Kanal #. Ende mit //0", {{"Kanal", 0, 5}, {"Ende", 9, 13}, {"mit", 14, 17}}},
        {"erwartet: #1, berechnet: #2", {{"erwartet", 0, 8}, {"berechnet", 14, 23}}},
        {"Zeit %y => %c", {{"Zeit", 0, 4}}},
        {"Wort%yWort", {{"Wort", 0, 4}, {"Wort", 6, 10}}},
        {"%n'Abo", {{"Abo", 3, 6}}},                           // the letter of "%n" is no word's
        {"t$99aaa", {{"tcaaa", 0, 7}}},                        // $99 is the letter c
        {"Befehl \"//ECHO\"", {{"Befehl", 0, 6}, {"ECHO", 10, 14}}},
        {"Can't, don't'", {{"Can't", 0, 5}, {"don't", 7, 12}}},
        {"Hostmode-Terminal", {{"Hostmode", 0, 8}, {"Terminal", 9, 17}}},
        {"V24 2te a Oberfl\x84" "che", {{"Oberfl\x84" "che", 10, 20}}},  // digits, one letter: no word
        {"$$Preis $@x", {{"Preis", 2, 7}}},
        // The letters of code page 437 at the ends of their runs (Ç 128, Ü 154, á 160, Ñ 165,
        // ß 225) are inside words; their neighbours (127, 155, 159, 166, 224, 226) part them.
        {"\x80" "ab\x9A" " \xA0" "b\xA5" " \xE1" "b", {{"\x80" "ab\x9A", 0, 4}, {"\xA0" "b\xA5", 5, 8}, {"\xE1" "b", 9, 11}}},
        {"ab\x7F" "cd\x9B" "ef\x9F" "gh\xA6" "ij\xE0" "kl\xE2" "mn",
         {{"ab", 0, 2}, {"cd", 3, 5}, {"ef", 6, 8}, {"gh", 9, 11}, {"ij", 12, 14}, {"kl", 15, 17}, {"mn", 18, 20}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(placesOf(c.notation), c.places) << c.notation;
}

TEST(SpellWords, TheOriginalsWordsAreFoundInEitherCase) {
    const SpellWords original = spellWordsOf(ShortString("There exists the command \"//ECHO\" for this function."));
    EXPECT_TRUE(hasWordIgnoringCase(original, ShortString("ECHO")));
    EXPECT_TRUE(hasWordIgnoringCase(original, ShortString("echo")));
    EXPECT_FALSE(hasWordIgnoringCase(original, ShortString("ECH")));
    EXPECT_FALSE(hasWordIgnoringCase(original, ShortString("Befehl")));
}
