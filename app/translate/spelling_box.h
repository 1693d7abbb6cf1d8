// F7: the spelling box. It shows a misspelt word in its text with up to five suggestions
// and asks "Replace" (with the chosen suggestion), "Skip", "Add" (to the translator's own
// word list) or "Abort", word after word, from the selected string or in the edit
// dialog's field.
#pragma once
#include <cstdint>

#include "platform/short_string.h"
#include "spell/spelling.h"

// The text with the misspelt word put in place of what stands there; a "~" inside the
// word stays before the same letter, or at the word's end when the new word is shorter.
ShortString replacedWord(const ShortString& text, const Misspelling& misspelling, const ShortString& word);

// F7 on the main screen: from the selected string on to the last. A replacement is stored
// in the library as an edit is; each string with a misspelt word is selected first.
void spellLibraryFromSelection();

// ---- the box's steps, which the edit dialog's F7 takes as well ---------------------------

enum SpellAnswer { answerReplace, answerSkip, answerAdd, answerAbort };

constexpr int maxSuggestions = 5;

struct SpellQuestion {
    uint16_t index;            // the string the text belongs to
    ShortString text;          // the text, escape notation
    Misspelling misspelling;   // the word asked about
    ShortString suggestions[maxSuggestions];
    int suggestionCount = 0;
    ShortString chosen;        // the suggestion Replace takes
};

// No dictionary for the library's language (or the one --dict names): said in a box.
void showNoDictionary();
// Finds the next misspelt word of q.text from `from` on, with its suggestions. False when
// there is none.
bool nextQuestion(SpellQuestion& q, int from);
// The box for one word; the answer, and in q.chosen the suggestion for Replace.
SpellAnswer askAbout(SpellQuestion& q);
// What Add does: known from now on; a list that could not be written is said.
void addWord(const Misspelling& m);
// The answer's place to go on from in the text: after the word, or after its replacement.
int goOnFrom(const SpellQuestion& q, bool replaced);
