// The reference texts and the length table in their reviewable text form (data/), and the
// archive that the build puts into the editor: item 0 the reference library file, item 1
// the length table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/short_string.h"

constexpr int referenceStringCount = 314;
constexpr uint16_t referenceGroupSizes[3] = {95, 64, 155};

// "index: "text"" lines (text in escape notation) and "index: hex 8E 99 .." lines; the
// indexes must run from 0 to 313 in order. Strings come back in escape notation.
bool readReferenceTexts(const std::string& path, std::vector<ShortString>& texts, std::string& error);
// "a to b: (min, max)", "a, b: (min, max)" and "a: (min, max)" runs covering 0 to 313 once.
bool readLengthTable(const std::string& path, std::vector<LengthEntry>& lengths, std::string& error);

// Item 0: a library file in the language "ORIGINAL" written by saveLibrary (through a
// temporary file at workPath). Uses and resets the library model and the heap.
bool buildReferenceItem(const std::vector<ShortString>& texts, const std::string& workPath,
                        std::vector<uint8_t>& item, std::string& error);
// Item 1: the three group counts as bytes and the 314 (min, max) pairs.
std::vector<uint8_t> buildLengthItem(const std::vector<LengthEntry>& lengths);

// Directory, items one after the other, trailer; `directoryPosition` is where the
// directory will stand in the file (the length of what precedes it).
std::vector<uint8_t> buildArchive(const std::vector<std::vector<uint8_t>>& items, uint32_t directoryPosition);
// A C++ source that puts the archive into the program's section ".vltarchive": loaded and
// read-only, so no strip removes it, and the same bytes on every build.
bool writeArchiveSource(const std::string& path, const std::vector<uint8_t>& archive, std::string& error);
