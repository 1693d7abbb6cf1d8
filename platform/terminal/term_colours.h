// Attributes as SGR sequences: a PC text attribute (foreground bits 0 to 3, background
// bits 4 to 6, blink bit 7) in the colours the terminal has, from 24-bit VGA to none.
#pragma once
#include <cstdint>

enum TerminalColourMode : uint8_t {
    coloursMonochrome,  // NO_COLOR: intensity, reverse, underline and blink only
    colours8,           // 8 colours: bright foregrounds as bold
    colours16,          // the 16 standard colours (bright foregrounds 90 to 97)
    colours256,         // the VGA palette as the nearest entries of the 256-colour cube
    coloursTrue         // COLORTERM truecolor or 24bit: the VGA palette in 24 bits
};

// A number (negative ones as 0) in decimal digits into out, which takes at least 10; the
// count of digits. The control sequences' parameters are written with it.
int decimalDigits(int value, char* out);

// Room enough for the longest sequence sgrOfAttribute makes.
constexpr int sgrCapacity = 64;

// The sequence that takes the terminal's pen from oldAttr (-1: unknown, everything is
// set) to attr, into out; its length.
int sgrOfAttribute(char* out, int oldAttr, int attr, TerminalColourMode mode);
// A monochrome display shows nothing of a character in this attribute (the same
// foreground as background, not bright).
bool monochromeHidden(int attr);
