/*
 * Maps the codes inside terminal sequences, and plain ASCII characters, to PC keys and keystroke
 * codes, and mouse button codes to button changes. Everything is a constant table or a function of
 * its arguments, so no call depends on an earlier one. The sequence lookups give a NamedKey, and
 * namedKeys holds the scan code and keystroke codes of those keys; characters go through a scan
 * table built at compile time. A lookup without a match gives 0 or nkNone, which lets a caller try
 * another.
 */
#include "platform/terminal/term_keys.h"

// After the scan code come the plain, Shift, Ctrl and Alt keystrokes. A value below 256 is a
// character code, a larger one is 256 + scan: Up is 328 = 256 + 48h, Shift-F1 is 340 = 256 + 54h.
// The rows must stay in the order of the NamedKey values.
const KeyVariants namedKeys[nkCount] = {
    {0x00, 0, 0, 0, 0},            // none
    {0x48, 328, 328, 397, 408},    // Up
    {0x50, 336, 336, 401, 416},    // Down
    {0x4D, 333, 333, 372, 413},    // Right
    {0x4B, 331, 331, 371, 411},    // Left
    {0x47, 327, 327, 375, 407},    // Home
    {0x4F, 335, 335, 373, 415},    // End
    {0x49, 329, 329, 388, 409},    // PgUp
    {0x51, 337, 337, 374, 417},    // PgDn
    {0x52, 338, 338, 402, 418},    // Insert
    {0x53, 339, 339, 403, 419},    // Delete
    {0x3B, 315, 340, 350, 360},    // F1
    {0x3C, 316, 341, 351, 361},    // F2
    {0x3D, 317, 342, 352, 362},    // F3
    {0x3E, 318, 343, 353, 363},    // F4
    {0x3F, 319, 344, 354, 364},    // F5
    {0x40, 320, 345, 355, 365},    // F6
    {0x41, 321, 346, 356, 366},    // F7
    {0x42, 322, 347, 357, 367},    // F8
    {0x43, 323, 348, 358, 368},    // F9
    {0x44, 324, 349, 359, 369},    // F10
    {0x57, 389, 391, 393, 395},    // F11
    {0x58, 390, 392, 394, 396},    // F12
    {0x0F, 9, 271, 404, 421},      // Tab
    {0x1C, 13, 13, 10, 284},       // Enter
    {0x0E, 8, 8, 127, 270},        // Backspace
    {0x01, 27, 27, 27, 257},       // Esc
    {0x4C, 0, 0, 0, 0},            // the keypad's middle key: no keystroke
};

namespace {

// The scan code of the key that types each ASCII character on the PC's US layout.
struct AsciiScans {
    // 0 marks a character that no key here types, such as the control codes and 7Fh.
    std::uint8_t scan[128] = {};
    constexpr AsciiScans() {
        // Within a row the scan codes run without a gap, so a character's place gives its code.
        // That is why the backquote (29h) follows the apostrophe (28h) and the backslash (2Bh)
        // comes before z (2Ch). The shifted rows must match these place for place.
        const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
        const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
        const std::uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; rows[r][i] != 0; ++i) {
                scan[static_cast<std::uint8_t>(rows[r][i])] = static_cast<std::uint8_t>(first[r] + i);
                scan[static_cast<std::uint8_t>(shifted[r][i])] = static_cast<std::uint8_t>(first[r] + i);
            }
        scan[0x20] = 0x39;  // the space bar
    }
};
constexpr AsciiScans asciiScans;

}  // namespace

// Bytes from 80h up lie past the table and have no scan code.
std::uint8_t asciiScanOf(std::uint8_t ch) { return ch < 128 ? asciiScans.scan[ch] : 0; }

// Upper and lower case give the same code, since both share a scan code: a and A give 256 + 1Eh =
// 286. 0 means there is no Alt keystroke.
std::uint16_t altCodeOf(std::uint8_t ch) {
    if (ch == ' ') return ' ';
    std::uint8_t s = ch < 128 ? asciiScans.scan[ch] : 0;
    if (s == 0) return 0;
    // The top row has Alt codes of its own, 78h to 83h: Alt-1 is 256 + 02h + 76h = 376. With the
    // bare scan code Alt-2 would be 259, the code ctrlCodeOf gives Ctrl-2.
    if (s >= 0x02 && s <= 0x0D) return static_cast<std::uint16_t>(256 + s + 0x76);
    return static_cast<std::uint16_t>(256 + s);
}

std::uint16_t ctrlCodeOf(std::uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<std::uint16_t>(ch - 'a' + 1);
    if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint16_t>(ch - 'A' + 1);
    switch (ch) {
        // The character would be NUL, but a character code of 0 stands for none, so this is 256 +
        // 03h, the scan code of the 2 key.
        case '@': case '2': return 259;
        case '[': return 27;
        case '\\': return 28;
        case ']': return 29;
        case '^': case '6': return 30;
        case '_': case '-': return 31;
        case ' ': return ' ';
        default: return 0;
    }
}

// Goes back from a control character to the unshifted key, so 30 gives 6 and not ^. 27 gives 0,
// while 8, 9 and 13 give h, i and m: a caller that wants Backspace, Tab or Enter has to test for
// them first.
std::uint8_t keyOfControl(std::uint8_t c) {
    if (c >= 1 && c <= 26) return static_cast<std::uint8_t>('a' + c - 1);
    switch (c) {
        case 0: return '2';
        case 28: return '\\';
        case 29: return ']';
        case 30: return '6';
        case 31: return '-';
        default: return 0;
    }
}

// Takes the number of a CSI n ~ sequence. Home and End have two numbers each because terminals
// differ; the numbering skips 16 and 22.
NamedKey tildeKey(std::uint32_t n) {
    switch (n) {
        case 1: case 7: return nkHome;
        case 2: return nkInsert;
        case 3: return nkDelete;
        case 4: case 8: return nkEnd;
        case 5: return nkPgUp;
        case 6: return nkPgDn;
        case 11: return nkF1;
        case 12: return nkF2;
        case 13: return nkF3;
        case 14: return nkF4;
        case 15: return nkF5;
        case 17: return nkF6;
        case 18: return nkF7;
        case 19: return nkF8;
        case 20: return nkF9;
        case 21: return nkF10;
        case 23: return nkF11;
        case 24: return nkF12;
        default: return nkNone;
    }
}

// rxvt's numbers for shifted function keys. The result is the bare key, so the caller has to add
// Shift itself. 23 and 24 are absent because tildeKey reads them as F11 and F12.
NamedKey shiftedTildeKey(std::uint32_t n) {
    switch (n) {
        case 25: return nkF3;
        case 26: return nkF4;
        case 28: return nkF5;
        case 29: return nkF6;
        case 31: return nkF7;
        case 32: return nkF8;
        case 33: return nkF9;
        case 34: return nkF10;
        default: return nkNone;
    }
}

NamedKey letterKey(std::uint8_t f) {
    switch (f) {
        case 'A': return nkUp;
        case 'B': return nkDown;
        case 'C': return nkRight;
        case 'D': return nkLeft;
        case 'H': return nkHome;
        case 'F': return nkEnd;
        case 'P': return nkF1;
        case 'Q': return nkF2;
        case 'R': return nkF3;
        case 'S': return nkF4;
        case 'E': return nkBegin;
        default: return nkNone;
    }
}

// Final letters of the keypad in application mode, where the digits run from p: u gives 5.
std::uint8_t keypadChar(std::uint8_t f) {
    if (f >= 'p' && f <= 'y') return static_cast<std::uint8_t>('0' + (f - 'p'));
    switch (f) {
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        case 'X': return '=';
        default: return 0;
    }
}

// Keypad keys give the same NamedKey as their counterparts on the main keyboard, so the difference
// is lost here. 57415 and 57416 are characters and belong to kittyKeypadChar.
NamedKey kittyNamedKey(std::uint32_t code) {
    switch (code) {
        case 27: return nkEsc;
        case 13: return nkEnter;
        case 9: return nkTab;
        case 8: case 127: return nkBackspace;
        case 57414: return nkEnter;  // keypad Enter
        case 57417: return nkLeft;
        case 57418: return nkRight;
        case 57419: return nkUp;
        case 57420: return nkDown;
        case 57421: return nkPgUp;
        case 57422: return nkPgDn;
        case 57423: return nkHome;
        case 57424: return nkEnd;
        case 57425: return nkInsert;
        case 57426: return nkDelete;
        case 57427: return nkBegin;
        default: return nkNone;
    }
}

std::uint8_t kittyKeypadChar(std::uint32_t code) {
    if (code >= 57399 && code <= 57408) return static_cast<std::uint8_t>('0' + (code - 57399));
    switch (code) {
        case 57409: return '.';
        case 57410: return '/';
        case 57411: return '*';
        case 57412: return '-';
        case 57413: return '+';
        case 57415: return '=';
        case 57416: return ',';
        default: return 0;
    }
}

// Kitty key code, scan code, shift flag bit. The two Shift keys have separate bits, but both Ctrl
// keys share one, as do both Alt keys, so the flag alone cannot tell which side is down.
const ModifierKey modifierKeys[modifierKeyCount] = {
    {57441, scanLeftShift, 0x02}, {57447, scanRightShift, 0x01},
    {57442, scanCtrl, 0x04},      {57448, scanCtrl, 0x04},
    {57443, scanAlt, 0x08},       {57449, scanAlt, 0x08},
};

// Works out the buttons after a report from those held before it; the caller must pass the
// returned buttons as held next time. The low two bits of code are the button, 32 marks motion, 64
// the wheel.
MouseChange mouseChange(std::uint8_t held, std::uint32_t code, bool release, bool x10) {
    constexpr std::uint8_t condMove = 1, condLeftDown = 2, condLeftUp = 4, condRightDown = 8,
                           condRightUp = 16;
    constexpr std::uint8_t buttonLeft = 1, buttonRight = 2, buttonMiddle = 4;
    MouseChange change{false, nkNone, false, condMove, held};
    // Tested before the buttons, because here the low bits are a direction: 64 is up, 65 down, and
    // 66 and 67 count as wheel without a key. The held buttons stay as they were.
    if (code & 64) {
        if (release || (code & 128)) return change;
        change.wheel = true;
        change.wheelKey = (code & 3) == 0 ? nkUp : (code & 3) == 1 ? nkDown : nkNone;
        return change;
    }
    if (code & 128) return change;  // buttons 8 to 11
    change.report = true;
    std::uint8_t& buttons = change.buttons;
    std::uint8_t& conditions = change.conditions;
    std::uint8_t button = code & 3;
    if (code & 32) {
        // Code 32 with nothing held sets left; code 35 is motion without a button and leaves 0.
        // When buttons are already held they are kept, since a motion report names only one.
        if (buttons == 0)  // the press was never seen: believe the report
            buttons = button == 0 ? buttonLeft : button == 1 ? buttonMiddle : button == 2 ? buttonRight : 0;
    } else if (x10 && button == 3) {
        // The old form does not say which button was released, so all held ones go up together,
        // each reported only if it was down.
        if (buttons & buttonLeft) conditions |= condLeftUp;
        if (buttons & buttonRight) conditions |= condRightUp;
        buttons = 0;
    } else if (!release) {
        if (button == 0) {
            buttons |= buttonLeft;
            conditions |= condLeftDown;
        } else if (button == 1) {
            // The middle button is tracked in buttons but has no condition bit, so its report
            // carries only the move bit.
            buttons |= buttonMiddle;
        } else if (button == 2) {
            buttons |= buttonRight;
            conditions |= condRightDown;
        }
    } else {
        // Only the named button goes up: with left and right held (3), a release of button 0
        // leaves 2 and gives conditions 1 + 4 = 5.
        if (button == 0) {
            buttons &= static_cast<std::uint8_t>(~buttonLeft);
            conditions |= condLeftUp;
        } else if (button == 1) {
            buttons &= static_cast<std::uint8_t>(~buttonMiddle);
        } else if (button == 2) {
            buttons &= static_cast<std::uint8_t>(~buttonRight);
            conditions |= condRightUp;
        }
    }
    return change;
}
