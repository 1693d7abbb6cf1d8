#include "platform/terminal/term_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform/cp437.h"

namespace {

struct CharsetState {
    bool utf8 = true;
    OutputGlyph glyphs[256];
    uint8_t cp437OfByte[256];
    bool unreadable[256];   // the byte is no character of the set (bytes 80h up in ASCII, say)
    bool built = false;
};

CharsetState cs;

// The DEC line-drawing character for a code page 437 code, or 0: all frames (double lines
// become single ones), the shades and the few symbols the set has.
char lineDrawingOf(uint8_t code) {
    switch (code) {
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
        case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';
        case 0xC4: case 0xCD: return 'q';
        case 0xB3: case 0xBA: return 'x';
        case 0xB0: case 0xB1: case 0xB2: return 'a';
        case 0x04: return '`';
        case 0xF1: return 'g';
        case 0xF8: return 'f';
        case 0xF2: return 'z';
        case 0xF3: return 'y';
        case 0xE3: return '{';
        case 0x9C: return '}';
        case 0xF9: case 0xFA: return '~';
        default: return 0;
    }
}

// The nearest ASCII character of the codes 0 to 31 and 127 to 255.
constexpr char asciiLow[33] = " oo*****ooooodd*><|!PS-|^v><L-^v";
constexpr char asciiHigh[130] =
    "^"                  // 7F
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--24!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++-++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0

bool singleByte(iconv_t cd, const char* in, size_t inLength, uint8_t* out) {
    char buffer[8];
    char* from = const_cast<char*>(in);
    char* to = buffer;
    size_t left = inLength, room = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1) || left != 0) return false;
    if (sizeof buffer - room != 1) return false;
    *out = static_cast<uint8_t>(buffer[0]);
    return true;
}

char nearestAscii(int code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    return code < 0x20 ? asciiLow[code] : asciiHigh[code - 0x7F];
}

void setText(OutputGlyph& g, char c) {
    g.length = 1;
    g.set = glyphText;
    g.text[0] = c;
    g.plain = c;
}

void buildUtf8() {
    cs.utf8 = true;
    for (int c = 0; c < 256; ++c) {
        OutputGlyph& g = cs.glyphs[c];
        g.set = glyphText;
        g.length = static_cast<uint8_t>(cp437ToUtf8(static_cast<uint8_t>(c), g.text));
        g.plain = nearestAscii(c);
    }
    std::memset(cs.cp437OfByte, 0, sizeof cs.cp437OfByte);
}

// The glyph of code page 437 code c in a single-byte set: ASCII as itself, the set's own
// character where it has one, else DEC line drawing for frames, else the nearest ASCII.
void buildSingleByteGlyph(iconv_t out, bool known, int c) {
    OutputGlyph& g = cs.glyphs[c];
    uint8_t code = static_cast<uint8_t>(c);
    if (c >= 0x20 && c < 0x7F) {
        setText(g, static_cast<char>(c));
        return;
    }
    if (c == 0 || c == 0xFF) {
        setText(g, ' ');
        return;
    }
    char utf8[4];
    int n = cp437ToUtf8(code, utf8);
    uint8_t byte = 0;
    // A byte of the set, but never one of its control codes.
    if (known && singleByte(out, utf8, static_cast<size_t>(n), &byte) && byte >= 0xA0) {
        setText(g, static_cast<char>(byte));
    } else if (char line = lineDrawingOf(code)) {
        g.length = 1;
        g.set = glyphLineDrawing;
        g.text[0] = line;
        g.plain = nearestAscii(c);
    } else {
        setText(g, nearestAscii(c));
    }
}

// Byte b of the set in UTF-8; its length, 0 when it is no character of the set at all.
size_t utf8OfSetByte(iconv_t in, int b, char (&utf8)[8]) {
    char from = static_cast<char>(b);
    char* src = &from;
    char* to = utf8;
    size_t left = 1, room = sizeof utf8;
    iconv(in, nullptr, nullptr, nullptr, nullptr);
    if (iconv(in, &src, &left, &to, &room) == static_cast<size_t>(-1)) return 0;
    return sizeof utf8 - room;
}

bool readableByte(iconv_t in, int b) {
    char utf8[8];
    return utf8OfSetByte(in, b, utf8) > 0;
}

// The code page 437 code of byte b of the set as typed, 0 where it has none.
uint8_t cp437OfSetByte(iconv_t in, int b) {
    if (b < 0xA0) return 0;  // ASCII comes through as itself; C1 codes are no text
    char utf8[8];
    const size_t length = utf8OfSetByte(in, b, utf8);
    // Decode the one character back to a code point.
    const auto* u = reinterpret_cast<const uint8_t*>(utf8);
    char32_t ch = 0;
    if (length == 2) ch = (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
    else if (length == 3) ch = (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
    else return 0;
    int code = unicodeToCp437(ch);
    return code > 0 ? static_cast<uint8_t>(code) : 0;
}

}  // namespace

bool termCharsetUse(const char* codeset) {
    cs.built = true;
    if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0) {
        buildUtf8();
        return true;
    }
    cs.utf8 = false;
    iconv_t out = iconv_open(codeset, "UTF-8");
    iconv_t in = iconv_open("UTF-8", codeset);
    bool known = out != reinterpret_cast<iconv_t>(-1) && in != reinterpret_cast<iconv_t>(-1);
    for (int c = 0; c < 256; ++c) buildSingleByteGlyph(out, known, c);
    for (int b = 0; b < 256; ++b) cs.cp437OfByte[b] = known ? cp437OfSetByte(in, b) : 0;
    for (int b = 0; b < 256; ++b) cs.unreadable[b] = b >= 0x80 && (!known || !readableByte(in, b));
    if (out != reinterpret_cast<iconv_t>(-1)) iconv_close(out);
    if (in != reinterpret_cast<iconv_t>(-1)) iconv_close(in);
    return known;
}

void termCharsetFromLocale() {
    // The program's own locale stays "C": only the character set is asked for.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        // An unknown locale name leaves the C library in "C", which is ASCII.
        termCharsetUse("ANSI_X3.4-1968");
        return;
    }
    termCharsetUse(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
}

bool termCharsetIsUtf8() { return !cs.built || cs.utf8; }

const OutputGlyph& termGlyph(uint8_t code) {
    if (!cs.built) termCharsetUse("UTF-8");
    return cs.glyphs[code];
}

const uint8_t* termCharsetByteMap() { return termCharsetIsUtf8() ? nullptr : cs.cp437OfByte; }
const bool* termCharsetUnreadableBytes() { return termCharsetIsUtf8() ? nullptr : cs.unreadable; }

size_t termConsoleBytes(uint8_t c, bool crlf, bool glyphsOnly, char* out) {
    switch (glyphsOnly ? uint8_t{' '} : c) {
        case 0x07: out[0] = '\a'; return 1;
        case 0x08: out[0] = '\b'; return 1;
        case 0x0D: out[0] = '\r'; return 1;
        case 0x0A:
            if (!crlf) break;
            out[0] = '\r';
            out[1] = '\n';
            return 2;
        default: {
            const OutputGlyph& g = termGlyph(c);
            if (g.set != glyphText) break;
            std::memcpy(out, g.text, g.length);
            return g.length;
        }
    }
    out[0] = c == 0x0A && !glyphsOnly ? '\n' : termGlyph(c).plain;
    return 1;
}
