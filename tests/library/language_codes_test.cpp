// The table of language names and locale codes, both ways.
#include "library/language_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(LanguageCodes, NameGivesTheLocale) {
    struct Case {
        ShortString name;
        const char* locale;  // nullptr: none
    };
    const Case cases[] = {
        {"DEUTSCH", "de_DE"},
        {"Deutsch", "de_DE"},
        {"GERMAN", "de_DE"},
        {"FRANCAIS", "fr_FR"},
        {"FRAN\x80" "AIS", "fr_FR"},  // FRANÇAIS in code page 437
        {"FRAN\x87" "AIS", "fr_FR"},  // with the small ç that upper-casing leaves
        {"NEDERLANDS", "nl_NL"},
        {"DUTCH", "nl_NL"},
        {"ENGLISH", "en_US"},
        {"ORIGINAL", "en_US"},
        {"ESPANOL", "es_ES"},
        {"ESPA\xA5" "OL", "es_ES"},
        {"ITALIANO", "it_IT"},
        {"NORSK", "nb_NO"},
        {"SLOVENSCINA", "sl_SI"},
        {"UNKNOWN", nullptr},
        {"", nullptr},
        {"DEUTSC", nullptr},
        {"DEUTSCHLAND", nullptr},
        {"DE_DE", nullptr},  // a code is not a name
    };
    for (const Case& c : cases) {
        const char* locale = localeOfLanguage(c.name);
        if (!c.locale)
            EXPECT_EQ(locale, nullptr) << c.name.str();
        else
            EXPECT_STREQ(locale, c.locale) << c.name.str();
    }
}

TEST(LanguageCodes, PoLanguageCodeGivesTheName) {
    struct Case {
        const char* code;
        const char* name;  // "": none
    };
    const Case cases[] = {
        {"de", "DEUTSCH"},         {"de_DE", "DEUTSCH"},        {"de-AT", "DEUTSCH"},
        {"de_CH.UTF-8", "DEUTSCH"}, {"DE", ""},  // capitals: a name           {"nl", "NEDERLANDS"},
        {"nl_NL", "NEDERLANDS"},   {"nl_BE", "NEDERLANDS"},     {"fr_FR", "FRANCAIS"},
        {"en", "ENGLISH"},         {"en_GB", "ENGLISH"},        {"es_ES", "ESPANOL"},
        {"it_IT", "ITALIANO"},     {"pt_BR", "PORTUGUES"},      {"ca_ES@valencia", "CATALA"},
        {"de_de", "DEUTSCH"},      {"NL_nl", ""},
        {"nb_NO", "NORSK"},        {"no", "NORSK"},             {"nn_NO", "NORSK"},
        {"", ""},                  {"d", ""},                   {"deu_DE", ""},
        {"xx_XX", ""},             {"Deutsch", ""},             {"_DE", ""},
        {"ru_RU", ""},  // Cyrillic: code page 437 cannot hold a Russian library
    };
    for (const Case& c : cases) EXPECT_EQ(languageOfLocale(c.code), ShortString(c.name)) << c.code;
}

// Every name fits a library's language field and comes back from its own code, and no two
// languages share a name or a code.
TEST(LanguageCodes, EveryEntryGoesBothWays) {
    std::set<std::string> names, locales;
    for (const LanguageCode& entry : languageCodes()) {
        ShortString name(entry.name);
        EXPECT_GE(name.length(), 1);
        EXPECT_LE(name.length(), 12) << entry.name;
        for (uint8_t c : name.view()) EXPECT_FALSE(c >= 'a' && c <= 'z') << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(names.insert(entry.english).second || std::string(entry.english) == entry.name) << entry.english;
        EXPECT_TRUE(locales.insert(entry.locale).second) << entry.locale;
        EXPECT_STREQ(localeOfLanguage(name), entry.locale);
        EXPECT_STREQ(localeOfLanguage(ShortString(entry.english)), entry.locale);
        EXPECT_EQ(languageOfLocale(entry.locale), name) << entry.locale;
    }
}
