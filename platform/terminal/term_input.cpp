#include "platform/terminal/term_input.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/short_string.h"
#include "platform/terminal/term_keys.h"

namespace {

// ==== The decoder =======================================================================

enum DecoderState : std::uint8_t {
    stGround,     // between sequences
    stEscape,     // ESC has just been read
    stEscEscape,  // ESC ESC has just been read
    stCsi,        // ESC [ (or ESC ESC [) and perhaps parameters have been read
    stCsiIgnore,  // inside a sequence too long or malformed to mean anything: skip to its end
    stSs3,        // ESC O (or ESC ESC O) and perhaps a modifier digit have been read
    stLinuxF,     // ESC [ [ has been read: the Linux console's F1 to F5 follow
    stX10,        // ESC [ M has been read: three bytes of an old-style mouse report follow
    stUtf8,       // inside a UTF-8 character
    stPaste,      // between the start and the end of a bracketed paste
    stateCount
};

constexpr std::uint8_t pasteEnd[] = {0x1B, '[', '2', '0', '1', '~'};
constexpr std::uint8_t pasteEndLength = sizeof(pasteEnd);
constexpr std::uint8_t maxSequence = 64;
constexpr std::uint32_t maxNumber = 9999999;

struct Out {
    InputItem* items;
    std::size_t capacity;
    std::size_t count;
};

void put(Out& o, const InputItem& item) {
    if (o.count < o.capacity) o.items[o.count++] = item;
}

void putTransition(Out& o, std::uint8_t scan, std::uint8_t flags) {
    InputItem it;
    it.kind = itemKey;
    it.scan = scan;
    it.shiftFlags = flags;
    put(o, it);
}

void putKeystroke(Out& o, std::uint16_t code, std::uint8_t scan,
                  std::uint8_t flags) {
    InputItem it;
    it.kind = itemKey;
    it.keystroke = true;
    if (code < 256) {
        it.charCode = static_cast<std::uint8_t>(code);
        it.keyScan = scan;
    } else {
        it.keyScan = static_cast<std::uint8_t>(code - 256);
    }
    it.scan = scan != 0 ? scan : it.keyScan;
    it.shiftFlags = flags;
    put(o, it);
}

// Terminals do not report the Alt key itself: an Alt combination comes as one sequence.
// So that the program sees what a PC keyboard shows (Alt going down before the key), an
// Alt press is made up in front of it and Alt counts as released right after it. Where
// Alt is really held (reported by the kitty protocol) nothing is made up.
void putWithAlt(Out& o, InputDecoder& d, std::uint16_t code, std::uint8_t scan) {
    bool madeUp = (d.flags & 0x08) == 0;
    std::uint8_t held = static_cast<std::uint8_t>(d.flags | 0x08);
    if (madeUp) putTransition(o, scanAlt, held);
    if (code != 0) putKeystroke(o, code, scan, held);
    else if (scan != 0) putTransition(o, scan, held);  // a key that gives nothing with Alt
    if (madeUp) putTransition(o, scanAlt | breakBit, d.flags);
}

void putNamedKey(Out& o, InputDecoder& d, NamedKey key, unsigned mods) {
    if (key == nkNone) return;
    const KeyVariants& k = namedKeys[key];
    if (mods & modAlt) {
        putWithAlt(o, d, k.alt, k.scan);
        return;
    }
    std::uint16_t code = (mods & modCtrl) ? k.ctrl : (mods & modShift) ? k.shift : k.plain;
    if (code == 0) {
        putTransition(o, k.scan, d.flags);  // no keystroke: a raw key
        return;
    }
    putKeystroke(o, code, k.scan, d.flags);
}

void putSuspend(Out& o) {
    InputItem it;
    it.kind = itemSuspend;
    put(o, it);
}

// A character code page 437 has no code for is reported, so that the user hears that it
// was not taken; a paste reports only the first it holds. So is a byte that the locale's
// character set cannot read, which the user can only mend by starting in another locale.
void putForeign(Out& o, InputDecoder& d, bool unreadable = false) {
    if (d.state == stPaste) {
        if (d.pasteForeign) return;
        d.pasteForeign = true;
    }
    InputItem it;
    it.kind = itemForeignChar;
    it.unreadable = unreadable;
    put(o, it);
}

// A character of text as its code page 437 code, -1 where it has none.
void putCp437(Out& o, InputDecoder& d, int code) {
    if (code < 0) {
        putForeign(o, d);
        return;
    }
    // Typed glyphs of the control codes would act as keys (the note glyph as Enter):
    // control codes are entered in the escape notation instead.
    if (code < 32 || code == 127) return;
    putKeystroke(o, static_cast<std::uint16_t>(code), 0, d.flags);
}

// A character typed (not pasted): cp is a Unicode code point, mods what was held with it
// besides Shift (Shift is already in the character).
void putChar(Out& o, InputDecoder& d, std::uint32_t cp, unsigned mods) {
    if (cp < 0x20 || cp == 0x7F) {
        std::uint8_t c = static_cast<std::uint8_t>(cp);
        switch (c) {
            case 8: case 0x7F: putNamedKey(o, d, nkBackspace, mods); return;
            case 9: putNamedKey(o, d, nkTab, mods); return;
            case 13: putNamedKey(o, d, nkEnter, mods); return;
            case 27: putNamedKey(o, d, nkEsc, mods); return;
            case 10: putNamedKey(o, d, nkEnter, mods | modCtrl); return;
            default: break;
        }
        std::uint8_t key = keyOfControl(c);
        if (mods & modAlt) {
            putWithAlt(o, d, altCodeOf(key), asciiScanOf(key));
            return;
        }
        if (c == 26) {
            putSuspend(o);
            return;
        }
        putKeystroke(o, c == 0 ? 259 : c, asciiScanOf(key), d.flags);
        return;
    }
    if (cp < 0x80) {
        std::uint8_t c = static_cast<std::uint8_t>(cp);
        std::uint8_t scan = asciiScanOf(c);
        if (mods & modAlt) {
            putWithAlt(o, d, altCodeOf(c), scan);
        } else if (mods & modCtrl) {
            std::uint16_t code = ctrlCodeOf(c);
            if (code == 26) putSuspend(o);
            else if (code != 0) putKeystroke(o, code, scan, d.flags);
            else putTransition(o, scan, d.flags);
        } else {
            putKeystroke(o, c, scan, d.flags);
        }
        return;
    }
    if (mods & modAlt) {  // Alt with a letter the PC keyboard has no Alt code for
        putWithAlt(o, d, 0, 0);
        return;
    }
    if (mods & modCtrl) return;
    putCp437(o, d, cp <= 0x10FFFF ? unicodeToCp437(static_cast<char32_t>(cp)) : -1);
}

// Pasted text arrives as typed characters; line ends and other control codes are dropped,
// so that a paste can never act as Enter, Esc or Tab.
void putPasted(Out& o, InputDecoder& d, std::uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return;
    const std::size_t first = o.count;
    putChar(o, d, cp, 0);
    // Marked with their paste, so that a field can tell one paste's keys from typing.
    for (std::size_t i = first; i < o.count; ++i) o.items[i].paste = d.pasteNumber;
}

void putMouse(Out& o, std::uint8_t conditions, std::uint8_t buttons, std::uint32_t x, std::uint32_t y) {
    InputItem it;
    it.kind = itemMouse;
    it.conditions = conditions;
    it.buttons = buttons;
    it.x = static_cast<std::uint16_t>(x > 65535 ? 65535 : x);
    it.y = static_cast<std::uint16_t>(y > 65535 ? 65535 : y);
    put(o, it);
}

std::uint32_t field(const InputDecoder& d, int i, int sub = 0) {
    if (i >= d.fieldCount || i >= maxFields || sub >= maxSubfields || sub >= d.subCount[i]) return 0;
    return d.fields[i][sub];
}

unsigned modsOf(std::uint32_t parameter) {
    return parameter > 1 ? (parameter - 1) & (modShift | modAlt | modCtrl) : 0;
}

void startSequence(InputDecoder& d, std::uint8_t state, bool alt) {
    d.state = state;
    d.alt = alt;
    d.privateMark = 0;
    d.intermediate = 0;
    d.fieldCount = 0;
    std::memset(d.subCount, 0, sizeof d.subCount);
    std::memset(d.fields, 0, sizeof d.fields);
    d.sequenceLength = 0;
}

// A parameter byte: a digit, ";" (next field) or ":" (next sub-parameter).
void parameterByte(InputDecoder& d, std::uint8_t b) {
    if (d.fieldCount == 0) {
        d.fieldCount = 1;
        d.subCount[0] = 1;
    }
    int f = d.fieldCount - 1;
    if (b == ';') {
        if (d.fieldCount < maxFields) {
            d.fieldCount++;
            d.subCount[d.fieldCount - 1] = 1;
        } else {
            d.subCount[f] = maxSubfields + 1;  // fields beyond the last are not kept
        }
        return;
    }
    if (b == ':') {
        if (d.subCount[f] <= maxSubfields) d.subCount[f]++;
        return;
    }
    int s = d.subCount[f] - 1;
    if (s >= maxSubfields) return;
    std::uint32_t v = d.fields[f][s] * 10 + static_cast<std::uint32_t>(b - '0');
    d.fields[f][s] = v > maxNumber ? maxNumber : v;
}

// Keeps the shift flags in step with the modifiers a kitty key report carries, in case
// a modifier's release was never reported (the window lost the focus meanwhile).
void syncFlags(Out& o, InputDecoder& d, unsigned mods) {
    std::uint8_t f = d.flags;
    if (!(mods & modShift)) f &= static_cast<std::uint8_t>(~0x03);
    if (!(mods & modCtrl)) f &= static_cast<std::uint8_t>(~0x04);
    if (!(mods & modAlt)) f &= static_cast<std::uint8_t>(~0x08);
    if (f != d.flags) {
        d.flags = f;
        putTransition(o, 0, f);
    }
}

void putReply(Out& o, const InputDecoder& d, std::uint8_t final) {
    InputItem it;
    it.kind = itemReply;
    it.replyPrivate = d.privateMark;
    it.replyIntermediate = d.intermediate;
    it.replyFinal = final;
    it.replyValue = field(d, 0);
    it.replySecond = field(d, 1);
    put(o, it);
}


// ---- Mouse reports ----------------------------------------------------------------------

void mouseReport(Out& o, InputDecoder& d, std::uint32_t code, bool release, std::uint32_t x,
                 std::uint32_t y, bool x10) {
    const MouseChange change = mouseChange(d.buttons, code, release, x10);
    if (change.wheel)
        for (int i = 0; i < 3; ++i) putNamedKey(o, d, static_cast<NamedKey>(change.wheelKey), 0);
    if (!change.report) return;
    d.buttons = change.buttons;
    putMouse(o, change.conditions, d.buttons, x, y);
}

// ---- Sequence dispatch ------------------------------------------------------------------

// A key reported with a kitty event type (1 press, 2 repeat, 3 release; 0 = not given).
void namedKeyEvent(Out& o, InputDecoder& d, NamedKey key, unsigned mods, std::uint32_t event) {
    if (event == 3 || key == nkNone) return;
    syncFlags(o, d, mods);
    putNamedKey(o, d, key, mods);
}

void kittyModifier(Out& o, InputDecoder& d, const ModifierKey& m, std::uint32_t event) {
    if (event == 3) {
        d.flags &= static_cast<std::uint8_t>(~m.flag);
        putTransition(o, m.scan | breakBit, d.flags);
        return;
    }
    // A press sets the flag; a repeat leaves the flags as they are and so, as on the PC,
    // is a raw key.
    d.flags |= m.flag;
    putTransition(o, m.scan, d.flags);
}

// CSI code[:shifted] ; mods[:event] ; text u (the kitty protocol), and the same key in
// xterm's modifyOtherKeys form CSI 27 ; mods ; code ~.
void unicodeKey(Out& o, InputDecoder& d, std::uint32_t code, std::uint32_t shifted, unsigned mods,
                std::uint32_t event, const std::uint32_t* text, int textCount) {
    for (const ModifierKey& m : modifierKeys)
        if (m.code == code) {
            kittyModifier(o, d, m, event);
            return;
        }
    NamedKey named = kittyNamedKey(code);
    if (named != nkNone) {
        namedKeyEvent(o, d, named, mods, event);
        return;
    }
    if (event == 3) return;
    std::uint8_t keypad = kittyKeypadChar(code);
    if (keypad != 0) code = keypad;
    else if (code >= kittyFirstPrivate && code <= kittyLastPrivate) return;  // locks, media, F13..
    syncFlags(o, d, mods);
    // The text the key types wins unless it is just the key itself held with Alt or Ctrl
    // (AltGr reported as an Alt key still types the layout's character, "@" for example).
    bool ownText = textCount > 0 && (text[0] == code || (shifted != 0 && text[0] == shifted));
    if (textCount > 0 && (!(mods & (modAlt | modCtrl)) || !ownText)) {
        for (int i = 0; i < textCount; ++i)
            if (text[i] >= 0x20 && text[i] != 0x7F) putChar(o, d, text[i], 0);
        return;
    }
    std::uint32_t ch = code;
    if (mods & modShift) {
        if (shifted != 0) ch = shifted;
        else if (ch < 0x80) ch = upcaseChar(static_cast<std::uint8_t>(ch));
    }
    putChar(o, d, ch, mods & (modAlt | modCtrl));
}

bool nothingCollected(const InputDecoder& d) {
    return d.fieldCount == 0 && d.privateMark == 0 && d.intermediate == 0;
}

// What every CSI key sequence carries besides its final byte.
struct CsiKey {
    std::uint32_t p0;     // the first field: the key's number, where it has one
    unsigned mods;        // from the second field, Alt added for ESC ESC [
    std::uint32_t event;  // the kitty event type of the second field (0 = not given)
    bool escFirst;        // ESC ESC [: an Esc, unless what follows is a key
};

void escIfFirst(Out& o, InputDecoder& d, const CsiKey& c) {
    if (c.escFirst) putNamedKey(o, d, nkEsc, 0);
}

// CSI < button ; x ; y M or m: an SGR mouse report.
std::uint8_t csiSgrMouse(Out& o, InputDecoder& d, bool escFirst, std::uint8_t f) {
    if (f == 'M' || f == 'm') {
        if (escFirst) putNamedKey(o, d, nkEsc, 0);
        mouseReport(o, d, field(d, 0), f == 'm', field(d, 1) > 0 ? field(d, 1) - 1 : 0,
                    field(d, 2) > 0 ? field(d, 2) - 1 : 0, false);
    } else if (escFirst) {
        putNamedKey(o, d, nkEsc, 0);
    }
    return stGround;
}

// A private mark or an intermediate byte: only the terminal's replies have them.
std::uint8_t csiReply(Out& o, InputDecoder& d, bool escFirst, std::uint8_t f) {
    if (escFirst) putNamedKey(o, d, nkEsc, 0);
    if (d.privateMark == '?' && d.intermediate == 0 && (f == 'u' || f == 'c')) putReply(o, d, f);
    if (d.privateMark == '?' && d.intermediate == '$' && f == 'y') putReply(o, d, f);
    if (d.privateMark == '>' && d.intermediate == 0 && f == 'c') putReply(o, d, f);
    return stGround;
}

// CSI n ~, and rxvt's CSI n ^ (with Ctrl) and CSI n @ (with Ctrl and Shift); CSI 200 ~
// opens a bracketed paste, CSI 27 ; mods ; code ~ is xterm's modifyOtherKeys.
std::uint8_t csiTilde(Out& o, InputDecoder& d, CsiKey c, std::uint8_t f) {
    if (f == '^') c.mods |= modCtrl;
    if (f == '@') c.mods |= modCtrl | modShift;
    if (f == '~' && c.p0 == 200) {
        escIfFirst(o, d, c);
        d.pasteMatch = 0;
        d.pasteForeign = false;
        d.pasteNumber = static_cast<std::uint8_t>(d.pasteNumber == 255 ? 1 : d.pasteNumber + 1);
        return stPaste;
    }
    if (f == '~' && c.p0 == 27 && d.fieldCount >= 3) {
        unicodeKey(o, d, field(d, 2), 0, modsOf(field(d, 1)) | (d.alt ? modAlt : 0), 0, nullptr, 0);
        return stGround;
    }
    NamedKey k = tildeKey(c.p0);
    if (k == nkNone) {
        k = shiftedTildeKey(c.p0);
        if (k != nkNone) c.mods |= modShift;
    }
    if (k == nkNone) {
        escIfFirst(o, d, c);
        return stGround;
    }
    namedKeyEvent(o, d, k, c.mods, c.event);
    return stGround;
}

// CSI Z: Shift-Tab.
std::uint8_t csiBackTab(Out& o, InputDecoder& d, const CsiKey& c) {
    namedKeyEvent(o, d, nkTab, c.mods | modShift, c.event);
    return stGround;
}

// CSI a to d (rxvt): Shift with an arrow.
std::uint8_t csiShiftedArrow(Out& o, InputDecoder& d, const CsiKey& c, std::uint8_t f) {
    static constexpr NamedKey arrows[] = {nkUp, nkDown, nkRight, nkLeft};
    namedKeyEvent(o, d, arrows[f - 'a'], c.mods | modShift, 0);
    return stGround;
}

// CSI code ; mods ; text u: the kitty keyboard protocol.
std::uint8_t csiUnicode(Out& o, InputDecoder& d, const CsiKey& c) {
    std::uint32_t text[maxSubfields];
    int textCount = 0;
    for (int i = 0; i < maxSubfields; ++i)
        if (field(d, 2, i) != 0) text[textCount++] = field(d, 2, i);
    unicodeKey(o, d, c.p0, field(d, 0, 1), c.mods, c.event, text, textCount);
    return stGround;
}

// CSI 1 ; mods A and the other letters of named keys; CSI row ; column R is also the
// cursor position report, while the F3 key has 1 or nothing.
std::uint8_t csiLetter(Out& o, InputDecoder& d, const CsiKey& c, std::uint8_t f) {
    NamedKey k = letterKey(f);
    if (k != nkNone && c.p0 <= 1) {
        namedKeyEvent(o, d, k, c.mods, c.event);
        return stGround;
    }
    escIfFirst(o, d, c);
    if (f == 'R') putReply(o, d, f);
    return stGround;
}

// Final byte f of a CSI sequence. Returns the state to go on in.
std::uint8_t dispatchCsi(Out& o, InputDecoder& d, std::uint8_t f) {
    if (d.privateMark == '<') return csiSgrMouse(o, d, d.alt, f);
    if (d.privateMark != 0 || d.intermediate != 0) return csiReply(o, d, d.alt, f);
    const CsiKey c{field(d, 0), modsOf(field(d, 1)) | (d.alt ? modAlt : 0), field(d, 1, 1), d.alt};
    switch (f) {
        case '~': case '^': case '@': return csiTilde(o, d, c, f);
        case 'Z': return csiBackTab(o, d, c);
        case 'a': case 'b': case 'c': case 'd': return csiShiftedArrow(o, d, c, f);
        case 'u': return csiUnicode(o, d, c);
        default: return csiLetter(o, d, c, f);
    }
}

void dispatchSs3(Out& o, InputDecoder& d, std::uint8_t f) {
    unsigned mods = modsOf(d.fieldCount >= 2 ? field(d, 1) : field(d, 0)) | (d.alt ? modAlt : 0);
    NamedKey k = letterKey(f);
    if (k == nkNone) {
        if (f == 'M') k = nkEnter;
        else if (f == 'I') k = nkTab;
    }
    if (k != nkNone) {
        putNamedKey(o, d, k, mods);
        return;
    }
    if (f >= 'a' && f <= 'd') {  // rxvt: Ctrl with an arrow
        static constexpr NamedKey arrows[] = {nkUp, nkDown, nkRight, nkLeft};
        putNamedKey(o, d, arrows[f - 'a'], mods | modCtrl);
        return;
    }
    std::uint8_t c = keypadChar(f);
    if (c != 0) {
        putChar(o, d, c, mods & (modAlt | modCtrl));
        return;
    }
    if (d.alt) putNamedKey(o, d, nkEsc, 0);
}

// CSI n $ (rxvt): the key of CSI n ~ held with Shift.
void dispatchRxvtShifted(Out& o, InputDecoder& d) {
    NamedKey k = tildeKey(field(d, 0));
    if (k == nkNone) {
        if (d.alt) putNamedKey(o, d, nkEsc, 0);
        return;
    }
    namedKeyEvent(o, d, k, modShift | (d.alt ? modAlt : 0), 0);
}

// ---- Text -------------------------------------------------------------------------------

// A byte from 80h up begins a character: in UTF-8 its lead byte, in a single-byte set the
// whole character. returnTo is where the character belongs (ground or paste).
void startText(Out& o, InputDecoder& d, std::uint8_t b, std::uint8_t returnTo, bool alt) {
    if (d.singleByte) {
        d.state = returnTo;
        d.alt = false;
        if (alt) putWithAlt(o, d, 0, 0);  // a letter the PC keyboard has no Alt code for
        else if (d.byteMap[b] != 0) putCp437(o, d, d.byteMap[b]);
        else putForeign(o, d, d.unreadable[b]);
        return;
    }
    d.returnState = returnTo;
    d.alt = alt;
    d.utf8Low = 0x80;
    d.utf8High = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {  // C0 and C1 could only begin overlong forms
        d.utf8Need = 1;
        d.utf8Value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        d.utf8Need = 2;
        d.utf8Value = b & 0x0F;
        if (b == 0xE0) d.utf8Low = 0xA0;   // below: a shorter form spelt long
        if (b == 0xED) d.utf8High = 0x9F;  // above: the surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        d.utf8Need = 3;
        d.utf8Value = b & 0x07;
        if (b == 0xF0) d.utf8Low = 0x90;
        if (b == 0xF4) d.utf8High = 0x8F;  // above: past U+10FFFF
    } else {  // not a lead byte: dropped
        d.state = returnTo;
        d.alt = false;
        return;
    }
    d.state = stUtf8;
}

// Ends a pending sequence that will not be completed (its deadline passed, or another
// sequence began): a lone Esc is the Esc key, ESC [ and ESC O alone are Alt with "[" or
// "O", anything else unfinished is dropped.
void resolve(Out& o, InputDecoder& d) {
    switch (d.state) {
        case stEscape:
            putNamedKey(o, d, nkEsc, 0);
            break;
        case stEscEscape:
            putNamedKey(o, d, nkEsc, modAlt);
            break;
        case stCsi:
        case stSs3:
            if (nothingCollected(d)) {
                if (d.alt) putNamedKey(o, d, nkEsc, 0);
                putChar(o, d, d.state == stCsi ? '[' : 'O', modAlt);
            }
            break;
        case stPaste:
            for (int i = 1; i < d.pasteMatch; ++i) putPasted(o, d, pasteEnd[i]);
            break;
        default:
            break;
    }
    d.state = stGround;
    d.alt = false;
    d.pasteMatch = 0;
    d.utf8Need = 0;
    d.x10Count = 0;
}

// ---- One handler per state --------------------------------------------------------------
// Each looks at the next byte and takes it (the sequence goes on, or is complete), or
// rejects it: the byte does not belong to the sequence, the handler has ended that, and
// the byte is looked at again in the state now set.
enum ByteStep : std::uint8_t { byteTaken, byteAgain };

// Between sequences.
ByteStep groundByte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (b == 0x1B) d.state = stEscape;
    else if (b < 0x80) putChar(o, d, b, 0);
    else startText(o, d, b, stGround, false);
    return byteTaken;
}

// ESC has just been read.
ByteStep escapeByte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (b == '[') {
        startSequence(d, stCsi, false);
    } else if (b == 'O') {
        startSequence(d, stSs3, false);
    } else if (b == 0x1B) {
        d.state = stEscEscape;
    } else if (b < 0x80) {
        d.state = stGround;
        putChar(o, d, b, modAlt);
    } else {
        startText(o, d, b, stGround, true);
    }
    return byteTaken;
}

// ESC ESC has just been read.
ByteStep escEscapeByte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (b == '[') {
        startSequence(d, stCsi, true);
        return byteTaken;
    }
    if (b == 'O') {
        startSequence(d, stSs3, true);
        return byteTaken;
    }
    d.state = stGround;
    putNamedKey(o, d, nkEsc, modAlt);
    return byteAgain;
}

// ESC [ (or ESC ESC [) has been read, perhaps with parameters and intermediates after it.
ByteStep csiByte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (d.sequenceLength < 255) d.sequenceLength++;
    if (b >= 0x40 && b <= 0x7E) {
        if (b == '[' && nothingCollected(d)) {
            d.state = stLinuxF;
        } else if (b == 'M' && nothingCollected(d)) {
            d.state = stX10;
            d.x10Count = 0;
        } else {
            d.state = dispatchCsi(o, d, b);
            d.alt = false;
        }
        return byteTaken;
    }
    if (b == '$' && d.privateMark == 0 && d.intermediate == 0 && d.fieldCount == 1) {
        // rxvt ends its shifted editing keys here. Were "$" taken as the intermediate it is
        // elsewhere, the key typed next would become the final byte and be lost.
        dispatchRxvtShifted(o, d);
        d.state = stGround;
        d.alt = false;
        return byteTaken;
    }
    if ((b >= '0' && b <= '9') || b == ';' || b == ':') {
        parameterByte(d, b);
    } else if (b >= 0x3C && b <= 0x3F) {
        if (d.sequenceLength == 1) d.privateMark = b;
        else d.state = stCsiIgnore;
    } else if (b >= 0x20 && b <= 0x2F) {
        d.intermediate = b;
    } else if (b == 0x1B) {
        resolve(o, d);
        d.state = stEscape;
        return byteTaken;
    } else {
        resolve(o, d);
        return byteAgain;
    }
    if (d.sequenceLength > maxSequence) d.state = stCsiIgnore;
    return byteTaken;
}

// Inside a sequence too long or malformed to mean anything.
ByteStep csiIgnoreByte(Out&, InputDecoder& d, std::uint8_t b) {
    if (b >= 0x20 && b < 0x40) return byteTaken;
    d.state = stGround;
    d.alt = false;
    return b >= 0x40 && b <= 0x7E ? byteTaken : byteAgain;
}

// ESC O (or ESC ESC O) has been read, perhaps with a modifier digit after it.
ByteStep ss3Byte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (d.sequenceLength < 255) d.sequenceLength++;
    if ((b >= '0' && b <= '9') || b == ';') {
        parameterByte(d, b);
        if (d.sequenceLength > 8) d.state = stCsiIgnore;
        return byteTaken;
    }
    if (b >= 0x40 && b <= 0x7E) {
        dispatchSs3(o, d, b);
        d.state = stGround;
        d.alt = false;
        return byteTaken;
    }
    resolve(o, d);
    if (b == 0x1B) {
        d.state = stEscape;
        return byteTaken;
    }
    return byteAgain;
}

// ESC [ [ has been read: the Linux console's F1 to F5 follow.
ByteStep linuxFByte(Out& o, InputDecoder& d, std::uint8_t b) {
    d.state = stGround;
    bool alt = d.alt;
    d.alt = false;
    if (b < 'A' || b > 'E') return byteAgain;
    putNamedKey(o, d, static_cast<NamedKey>(nkF1 + (b - 'A')), alt ? modAlt : 0);
    return byteTaken;
}

// ESC [ M has been read: three bytes of an old-style mouse report follow, of which
// x10Count have come.
ByteStep x10Byte(Out& o, InputDecoder& d, std::uint8_t b) {
    d.x10[d.x10Count++] = b;
    if (d.x10Count < 3) return byteTaken;
    d.state = stGround;
    if (d.alt) putNamedKey(o, d, nkEsc, 0);
    d.alt = false;
    if (d.x10[0] >= 32) {
        std::uint32_t x = d.x10[1] > 32 ? d.x10[1] - 33u : 0;
        std::uint32_t y = d.x10[2] > 32 ? d.x10[2] - 33u : 0;
        mouseReport(o, d, d.x10[0] - 32u, false, x, y, true);
    }
    return byteTaken;
}

// Inside a UTF-8 character: utf8Need continuation bytes are missing, the next of them
// from utf8Low to utf8High.
ByteStep utf8Byte(Out& o, InputDecoder& d, std::uint8_t b) {
    bool alt = d.alt;
    if (b < d.utf8Low || b > d.utf8High) {  // broken, overlong or a surrogate: dropped
        d.state = d.returnState;
        d.alt = false;
        d.utf8Need = 0;
        return byteAgain;
    }
    d.utf8Value = (d.utf8Value << 6) | (b & 0x3F);
    d.utf8Low = 0x80;
    d.utf8High = 0xBF;
    if (--d.utf8Need > 0) return byteTaken;
    d.state = d.returnState;
    d.alt = false;
    if (d.state == stPaste) putPasted(o, d, d.utf8Value);
    else putChar(o, d, d.utf8Value, alt ? modAlt : 0);
    return byteTaken;
}

// Between the start and the end of a bracketed paste; pasteMatch bytes of the end have
// been read.
ByteStep pasteByte(Out& o, InputDecoder& d, std::uint8_t b) {
    if (b == pasteEnd[d.pasteMatch]) {
        if (++d.pasteMatch == pasteEndLength) {
            d.pasteMatch = 0;
            d.state = stGround;
        }
        return byteTaken;
    }
    if (d.pasteMatch > 0) {  // it was not the end after all: that was text
        for (int i = 1; i < d.pasteMatch; ++i) putPasted(o, d, pasteEnd[i]);
        d.pasteMatch = 0;
        return byteAgain;
    }
    if (b < 0x80) putPasted(o, d, b);
    else startText(o, d, b, stPaste, false);
    return byteTaken;
}

using ByteHandler = ByteStep (*)(Out&, InputDecoder&, std::uint8_t);
// In the order of DecoderState.
constexpr ByteHandler stateHandlers[stateCount] = {groundByte,    escapeByte, escEscapeByte, csiByte,
                                                   csiIgnoreByte, ss3Byte,    linuxFByte,    x10Byte,
                                                   utf8Byte,      pasteByte};

void decodeByte(Out& o, InputDecoder& d, std::uint8_t b) {
    // A rejection always leaves for a state nearer the ground, which takes every byte.
    for (;;) {
        if (d.state >= stateCount) d.state = stGround;
        if (stateHandlers[d.state](o, d, b) == byteTaken) return;
    }
}

}  // namespace

void decoderReset(InputDecoder& decoder) {
    InputDecoder fresh;
    fresh.singleByte = decoder.singleByte;
    fresh.pasteNumber = decoder.pasteNumber;  // a new paste is never taken for an old one
    std::memcpy(fresh.byteMap, decoder.byteMap, sizeof fresh.byteMap);
    std::memcpy(fresh.unreadable, decoder.unreadable, sizeof fresh.unreadable);
    decoder = fresh;
}

void decoderSetByteMap(InputDecoder& decoder, const std::uint8_t* cp437OfByte, const bool* unreadable) {
    decoder.singleByte = cp437OfByte != nullptr;
    if (cp437OfByte != nullptr) std::memcpy(decoder.byteMap, cp437OfByte, sizeof decoder.byteMap);
    else std::memset(decoder.byteMap, 0, sizeof decoder.byteMap);
    if (cp437OfByte != nullptr && unreadable != nullptr) std::memcpy(decoder.unreadable, unreadable, sizeof decoder.unreadable);
    else std::memset(decoder.unreadable, 0, sizeof decoder.unreadable);
}

bool decoderGround(const InputDecoder& decoder) { return decoder.state == stGround; }

std::int64_t decoderDeadline(const InputDecoder& d) {
    if (d.state == stGround) return -1;
    bool pasting = d.state == stPaste || (d.state == stUtf8 && d.returnState == stPaste);
    return d.lastByte + (pasting ? pasteTimeout : escTimeout);
}

std::size_t decodeTimeout(InputDecoder& decoder, std::int64_t now, InputItem* out,
                          std::size_t capacity) {
    Out o{out, capacity, 0};
    std::int64_t deadline = decoderDeadline(decoder);
    if (deadline >= 0 && now >= deadline) resolve(o, decoder);
    return o.count;
}

std::size_t decodeInput(InputDecoder& decoder, const std::uint8_t* bytes, std::size_t length,
                        std::int64_t now, InputItem* out, std::size_t capacity) {
    Out o{out, capacity, 0};
    std::int64_t deadline = decoderDeadline(decoder);
    if (deadline >= 0 && now >= deadline) resolve(o, decoder);
    if (length > 0) decoder.lastByte = now;
    for (std::size_t i = 0; i < length; ++i) decodeByte(o, decoder, bytes[i]);
    return o.count;
}
