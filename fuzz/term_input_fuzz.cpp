// Fuzzes the terminal input decoder: any bytes, cut into reads at any points and arriving
// at any times. Every call stays within the output it was given, and once the deadline
// of a pending sequence has passed the decoder is back in its ground state and reads the
// next key as it is.
//
// The input is read as records: a control byte (low four bits: length of the read that
// follows, 0 to 15; high four bits: milliseconds before it, in steps of 8), then the read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/term_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputItem out[decodeCapacity(16)];
    InputDecoder d;
    std::int64_t now = 0;
    std::size_t i = 0;
    while (i < size) {
        std::uint8_t control = data[i++];
        std::size_t length = control & 15;
        if (length > size - i) length = size - i;
        now += (control >> 4) * 8;
        std::size_t n = decodeInput(d, data + i, length, now, out, decodeCapacity(length));
        if (n > decodeCapacity(length)) std::abort();
        for (std::size_t k = 0; k < n; ++k)
            if (out[k].kind == itemNone) std::abort();
        i += length;
    }
    decodeTimeout(d, now + pasteTimeout, out, decodeCapacity(0));
    if (!decoderGround(d)) std::abort();
    const std::uint8_t a = 'a';
    std::size_t n = decodeInput(d, &a, 1, now + pasteTimeout + 1, out, decodeCapacity(1));
    if (n != 1 || out[0].kind != itemKey || !out[0].keystroke || out[0].charCode != 'a') std::abort();
    return 0;
}
