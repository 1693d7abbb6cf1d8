// The translation memory in memory: pairs of an original (VL's English, escape notation)
// and its translation, each with the file it came from, and an index from every word to
// the pairs whose originals hold it, built once when everything is read. A lookup then
// scores only the pairs that share enough words to reach the least score offered.
//
// Its pairs may be many more than the editor's own heap holds (a memory of 100,000 pairs
// takes some megabytes), so they live in the standard library's containers; every call
// catches a failed allocation itself and reports it as false.
#pragma once
#include <cstddef>

#include "platform/short_string.h"

constexpr int maxSuggestions = 3;
constexpr int leastOfferedScore = 60;

struct MemorySuggestion {
    int score = 0;
    ShortString original;     // the original the translation was made for
    ShortString translation;  // escape notation, code page 437
    ShortString source;       // the file's name
    bool fuzzy = false;       // a fuzzy entry of a PO file
};
// The best of what was offered so far, best first, no translation twice.
struct SuggestionList {
    int count = 0;
    MemorySuggestion items[maxSuggestions];
};
// Takes the suggestion when it scores at least leastOfferedScore and better than the last
// kept (at an equal score the one offered first stays ahead); a translation already kept
// keeps the better of its two scores.
void offerSuggestion(SuggestionList& list, const MemorySuggestion& suggestion);
// The least score a suggestion needs to be taken now.
int scoreToBeat(const SuggestionList& list);

// A file the pairs come from: its number, -1 when there is no room.
int addMemorySource(const ShortString& name);
// A pair of that source. A pair given before with the same original and translation is
// not kept twice (the first source keeps it). False when there is no room.
bool addMemoryPair(int source, const ShortString& original, const ShortString& translation, bool fuzzy);
// For a file that turns out damaged half-way: the pairs given since the count was
// memoryPairCount() are dropped again.
void dropMemoryPairsFrom(int count);
// The index over every pair given: after the last of them, before any lookup. False
// without room; lookups then find nothing.
bool buildMemoryIndex();
// The pairs whose originals are like this one, offered to the list.
void suggestFromMemory(const ShortString& original, SuggestionList& list);

int memoryPairCount();
std::size_t memoryBytesUsed();  // of the pairs, their texts and the index
void memoryReset();             // every pair and source gone
