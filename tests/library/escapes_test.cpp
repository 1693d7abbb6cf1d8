/*
 * Holds decodeEscapes and encodeEscapes to tables of notation and raw text. Each direction has its
 * own table because several notations can stand for one raw character: $M and $_ both decode to
 * 13, but 13 is written back as $_. escapedLength must agree with the length of the encoded text.
 * The last tests join the two directions, first over single codes and then over texts that reach
 * the 255-character limit.
 */
#include "library/escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the codes as numbers so that a text can hold 0, which would end a C string literal.
ShortString bytes(std::initializer_list<int> codes) {
    ShortString s;
    for (int c : codes) s.append(static_cast<uint8_t>(c));
    return s;
}

struct DecodeCase {
    const char* notation;
    ShortString raw;
};

}  // namespace

// A number takes at most three digits, so $1234 is 123 followed by the character 4. A number above
// 255 yields nothing at all, and a $ before a character without a meaning vanishes together with
// that character.
TEST(Escapes, NotationToRaw) {
    const DecodeCase cases[] = {
        {"Hi$G", bytes({'H', 'i', 7})},
        {"Hi$g", bytes({'H', 'i', 7})},
        {"Hi$007", bytes({'H', 'i', 7})},
        {"Hi$7", bytes({'H', 'i', 7})},
        {"$_", bytes({13})},
        {"$M", bytes({13})},
        {"50$$", ShortString("50$")},
        {"$$$_", bytes({'$', 13})},
        {"$65", ShortString("A")},
        {"$255", bytes({255})},
        {"$256", ShortString()},
        {"$999", ShortString()},
        {"$1234", bytes({123, '4'})},
        {"$07x", bytes({7, 'x'})},
        {"a$@b", ShortString("ab")},
        {"a$ b", ShortString("ab")},
        {"a$!b", ShortString("ab")},
        {"end$", ShortString("end")},
        {"$27", bytes({27})},
        {"$0", bytes({0})},
        {"$00", bytes({0})},
        {"$000", bytes({0})},
        {"$A$Z$a$z", bytes({1, 26, 1, 26})},
        {"plain text", ShortString("plain text")},
        {"", ShortString()},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeEscapes(ShortString(c.notation)), c.raw) << c.notation;
}

TEST(Escapes, RawToNotation) {
    const DecodeCase cases[] = {
        {"Hi$G", bytes({'H', 'i', 7})},
        {"$_", bytes({13})},
        {"50$$", ShortString("50$")},
        {"$$$_", bytes({'$', 13})},
        {"$@$A$L$N$Z", bytes({0, 1, 12, 14, 26})},
        {"\x1b\x1c\x1d\x1e\x1f", bytes({27, 28, 29, 30, 31})},
        {"#%\x7f\x80\xff", bytes({35, 37, 127, 128, 255})},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(encodeEscapes(c.raw), ShortString(c.notation)) << c.notation;
}

// The length a text has in escape notation, which the length limits count.
TEST(Escapes, LengthInNotation) {
    const struct {
        ShortString raw;
        int length;
    } cases[] = {
        {ShortString("abc"), 3},  {ShortString("50$"), 4},   {bytes({'H', 'i', 7}), 4}, {bytes({13}), 2},
        {bytes({0, 26}), 4},      {bytes({27, 127}), 2},     {ShortString(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(escapedLength(c.raw), c.length) << c.raw.str();
    // Ties the count to the encoder. These texts are short enough that the cut at 255 plays no
    // part.
    for (const auto& c : cases) EXPECT_EQ(escapedLength(c.raw), encodeEscapes(c.raw).length()) << c.raw.str();
}

TEST(Escapes, EveryRawCharacterButZeroComesBack) {
    for (int code = 1; code < 256; ++code) {
        // The neighbours show whether an escape swallows a character too many or leaves one
        // behind.
        ShortString raw = bytes({'<', code, '>'});
        EXPECT_EQ(decodeEscapes(encodeEscapes(raw)), raw) << code;
    }
    // The character 0 shows as $@, which the way back drops.
    EXPECT_EQ(decodeEscapes(encodeEscapes(bytes({'a', 0, 'b'}))), ShortString("ab"));
}

// 200 bells need 400 characters in notation. 127 pairs fill 254, so the 255th is a $ without its
// letter, which decoding drops: 127 bells come back.
TEST(Escapes, ResultsAreCutAt255Characters) {
    ShortString bells;
    for (int i = 0; i < 200; ++i) bells.append(7);
    ShortString shown = encodeEscapes(bells);
    ASSERT_EQ(shown.length(), 255);
    std::string expected;
    for (int i = 0; i < 127; ++i) expected += "$G";
    expected += "$";
    EXPECT_EQ(shown.str(), expected);
    ShortString back = decodeEscapes(shown);
    EXPECT_EQ(back.length(), 127);
    EXPECT_EQ(back, ShortString(std::string(127, '\x07')));

    // Decoding never grows, but a 255-character text must stay whole.
    ShortString full(std::string(255, 'x'));
    EXPECT_EQ(decodeEscapes(full), full);
    ShortString dollars(std::string(255, '$'));
    EXPECT_EQ(encodeEscapes(dollars).length(), 255);
}
