// The keys of a terminal as the PC knows them: every key without a character of its own
// with its scan code and its codes plain, with Shift, Ctrl and Alt; the scan code of each
// ASCII character's key; the sequences' key numbers (CSI n ~, letters, SS3, the kitty
// protocol's) to those keys. Pure tables for the input decoder.
#pragma once
#include <cstdint>

// Modifier bits as xterm's modifier parameter carries them (the parameter is 1 + these).
constexpr unsigned modShift = 1;
constexpr unsigned modAlt = 2;
constexpr unsigned modCtrl = 4;

constexpr std::uint8_t scanAlt = 0x38;
constexpr std::uint8_t scanLeftShift = 0x2A;
constexpr std::uint8_t scanRightShift = 0x36;
constexpr std::uint8_t scanCtrl = 0x1D;
constexpr std::uint8_t breakBit = 0x80;

// Keys without a character of their own. Each has its PC scan code and the key code for
// the plain key and with Shift, Ctrl and Alt; when several modifiers are held the PC
// keyboard gives Alt precedence over Ctrl and Ctrl over Shift.
enum NamedKey : std::uint8_t {
    nkNone, nkUp, nkDown, nkRight, nkLeft, nkHome, nkEnd, nkPgUp, nkPgDn, nkInsert, nkDelete,
    nkF1, nkF2, nkF3, nkF4, nkF5, nkF6, nkF7, nkF8, nkF9, nkF10, nkF11, nkF12,
    nkTab, nkEnter, nkBackspace, nkEsc, nkBegin, nkCount
};

struct KeyVariants {
    std::uint8_t scan;
    std::uint16_t plain, shift, ctrl, alt;
};
// By NamedKey.
extern const KeyVariants namedKeys[nkCount];

// The PC scan code of the key that types an ASCII character on the US layout; 0 for none.
std::uint8_t asciiScanOf(std::uint8_t ch);
// Alt with a printable ASCII character: 256 + the Alt scan code of its key. The digit row
// has Alt codes of its own (Alt-1 is 376, Alt-0 385, Alt-minus 386, Alt-equals 387);
// Alt-Space stays the blank.
std::uint16_t altCodeOf(std::uint8_t ch);
// Ctrl with a printable ASCII character (from the kitty protocol, where Ctrl is reported
// apart from the key). 0 where the PC keyboard gives no keystroke.
std::uint16_t ctrlCodeOf(std::uint8_t ch);
// The key that types a control character, for Alt with Ctrl and a letter or sign.
std::uint8_t keyOfControl(std::uint8_t c);
// CSI n ~ (xterm, VT220, the Linux console, rxvt, tmux).
NamedKey tildeKey(std::uint32_t n);
// F13 to F20 (CSI 25 ~ to CSI 34 ~) are what the Linux console and rxvt send for
// Shift-F3 to Shift-F10.
NamedKey shiftedTildeKey(std::uint32_t n);
// CSI and SS3 with a letter as final byte.
NamedKey letterKey(std::uint8_t f);
// SS3 forms of the keypad in application mode: the character each key types.
std::uint8_t keypadChar(std::uint8_t f);

// The kitty protocol's own numbers for keys outside Unicode.
constexpr std::uint32_t kittyFirstPrivate = 57344;
constexpr std::uint32_t kittyLastPrivate = 63743;
NamedKey kittyNamedKey(std::uint32_t code);
std::uint8_t kittyKeypadChar(std::uint32_t code);

// The kitty protocol's bare modifier keys: their PC scan codes and shift flags.
struct ModifierKey {
    std::uint32_t code;
    std::uint8_t scan;
    std::uint8_t flag;
};
constexpr int modifierKeyCount = 6;
extern const ModifierKey modifierKeys[modifierKeyCount];

// A mouse report's button code (xterm's Cb: button 0 left, 1 middle, 2 right, 3 none; 32
// motion, reported while a button is held; 64 the wheel) as the PC mouse has it. A press
// or release also says where the pointer now is, so it carries the move bit; the capture
// drops the move when the cell has not changed.
struct MouseChange {
    bool wheel;                // a wheel notch: three of wheelKey, which scroll three lines
    std::uint8_t wheelKey;     // NamedKey: nkUp, nkDown, or nkNone for the wheel's sideways
    bool report;               // a mouse report follows, with these:
    std::uint8_t conditions;   // 1 move, 2 left down, 4 left up, 8 right down, 16 right up
    std::uint8_t buttons;      // held after it: bit 0 left, bit 1 right, bit 2 middle
};
// held: the buttons held before it; x10: the old report form, which names no button on
// release.
MouseChange mouseChange(std::uint8_t held, std::uint32_t code, bool release, bool x10);
