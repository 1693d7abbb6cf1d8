/*
 * Checks the conversion between code page 437 and Unicode in both directions, and the UTF-8 form
 * of each code. Fixed samples pin single glyphs, and loops over the codes then check that the
 * conversions agree with one another.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(CodePage437, KnownGlyphs) {
    struct Case {
        uint8_t code;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x09, U'\u25CB'}, {0x0A, U'\u25D9'},
        {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},
        {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x82, U'\u00E9'}, {0x84, U'\u00E4'},
        {0x94, U'\u00F6'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB3, U'\u2502'},
        {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
        {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'}, {0xFF, U' '},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(CodePage437, EveryCodeHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    // Codes 0 and 255 are left out because they show a blank like 32, so their glyph would appear
    // twice and come back as 32.
    for (int code = 1; code < 255; ++code) {
        char32_t g = cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(seen.insert(g).second) << "glyph of " << code << " twice";
        EXPECT_EQ(unicodeToCp437(g), code) << code;
        // Below 32 and 127 the glyphs differ from the control characters themselves.
        if (code < 32 || code == 127) {
            // Two characters can thus lead to one code: a typed carriage return gives 13, and so
            // does the glyph shown for 13.
            EXPECT_NE(g, static_cast<char32_t>(code));
        }
    }
}

TEST(CodePage437, TypedCharactersAndLookAlikes) {
    // Look-alikes share a code, so the way back may differ: beta gives 225, whose glyph is the
    // sharp s. A character without a code gives -1.
    struct Case {
        char32_t ch;
        int code;
    } cases[] = {
        {U'\u00E4', 132}, {U'\u00DF', 225}, {U'\u00E9', 130}, {U'\u03B2', 225}, {U'\u00A0', 255},
        {U'\u00B5', 230}, {U'\u03BC', 230}, {U'\r', 13},      {U'\x1b', 27},    {U'\x7f', 127},
        {U' ', 32},       {U'z', 'z'},      {U'\u20AC', -1},  {U'\u4E00', -1},  {U'\U0001F600', -1},
    };
    for (const Case& c : cases) EXPECT_EQ(unicodeToCp437(c.ch), c.code) << static_cast<uint32_t>(c.ch);
}

TEST(CodePage437, Utf8OfEveryCode) {
    for (int code = 0; code < 256; ++code) {
        char buffer[4];
        int n = cp437ToUtf8(static_cast<uint8_t>(code), buffer);
        char32_t g = cp437ToUnicode(static_cast<uint8_t>(code));
        ASSERT_EQ(n, g < 0x80 ? 1 : (g < 0x800 ? 2 : 3));
        // Glyph 0x263A is E2 98 BA: 0x2000 + 0x600 + 0x3A. The masks also drop the sign bits where
        // char is signed.
        char32_t decoded = n == 1   ? static_cast<unsigned char>(buffer[0])
                           : n == 2 ? ((buffer[0] & 0x1F) << 6) | (buffer[1] & 0x3F)
                                    : ((buffer[0] & 0x0F) << 12) | ((buffer[1] & 0x3F) << 6) | (buffer[2] & 0x3F);
        EXPECT_EQ(decoded, g) << code;
    }
}
