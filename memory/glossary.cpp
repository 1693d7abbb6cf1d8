/*
 * Keeps the translator's terms in one file-wide list, finds them in an original and tells whether
 * a translation uses them. An added term is stored with the hashes of its words, so that a search
 * compares numbers: the original is cut into the same hashes, and its word positions are tried
 * against the entries. A hit carries its entry's index, through which the translation check
 * reaches all translations of that entry. Translations are compared as folded text instead,
 * because there an ending may follow the term.
 */
#include "memory/glossary.h"

#include <new>
#include <vector>

#include "library/reference.h"
#include "memory/match_score.h"

namespace {

struct GlossaryEntry {
    GlossaryTerm term;
    std::vector<uint32_t> words;  // the folded hashes of the term's words
    uint32_t plural = 0;          // of its last word with an "s"
};

struct Glossary {
    std::vector<GlossaryEntry> entries;
};

Glossary glossary;

std::vector<uint32_t> wordsOf(const ShortString& text) {
    // Marks drop out here, so "File, open" gives the same list as "file open".
    const MatchTokens tokens = matchTokensOf(text);
    std::vector<uint32_t> words;
    for (int k = 0; k < tokens.count; ++k)
        if (tokens.tokens[k].weight == matchWordWeight) words.push_back(tokens.tokens[k].folded);
    return words;
}

GlossaryEntry entryOf(const GlossaryTerm& term) {
    GlossaryEntry e;
    e.term = term;
    e.words = wordsOf(term.term);
    if (!e.words.empty()) {
        // The last word with an "s": the hash of the term's text with one more letter.
        const MatchTokens tokens = matchTokensOf(term.term);
        // The last token may be a mark: "file." ends in ".", and ".s" makes two tokens, so the
        // plural stays 0, which termAt takes as none.
        const MatchToken& last = tokens.tokens[tokens.count - 1];
        ShortString plural(term.term.view().substr(last.start, last.end - last.start));
        plural.append('s');
        const MatchTokens pluralTokens = matchTokensOf(plural);
        e.plural = pluralTokens.count == 1 ? pluralTokens.tokens[0].folded : 0;
    }
    return e;
}

// Where the entry's words stand in the original's words from position at, if they do.
bool termAt(const GlossaryEntry& e, const std::vector<uint32_t>& words, std::size_t at) {
    // An entry without words must stop here, since size() - 1 and back() below need at least one.
    if (e.words.empty() || at + e.words.size() > words.size()) return false;
    // Only the last word may take the "s": for "file name", "Old file names" matches at 1, but
    // "files name" does not match at 0.
    for (std::size_t k = 0; k + 1 < e.words.size(); ++k)
        if (words[at + k] != e.words[k]) return false;
    const uint32_t last = words[at + e.words.size() - 1];
    return last == e.words.back() || (e.plural != 0 && last == e.plural);
}

// The text in small letters without hot-key markers, for finding a translation in it.
ShortString foldedText(const ShortString& text) {
    ShortString folded;
    for (uint8_t c : text.view())
        if (c != '~') folded.append(foldLetter(c));
    return folded;
}

bool holdsFolded(const ShortString& text, const ShortString& part) {
    if (part.empty() || part.length() > text.length()) return false;
    const std::string_view t = text.view(), p = part.view();
    for (std::size_t i = 0; i + p.size() <= t.size(); ++i) {
        // A match may begin only where no letter or digit stands before it, but may end inside a
        // word: "datei" is found in "neue dateien", not in "quelldatei".
        if (i > 0 && isMatchLetter(static_cast<uint8_t>(t[i - 1]))) continue;
        if (t.substr(i, p.size()) == p) return true;
    }
    return false;
}

}  // namespace

bool addGlossaryTerms(const GlossaryReading& reading) {
    try {
        for (const GlossaryTerm& term : reading.terms) {
            GlossaryEntry e = entryOf(term);
            // A term of nothing but marks or placeholders has no words and could not be found.
            if (!e.words.empty()) glossary.entries.push_back(std::move(e));
        }
    } catch (const std::bad_alloc&) {
        // Terms added before the failure stay in the list; prepareGlossary clears them with
        // glossaryReset.
        return false;
    }
    return true;
}

int glossaryTermCount() { return static_cast<int>(glossary.entries.size()); }

GlossaryHits glossaryTermsIn(const ShortString& original) {
    GlossaryHits found;
    if (glossary.entries.empty()) return found;
    std::vector<uint32_t> words;
    try {
        words = wordsOf(original);
    } catch (const std::bad_alloc&) {
        return found;
    }
    // Positions form the outer loop, which puts the hits in the order of the original; at one
    // position the entries follow in the order they were added.
    for (std::size_t at = 0; at < words.size() && found.count < maxGlossaryHits; ++at)
        for (std::size_t n = 0; n < glossary.entries.size() && found.count < maxGlossaryHits; ++n) {
            const GlossaryEntry& e = glossary.entries[n];
            if (!termAt(e, words, at)) continue;
            bool known = false;
            for (int k = 0; k < found.count; ++k) known = known || found.hits[k].term == e.term.term;
            // front() needs at least one translation, which both file readers see to before they
            // hand over a term. When two entries have the same term, the first one found stands.
            if (!known) found.hits[found.count++] = {e.term.term, e.term.translations.front(), static_cast<int>(n)};
        }
    return found;
}

bool holdsTranslation(const ShortString& text, int entry) {
    if (entry < 0 || entry >= glossaryTermCount()) return false;
    const ShortString folded = foldedText(text);
    for (const ShortString& translation : glossary.entries[static_cast<std::size_t>(entry)].term.translations)
        if (holdsFolded(folded, foldedText(translation))) return true;
    return false;
}

bool holdsAtWordStart(const ShortString& text, const ShortString& part) {
    return holdsFolded(foldedText(text), foldedText(part));
}

void addGlossaryFindings(int index, const ShortString& text, CheckResult& result) {
    if (glossary.entries.empty() || index < 0 || index >= maxStrings) return;
    if (!isTranslated(text, lengthTable()[static_cast<std::size_t>(index)])) return;
    const GlossaryHits found = glossaryTermsIn(referenceString(index));
    for (int k = 0; k < found.count; ++k) {
        const GlossaryHit& hit = found.hits[k];
        if (holdsTranslation(text, hit.entry)) continue;
        addFinding(result, findingGlossary, severityNotice, -1,
                   "The glossary translates \"%.16s\" as \"%.16s\"; this translation has none of it",
                   hit.term.str().c_str(), hit.translation.str().c_str());
    }
}

// Entry indices in hits found earlier mean nothing after this.
void glossaryReset() { glossary = Glossary{}; }
