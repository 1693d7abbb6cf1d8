/*
 * Splits a text in escape notation into words for a dictionary. The text is first decoded into
 * characters that remember their place in the notation; a scan then steps over placeholders and
 * gathers runs of word characters, and addWord keeps the runs that pass as words. Their letters go
 * one after the other into one shared array, which each word points into by offset and length.
 */
#include "spell/spell_words.h"

#include "library/escapes.h"

namespace {

bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The text decoded, with the notation's place of every character; "~" is left out, so
// the letters either side of it meet.
struct Decoded {
    int count = 0;
    int ch[256];
    uint8_t from[256], to[256];
};

Decoded decodeWithPlaces(const ShortString& notation) {
    Decoded d;
    std::size_t next = 0;
    for (std::size_t i = 0; i < notation.length(); i = next) {
        const int c = decodeEscapeAt(notation, i, next);
        // Skipped characters take no entry, but next has already moved past them, so the places of
        // the others stay true: in "Da~tei" the "t" is entry 2 with from 3 and to 4.
        if (c < 0 || c == '~') continue;
        d.ch[d.count] = c;
        d.from[d.count] = static_cast<uint8_t>(i);
        d.to[d.count] = static_cast<uint8_t>(next);
        ++d.count;
    }
    return d;
}

// How many characters from k on make a placeholder: "#" with its digits, "%" with a letter.
int placeholderLength(const Decoded& d, int k) {
    if (d.ch[k] == '#') {
        int j = k + 1;
        while (j < d.count && isAsciiDigit(d.ch[j])) ++j;
        return j - k;
    }
    if (d.ch[k] == '%' && k + 1 < d.count && isAsciiLetter(d.ch[k + 1])) return 2;
    return 0;
}

bool inWord(const Decoded& d, int k) {
    if (k >= d.count) return false;
    const int c = d.ch[k];
    // Digits count here so that a run such as "2te" stays in one piece and addWord can drop it
    // whole; parted at the digit it would leave "te" as a word.
    if (isAsciiDigit(c) || isSpellLetter(static_cast<uint8_t>(c))) return true;
    // An apostrophe between two letters belongs to the word.
    return c == '\'' && k > 0 && k + 1 < d.count && isSpellLetter(static_cast<uint8_t>(d.ch[k - 1])) &&
           isSpellLetter(static_cast<uint8_t>(d.ch[k + 1]));
}

void addWord(SpellWords& words, const Decoded& d, int first, int last, int& used) {
    bool digit = false;
    for (int k = first; k < last; ++k) digit = digit || isAsciiDigit(d.ch[k]);
    if (digit || last - first < 2 || words.count == maxSpellWords) return;
    SpellWord& w = words.words[words.count++];
    w.start = d.from[first];
    // Taken from the last letter's own place: "Da~tei" spans 0 to 6 in the notation though its
    // length is 5.
    w.end = d.to[last - 1];
    w.offset = static_cast<uint8_t>(used);
    w.length = static_cast<uint8_t>(last - first);
    for (int k = first; k < last; ++k) words.letters[used++] = static_cast<uint8_t>(d.ch[k]);
}

}  // namespace

bool isSpellLetter(uint8_t c) {
    return isAsciiLetter(c) || (c >= 128 && c <= 154) || (c >= 160 && c <= 165) || c == 225;
}

ShortString SpellWords::word(int i) const {
    ShortString w;
    if (i < 0 || i >= count) return w;
    for (int k = 0; k < words[i].length; ++k) w.append(letters[words[i].offset + k]);
    return w;
}

SpellWords spellWordsOf(const ShortString& notation) {
    SpellWords words;
    const Decoded d = decodeWithPlaces(notation);
    int used = 0;
    for (int k = 0; k < d.count;) {
        const int skip = placeholderLength(d, k);
        // A word never begins with its apostrophe, even after the letter of a placeholder.
        if (skip > 0 || !inWord(d, k) || d.ch[k] == '\'') {
            // In "%y's" the placeholder takes two characters and the apostrophe one; the "s" left
            // over is too short for addWord.
            k += skip > 0 ? skip : 1;
            continue;
        }
        int last = k;
        while (inWord(d, last) && placeholderLength(d, last) == 0) ++last;
        addWord(words, d, k, last, used);
        k = last;
    }
    return words;
}

bool hasWordIgnoringCase(const SpellWords& words, const ShortString& word) {
    for (int i = 0; i < words.count; ++i) {
        const SpellWord& w = words.words[i];
        if (w.length != word.length()) continue;
        int k = 0;
        while (k < w.length && upcaseChar(words.letters[w.offset + k]) == upcaseChar(word.at(k))) ++k;
        if (k == w.length) return true;
    }
    return false;
}
