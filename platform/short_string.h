// ShortString: a length byte and up to 255 code page 437 characters, the form of every
// text, file name and library string. data[0] is the length, as in the heap blocks and files.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct ShortString {
    uint8_t data[256] = {0};

    ShortString() = default;
    ShortString(const char* text) { assign(std::string_view(text)); }
    ShortString(std::string_view text) { assign(text); }

    uint8_t length() const { return data[0]; }
    bool empty() const { return data[0] == 0; }
    // Character i counted from 0; out of range reads give 0.
    uint8_t at(std::size_t i) const { return i < data[0] ? data[i + 1] : 0; }
    uint8_t* chars() { return data + 1; }
    const uint8_t* chars() const { return data + 1; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data + 1), data[0]}; }
    std::string str() const { return std::string(view()); }

    void clear() { data[0] = 0; }
    void assign(std::string_view text) {
        std::size_t n = text.size() > 255 ? 255 : text.size();
        std::memcpy(data + 1, text.data(), n);
        data[0] = static_cast<uint8_t>(n);
    }
    // Appending never grows past 255 characters: what would go beyond is dropped.
    void append(uint8_t ch) {
        if (data[0] < 255) data[++data[0]] = ch;
    }
    void append(std::string_view text) {
        for (char c : text) append(static_cast<uint8_t>(c));
    }
    void append(const char* text) { append(std::string_view(text)); }
    void append(const ShortString& other) { append(other.view()); }
    // The number in decimal, without padding.
    void appendNumber(unsigned value) {
        char digits[10];
        int n = 0;
        do digits[n++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) > 0);
        while (n > 0) append(static_cast<uint8_t>(digits[--n]));
    }
    void cutTo(std::size_t n) {
        if (data[0] > n) data[0] = static_cast<uint8_t>(n);
    }

    bool operator==(const ShortString& o) const { return view() == o.view(); }
    bool operator==(const char* o) const { return view() == std::string_view(o); }
};

inline ShortString operator+(ShortString a, const ShortString& b) {
    a.append(b);
    return a;
}

// Heap blocks of exactly length + 1 bytes, the way strings are owned in the string tables.
// "a" to "z" become "A" to "Z"; every other code stays, the letters of code page 437
// above 127 included: the system never folded those.
constexpr uint8_t upcaseChar(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }
ShortString upcaseText(const ShortString& text);

uint8_t* newHeapString(const ShortString& s);  // nullptr when the heap has no block
void freeHeapString(uint8_t*& block);          // releases length + 1 bytes, sets block to nullptr
ShortString heapStringValue(const uint8_t* block);  // empty for nullptr
