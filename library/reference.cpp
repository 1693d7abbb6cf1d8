#include "library/reference.h"

#include <cstring>

#include "archive/archive.h"
#include "library/escapes.h"
#include "screen/console.h"

namespace {

ReferenceModel state;

constexpr uint8_t referenceItem = 0;
constexpr uint8_t lengthItem = 1;
constexpr uint32_t lengthItemSize = 631;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

ReferenceModel& reference() { return state; }

void releaseReferenceStrings() {
    for (uint8_t*& block : state.referenceStrings) freeHeapString(block);
}

void referenceReset() {
    releaseReferenceStrings();
    state = ReferenceModel{};
}

uint8_t loadLengthTable() {
    consoleWrite("Loading length of strings...");
    if (readLengthItem() != statusDone) return statusCode();
    consoleWriteLine("done!");
    return statusCode();
}

uint8_t readLengthItem() {
    openItem(lengthItem);
    if (itemSize(lengthItem) != lengthItemSize) {
        closeItem(lengthItem);
        return statusCode() = statusCorrupt;
    }
    uint8_t pairs[2 * 314] = {};
    seekItem(lengthItem, 3);
    readItem(lengthItem, pairs, sizeof pairs);
    closeItem(lengthItem);
    LengthTable& table = lengthTable();
    for (int k = 0; k < 314; ++k) table[k] = LengthEntry{pairs[2 * k], pairs[2 * k + 1]};
    return statusCode() = statusDone;
}

ShortString readReferenceString(int k) {
    ShortString raw;
    uint8_t entry[2] = {0, 0};
    seekItem(referenceItem, static_cast<uint32_t>(149 + 2 * (k - 1)));
    readItem(referenceItem, entry, 2);
    seekItem(referenceItem, get16(entry));
    uint8_t length = 0;
    readItem(referenceItem, &length, 1);
    // A record cut short by the end of the item holds zeros where its bytes are missing.
    raw.data[0] = length;
    readItem(referenceItem, raw.chars(), length);
    statusCode() = statusDone;
    return raw;
}

uint8_t loadReferenceLibrary() {
    consoleWrite("Loading original VL-strings...");
    if (readReferenceItem() != statusDone) return statusCode();
    consoleWriteLine("done!");
    return statusCode();
}

uint8_t readReferenceItem() {
    openItem(referenceItem);
    uint8_t header[149] = {};
    readItem(referenceItem, header, sizeof header);
    for (int g = 0; g < 3; ++g) state.referenceGroupCounts[g] = get16(header + 130 + 2 * g);
    uint8_t nameLength = header[136] > 12 ? 12 : header[136];
    state.referenceLanguage.assign(std::string_view(reinterpret_cast<const char*>(header + 137), nameLength));

    // Damaged counts must not run past the string table.
    uint32_t total = uint32_t{state.referenceGroupCounts[0]} + state.referenceGroupCounts[1] +
                     state.referenceGroupCounts[2];
    if (total > maxStrings) total = maxStrings;
    for (uint32_t k = 1; k <= total; ++k) {
        uint8_t* block = newHeapString(encodeEscapes(readReferenceString(static_cast<int>(k))));
        if (!block) {
            closeItem(referenceItem);
            return statusCode() = statusNoMemory;
        }
        freeHeapString(state.referenceStrings[k - 1]);
        state.referenceStrings[k - 1] = block;
    }
    closeItem(referenceItem);
    return statusCode() = statusDone;
}

ShortString referenceString(int index) {
    if (index < 0 || index >= maxStrings) return {};
    return heapStringValue(state.referenceStrings[index]);
}
