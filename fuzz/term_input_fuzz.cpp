// Fuzzes the terminal input decoder: any bytes, cut into reads at any points and arriving
// at any times, read as UTF-8 or in a single-byte set. Every call stays within the output
// it was given, and once the deadline of a pending sequence has passed the decoder is back
// in its ground state and reads the next key as it is.
//
// The first byte chooses the character set (bit 0: a single-byte set). The rest is read
// as records: a control byte (low four bits: length of the read that follows, 0 to 15;
// high four bits: milliseconds before it, in steps of 8), then the read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/term_input.h"

namespace {

constexpr std::size_t guard = 16;
constexpr std::uint8_t guardKind = 0xEE;  // no item has this kind

// Output room for the largest read, then guard items that must stay untouched.
InputItem out[decodeCapacity(16) + guard];

// Decodes with the capacity a call of this length is owed, in a buffer that goes on past
// it, so that a write beyond the capacity shows.
std::size_t decodeChecked(InputDecoder& d, const std::uint8_t* bytes, std::size_t length, std::int64_t now,
                          bool timeoutOnly) {
    std::size_t capacity = decodeCapacity(length);
    for (std::size_t k = capacity; k < capacity + guard; ++k) out[k].kind = guardKind;
    std::size_t n = timeoutOnly ? decodeTimeout(d, now, out, capacity) : decodeInput(d, bytes, length, now, out, capacity);
    if (n > capacity) std::abort();
    for (std::size_t k = 0; k < n; ++k)
        if (out[k].kind == itemNone || out[k].kind == guardKind) std::abort();
    for (std::size_t k = capacity; k < capacity + guard; ++k)
        if (out[k].kind != guardKind) std::abort();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    InputDecoder d;
    if (data[0] & 1) {
        std::uint8_t table[256] = {};
        for (int b = 0x80; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b % 7 == 0 ? 0 : b);
        decoderSetByteMap(d, table);
    }
    std::int64_t now = 0;
    std::size_t i = 1;
    while (i < size) {
        std::uint8_t control = data[i++];
        std::size_t length = control & 15;
        if (length > size - i) length = size - i;
        now += (control >> 4) * 8;
        decodeChecked(d, data + i, length, now, false);
        i += length;
    }
    decodeChecked(d, nullptr, 0, now + pasteTimeout, true);
    if (!decoderGround(d)) std::abort();
    const std::uint8_t a = 'a';
    std::size_t n = decodeChecked(d, &a, 1, now + pasteTimeout + 1, false);
    if (n != 1 || out[0].kind != itemKey || !out[0].keystroke || out[0].charCode != 'a') std::abort();
    return 0;
}
