// How alike two of VL's originals are, for the translation memory: a word-by-word edit
// distance. VL's texts are short phrases that come back with a word or a full stop changed
// ("File not found", "File not found.", ": File or path not found"); counting the words a
// translator has to change says more about the reuse of a translation than counting
// letters does, which rates "Fehler" and "Felder" as near. Placeholders (#, #1, %s), hot-key
// markers "~" and control characters in escape notation ($G) are taken out first: they do
// not change the wording. A punctuation mark weighs a quarter of a word, a word that
// differs only in letter case a quarter too.
#pragma once
#include <bitset>
#include <cstdint>

#include "platform/short_string.h"

// The words and punctuation marks of a text in escape notation, in their order.
// No initial values: a list of them is made for every pair of a large memory, and only the
// first `count` are ever read.
struct MatchToken {
    uint8_t start;    // where it begins in the text
    uint8_t end;      // one past its last character
    uint8_t weight;   // matchWordWeight or matchMarkWeight
    uint32_t folded;  // a hash of its letters in small letters, for comparing and the index
    uint32_t exact;   // the same of its letters as written
};
constexpr uint8_t matchWordWeight = 4, matchMarkWeight = 1, matchCaseWeight = 1;
constexpr int maxMatchTokens = 128;  // 255 characters hold at most 128 tokens
struct MatchTokens {
    int count = 0;
    int weight = 0;  // the sum of the weights
    MatchToken tokens[maxMatchTokens];
};
MatchTokens matchTokensOf(const ShortString& text);

// A letter or digit of code page 437 (the accented letters above 127 included), and the
// small letter of a capital one.
bool isMatchLetter(uint8_t c);
uint8_t foldLetter(uint8_t c);

// 0 to 100: 100 for texts of the same words and marks, 0 when either has none. The
// distance is the cheapest set of words to insert, delete or replace, each at its weight
// (a replacement at the larger weight of the two); the score is the share of the larger
// total weight that is left, rounded.
int matchScore(const MatchTokens& a, const MatchTokens& b);
int matchScore(const ShortString& a, const ShortString& b);
// The same, and which characters of b belong to words that differ from a.
using DifferenceMask = std::bitset<256>;
int matchScore(const ShortString& a, const ShortString& b, DifferenceMask& bDiffers);
