#include "library/language_codes.h"

#include <iterator>

namespace {

// English is en_US: VL's original wording is American English, and en_US is the English
// dictionary Debian installs most often; en_GB is for --dict to name.
constexpr LanguageCode table[] = {
    {"DEUTSCH", "de_DE", "GERMAN"},        {"ENGLISH", "en_US", "ENGLISH"},
    {"FRANCAIS", "fr_FR", "FRENCH"},       {"NEDERLANDS", "nl_NL", "DUTCH"},
    {"ESPANOL", "es_ES", "SPANISH"},       {"ITALIANO", "it_IT", "ITALIAN"},
    {"PORTUGUES", "pt_PT", "PORTUGUESE"},  {"DANSK", "da_DK", "DANISH"},
    {"SVENSKA", "sv_SE", "SWEDISH"},       {"NORSK", "nb_NO", "NORWEGIAN"},
    {"SUOMI", "fi_FI", "FINNISH"},         {"POLSKI", "pl_PL", "POLISH"},
    {"CESKY", "cs_CZ", "CZECH"},           {"SLOVENSKY", "sk_SK", "SLOVAK"},
    {"SLOVENSCINA", "sl_SI", "SLOVENIAN"}, {"HRVATSKI", "hr_HR", "CROATIAN"},
    {"MAGYAR", "hu_HU", "HUNGARIAN"},      {"TURKCE", "tr_TR", "TURKISH"},
    {"ROMANA", "ro_RO", "ROMANIAN"},       {"CATALA", "ca_ES", "CATALAN"},
    {"GALEGO", "gl_ES", "GALICIAN"},       {"EUSKARA", "eu_ES", "BASQUE"},
    {"EESTI", "et_EE", "ESTONIAN"},        {"LATVIESU", "lv_LV", "LATVIAN"},
    {"LIETUVIU", "lt_LT", "LITHUANIAN"},   {"ISLENSKA", "is_IS", "ICELANDIC"},
    {"AFRIKAANS", "af_ZA", "AFRIKAANS"},   {"INDONESIA", "id_ID", "INDONESIAN"},
};

// Other names of a language of the table: its spelling with code page 437 accents (capital
// where the code page has the capital), and VL's own wording.
struct OtherName {
    const char* name;
    const char* locale;
};
constexpr OtherName otherNames[] = {
    {"FRAN\x80" "AIS", "fr_FR"}, {"FRAN\x87" "AIS", "fr_FR"}, {"ESPA\xA5" "OL", "es_ES"},
    {"ESPA\xA4" "OL", "es_ES"},  {"T\x9A" "RK\x80" "E", "tr_TR"}, {"T\x81" "RK\x87" "E", "tr_TR"},
    {"CATAL\x85", "ca_ES"},      {"ORIGINAL", "en_US"},
};

// Language parts of codes that stand for a language of the table under another code.
constexpr OtherName otherCodes[] = {{"no", "nb_NO"}, {"nn", "nb_NO"}};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The language part of a code: the letters before a territory, character set or variant.
std::string_view languagePart(std::string_view code) {
    std::size_t end = code.find_first_of("_-.@");
    return code.substr(0, end);
}

const LanguageCode* entryOfLocale(std::string_view locale) {
    for (const LanguageCode& entry : table)
        if (locale == entry.locale) return &entry;
    return nullptr;
}

}  // namespace

std::span<const LanguageCode> languageCodes() { return table; }

const char* localeOfLanguage(const ShortString& name) {
    for (const LanguageCode& entry : table)
        if (sameIgnoringCase(name.view(), entry.name) || sameIgnoringCase(name.view(), entry.english))
            return entry.locale;
    for (const OtherName& other : otherNames)
        if (sameIgnoringCase(name.view(), other.name)) return other.locale;
    return nullptr;
}

ShortString languageOfLocale(std::string_view code) {
    std::string_view language = languagePart(code);
    // Two or three small letters, as ISO 639 has them: a name in capitals (NL, as the export
    // writes a library's language) stays a name.
    if (language.size() < 2 || language.size() > 3) return ShortString();
    for (char c : language)
        if (c < 'a' || c > 'z') return ShortString();
    for (const OtherName& other : otherCodes)
        if (sameIgnoringCase(language, other.name)) return ShortString(entryOfLocale(other.locale)->name);
    for (const LanguageCode& entry : table)
        if (sameIgnoringCase(language, languagePart(entry.locale))) return ShortString(entry.name);
    return ShortString();
}
