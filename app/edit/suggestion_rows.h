// The edit dialog's rows under the other languages: the translation memory's suggestions
// (Alt with the row's number puts one into the field) and the glossary's terms of the
// original (F8 inserts one). Gathered once when the dialog opens, never while typing.
#pragma once
#include <cstdint>

#include "memory/glossary.h"
#include "memory/match_score.h"
#include "memory/memory_store.h"
#include "platform/short_string.h"

struct EditSuggestions {
    SuggestionList suggestions;
    GlossaryHits terms;
    uint8_t rows = 0;  // one a suggestion, and one for the terms when there are any
};
// For string index, in at most roomRows rows: suggestions first, the terms' row if it fits.
EditSuggestions gatherEditSuggestions(uint16_t index, int roomRows);

// What a suggestion's row shows after its key: the score, the source (cut to 12), then
// the translation; where the originals differ, first the memory's original with the
// differing words marked and an arrow. The text is cut with "\xAF" to cells.
struct SuggestionRow {
    ShortString score;      // " 92%"
    ShortString source;     // the file's name
    ShortString text;
    DifferenceMask marked;  // the cells of text in the highlight colour
};
SuggestionRow suggestionRow(const MemorySuggestion& suggestion, const ShortString& original, int cells);
// "file = Datei; hot key = Kurztaste", cut with "\xAF" to cells.
ShortString glossaryRowText(const GlossaryHits& terms, int cells);

// Draws the rows from dialog row firstRow; the first suggestion goes by Alt-firstNumber.
void drawSuggestionRows(const EditSuggestions& s, uint8_t firstRow, int firstNumber, const ShortString& original);
