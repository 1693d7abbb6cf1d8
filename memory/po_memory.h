// PO files and gettext compendia as translation memory: every entry a pair of its msgid
// (the original) and its msgstr, whatever its msgctxt says, for a compendium's msgctxt is
// another program's (and the export's is the string's number, which another version of VL
// may have given another text). The syntax is read as the import reads it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"

struct PoMemoryPair {
    ShortString original;
    ShortString translation;
    bool fuzzy = false;
};
struct PoMemoryReading {
    std::vector<PoMemoryPair> pairs;
    int leftOut = 0;      // entries whose texts code page 437 cannot hold, or too long
    int problemLine = 0;  // of the first problem (0 for the whole file)
    std::string problem;  // empty when the file was read whole
};
// The pairs of the file: the header, obsolete entries, plural forms and empty msgstr left
// out. False at the first problem of its syntax or its character set; std::bad_alloc when
// memory runs out, which is no fault of the file.
bool readPoMemory(std::string_view path, PoMemoryReading& reading);
