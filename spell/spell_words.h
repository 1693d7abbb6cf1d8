// The words of a text in escape notation as a spelling dictionary is asked about them:
// the hot-key marker "~" taken out of the word it stands in ("Da~tei" is "Datei"), escapes
// decoded (a control character parts words, "$129" is the letter ü), placeholders ("#",
// "#1", "%y") parting words, and each word's place in the notation kept for the screen.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

// Letters of code page 437 that the languages of VL's libraries write words with: a to z,
// the accented letters 128 to 154 and 160 to 165, and ß.
bool isSpellLetter(uint8_t c);

struct SpellWord {
    uint8_t start;   // its first character in the notation
    uint8_t end;     // one past its last character there, "~" and escapes included
    uint8_t offset;  // where its letters begin in SpellWords::letters
    uint8_t length;  // how many letters it has
};

constexpr int maxSpellWords = 128;  // 255 characters hold at most 85 words of two letters

// Words of at least two letters; a run that holds a digit ("V24", "2te") is no word.
// Letters and an apostrophe between two of them ("can't") make a word; "-" parts words.
struct SpellWords {
    int count = 0;
    SpellWord words[maxSpellWords];
    uint8_t letters[256];  // every word's letters, one after the other
    ShortString word(int i) const;
};

SpellWords spellWordsOf(const ShortString& notation);

// True when the text holds the word, a to z compared in either case: VL's commands and
// names ("//ECHO") stand in its originals, and are no misspelling in a translation.
bool hasWordIgnoringCase(const SpellWords& words, const ShortString& word);
