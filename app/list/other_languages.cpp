/*
 * Keeps extra libraries in memory and answers text lookups from them for the list's left column
 * and the edit dialog's offers. addOtherLanguage fills the slots in order, the lookups read only
 * the counted ones, and releaseOtherLanguages empties them all. The left column falls back to the
 * original while no extra library is loaded.
 */
#include "app/list/other_languages.h"

#include "library/library.h"
#include "library/reference.h"

namespace {

struct OtherLanguages {
    LibrarySet sets[maxOtherLanguages];  // read-only, in the order they were given
    int count = 0;
    bool leftColumnOther = false;        // F6: the first of them in the left column
};

OtherLanguages state;

}  // namespace

uint8_t addOtherLanguage(const ShortString& path) {
    if (state.count == maxOtherLanguages) return statusNotFound;
    // Reads straight into the next free slot, which counts only once the read is done; after a
    // failure the next call uses the same slot.
    const uint8_t status = readLibraryFile(path, state.sets[state.count]);
    if (status == statusDone) ++state.count;
    return status;
}

int otherLanguageCount() { return state.count; }

ShortString otherLanguageName(int n) { return n >= 0 && n < state.count ? state.sets[n].language : ShortString(); }

ShortString otherLanguageText(int n, int index) {
    if (n < 0 || n >= state.count || index < 0 || index >= maxStrings) return {};
    return heapStringValue(state.sets[n].strings[index]);
}

void releaseOtherLanguages() {
    // The sets are released before the reset overwrites them. The reset also turns F6's choice
    // off.
    for (LibrarySet& set : state.sets) releaseLibrarySet(set);
    state = OtherLanguages{};
}

bool leftColumnShowsOther() { return state.leftColumnOther && state.count > 0; }
void setLeftColumnShowsOther(bool other) { state.leftColumnOther = other; }

ShortString leftColumnText(int index) {
    return leftColumnShowsOther() ? otherLanguageText(0, index) : referenceString(index);
}

ShortString leftColumnName() {
    if (!leftColumnShowsOther()) return reference().referenceLanguage + ShortString(" (Original)");
    return otherLanguageName(0) + ShortString(" (read-only)");
}

int sameOriginalTranslated(int index) {
    const ShortString original = referenceString(index);
    // Without this, two strings with empty originals would pass for the same text.
    if (original.empty()) return -1;
    for (int other = 0; other < libraryStringCount(); ++other)
        if (other != index && referenceString(other) == original && !libraryString(other).empty()) return other;
    return -1;
}

int offeredTexts(int index, OfferedText (&offers)[maxOfferedTexts]) {
    int count = 0;
    for (int n = 0; n < state.count; ++n) {
        const ShortString text = otherLanguageText(n, index);
        // Empty texts take no place, so the offers close up: when only the second language has the
        // string, its text is offers[0].
        if (!text.empty()) offers[count++] = {otherLanguageName(n), text};
    }
    const int same = sameOriginalTranslated(index);
    if (same >= 0) {
        ShortString name("String ");
        name.appendNumber(static_cast<unsigned>(same));
        offers[count++] = {name, libraryString(same)};
    }
    return count;
}
