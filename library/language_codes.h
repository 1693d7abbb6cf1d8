// The languages of VL's libraries and their locale codes, both ways: the language name of a
// library (DEUTSCH) gives the code of a spelling dictionary (de_DE), and the Language code of
// a PO file (de, de_AT, nl_NL.UTF-8) gives the language name of the imported library.
#pragma once
#include <span>
#include <string_view>

#include "platform/short_string.h"

struct LanguageCode {
    const char* name;     // as a library names it: upper case, code page 437, at most 12
    const char* locale;   // language_TERRITORY, the name of its usual dictionary
    const char* english;  // the same language named in English, also taken as a name
};

// Every language the table knows, one entry each.
std::span<const LanguageCode> languageCodes();

// The locale code of a library's language name: its own name, its English name or the
// spelling with code page 437 accents (FRANÇAIS), letters a to z in either case; "ORIGINAL",
// VL's own wording, is English. nullptr when the table has no such language.
const char* localeOfLanguage(const ShortString& name);

// The language name of a locale code as PO files give it: the language alone (de), with a
// territory (de_DE, de-AT), a character set or a variant (nl_NL.UTF-8, ca_ES@valencia).
// A territory the table does not list still gives its language. The language is in small
// letters, as ISO 639 writes it: NL in capitals is a name, not a code. Empty when the code
// is not one of a language the table knows.
ShortString languageOfLocale(std::string_view code);
