// The memory's lookup through its index against a score of every pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/match_score.h"
#include "memory/memory_store.h"

namespace {

// Pairs go into a memory shared by all tests, each under the number of its source; once
// buildMemoryIndex has run, suggestFromMemory answers a query with a short list, best score first.
// One test feeds offerSuggestion directly and needs neither pairs nor index. The last test takes
// matchScore over every original as the measure for the indexed lookup. The memory is emptied
// before and after each test, so pair counts start from zero.
struct MemoryStoreTest : ::testing::Test {
    void SetUp() override { memoryReset(); }
    void TearDown() override { memoryReset(); }
};

TEST_F(MemoryStoreTest, BestThreeWithScoresSourcesAndFuzzyMarks) {
    const int tmx = addMemorySource("old.tmx");
    const int po = addMemorySource("de.po");
    addMemoryPair(tmx, "File not found", "Datei nicht gefunden", false);
    addMemoryPair(po, "Path not found", "Pfad nicht gefunden", true);
    // Another source does not make it another pair: five calls leave four pairs, and the
    // suggestion below still names "old.tmx", which brought it first.
    addMemoryPair(po, "File not found", "Datei nicht gefunden", false);  // the same pair: kept once
    addMemoryPair(tmx, "Disk full", "Platte voll", false);
    addMemoryPair(tmx, "not", "nicht", false);  // 33: below the least score
    ASSERT_TRUE(buildMemoryIndex());
    EXPECT_EQ(memoryPairCount(), 4);

    SuggestionList list;
    suggestFromMemory("File not found.", list);
    ASSERT_EQ(list.count, 2);
    // Three words and a full stop weigh 3 * 4 + 1 = 13, and only the full stop differs: 12 / 13
    // gives 92.
    EXPECT_EQ(list.items[0].score, 92);
    EXPECT_EQ(list.items[0].translation, "Datei nicht gefunden");
    EXPECT_EQ(list.items[0].source, "old.tmx");
    EXPECT_FALSE(list.items[0].fuzzy);
    EXPECT_EQ(list.items[1].score, 62);  // (13 - 5) / 13: "Path" replaced, the full stop more
    EXPECT_TRUE(list.items[1].fuzzy);
}

TEST_F(MemoryStoreTest, OneTranslationOnceAtItsBestScore) {
    SuggestionList list;
    // X enters at 70 and rises to 90 instead of taking a second place. Y follows at 80, 59 is
    // refused, and W at 85 goes between them. The list is then full with 90, 85 and 80, so V at 60
    // finds no place.
    offerSuggestion(list, {70, "a", "X", "one", false});
    offerSuggestion(list, {90, "b", "X", "two", false});
    offerSuggestion(list, {80, "c", "Y", "one", false});
    offerSuggestion(list, {59, "d", "Z", "one", false});
    offerSuggestion(list, {85, "e", "W", "one", false});
    offerSuggestion(list, {60, "f", "V", "one", false});
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.items[0].translation, "X");
    EXPECT_EQ(list.items[0].score, 90);
    EXPECT_EQ(list.items[1].translation, "W");
    EXPECT_EQ(list.items[2].translation, "Y");
    // With room in the list, 59 is still below the least score offered; 60 is not.
    SuggestionList few;
    offerSuggestion(few, {59, "d", "Z", "one", false});
    offerSuggestion(few, {60, "f", "V", "one", false});
    ASSERT_EQ(few.count, 1);
    EXPECT_EQ(few.items[0].score, 60);
}

// A few thousand originals of a small vocabulary: the index finds the best score that
// comparing the query with every pair finds.
TEST_F(MemoryStoreTest, IndexFindsWhatComparingEveryPairFinds) {
    const char* words[] = {"file", "not", "found", "disk", "full", "station", "connect", "to", "the", "copy", "path", "error"};
    std::vector<std::string> originals;
    unsigned seed = 7;
    // Steps the seed, then returns its upper bits, as the low bits of such a generator repeat
    // quickly. The fixed seed gives the same originals on each run, and the 12 must match the
    // number of words above.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 12; };
    const int source = addMemorySource("big.tmx");
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const unsigned n = 1 + next() % 5;
        for (unsigned k = 0; k < n; ++k) text += std::string(k ? " " : "") + words[next()];
        if (next() % 3 == 0) text += ".";
        originals.push_back(text);
        // Originals can repeat in so small a vocabulary; the numbered translations keep each one a
        // pair of its own.
        addMemoryPair(source, ShortString(text), ShortString("T" + std::to_string(i)), false);
    }
    ASSERT_TRUE(buildMemoryIndex());
    for (const char* query : {"File not found.", "Connect to the station", "disk full", "copy error path", "to"}) {
        int best = 0;
        for (const std::string& o : originals) best = std::max(best, matchScore(ShortString(query), ShortString(o)));
        SuggestionList list;
        suggestFromMemory(query, list);
        // When even the best of all pairs is below the limit, the lookup has to return nothing
        // rather than its nearest find.
        if (best < leastOfferedScore) {
            EXPECT_EQ(list.count, 0) << query;
            continue;
        }
        ASSERT_GT(list.count, 0) << query;
        // Only the first score is compared, because several originals can tie for the best and
        // their translations differ.
        EXPECT_EQ(list.items[0].score, best) << query;
    }
}

}  // namespace
