// Other languages beside the original: up to two more libraries, read-only, whose texts of
// a string the edit dialog shows under VL's original and F6 can show in the left column;
// and the translation already given to another string with the same original.
#pragma once

#include "platform/short_string.h"

constexpr int maxOtherLanguages = 2;

// Reads the library as the next one beside the original: statusDone, or the status of the
// read that failed (library/library.h). A third is not read: statusDone is then false and
// otherLanguageCount stays 2.
uint8_t addOtherLanguage(const ShortString& path);
int otherLanguageCount();
ShortString otherLanguageName(int n);            // its language name, as its file holds it
ShortString otherLanguageText(int n, int index);  // empty past its strings
void releaseOtherLanguages();

// F6: the left column of the list shows the first other language instead of VL's English.
bool leftColumnShowsOther();
void setLeftColumnShowsOther(bool other);
// The left column's text of a string and the name the status line gives the column.
ShortString leftColumnText(int index);
ShortString leftColumnName();

// Another string whose original text is the same as this one's and which has a translation
// already: the first of them, or -1.
int sameOriginalTranslated(int index);

// What the edit dialog offers under the original, Alt-1 first: each other language's text
// of the string (when it has one), then the translation of a string with the same original.
struct OfferedText {
    ShortString name;  // the language, or "String N"
    ShortString text;
};
constexpr int maxOfferedTexts = maxOtherLanguages + 1;
int offeredTexts(int index, OfferedText (&offers)[maxOfferedTexts]);
