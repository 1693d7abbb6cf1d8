/*
 * Keeps pairs of texts in one module-wide store and ranks those whose originals resemble a given
 * text. Sources and pairs are added first, then the index is built over all of them, and only then
 * do lookups find something; adding or dropping a pair switches the index off until it is built
 * again. A lookup sums the shared word weight per pair from the index, uses that sum as an upper
 * bound to pass over weak pairs, and scores the remaining ones in full before they compete for a
 * place in the caller's short list.
 */
#include "memory/memory_store.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "memory/match_score.h"

namespace {

struct MemoryPair {
    // An offset and not a pointer, because the text store may move whenever it grows.
    uint32_t text = 0;          // where the original begins in the text store; the translation follows it
    uint8_t originalLength = 0;
    uint8_t translationLength = 0;
    uint16_t source = 0;
    uint16_t weight = 0;        // of the original's tokens
    uint16_t markWeight = 0;    // of its punctuation alone
    bool fuzzy = false;
};

// The index: the words in order of their hash, and for each the pairs that hold it, once
// for every time it occurs there.
struct WordIndex {
    std::vector<uint32_t> words;
    // Word k owns the postings from firstPosting[k] up to, but not including, firstPosting[k + 1].
    // Two words with 3 and 2 postings give 0, 3, 5.
    std::vector<uint32_t> firstPosting;  // one more than words: the end of the last
    std::vector<uint32_t> postings;
};

struct MemoryStore {
    std::vector<MemoryPair> pairs;
    std::vector<uint8_t> texts;                  // every original and translation, one after the other
    std::vector<ShortString> sources;
    std::unordered_set<uint64_t> seen;           // of original and translation, against doubles
    WordIndex index;
    std::vector<uint16_t> hits;                  // per pair during a lookup, zero between them
    std::vector<uint32_t> touched;
    bool indexed = false;
};

MemoryStore store;

// Mixes in one byte at a time. Adding and dropping a pair both go through this function, so the
// key must depend on nothing but the two texts, or a dropped pair could not be found in seen
// again.
uint64_t pairKey(const ShortString& original, const ShortString& translation) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t c : original.view()) hash = (hash ^ c) * 1099511628211ull;
    // 0x100 is beyond what a byte can hold, so no character of either text can stand in for the
    // border.
    hash = (hash ^ 0x100u) * 1099511628211ull;  // the border, so that "ab"+"c" is not "a"+"bc"
    for (uint8_t c : translation.view()) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Returns a copy, so the result stays valid when the text store grows or shrinks later.
ShortString textAt(uint32_t start, uint8_t length) {
    ShortString text;
    text.assign(std::string_view(reinterpret_cast<const char*>(store.texts.data() + start), length));
    return text;
}

ShortString originalOf(const MemoryPair& p) { return textAt(p.text, p.originalLength); }
ShortString translationOf(const MemoryPair& p) { return textAt(p.text + p.originalLength, p.translationLength); }

int markWeightOf(const MatchTokens& tokens) {
    int weight = 0;
    for (int k = 0; k < tokens.count; ++k)
        if (tokens.tokens[k].weight == matchMarkWeight) weight += matchMarkWeight;
    return weight;
}

// The most a pair can score with this many word weights in common: every shared word
// kept and every mark too.
int bestPossible(int shared, int queryWeight, int queryMarks, const MemoryPair& p) {
    // The shared words and marks together cannot exceed the heavier of the two texts, hence the
    // cap. The division rounds to the nearest whole percent: 2 kept of 3 gives (400 + 3) / 6 = 67.
    // Two texts without weight give 0 and avoid a division by zero.
    const int larger = std::max<int>(queryWeight, p.weight);
    const int kept = std::min(shared + std::min<int>(queryMarks, p.markWeight), larger);
    return larger == 0 ? 0 : (kept * 200 + larger) / (2 * larger);
}

// Every word of the query once, with how often it occurs.
struct QueryWord {
    uint32_t hash;
    int count;
};
std::vector<QueryWord> queryWords(const MatchTokens& tokens) {
    std::vector<uint32_t> hashes;
    for (int k = 0; k < tokens.count; ++k)
        if (tokens.tokens[k].weight == matchWordWeight) hashes.push_back(tokens.tokens[k].folded);
    // Sorting brings equal hashes together, so comparing with the last word taken is enough to
    // count repeats: 7, 3, 7 becomes 3 once and 7 twice.
    std::sort(hashes.begin(), hashes.end());
    std::vector<QueryWord> words;
    for (uint32_t h : hashes) {
        if (!words.empty() && words.back().hash == h) ++words.back().count;
        else words.push_back({h, 1});
    }
    return words;
}

// Adds each pair's shared word weight to its hits.
void countHits(const std::vector<QueryWord>& words) {
    for (const QueryWord& w : words) {
        // The index words are sorted by hash, which the binary search relies on. A query word that
        // no pair holds is passed over.
        auto at = std::lower_bound(store.index.words.begin(), store.index.words.end(), w.hash);
        if (at == store.index.words.end() || *at != w.hash) continue;
        const std::size_t k = static_cast<std::size_t>(at - store.index.words.begin());
        const uint32_t end = store.index.firstPosting[k + 1];
        // Postings of one word are in order of pair, so a pair that holds the word several times
        // forms one run, and the inner loop steps over it.
        for (uint32_t i = store.index.firstPosting[k]; i < end;) {
            const uint32_t pair = store.index.postings[i];
            int times = 0;
            while (i < end && store.index.postings[i] == pair) ++times, ++i;
            // A pair is listed when its count is still zero, so it is listed once. Listing it
            // before raising the count matters: should the push fail, no count is left raised
            // without an entry in touched to clear it by.
            if (store.hits[pair] == 0) store.touched.push_back(pair);
            // An occurrence counts only when both sides have it: twice in the query and three
            // times in the original gives 2 * matchWordWeight.
            store.hits[pair] = static_cast<uint16_t>(store.hits[pair] + std::min(times, w.count) * matchWordWeight);
        }
    }
}

// Uses up what countHits left behind. The bar from scoreToBeat rises as the list fills, so later
// pairs are more often dismissed on the cheap bound alone, without reading their text or splitting
// it into tokens.
void scoreTouched(const MatchTokens& query, SuggestionList& list) {
    const int marks = markWeightOf(query);
    for (uint32_t id : store.touched) {
        const MemoryPair& p = store.pairs[id];
        const int shared = store.hits[id];
        // Cleared before either continue, so that a dismissed pair does not carry its count into
        // the next lookup.
        store.hits[id] = 0;
        if (bestPossible(shared, query.weight, marks, p) < scoreToBeat(list)) continue;
        MemorySuggestion s;
        s.original = originalOf(p);
        s.score = matchScore(query, matchTokensOf(s.original));
        if (s.score < scoreToBeat(list)) continue;
        s.translation = translationOf(p);
        s.source = store.sources[p.source];
        s.fuzzy = p.fuzzy;
        offerSuggestion(list, s);
    }
    store.touched.clear();
}

// Fills the index from sorted 64-bit entries. It returns true or lets std::bad_alloc out, which
// buildMemoryIndex catches.
bool buildIndex() {
    std::vector<uint64_t> entries;  // the word's hash above, the pair below
    for (std::size_t id = 0; id < store.pairs.size(); ++id) {
        const MatchTokens tokens = matchTokensOf(originalOf(store.pairs[id]));
        for (int k = 0; k < tokens.count; ++k)
            if (tokens.tokens[k].weight == matchWordWeight)
                entries.push_back(static_cast<uint64_t>(tokens.tokens[k].folded) << 32 | id);
    }
    std::sort(entries.begin(), entries.end());
    WordIndex index;
    index.postings.reserve(entries.size());
    for (uint64_t e : entries) {
        const uint32_t word = static_cast<uint32_t>(e >> 32);
        if (index.words.empty() || index.words.back() != word) {
            index.words.push_back(word);
            index.firstPosting.push_back(static_cast<uint32_t>(index.postings.size()));
        }
        index.postings.push_back(static_cast<uint32_t>(e));
    }
    // The closing entry gives the last word an end, so countHits can read k + 1 for every word.
    index.firstPosting.push_back(static_cast<uint32_t>(index.postings.size()));
    store.index = std::move(index);
    // One zero counter per pair; countHits indexes it by pair number without a check.
    store.hits.assign(store.pairs.size(), 0);
    store.touched.reserve(1024);
    return true;
}

}  // namespace

// With a free place the general minimum is enough. A full list whose last score is 72 asks for 73,
// as an equal score would not displace it.
int scoreToBeat(const SuggestionList& list) {
    return list.count < maxSuggestions ? leastOfferedScore : std::max(list.items[maxSuggestions - 1].score + 1, leastOfferedScore);
}

void offerSuggestion(SuggestionList& list, const MemorySuggestion& suggestion) {
    if (suggestion.score < leastOfferedScore || suggestion.translation.empty()) return;
    int at = 0;
    // The same translation may come from different originals or sources; it holds one place, with
    // its better score.
    for (; at < list.count; ++at)
        if (list.items[at].translation == suggestion.translation) {
            if (list.items[at].score >= suggestion.score) return;
            // The better score replaces it: take it out, and place the new one below.
            std::copy(list.items + at + 1, list.items + list.count, list.items + at);
            --list.count;
            break;
        }
    // The strict comparison stops behind equal scores, so the one offered earlier stays ahead.
    int place = list.count;
    while (place > 0 && list.items[place - 1].score < suggestion.score) --place;
    if (place >= maxSuggestions) return;
    // In a full list the last item is overwritten. Offering 85 to 90, 80, 70 finds place 1, moves
    // 80 to the end and leaves 90, 85, 80.
    const int last = std::min(list.count, maxSuggestions - 1);
    for (int k = last; k > place; --k) list.items[k] = list.items[k - 1];
    list.items[place] = suggestion;
    list.count = std::min(list.count + 1, maxSuggestions);
}

int addMemorySource(const ShortString& name) {
    // A pair keeps its source number in 16 bits, so the number must stay within that range.
    if (store.sources.size() >= 0xFFFF) return -1;
    try {
        store.sources.push_back(name);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(store.sources.size() - 1);
}

// True also for an empty text or a double, which are passed over and are no failure. A source of
// -1, as addMemorySource gives when it fails, is refused.
bool addMemoryPair(int source, const ShortString& original, const ShortString& translation, bool fuzzy) {
    if (source < 0 || source >= static_cast<int>(store.sources.size())) return false;
    if (original.empty() || translation.empty()) return true;
    try {
        if (!store.seen.insert(pairKey(original, translation)).second) return true;
        const MatchTokens tokens = matchTokensOf(original);
        MemoryPair p;
        p.text = static_cast<uint32_t>(store.texts.size());
        p.originalLength = original.length();
        p.translationLength = translation.length();
        p.source = static_cast<uint16_t>(source);
        p.weight = static_cast<uint16_t>(tokens.weight);
        p.markWeight = static_cast<uint16_t>(markWeightOf(tokens));
        p.fuzzy = fuzzy;
        // The translation must directly follow its original, because translationOf computes its
        // start from the original's length.
        store.texts.insert(store.texts.end(), original.chars(), original.chars() + original.length());
        store.texts.insert(store.texts.end(), translation.chars(), translation.chars() + translation.length());
        store.pairs.push_back(p);
        store.indexed = false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Removes the pairs from number count onwards; their source stays registered. A count outside the
// present pairs changes nothing.
void dropMemoryPairsFrom(int count) {
    if (count < 0 || count >= memoryPairCount()) return;
    // The keys are computed from the stored texts, so this has to come before the texts are cut.
    // Keys left behind would make the same pairs count as doubles when given again.
    for (std::size_t id = static_cast<std::size_t>(count); id < store.pairs.size(); ++id)
        store.seen.erase(pairKey(originalOf(store.pairs[id]), translationOf(store.pairs[id])));
    // Texts are appended in the order of the pairs, so everything from the first dropped pair's
    // offset on belongs to dropped pairs.
    store.texts.resize(store.pairs[static_cast<std::size_t>(count)].text);
    store.pairs.resize(static_cast<std::size_t>(count));
    store.indexed = false;
}

bool buildMemoryIndex() {
    try {
        store.indexed = buildIndex();
    } catch (const std::bad_alloc&) {
        // Gives back the memory of an index that could not be completed.
        store.index = WordIndex{};
        store.indexed = false;
    }
    return store.indexed;
}

void suggestFromMemory(const ShortString& original, SuggestionList& list) {
    if (!store.indexed) return;
    const MatchTokens query = matchTokensOf(original);
    if (query.count == 0) return;
    try {
        countHits(queryWords(query));
        scoreTouched(query, list);
    } catch (const std::bad_alloc&) {
        // Counts left standing would be added to the next lookup's. What was already offered to
        // the list stays there.
        for (uint32_t id : store.touched) store.hits[id] = 0;
        store.touched.clear();
    }
}

int memoryPairCount() { return static_cast<int>(store.pairs.size()); }

// An estimate: capacities are counted, since reserved room is taken too, and each key in seen is
// reckoned with two pointers for its node.
std::size_t memoryBytesUsed() {
    return store.pairs.capacity() * sizeof(MemoryPair) + store.texts.capacity() +
           store.sources.capacity() * sizeof(ShortString) + store.seen.size() * (sizeof(uint64_t) + 2 * sizeof(void*)) +
           store.seen.bucket_count() * sizeof(void*) + store.index.words.capacity() * 4 +
           store.index.firstPosting.capacity() * 4 + store.index.postings.capacity() * 4 + store.hits.capacity() * 2 +
           store.touched.capacity() * 4;
}

void memoryReset() { store = MemoryStore{}; }
