#include "spell/spelling.h"

#include <cstdlib>
#include <cstring>

#include "library/language_codes.h"
#include "library/library.h"
#include "library/reference.h"
#include "spell/dictionary.h"
#include "spell/personal_words.h"
#include "spell/spell_words.h"

namespace {

struct SpellingState {
    ShortString requested;  // --dict
    ShortString failed;     // the last wanted name that could not be opened
};

SpellingState state;

// 8 cells for "Notice: ", 23 for the text before the quotes, 2 for the quotes and 34 letters make
// 67.
constexpr int longestQuotedWord = 34;  // "Notice: " and the message fill the 67 cells then

}  // namespace

void requestDictionary(const char* name) { state.requested = ShortString(name ? name : ""); }

ShortString wantedDictionaryName() {
    if (!state.requested.empty()) return state.requested;
    const char* variable = std::getenv("VLTEDIT_DICT");
    if (variable && *variable) return ShortString(variable);
    const char* locale = localeOfLanguage(libraryLanguage());
    return ShortString(locale ? locale : "");
}

bool spellingReady() {
    const ShortString wanted = wantedDictionaryName();
    if (wanted.empty() || dictionaryOutOfMemory()) return false;
    if (dictionaryIsOpen() && wanted == openDictionaryName()) return true;
    if (wanted == state.failed) return false;
    if (!openDictionary(wanted.view())) {
        state.failed = wanted;
        return false;
    }
    state.failed.clear();
    loadPersonalWords(wanted.view());
    return true;
}

const char* spellingDictionaryName() { return dictionaryIsOpen() ? openDictionaryName() : ""; }

// The words from i on that a single "-" joins to it ("Verbindungs-Abbruch"): the index
// one past the last, and the whole compound with its hyphens.
int hyphenatedRun(const ShortString& text, const SpellWords& words, int i, ShortString& whole) {
    whole = words.word(i);
    int last = i + 1;
    while (last < words.count && words.words[last - 1].end + 1 == words.words[last].start &&
           text.at(words.words[last - 1].end) == '-') {
        whole.append('-');
        whole.append(words.word(last));
        ++last;
    }
    return last;
}

bool nextMisspelling(int index, const ShortString& text, int from, Misspelling& found) {
    if (!spellingReady()) return false;
    const SpellWords words = spellWordsOf(text);
    bool originalRead = false;
    SpellWords original;
    int knownUntil = 0;  // the words before it are part of a hyphenated word the dictionary takes
    for (int i = 0; i < words.count; ++i) {
        if (i >= knownUntil) {
            // A hyphenated word is looked up whole first, and split only if it is not taken.
            ShortString whole;
            const int last = hyphenatedRun(text, words, i, whole);
            if (last > i + 1 && dictionaryKnows(whole)) knownUntil = last;
        }
        if (i < knownUntil || words.words[i].start < from) continue;
        const ShortString word = words.word(i);
        if (dictionaryKnows(word)) continue;
        if (!originalRead) {
            original = spellWordsOf(referenceString(index));
            originalRead = true;
        }
        if (hasWordIgnoringCase(original, word)) continue;
        found.start = words.words[i].start;
        found.end = words.words[i].end;
        found.word = word;
        return true;
    }
    return false;
}

void addMisspeltFinding(CheckResult& result, const Misspelling& misspelling) {
    if (misspelling.word.length() <= longestQuotedWord)
        addFinding(result, findingMisspelt, severityNotice, -1, "Not in the dictionary: \"%.*s\"",
                   misspelling.word.length(), reinterpret_cast<const char*>(misspelling.word.chars()));
    else
        addFinding(result, findingMisspelt, severityNotice, -1, "Not in the dictionary: a %d-letter word at character %d",
                   misspelling.word.length(), misspelling.start + 1);
}

void addSpellingFindings(int index, const ShortString& text, CheckResult& result) {
    CheckResult spelling;
    Misspelling found;
    for (int from = 0; nextMisspelling(index, text, from, found); from = found.end) addMisspeltFinding(spelling, found);
    // The notice stays while the editor runs, so that no translator takes the silence for
    // a text without faults.
    if (dictionaryOutOfMemory() && !wantedDictionaryName().empty())
        addFinding(spelling, findingSpellingOff, severityNotice, -1, "Spelling is off: too little memory for the dictionary");
    if (spelling.count == 0) return;
    // Errors, then the misspelt words, then the other notices.
    CheckResult merged;
    for (int pass = 0; pass < 3; ++pass) {
        const CheckResult& source = pass == 1 ? spelling : result;
        for (int i = 0; i < source.count && merged.count < maxFindings; ++i) {
            const bool error = source.findings[i].severity == severityError;
            if ((pass == 0 && error) || pass == 1 || (pass == 2 && !error)) merged.findings[merged.count++] = source.findings[i];
        }
    }
    result = merged;
}

bool addSpellingWord(const ShortString& word) {
    return dictionaryIsOpen() && addPersonalWord(openDictionaryName(), word);
}

void spellingReset() {
    dictionaryReset();
    state = SpellingState{};
}
