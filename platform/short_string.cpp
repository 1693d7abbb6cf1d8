/*
 * Copies strings between the 256-byte form and heap blocks of length + 1 bytes, whose first byte
 * is the only record of their size.
 */
#include "platform/short_string.h"

#include "platform/heap.h"

uint8_t* newHeapString(const ShortString& s) {
    auto* block = static_cast<uint8_t*>(heapAllocate(s.length() + 1u));
    if (block) std::memcpy(block, s.data, s.length() + 1u);
    return block;
}

void freeHeapString(uint8_t*& block) {
    if (!block) return;
    // Changing the length byte of a live block would make this release the wrong size.
    heapRelease(block, block[0] + 1u);
    block = nullptr;
}

ShortString heapStringValue(const uint8_t* block) {
    ShortString s;
    if (block) std::memcpy(s.data, block, block[0] + 1u);
    return s;
}

ShortString upcaseText(const ShortString& text) {
    ShortString out = text;
    for (std::size_t i = 0; i < out.length(); ++i) out.chars()[i] = upcaseChar(out.chars()[i]);
    return out;
}
