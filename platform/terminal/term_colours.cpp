/*
 * Builds the escape sequences that set a terminal's pen from PC text attributes. sgrOfAttribute
 * splits an attribute into intensity, foreground, background and blink, and appends the parameters
 * needed through an Sgr that writes into the caller's buffer. In the colour modes it compares with
 * the old attribute and sends only what differs, while monochrome works out a whole look anew. The
 * tables are constants, so no state is kept between calls and the caller must remember the
 * attribute last sent.
 */
#include "platform/terminal/term_colours.h"

#include <cstring>

namespace {

// The sequence being made; sgrCapacity is more than the longest needs.
struct Sgr {
    // The caller's buffer: nothing here checks its size or adds a terminating null, so length
    // alone marks the end.
    char* out;
    int length;
    void text(const char* t) {
        const int n = static_cast<int>(std::strlen(t));
        std::memcpy(out + length, t, static_cast<size_t>(n));
        length += n;
    }
    void number(int value) { length += decimalDigits(value, out + length); }
};

}  // namespace

int decimalDigits(int value, char* out) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    // Tested at the end so that 0 still gives one digit. The digits come lowest first (305 as 5,
    // 0, 3) and are turned round below.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI's
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t vga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Monochrome: what a PC monochrome display makes of an attribute, in SGR terms.
struct MonoLook {
    bool bold, underline, blink, reverse, hidden;
};

// Examples: 70h (black on grey) is reverse, 01h underlined, 00h hidden; 08h has equal colours too,
// but its bright bit keeps it visible.
MonoLook monoLook(int attr) {
    int fg = attr & 7, bg = (attr >> 4) & 7;
    MonoLook m;
    m.bold = attr & 0x08;
    m.blink = attr & 0x80;
    m.underline = fg == 1 && bg == 0;
    m.reverse = bg > fg;
    m.hidden = fg == bg && !m.bold;
    return m;
}

// The entry of the 256-colour palette nearest to an RGB colour, among the 6 by 6 by 6 cube
// and the grey ramp: those entries are the same in every terminal and every theme, unlike
// the 16 standard colours.
constexpr int cubeLevel[6] = {0, 95, 135, 175, 215, 255};

constexpr int distance(int r, int g, int b, int r2, int g2, int b2) {
    return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

// Brown (170, 85, 0) is nearest to cube levels 175, 95, 0, so 16 + 3 * 36 + 1 * 6 + 0 = 130.
constexpr int nearestIndexed(const uint8_t rgb[3]) {
    int best = 16, bestDistance = 1 << 30;
    for (int i = 0; i < 216; ++i) {
        int d = distance(rgb[0], rgb[1], rgb[2], cubeLevel[i / 36], cubeLevel[i / 6 % 6], cubeLevel[i % 6]);
        if (d < bestDistance) best = 16 + i, bestDistance = d;
    }
    // A grey must be strictly nearer to replace the cube's entry. For 170, 170, 170 the cube's 175
    // is 75 away and grey 168 only 12, giving 232 + 16 = 248.
    for (int i = 0; i < 24; ++i) {
        int grey = 8 + 10 * i;
        int d = distance(rgb[0], rgb[1], rgb[2], grey, grey, grey);
        if (d < bestDistance) best = 232 + i, bestDistance = d;
    }
    return best;
}

constexpr int indexedOfPc[16] = {
    nearestIndexed(vga[0]),  nearestIndexed(vga[1]),  nearestIndexed(vga[2]),  nearestIndexed(vga[3]),
    nearestIndexed(vga[4]),  nearestIndexed(vga[5]),  nearestIndexed(vga[6]),  nearestIndexed(vga[7]),
    nearestIndexed(vga[8]),  nearestIndexed(vga[9]),  nearestIndexed(vga[10]), nearestIndexed(vga[11]),
    nearestIndexed(vga[12]), nearestIndexed(vga[13]), nearestIndexed(vga[14]), nearestIndexed(vga[15]),
};

void colour(Sgr& out, bool background, int pc, TerminalColourMode mode) {
    if (mode == colours256) {
        out.text(background ? "48;5;" : "38;5;");
        out.number(indexedOfPc[pc]);
    } else if (mode == coloursTrue) {
        out.text(background ? "48;2;" : "38;2;");
        out.number(vga[pc][0]);
        out.text(";");
        out.number(vga[pc][1]);
        out.text(";");
        out.number(vga[pc][2]);
    } else if (background) {
        // Without bright backgrounds: 40 to 47.
        out.number(40 + ansiOfPc[pc & 7]);
    } else {
        // Bright red, 12, becomes 90 + 1 = 91.
        out.number((pc < 8 ? 30 : 90) + ansiOfPc[pc & 7]);
    }
}

}  // namespace

// From 07h to 1Fh, 16 colours give "97;44" between ESC [ and m; 8 colours give "1;44", as the
// foreground's low three bits are unchanged.
int sgrOfAttribute(char* text, int old, int attr, TerminalColourMode mode) {
    Sgr out{text, 0};
    out.text("\x1b[");
    if (mode == coloursMonochrome) {
        MonoLook m = monoLook(attr);
        // Resetting first makes old irrelevant: only the looks that are on need adding.
        out.text("0");
        if (m.bold) out.text(";1");
        if (m.underline) out.text(";4");
        if (m.blink) out.text(";5");
        if (m.reverse) out.text(";7");
    } else {
        bool all = old < 0;
        bool first = true;
        auto separator = [&first, &out] {
            if (!first) out.text(";");
            first = false;
        };
        // After the reset bold and blink are off, so below they are sent only when wanted; both
        // colours are always sent, since the reset leaves the terminal's defaults.
        if (all) {
            out.text("0");
            first = false;
        }
        bool eight = mode == colours8;
        if (eight && (all ? (attr & 0x08) != 0 : (old & 0x08) != (attr & 0x08))) {
            separator();
            out.text(attr & 0x08 ? "1" : "22");
        }
        // With 8 colours bit 3 has already gone out as bold, so it must not count as a colour
        // change.
        int fgMask = eight ? 0x07 : 0x0F;
        if (all || (old & fgMask) != (attr & fgMask)) {
            separator();
            colour(out, false, attr & fgMask, mode);
        }
        if (all || (old & 0x70) != (attr & 0x70)) {
            separator();
            colour(out, true, (attr >> 4) & 7, mode);
        }
        if (all ? (attr & 0x80) != 0 : (old & 0x80) != (attr & 0x80)) {
            separator();
            out.text(attr & 0x80 ? "5" : "25");
        }
    }
    out.text("m");
    return out.length;
}

bool monochromeHidden(int attr) { return monoLook(attr).hidden; }

