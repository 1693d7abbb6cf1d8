// The character set the terminal is written in: UTF-8, or the locale's own set (LANG=C,
// ISO-8859-1, ...). In such a set every code page 437 character goes out as the set's
// byte for it, else from the DEC line-drawing set (frames and shades), else as the
// nearest ASCII character, so that the screen stays readable.
#pragma once
#include <cstddef>
#include <cstdint>

enum GlyphSet : uint8_t { glyphText, glyphLineDrawing };

struct OutputGlyph {
    uint8_t length;  // bytes in text
    uint8_t set;     // GlyphSet: the line-drawing set must be shifted in for it
    char text[4];
    char plain;      // the nearest ASCII character, for text outside the full screen
};

// The set of the locale the program was started in (LC_ALL, LC_CTYPE, LANG).
void termCharsetFromLocale();
// A named set ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...); an unknown one is taken as
// ASCII. Returns false for that case.
bool termCharsetUse(const char* codeset);
bool termCharsetIsUtf8();
// How a code page 437 code goes out.
const OutputGlyph& termGlyph(uint8_t code);
// Typed text: the code page 437 code of each byte of the set (0: none); nullptr in UTF-8.
const uint8_t* termCharsetByteMap();
// Which bytes are no character of the set at all (256 flags); nullptr in UTF-8.
const bool* termCharsetUnreadableBytes();
// One code of console text as plain text in the terminal's set, at most four bytes into
// out (no line-drawing set: the normal screen's text stays plain); the line end as CR LF
// where crlf (raw mode); with glyphsOnly every control code as its glyph. Its length.
size_t termConsoleBytes(uint8_t code, bool crlf, bool glyphsOnly, char* out);
