#include "app/translate/string_search.h"

#include "app/list/other_languages.h"
#include "checks/checks.h"
#include "library/library.h"

namespace {

// Lower-case letters of code page 437 with their capitals: a to z as everywhere, the
// accented pairs from this table (the search alone folds those).
constexpr uint8_t accentedPairs[][2] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
    {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};


int stringCount() { return libraryStringCount(); }

// Every string once, starting after `selected` in the given direction and ending with it.
template <class Test>
int firstFrom(int selected, int direction, Test matches) {
    const int count = stringCount();
    if (count <= 0) return noString;
    if (selected < 0 || selected >= count) selected = direction > 0 ? count - 1 : 0;
    for (int step = 1; step <= count; ++step) {
        const int index = ((selected + direction * step) % count + count) % count;
        if (matches(index)) return index;
    }
    return noString;
}

}  // namespace

uint8_t capitalOf(uint8_t c) {
    if (c < 0x80) return upcaseChar(c);
    for (const auto& pair : accentedPairs)
        if (pair[0] == c) return pair[1];
    return c;
}

bool isCapital(uint8_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    for (const auto& pair : accentedPairs)
        if (pair[1] == c) return true;
    return false;
}

ShortString searchForm(const ShortString& text) {
    ShortString form;
    for (std::size_t i = 0; i < text.length(); ++i)
        if (text.at(i) != '~') form.append(capitalOf(text.at(i)));
    return form;
}

bool textContains(const ShortString& text, const ShortString& wanted) {
    const ShortString w = searchForm(wanted);
    return !w.empty() && searchForm(text).view().find(w.view()) != std::string_view::npos;
}

int findStringWith(const ShortString& wanted, int selected) {
    if (searchForm(wanted).empty()) return noString;
    return firstFrom(selected, 1, [&](int index) {
        return textContains(leftColumnText(index), wanted) ||
               textContains(libraryString(index), wanted);
    });
}

bool stringNeedsWork(int index) {
    if (index < 0 || index >= stringCount()) return false;
    // Blanks alone, as a save pads an empty fixed-width string, are still empty.
    const bool empty = !isTranslated(libraryString(index), lengthTable()[index]);
    // A string without room for text is empty by design: nothing to do there.
    if (empty) return lengthTable()[index].maxLength > 0;
    return libraryStringHasError(index);
}

int findStringNeedingWork(int selected, int direction) {
    return firstFrom(selected, direction < 0 ? -1 : 1, stringNeedsWork);
}

bool stringIs(int index, Wanted wanted) {
    if (index < 0 || index >= stringCount()) return false;
    // Blanks alone, as a save pads an empty fixed-width string, are still empty; a string
    // without room for text is empty by design, with nothing to do there.
    const bool empty = !isTranslated(libraryString(index), lengthTable()[index]) && lengthTable()[index].maxLength > 0;
    switch (wanted) {
        case Wanted::wantEmpty: return empty;
        case Wanted::wantError: return !empty && libraryStringHasError(index);
        case Wanted::wantReview: return storedNote(index).review;
        case Wanted::wantToDo: return stringNeedsWork(index) || storedNote(index).review;
    }
    return false;
}

int findStringThat(int selected, int direction, Wanted wanted) {
    return firstFrom(selected, direction < 0 ? -1 : 1, [wanted](int index) { return stringIs(index, wanted); });
}

bool readStringNumber(const ShortString& typed, int& number) {
    if (typed.empty() || typed.length() > 5) return false;
    int value = 0;
    for (std::size_t i = 0; i < typed.length(); ++i) {
        const uint8_t c = typed.at(i);
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value >= stringCount()) return false;
    number = value;
    return true;
}
