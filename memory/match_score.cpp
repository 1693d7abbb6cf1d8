#include "memory/match_score.h"

#include <algorithm>

#include "library/escapes.h"
#include "platform/heap.h"

namespace {

constexpr uint32_t hashStart = 2166136261u;
uint32_t hashStep(uint32_t hash, uint8_t c) { return (hash ^ c) * 16777619u; }

bool isAsciiLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A letter of a word goes on past a hot-key marker inside it ("S~ave" is "Save").
bool continuesWord(const ShortString& text, std::size_t j) {
    if (isMatchLetter(text.at(j))) return true;
    return text.at(j) == '~' && isMatchLetter(text.at(j + 1));
}

void addToken(MatchTokens& tokens, std::size_t start, std::size_t end, uint8_t weight, uint32_t folded,
              uint32_t exact) {
    if (tokens.count == maxMatchTokens) return;
    MatchToken& t = tokens.tokens[tokens.count++];
    t.start = static_cast<uint8_t>(start);
    t.end = static_cast<uint8_t>(end);
    t.weight = weight;
    t.folded = folded;
    t.exact = exact;
    tokens.weight += weight;
}

// What the text holds from i that is no word: a length to pass over, 0 when a word or a
// mark begins there.
std::size_t skipped(const ShortString& text, std::size_t i) {
    const uint8_t c = text.at(i);
    const std::size_t n = text.length();
    if (c == ' ' || c == '~') return 1;
    if (c == '#') {
        std::size_t j = i + 1;
        while (j < n && isDigit(text.at(j))) ++j;
        return j - i;
    }
    if (c == '%' && i + 1 < n && isAsciiLetter(text.at(i + 1))) return 2;
    if (c == '$') {
        std::size_t next = i + 1;
        // "$$" is a dollar sign, a mark like any; every other escape is a control character.
        if (decodeEscapeAt(text, i, next) == '$') return 0;
        return std::max<std::size_t>(next - i, 1);
    }
    return 0;
}

// The cheapest way from the first i tokens of a to the first j of b, for every i and j.
struct DistanceTable {
    uint16_t cell[maxMatchTokens + 1][maxMatchTokens + 1];
};

int replaceCost(const MatchToken& a, const MatchToken& b) {
    if (a.folded == b.folded && a.weight == b.weight) return a.exact == b.exact ? 0 : matchCaseWeight;
    return std::max(a.weight, b.weight);
}

void fillDistances(const MatchTokens& a, const MatchTokens& b, DistanceTable& d) {
    d.cell[0][0] = 0;
    for (int i = 1; i <= a.count; ++i) d.cell[i][0] = static_cast<uint16_t>(d.cell[i - 1][0] + a.tokens[i - 1].weight);
    for (int j = 1; j <= b.count; ++j) d.cell[0][j] = static_cast<uint16_t>(d.cell[0][j - 1] + b.tokens[j - 1].weight);
    for (int i = 1; i <= a.count; ++i)
        for (int j = 1; j <= b.count; ++j) {
            const int remove = d.cell[i - 1][j] + a.tokens[i - 1].weight;
            const int insert = d.cell[i][j - 1] + b.tokens[j - 1].weight;
            const int replace = d.cell[i - 1][j - 1] + replaceCost(a.tokens[i - 1], b.tokens[j - 1]);
            d.cell[i][j] = static_cast<uint16_t>(std::min({remove, insert, replace}));
        }
}

int scoreOf(int distance, int largerWeight) {
    if (largerWeight == 0) return 0;
    const int left = std::max(largerWeight - distance, 0);
    return (left * 200 + largerWeight) / (2 * largerWeight);  // rounded to the nearest
}

// Back from the end of the table: every token of b that was not kept as it is.
void markDifferences(const MatchTokens& a, const MatchTokens& b, const DistanceTable& d, DifferenceMask& mask) {
    int i = a.count, j = b.count;
    auto mark = [&](const MatchToken& t) {
        for (int k = t.start; k < t.end; ++k) mask.set(static_cast<std::size_t>(k));
    };
    while (j > 0) {
        if (i > 0) {
            const int cost = replaceCost(a.tokens[i - 1], b.tokens[j - 1]);
            if (d.cell[i][j] == d.cell[i - 1][j - 1] + cost) {
                if (cost > 0) mark(b.tokens[j - 1]);
                --i, --j;
                continue;
            }
            if (d.cell[i][j] == d.cell[i - 1][j] + a.tokens[i - 1].weight) {
                --i;
                continue;
            }
        }
        mark(b.tokens[--j]);
    }
}

}  // namespace

bool isMatchLetter(uint8_t c) {
    // Code page 437's letters: 128 to 165 are the accented ones, 225 the sharp s.
    return isAsciiLetter(c) || isDigit(c) || (c >= 128 && c <= 165) || c == 225;
}

uint8_t foldLetter(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
    switch (c) {
        case 142: return 132;  // Ä
        case 153: return 148;  // Ö
        case 154: return 129;  // Ü
        case 144: return 130;  // É
        case 128: return 135;  // Ç
        case 143: return 134;  // Å
        case 146: return 145;  // Æ
        case 165: return 164;  // Ñ
        default: return c;
    }
}

MatchTokens matchTokensOf(const ShortString& text) {
    MatchTokens tokens;
    const std::size_t n = text.length();
    std::size_t i = 0;
    while (i < n) {
        if (const std::size_t skip = skipped(text, i)) {
            i += skip;
            continue;
        }
        const uint8_t c = text.at(i);
        if (!isMatchLetter(c)) {
            const std::size_t end = c == '$' ? i + 2 : i + 1;
            addToken(tokens, i, end, matchMarkWeight, hashStep(hashStart, c), hashStep(hashStart, c));
            i = end;
            continue;
        }
        uint32_t folded = hashStart, exact = hashStart;
        std::size_t j = i;
        for (; j < n && continuesWord(text, j); ++j) {
            if (text.at(j) == '~') continue;
            folded = hashStep(folded, foldLetter(text.at(j)));
            exact = hashStep(exact, text.at(j));
        }
        addToken(tokens, i, j, matchWordWeight, folded, exact);
        i = j;
    }
    return tokens;
}

int matchScore(const MatchTokens& a, const MatchTokens& b) {
    if (a.count == 0 || b.count == 0) return 0;
    // Two rows of the table are enough for the distance alone.
    uint16_t previous[maxMatchTokens + 1], current[maxMatchTokens + 1];
    for (int j = 0; j <= b.count; ++j) previous[j] = static_cast<uint16_t>(j == 0 ? 0 : previous[j - 1] + b.tokens[j - 1].weight);
    for (int i = 1; i <= a.count; ++i) {
        current[0] = static_cast<uint16_t>(previous[0] + a.tokens[i - 1].weight);
        for (int j = 1; j <= b.count; ++j) {
            const int remove = previous[j] + a.tokens[i - 1].weight;
            const int insert = current[j - 1] + b.tokens[j - 1].weight;
            const int replace = previous[j - 1] + replaceCost(a.tokens[i - 1], b.tokens[j - 1]);
            current[j] = static_cast<uint16_t>(std::min({remove, insert, replace}));
        }
        std::copy(current, current + b.count + 1, previous);
    }
    return scoreOf(previous[b.count], std::max(a.weight, b.weight));
}

int matchScore(const ShortString& a, const ShortString& b) { return matchScore(matchTokensOf(a), matchTokensOf(b)); }

int matchScore(const ShortString& a, const ShortString& b, DifferenceMask& bDiffers) {
    bDiffers.reset();
    const MatchTokens ta = matchTokensOf(a), tb = matchTokensOf(b);
    if (ta.count == 0 || tb.count == 0) {
        for (int k = 0; k < tb.count; ++k)
            for (int c = tb.tokens[k].start; c < tb.tokens[k].end; ++c) bDiffers.set(static_cast<std::size_t>(c));
        return 0;
    }
    // 33 KB, not on the stack of a dialog; without room, the score comes without its marks.
    void* block = heapAllocate(sizeof(DistanceTable));
    if (!block) return matchScore(ta, tb);
    DistanceTable& table = *static_cast<DistanceTable*>(block);
    fillDistances(ta, tb, table);
    markDifferences(ta, tb, table, bDiffers);
    const int score = scoreOf(table.cell[ta.count][tb.count], std::max(ta.weight, tb.weight));
    heapRelease(block, sizeof(DistanceTable));
    return score;
}
