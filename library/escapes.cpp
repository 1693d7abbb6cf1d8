/*
 * Converts text between raw bytes and "$" notation in single left-to-right passes. The encoder and
 * the length count each spell out which bytes take two characters, so a change to one must be made
 * in the other. Decoding is a walk: each step yields a byte or nothing and says where the next
 * step starts.
 */
#include "library/escapes.h"

ShortString encodeEscapes(const ShortString& raw) {
    ShortString out;
    for (std::size_t i = 0; i < raw.length(); ++i) {
        uint8_t c = raw.at(i);
        // Tested before the control range, which would otherwise write 13 as "$M"; the decoder
        // takes both forms.
        if (c == 13) {
            out.append('$');
            out.append('_');
        } else if (c == '$') {
            out.append('$');
            out.append('$');
        } else if (c <= 26) {
            out.append('$');
            out.append(static_cast<uint8_t>(c + 64));
        } else {
            out.append(c);
        }
    }
    return out;
}

int escapedLength(const ShortString& raw) {
    int length = 0;
    for (std::size_t i = 0; i < raw.length(); ++i) {
        const uint8_t c = raw.at(i);
        length += c <= 26 || c == '$' ? 2 : 1;
    }
    return length;
}

int decodeEscapeAt(const ShortString& notation, std::size_t i, std::size_t& next) {
    const std::size_t n = notation.length();
    const uint8_t c = notation.at(i);
    next = i + 1;
    if (c != '$') return c;
    if (i + 1 >= n) return -1;  // a lone "$" at the end is dropped
    const uint8_t after = notation.at(i + 1);
    next = i + 2;
    if ((after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z'))
        return upcaseChar(after) - 64;
    if (after == '$') return '$';
    if (after == '_') return 13;
    if (after < '0' || after > '9') return -1;  // "$" with anything else stands for nothing
    // At most three digits are read: "$0655" gives 65 and leaves the last "5" as plain text, while
    // "$300" is consumed whole and yields -1.
    unsigned value = 0;
    std::size_t j = i + 1;
    while (j < n && j < i + 4 && notation.at(j) >= '0' && notation.at(j) <= '9') value = value * 10 + (notation.at(j++) - '0');
    next = j;
    return value < 256 ? static_cast<int>(value) : -1;
}

ShortString decodeEscapes(const ShortString& notation) {
    ShortString out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < notation.length(); i = next) {
        const int c = decodeEscapeAt(notation, i, next);
        if (c >= 0) out.append(static_cast<uint8_t>(c));
    }
    return out;
}
