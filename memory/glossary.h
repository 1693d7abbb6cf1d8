// The glossary: terms of VL's English and how the translator's language says them, from
// the files --glossary names. The edit dialog shows the terms an original holds, and a
// translation that has none of a term's translations gets a notice.
#pragma once
#include "checks/checks.h"
#include "memory/glossary_files.h"
#include "platform/short_string.h"

// The terms of the reading join the glossary. False when there is no room.
bool addGlossaryTerms(const GlossaryReading& reading);
int glossaryTermCount();

// A term found in an original: whole words, letter case ignored, the last word also with
// an "s" behind it ("files" finds "file").
struct GlossaryHit {
    ShortString term;         // as the glossary has it
    ShortString translation;  // its first translation
    int entry = 0;            // which of the glossary's terms
};
constexpr int maxGlossaryHits = 8;
struct GlossaryHits {
    int count = 0;
    GlossaryHit hits[maxGlossaryHits];
};
// The terms in the original, in the order they occur in it, each once.
GlossaryHits glossaryTermsIn(const ShortString& original);
// Whether the text holds one of the entry's translations at the start of a word, letter
// case ignored ("Dateien" and "Dateiname" hold "Datei").
bool holdsTranslation(const ShortString& text, int entry);
// Whether the text holds the part at the start of a word, so (letter case and hot-key
// markers ignored).
bool holdsAtWordStart(const ShortString& text, const ShortString& part);
// A notice for every term of string index's original whose translations the text has none
// of: "The glossary translates "file" as "Datei"; this translation has none of it".
// Nothing for a text that is not translated.
void addGlossaryFindings(int index, const ShortString& text, CheckResult& result);
void glossaryReset();
