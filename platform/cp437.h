// Code page 437, the character set of every text in the program, against Unicode.
#pragma once
#include <cstddef>
#include <cstdint>

// The glyph of each code as a PC shows it (1 to 31 and 127 included); 0 and 255 are blanks.
char32_t cp437ToUnicode(uint8_t code);
// The same as UTF-8 (1 to 3 bytes, no terminating zero); returns the length.
int cp437ToUtf8(uint8_t code, char* out);
// Typed text: the code for a Unicode character, or -1 when code page 437 has none.
// Every glyph of the table maps back to its code (U+0020 to 32, U+00A0 to 255); the
// control characters below 32 and 127 map to themselves.
int unicodeToCp437(char32_t ch);
