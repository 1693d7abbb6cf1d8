/*
 * Gathers what the translation memory and the glossary offer for a string and draws it as rows of
 * the edit dialog. Gathering shares the free rows between suggestions and a single row of terms,
 * and drawing relies on the counts it leaves behind. The row texts are built apart from the
 * drawing, each cut to the cells its columns leave.
 */
#include "app/edit/suggestion_rows.h"

#include <algorithm>

#include "app/boxes/boxes.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "memory/memory_sources.h"
#include "screen/screen.h"

namespace {

// Key and score where the rows of other languages have key and name, then the source and
// the text; the glossary's row has its text where the other languages have theirs.
constexpr uint8_t keyColumn = 2, nameColumn = 8, sourceColumn = 13, textColumn = 26, termsColumn = 21,
                  lastColumn = 68;
// 26 - 13 - 1 = 12 cells, which keeps one blank column between the source and the text.
constexpr int sourceCells = textColumn - sourceColumn - 1;
constexpr int textCells = lastColumn - textColumn + 1;
constexpr int termCells = lastColumn - termsColumn + 1;
constexpr uint8_t moreMark = 0xAF, arrow = 0x1A;

void cutWithMark(ShortString& text, DifferenceMask* marked, int cells) {
    if (text.length() <= cells) return;
    text.cutTo(static_cast<std::size_t>(cells - 1));
    text.append(moreMark);
    // The mark takes the place of a character that may have been highlighted, so its bit is
    // cleared. With 43 cells, 42 characters stay and the mark stands at index 42.
    if (marked) marked->reset(static_cast<std::size_t>(cells - 1));
}

void showProblem(void*, const char* line) { showErrorBox(nameForScreen(line)); }

}  // namespace

EditSuggestions gatherEditSuggestions(uint16_t index, int roomRows) {
    EditSuggestions s;
    // Without room the memory is not even prepared, so no problem box can come up either.
    if (roomRows <= 0) return s;
    // A library of another language since the last time reads its memory now; what cannot
    // be read is shown before the dialog opens.
    prepareMemory(libraryLanguage(), showProblem, nullptr);
    s.suggestions = suggestionsFor(index, libraryDisplayName());
    s.suggestions.count = std::min(s.suggestions.count, roomRows);
    s.terms = glossaryTermsIn(referenceString(index));
    // Suggestions take the room first. With 5 rows, 3 suggestions and some terms make 4 rows,
    // while 5 suggestions leave none for the terms.
    s.rows = static_cast<uint8_t>(s.suggestions.count + (s.terms.count > 0 && s.suggestions.count < roomRows ? 1 : 0));
    // No row was added, so the terms are dropped too: the dialog fills the field's F8 terms from
    // this list, and F8 should not insert what no row shows.
    if (s.rows == s.suggestions.count) s.terms.count = 0;
    return s;
}

SuggestionRow suggestionRow(const MemorySuggestion& suggestion, const ShortString& original, int cells) {
    SuggestionRow row;
    const unsigned value = static_cast<unsigned>(suggestion.score);
    // One blank before a score under 100 lines up " 92%" with "100%".
    row.score.append(value < 100 ? " " : "");
    row.score.appendNumber(value);
    row.score.append('%');
    row.source = suggestion.source;
    row.source.cutTo(sourceCells);
    if (suggestion.score < 100) {
        DifferenceMask differs;
        // Called for the mask alone; the score shown is the one the suggestion brought along.
        matchScore(original, suggestion.original, differs);
        row.text = suggestion.original;
        // Bit k of the mask belongs to character k of the memory's original, which works for the
        // row only because that original stands at its very start. Anything put before it would
        // shift the highlighting.
        for (std::size_t k = 0; k < suggestion.original.length(); ++k) row.marked[k] = differs[k];
        row.text.append(' ');
        row.text.append(arrow);
        row.text.append(' ');
    }
    if (suggestion.fuzzy) row.text.append("(fuzzy) ");
    row.text.append(suggestion.translation);
    cutWithMark(row.text, &row.marked, cells);
    return row;
}

ShortString glossaryRowText(const GlossaryHits& terms, int cells) {
    ShortString text;
    for (int k = 0; k < terms.count; ++k) {
        if (k > 0) text.append("; ");
        text.append(terms.hits[k].term);
        text.append(" = ");
        text.append(terms.hits[k].translation);
    }
    cutWithMark(text, nullptr, cells);
    return text;
}

void drawSuggestionRows(const EditSuggestions& s, uint8_t firstRow, int firstNumber, const ShortString& original) {
    const ColourScheme& colours = colourScheme();
    for (int n = 0; n < s.suggestions.count; ++n) {
        const uint8_t row = winY(static_cast<int16_t>(firstRow + n));
        ShortString key("Alt-");
        // With two rows of other languages firstNumber is 3, so the first suggestion reads
        // "Alt-3". One digit is enough because the dialog asks for at most nine such rows
        // together.
        key.append(static_cast<uint8_t>('0' + firstNumber + n));
        putText(winX(keyColumn), row, colours.menuhighlight, key);
        const SuggestionRow shown = suggestionRow(s.suggestions.items[n], original, textCells);
        putText(winX(nameColumn), row, colours.menues, shown.score);
        putText(winX(sourceColumn), row, colours.menues, shown.source);
        // Drawn cell by cell, since the colour can change within the text.
        for (std::size_t k = 0; k < shown.text.length(); ++k)
            putCell(winX(static_cast<int16_t>(textColumn + k)), row, shown.text.at(k),
                    shown.marked[k] ? colours.menuhighlight : colours.menues);
    }
    if (s.terms.count == 0) return;
    // The terms follow directly after the last suggestion, in the extra row counted when
    // gathering.
    const uint8_t row = winY(static_cast<int16_t>(firstRow + s.suggestions.count));
    putText(winX(keyColumn), row, colours.menuhighlight, "F8");
    putText(winX(nameColumn), row, colours.menues, "Glossary");
    putText(winX(termsColumn), row, colours.menues, glossaryRowText(s.terms, termCells));
}
