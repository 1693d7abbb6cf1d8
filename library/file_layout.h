// Where things lie in a library file (.VLT), for the library file and for the reference
// texts, which the archive holds in the same layout. Numbers are little-endian 16 bits.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::size_t layoutBannerSize = 128;       // the banner every file starts with
constexpr std::size_t layoutChecksumOffset = 128;   // 2 bytes, left out of the checksum itself
constexpr std::size_t layoutGroupsOffset = 130;     // three group counts
constexpr std::size_t layoutLanguageOffset = 136;   // length byte, then up to 12 characters
constexpr std::size_t layoutLanguageField = 13;     // the whole language field
constexpr std::size_t layoutLanguageLength = 12;
constexpr std::size_t layoutHeaderSize = 149;       // banner, checksum, counts, language field
constexpr std::size_t layoutOffsetTable = layoutHeaderSize;  // 2 bytes per string from here

inline uint16_t layoutGet16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void layoutPut16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
