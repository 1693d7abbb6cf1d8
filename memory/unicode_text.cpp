/*
 * Converts texts between UTF-8 and code page 437 one character at a time; a strict decoder gives
 * the length of each sequence, by which textFromUtf8 advances.
 */
#include "memory/unicode_text.h"

#include "platform/cp437.h"

int utf8SequenceLength(std::string_view text, std::size_t at, char32_t& ch) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byte(at);
    int length = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3 : (first & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return 0;
    // The mask drops the length bits: C3 A9 has length 2, so C3 & 1F gives 3, and 3 << 6 | 29
    // gives E9.
    ch = length == 1 ? first : first & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const uint8_t next = byte(at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return 0;
        ch = ch << 6 | (next & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < least[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    return length;
}

bool textFromUtf8(std::string_view utf8, ShortString& text) {
    text.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t ch = 0;
        const int length = utf8SequenceLength(utf8, i, ch);
        if (length == 0) return false;
        const int code = unicodeToCp437(ch);
        // Below 32 covers the -1 of a character without a code as well as the control codes; a
        // 256th character fails here, and text then keeps the 255 before it.
        if (code < 32 || code == 127 || text.length() == 255) return false;
        text.append(static_cast<uint8_t>(code));
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string textToUtf8(const ShortString& text) {
    std::string out;
    char bytes[4];
    for (uint8_t c : text.view()) out.append(bytes, static_cast<std::size_t>(cp437ToUtf8(c, bytes)));
    return out;
}
