// What Replace in the spelling box makes of a text: the word in place of the misspelt one,
// a "~" inside it kept before the same letter.
#include "app/spelling_box.h"

#include <gtest/gtest.h>

TEST(SpellingBox, ReplacementKeepsTheHotKeyMarkerWhereItStood) {
    struct Case {
        const char* text;
        uint8_t start, end;
        const char* word;
        const char* result;
    } cases[] = {
        {"Datei nicht gefundn", 12, 19, "gefunden", "Datei nicht gefunden"},
        {"Hinter~grnd", 0, 11, "Hintergrund", "Hinter~grund"},       // before the seventh letter
        {"~Hintergrnd", 1, 11, "Hintergrund", "~Hintergrund"},       // a marker before the word stays
        {"Fehlr~", 0, 5, "Fehler", "Fehler~"},                       // one after the word stays after it
        {"Ab~cdefg x", 0, 8, "Ab", "Ab~ x"},                          // a shorter word: at its end
        {"$GFehlr$G", 2, 7, "Fehler", "$GFehler$G"},
        {"Kosten in $$ Dolar", 13, 18, "Dollar", "Kosten in $$ Dollar"},
    };
    for (const Case& c : cases) {
        Misspelling m;
        m.start = c.start;
        m.end = c.end;
        EXPECT_EQ(replacedWord(ShortString(c.text), m, ShortString(c.word)).str(), c.result) << c.text;
    }
}
