// TMX, the exchange format of translation memories (OmegaT, Lokalize, Weblate): reading the
// pairs of one language, and writing pairs so that those tools read them. Texts are held
// in escape notation, as the PO files of the export hold them ($G stays "$G").
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"

// The language tag of a library's language for xml:lang: "de-DE" for DEUTSCH, through
// the table of languages; "x-" and the name in small letters for a language it does not know.
std::string languageTagOf(const ShortString& language);
// Whether two tags name one language: the same language subtag ("de" in de-DE, de_AT,
// DE), letter case ignored; a private tag ("x-klingon") only the same tag.
bool sameLanguageTag(std::string_view a, std::string_view b);

struct TextPair {
    ShortString original;
    ShortString translation;
};

struct TmxReading {
    int pairs = 0;        // given to the sink
    int leftOut = 0;      // entries of the language whose text code page 437 cannot hold
    int problemLine = 0;  // of the problem that stopped the reading, 0 for the whole file
    std::string problem;  // empty when the file was read to its end
};
using TextPairSink = void (*)(void* context, const TextPair& pair);
// Every translation unit with a variant in English (VL's originals) and one in the
// language of the tag. False when the file is not well-formed, too large, cannot be read
// or is no TMX; the pairs before the problem have been given all the same.
bool readTmxFile(std::string_view path, std::string_view languageTag, TextPairSink sink, void* context,
                 TmxReading& reading);

// The document: TMX 1.4, UTF-8, English as the source language.
std::string tmxDocument(const std::vector<TextPair>& pairs, std::string_view languageTag);
// Written through the safe save (a temporary file renamed over the old one). False, with
// errno's value in error, when it could not be.
bool writeTmxFile(std::string_view path, const std::vector<TextPair>& pairs, std::string_view languageTag,
                  bool exactName, int& error);
