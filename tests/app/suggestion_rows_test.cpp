// What a suggestion's row and the glossary's row of the edit dialog hold.
#include <gtest/gtest.h>

#include "app/edit/suggestion_rows.h"

namespace {

// Draws the marks as a line of carets, one place for each character of the text, so an expected
// string can be compared with the text position by position.
std::string marks(const SuggestionRow& row) {
    std::string out;
    for (std::size_t k = 0; k < row.text.length(); ++k) out.push_back(row.marked[k] ? '^' : ' ');
    return out;
}

TEST(SuggestionRows, ScoreSourceAndTheMemorysOriginalWithItsDifferencesMarked) {
    // Path and File differ in all four letters, the rest of the originals is equal: four carets,
    // then 32 blanks for the remaining text, the arrow and the translation.
    const SuggestionRow row =
        suggestionRow({67, "Path not found", "Pfad nicht gefunden", "OLD.VLT", false}, "File not found", 43);
    EXPECT_EQ(row.score, " 67%");
    EXPECT_EQ(row.source, "OLD.VLT");
    EXPECT_EQ(row.text, "Path not found \x1A Pfad nicht gefunden");
    EXPECT_EQ(marks(row), "^^^^                                ");

    // Equal originals: the translation alone; a fuzzy one says so; a long one is cut.
    EXPECT_EQ(suggestionRow({100, "Yes", "Ja", "a-very-long-compendium.po", false}, "Yes", 43).text, "Ja");
    // The source is cut to 12 characters, here without a cut sign.
    EXPECT_EQ(suggestionRow({100, "Yes", "Ja", "a-very-long-compendium.po", false}, "Yes", 43).source, "a-very-long-");
    EXPECT_EQ(suggestionRow({100, "Yes", "Ja", "de.po", true}, "Yes", 43).text, "(fuzzy) Ja");
    const SuggestionRow cut = suggestionRow({61, "Press any key to go on now", "Weiter mit einer beliebigen Taste bitte",
                                             "de.po", false}, "Press any key", 20);
    // In a width of 20 the text keeps 19 characters and the last place holds the cut sign, which
    // is never marked as a difference here.
    EXPECT_EQ(cut.text.length(), 20);
    EXPECT_EQ(cut.text.at(19), 0xAF);
    EXPECT_FALSE(cut.marked[19]);
}

TEST(SuggestionRows, GlossaryRow) {
    GlossaryHits hits;
    hits.hits[hits.count++] = {"file", "Datei", 0};
    hits.hits[hits.count++] = {"hot key", "Kurztaste", 1};
    EXPECT_EQ(glossaryRowText(hits, 48), "file = Datei; hot key = Kurztaste");
    // Nine characters of text and the cut sign fill the width of 10.
    const ShortString cut = glossaryRowText(hits, 10);
    EXPECT_EQ(cut.view(), std::string_view("file = Da\xAF"));
}

}  // namespace
