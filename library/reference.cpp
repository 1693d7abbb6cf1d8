#include "library/reference.h"

#include <cstring>

#include "archive/archive.h"
#include "library/escapes.h"
#include "library/file_layout.h"

namespace {

ReferenceModel state;

constexpr uint8_t referenceItem = 0;
constexpr uint8_t lengthItem = 1;
constexpr uint32_t lengthItemSize = 631;

uint16_t get16(const uint8_t* p) { return layoutGet16(p); }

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

namespace {

// The record at an offset of the table.
ShortString readReferenceRecord(uint16_t offset) {
    ShortString raw;
    seekItem(referenceItem, offset);
    uint8_t length = 0;
    readItem(referenceItem, &length, 1);
    // A record cut short by the end of the item holds zeros where its bytes are missing.
    raw.data[0] = length;
    readItem(referenceItem, raw.chars(), length);
    return raw;
}

}  // namespace

uint8_t loadReferenceLibrary() {
    openItem(referenceItem);
    uint8_t header[layoutHeaderSize] = {};
    readItem(referenceItem, header, sizeof header);
    for (int g = 0; g < 3; ++g) state.referenceGroupCounts[g] = get16(header + layoutGroupsOffset + 2 * g);
    const uint8_t* language = header + layoutLanguageOffset;
    uint8_t nameLength = language[0] > layoutLanguageLength ? layoutLanguageLength : language[0];
    state.referenceLanguage.assign(std::string_view(reinterpret_cast<const char*>(language + 1), nameLength));

    // Damaged counts must not run past the string table.
    uint32_t total = uint32_t{state.referenceGroupCounts[0]} + state.referenceGroupCounts[1] +
                     state.referenceGroupCounts[2];
    if (total > maxStrings) total = maxStrings;
    // The offset table at once, so that the records are then read front to back; entries
    // past the item's end stay 0.
    uint8_t table[2 * maxStrings] = {};
    seekItem(referenceItem, layoutOffsetTable);
    readItem(referenceItem, table, static_cast<uint16_t>(2 * total));
    for (uint32_t k = 1; k <= total; ++k) {
        uint8_t* block = newHeapString(encodeEscapes(readReferenceRecord(get16(table + 2 * (k - 1)))));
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
