// Spelling of the library's translations through a hunspell dictionary: which dictionary,
// the misspelt words of a string, and the notices the checks show for them.
#pragma once
#include <cstdint>

#include "checks/checks.h"
#include "platform/short_string.h"

// The dictionary that --dict names; nullptr or "" for none.
void requestDictionary(const char* name);

// The name of the dictionary to spell with: --dict, else VLTEDIT_DICT, else the locale
// code of the library's language from the language table. Empty when none is known.
ShortString wantedDictionaryName();

// Opens the wanted dictionary, and the personal words that go with it, when it is not
// the one open (a load may change the language). A name that was not found is not
// looked for again until the wanted name changes. False without a dictionary.
bool spellingReady();
const char* spellingDictionaryName();  // of the dictionary in use, "" without one

struct Misspelling {
    uint8_t start = 0;  // the word's place in the text (escape notation), "~" included
    uint8_t end = 0;    // one past its last character
    ShortString word;   // its letters, without "~"
};

// The first word from position `from` of the text (string index's translation, escape
// notation) that the dictionary does not know and VL's original of the string does not
// hold. False when there is none, or no dictionary.
bool nextMisspelling(int index, const ShortString& text, int from, Misspelling& found);

// The finding for a misspelt word: the word in quotes, or for one too long for the
// finding row its length and place.
void addMisspeltFinding(CheckResult& result, const Misspelling& misspelling);
// Every misspelt word of the text as a notice, after the errors and before the other
// notices. Nothing without a dictionary; once hunspell has run out of memory, the notice
// "Spelling is off: too little memory for the dictionary" in their place.
void addSpellingFindings(int index, const ShortString& text, CheckResult& result);

// Known from now on, and kept in the translator's own list of the dictionary in use. False
// when the list could not be written (the word is known in this session all the same) or
// there is no dictionary.
bool addSpellingWord(const ShortString& word);

// Test hook (README, "Test hooks"): the dictionary closed, no name requested.
void spellingReset();
