#include "library/escapes.h"

ShortString encodeEscapes(const ShortString& raw) {
    ShortString out;
    for (std::size_t i = 0; i < raw.length(); ++i) {
        uint8_t c = raw.at(i);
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

ShortString decodeEscapes(const ShortString& notation) {
    ShortString out;
    std::size_t n = notation.length();
    std::size_t i = 0;
    while (i < n) {
        uint8_t c = notation.at(i);
        if (c != '$') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) break;  // a lone "$" at the end is dropped
        uint8_t next = notation.at(i + 1);
        if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z')) {
            out.append(static_cast<uint8_t>(upcaseChar(next) - 64));
            i += 2;
        } else if (next == '$') {
            out.append('$');
            i += 2;
        } else if (next == '_') {
            out.append(13);
            i += 2;
        } else if (next >= '0' && next <= '9') {
            std::size_t j = i + 1;
            unsigned value = 0;
            while (j < n && j < i + 4 && notation.at(j) >= '0' && notation.at(j) <= '9') {
                value = value * 10 + (notation.at(j) - '0');
                ++j;
            }
            if (value < 256) out.append(static_cast<uint8_t>(value));
            i = j;
        } else {
            i += 2;  // "$" with anything else stands for nothing
        }
    }
    return out;
}
