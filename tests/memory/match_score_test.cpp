// The score of two originals against figures worked out by hand: words weigh 4, marks 1,
// a word that differs only in letter case costs 1; the score is the share of the larger
// weight left after the distance, rounded.
#include <gtest/gtest.h>

#include "memory/match_score.h"

namespace {

struct ScoreCase {
    const char* a;
    const char* b;
    int score;
    const char* why;
};

const ScoreCase scoreCases[] = {
    {"File not found", "File not found", 100, "equal"},
    {"File not found", "Path not found", 67, "one word of three: (12 - 4) / 12"},
    {"File not found", "File not found.", 92, "a full stop more: (13 - 1) / 13"},
    {"File not found.", "File not found!", 92, "another mark: (13 - 1) / 13"},
    {"File not found", "file not found", 92, "letter case: (12 - 1) / 12"},
    {"Disk full", "Disk is full", 67, "a word more: (12 - 4) / 12"},
    {"Connect to station", "Disconnect from station", 33, "two of three: (12 - 8) / 12"},
    {"~Save # files", "S~ave %s files", 100, "hot-key markers and placeholders taken out"},
    {"Copy #1 to #2$G", "Copy #2 to #1", 100, "numbered placeholders and a bell taken out"},
    {"Costs $$5", "Costs 5", 89, "$$ is a dollar, a mark: (9 - 1) / 9"},
    {"", "File", 0, "an empty original"},
    {"", "", 0, "two empty originals"},
    {"#1 ~", "#2", 0, "nothing but placeholders"},
};

TEST(MatchScore, TableOfHandComputedFigures) {
    for (const ScoreCase& c : scoreCases) {
        EXPECT_EQ(matchScore(ShortString(c.a), ShortString(c.b)), c.score) << c.a << " / " << c.b << ": " << c.why;
        EXPECT_EQ(matchScore(ShortString(c.b), ShortString(c.a)), c.score) << "the other way round: " << c.why;
        DifferenceMask mask;
        EXPECT_EQ(matchScore(ShortString(c.a), ShortString(c.b), mask), c.score) << "with the marks: " << c.why;
    }
}

std::string marked(const char* a, const char* b) {
    DifferenceMask mask;
    matchScore(ShortString(a), ShortString(b), mask);
    std::string out;
    for (std::size_t i = 0; b[i]; ++i) out.push_back(mask.test(i) ? '^' : ' ');
    return out;
}

TEST(MatchScore, MarksTheWordsOfTheSecondThatDiffer) {
    EXPECT_EQ(marked("File not found", "Path not found."), "^^^^          ^");
    EXPECT_EQ(marked("File not found", "File not found"), "              ");
    EXPECT_EQ(marked("Disk full", "Disk is full"), "     ^^     ");
    EXPECT_EQ(marked("File not found", "file not found"), "^^^^          ");
}

TEST(MatchScore, TokensSkipWhatIsNoWording) {
    const MatchTokens t = matchTokensOf(ShortString("~Quit #1: %s$G!"));
    ASSERT_EQ(t.count, 3);  // "Quit", ":" and "!"
    EXPECT_EQ(t.tokens[0].start, 1);
    EXPECT_EQ(t.tokens[0].weight, matchWordWeight);
    EXPECT_EQ(t.tokens[1].weight, matchMarkWeight);
    EXPECT_EQ(t.weight, matchWordWeight + 2 * matchMarkWeight);
    // Code page 437's letters are letters, and fold: "Ärger" and "ärger" differ in case only.
    EXPECT_EQ(matchScore(ShortString("\x8E" "rger"), ShortString("\x84" "rger")), 75);
}

}  // namespace
