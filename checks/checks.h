// Translation checks: what a translator can break in a string without VL saying a word.
// Pure functions of a string in escape notation, its reference text, its length limits and
// the strings around it; the two calls at the end apply them to the loaded library.
#pragma once
#include <cstdint>

#include "library/library.h"
#include "platform/short_string.h"

enum CheckSeverity : uint8_t { severityError, severityNotice };

enum CheckKind : uint8_t {
    // errors
    findingTooLong,            // longer than maxLength in escape notation
    findingPlaceholder,        // "#", "#" with digits or "%" with a letter lost, added or doubled
    findingHotKeyMarker,       // "~" missing, doubled, or not followed by a letter or digit
    findingControlCharacter,   // a different number of $G, $_ or another control character
    findingBadEscape,          // an escape that decodes to nothing
    findingHotKeyClash,        // the same hot key as another item of the same menu
    // notices
    findingUntranslated,       // empty
    findingSameAsOriginal,     // identical to the reference text
    findingShorterThanMinimum, // shorter than minLength once decoded: VL gets it padded
    findingEdgeBlanks,         // leading or trailing blanks that differ from the reference
    findingEndPunctuation,     // the text ends with other punctuation than the reference
    findingDoubleBlank,        // two blanks in a row that the reference does not have
    findingTranslatedTwoWays,  // a repeated reference text translated differently elsewhere
    findingMisspelt,           // a word the spelling dictionary does not know (spell/)
    findingSpellingOff,        // the dictionary ran out of memory: no spelling until the end (spell/)
    findingGlossary,           // none of the glossary's translations of a term of the original (memory/)
    findingMemoryOff,          // the translation memory or glossary ran out of memory: no suggestions (memory/)
};

struct CheckFinding {
    uint8_t kind;            // CheckKind
    CheckSeverity severity;
    int otherString;         // the other string a finding names, else -1
    char message[100];       // one line of English, NUL-terminated
};

constexpr int maxFindings = 16;
struct CheckResult {
    int count = 0;
    CheckFinding findings[maxFindings];  // errors first, then notices
};

// The strings around the one checked. Texts and references are blocks of a length byte and
// the characters, in escape notation (the form of the string tables); nullptr where a slot
// holds nothing. A reference of nullptr means the string has none to compare with, and
// limits of (0, 0) that its lengths are not known; those checks are then left out.
struct CheckTable {
    int count = 0;                                // strings 0 .. count - 1
    const uint8_t* const* texts = nullptr;        // the translations
    const uint8_t* const* references = nullptr;   // VL's own texts
    const LengthEntry* limits = nullptr;          // per string
};

// Adds a finding; when the result is full an error still displaces the last notice.
void addFinding(CheckResult& result, CheckKind kind, CheckSeverity severity, int otherString,
                const char* format, ...) __attribute__((format(printf, 5, 6)));

// The most characters (escape notation) a text may have: maxLength, 255 when the limits are
// not known.
int maximumLength(LengthEntry limits);
// Longer than that. VL's own original never is, although 13 of them are one longer than
// their maximum: VL shows them as they are.
bool isTooLong(const ShortString& text, LengthEntry limits, const ShortString* reference);

// The single checks, each adding its findings to result; checkString calls them only for a
// translated text. reference may be nullptr when the string has none.
void checkLength(const ShortString& text, const ShortString* reference, LengthEntry limits,
                 CheckResult& result);
void checkPlaceholders(const ShortString& text, const ShortString& reference, CheckResult& result);
void checkHotKeyMarker(const ShortString& text, const ShortString& reference, CheckResult& result);
// The hot key a text gives: the character after its first "~" when that is a letter or
// digit, upper case; 0 when there is none.
uint8_t textHotKey(const ShortString& raw);
void checkControlCharacters(const ShortString& text, const ShortString& reference,
                            CheckResult& result);
void checkEscapes(const ShortString& text, CheckResult& result);
void checkSameAsOriginal(const ShortString& text, const ShortString& reference,
                         CheckResult& result);
void checkEdgeBlanks(const ShortString& text, const ShortString& reference, CheckResult& result);
void checkEndPunctuation(const ShortString& text, const ShortString& reference,
                         CheckResult& result);
void checkDoubleBlank(const ShortString& text, const ShortString& reference, CheckResult& result);
// Those that need the neighbours: the menu the string belongs to (consecutive strings whose
// references carry "~"), and the other strings with the same reference text.
void checkHotKeyClash(const CheckTable& table, int index, const ShortString& text,
                      CheckResult& result);
void checkTranslatedTwoWays(const CheckTable& table, int index, const ShortString& text,
                            CheckResult& result);

// What a translation must keep of an original (escape notation), for the translator: its
// hot-key marker, its placeholders with their counts, its control characters, e.g.
// "~ (hot-key marker), #1, #2, %y (2 times), $G (bell)". Empty when there is nothing.
ShortString keptFromOriginal(const ShortString& reference);

// False for an empty text, and for one of blanks alone no longer than minLength: that is
// how an empty text comes back from a file, which the save padded with blanks.
bool isTranslated(const ShortString& text, LengthEntry limits);
int translatedCount();  // of the loaded library

// Every check of text taken as string index of table (in place of table.texts[index]),
// errors first. A text that is not translated gives only the notice that it is not.
CheckResult checkString(const CheckTable& table, int index, const ShortString& text);
bool hasError(const CheckResult& result);

// All findings for text (escape notation, as the library holds it) taken as string `index`
// of the loaded library: its reference text, length limits and neighbours.
CheckResult checkLibraryString(int index, const ShortString& text);
bool libraryStringHasError(int index);  // the string as the library holds it has an error
