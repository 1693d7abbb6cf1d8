// The glossary's files: TBX (ISO 30042, the exchange format of termbases; TBX-Basic's
// martif and TBX 3's tbx alike) and two columns of CSV or TSV, "term, translation".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"

struct GlossaryTerm {
    ShortString term;                       // English, as VL's originals are
    std::vector<ShortString> translations;  // in the language asked for, the preferred first
};
struct GlossaryReading {
    std::vector<GlossaryTerm> terms;
    int leftOut = 0;      // entries whose texts code page 437 cannot hold, or too long
    int problemLine = 0;  // of the first problem (0 for the whole file)
    std::string problem;  // empty when the file was read whole
};
// A concept entry gives every English term with the terms of the language of the tag;
// entries without both are left out. False when the file is not well-formed, too large,
// cannot be read or is no TBX.
bool readTbxFile(std::string_view path, std::string_view languageTag, GlossaryReading& reading);
// One entry a line: the term, a tab or a comma, the translation (CSV's quotes "..." with
// "" for a quote inside); a line beginning with "#" and an empty line are passed over. A
// CSV file names no languages: its terms are taken as English, its translations as the
// library's. False when the file is not UTF-8 (with the line), too large or cannot be read.
bool readTermTable(std::string_view path, GlossaryReading& reading);
// TBX for a name ending in .tbx or a file beginning with "<", else the table.
bool readGlossaryFile(std::string_view path, std::string_view languageTag, GlossaryReading& reading);
