// VL's own English texts (item 0 of the archive, a library file in the language "ORIGINAL")
// and the length limits (item 1), loaded once at start-up.
#pragma once
#include <cstdint>

#include "library/library.h"

struct ReferenceModel {
    uint8_t* referenceStrings[maxStrings] = {};  // heap strings in escape notation, or nullptr
    uint16_t referenceGroupCounts[3] = {0, 0, 0};
    ShortString referenceLanguage;               // "ORIGINAL"
};
ReferenceModel& reference();
void referenceReset();  // releases the strings, zeroes the model (test hook, app/test_hook.h)

// Item 1 into lengthTable; status 0, or 2 when item 1 is not 631 bytes long.
uint8_t loadLengthTable();
// Item 0 into the reference model; status 0 or 5.
uint8_t loadReferenceLibrary();

ShortString referenceString(int index);  // empty when the slot holds nothing
void releaseReferenceStrings();
