// Typed bytes in a single-byte locale: which have a code page 437 code, and which are no
// character of the set at all (those only another locale can read).
#include "platform/terminal/term_charset.h"

#include <gtest/gtest.h>

namespace {

TEST(TermCharset, BytesTheSetCannotReadAreToldApartFromCharactersCp437Lacks) {
    struct Case {
        const char* codeset;
        int byte;
        int cp437;        // its code, 0 for none
        bool unreadable;  // no character of the set
    } cases[] = {
        {"ANSI_X3.4-1968", 0xFC, 0, true},   // LANG=C: "ü" sent as UTF-8 or Latin-1 alike
        {"ANSI_X3.4-1968", 0xC3, 0, true},
        {"ISO-8859-1", 0xFC, 129, false},    // "ü"
        {"ISO-8859-1", 0xA4, 0, false},      // "¤": a character, but not one of code page 437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + std::to_string(c.byte));
        ASSERT_TRUE(termCharsetUse(c.codeset));
        ASSERT_NE(termCharsetByteMap(), nullptr);
        ASSERT_NE(termCharsetUnreadableBytes(), nullptr);
        EXPECT_EQ(termCharsetByteMap()[c.byte], c.cp437);
        EXPECT_EQ(termCharsetUnreadableBytes()[c.byte], c.unreadable);
        EXPECT_FALSE(termCharsetUnreadableBytes()['a']);
    }
    termCharsetUse("UTF-8");
    EXPECT_EQ(termCharsetUnreadableBytes(), nullptr);
}

}  // namespace
