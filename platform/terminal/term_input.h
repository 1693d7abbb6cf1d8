// Terminal input: the bytes a terminal sends, decoded into PC keystrokes (character code
// and scan code), key transitions with the PC shift flags byte, and mouse reports.
//
// The decoder is a state machine that never blocks and never reads past the bytes it is
// given. A sequence split over several reads is kept until it is complete; a sequence
// that stays incomplete past its deadline is resolved (a lone Esc becomes the Esc key,
// anything else unfinished is dropped), so the decoder always gets back to its ground
// state. Time is passed in, so the Esc timeout is tested without sleeping.
//
// Understood: xterm and its descendants (GNOME Terminal, Konsole, kitty, ...), the Linux
// console, tmux and rxvt key sequences with xterm's modifier parameter; Esc as the Alt
// prefix (and ESC ESC before a sequence); UTF-8 text, or text in a single-byte set,
// mapped to code page 437 (a character it lacks is reported, to be answered with the
// bell); SGR mouse reports (mode 1006, and the old X10 form) with button-motion tracking;
// the wheel as three Up or Down keys a notch; bracketed paste; the kitty keyboard
// protocol's CSI u form with press, repeat and release of every key and bare modifier
// presses.
//
// The reader (term_reader) takes the bytes from the terminal's input descriptor through
// the decoder into a FIFO of decoded items.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Decoded items --------------------------------------------------------------------
enum InputItemKind : std::uint8_t {
    itemNone = 0,
    itemKey,      // a key transition, with or without a keystroke
    itemMouse,    // a mouse report
    itemSuspend,  // Ctrl-Z: the terminal is to be given back and the program stopped
    itemReply,        // a report the terminal sent in answer to a query
    itemForeignChar   // a character was typed that code page 437 has no code for
};

struct InputItem {
    std::uint8_t kind = itemNone;
    // itemKey
    std::uint8_t scan = 0;        // the key's make code, or break code (+80h) of a shift key released
    bool keystroke = false;       // a translated keystroke comes with the transition
    std::uint8_t charCode = 0;    // keystroke: character code, 0 for keys without one
    std::uint8_t keyScan = 0;     // keystroke: PC scan code
    std::uint8_t shiftFlags = 0;  // the shift flags byte after the transition
    std::uint8_t paste = 0;       // keystroke of a bracketed paste: that paste's number, 0 when typed
    // itemMouse
    std::uint8_t conditions = 0;  // 1 move, 2 left down, 4 left up, 8 right down, 16 right up
    std::uint8_t buttons = 0;     // after the report: bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x = 0, y = 0;   // the pointer's cell, from 0 (the terminal may be larger)
    // itemReply
    std::uint8_t replyPrivate = 0;       // '?', '>' ... or 0
    std::uint8_t replyIntermediate = 0;  // '$' of a mode report ... or 0
    std::uint8_t replyFinal = 0;         // the final byte, e.g. 'u', 'c', 'y'
    std::uint32_t replyValue = 0;        // the first parameter
    std::uint32_t replySecond = 0;       // the second parameter, 0 where none was given
    // itemForeignChar
    bool unreadable = false;  // the byte is no character of the locale's set at all
    // Set by the reader: tick count when the bytes arrived.
    std::int32_t time = 0;
};

// Keystroke code of an item as the events use it: the character code, else 256 + scan.
inline std::uint16_t itemKeyCode(const InputItem& item) {
    return item.charCode != 0 ? item.charCode : static_cast<std::uint16_t>(256 + item.keyScan);
}

// ---- The decoder ----------------------------------------------------------------------
constexpr std::int64_t escTimeout = 50;     // ms after which a lone Esc is the Esc key
constexpr std::int64_t pasteTimeout = 1000; // ms of silence that ends an unterminated paste
constexpr int maxFields = 8;
constexpr int maxSubfields = 4;

struct InputDecoder {
    std::uint8_t state = 0;          // where in a sequence the decoder stands (ground = 0)
    bool alt = false;                // an Esc came before this sequence or character
    std::uint8_t returnState = 0;    // where a UTF-8 character continues (ground or paste)
    std::uint8_t privateMark = 0;    // CSI: '<', '=', '>' or '?' right after the introducer
    std::uint8_t intermediate = 0;   // CSI: the last byte from 20h to 2Fh
    std::uint8_t fieldCount = 0;     // CSI: parameter fields begun
    std::uint8_t subCount[maxFields] = {};             // sub-parameters begun per field
    std::uint32_t fields[maxFields][maxSubfields] = {};  // numbers; 0 where none was given
    std::uint8_t sequenceLength = 0;  // bytes since the introducer, to bound garbage
    std::uint8_t utf8Need = 0;        // continuation bytes still missing
    std::uint32_t utf8Value = 0;      // the character so far
    std::uint8_t utf8Low = 0x80;      // the range of the next continuation byte (narrower after
    std::uint8_t utf8High = 0xBF;     // some lead bytes: no overlongs, surrogates or past 10FFFFh)
    std::uint8_t x10[3] = {};         // old-style mouse report bytes
    std::uint8_t x10Count = 0;
    std::uint8_t pasteMatch = 0;      // bytes of the paste terminator matched so far
    bool pasteForeign = false;        // this paste has reported a character code page 437 lacks
    std::uint8_t pasteNumber = 0;     // the paste in progress or last ended: 1 to 255, then 1 again
    std::uint8_t buttons = 0;         // mouse buttons held, from the reports
    std::uint8_t flags = 0;           // shift flags held (bare modifier reports)
    std::int64_t lastByte = 0;        // arrival time of the last byte (deadlines)
    bool singleByte = false;          // text comes in a single-byte set, not in UTF-8
    std::uint8_t byteMap[256] = {};   // then: the code page 437 code of each byte, 0 for none
    bool unreadable[256] = {};        // and which bytes are no character of the set
};

// Back to the ground state; the character set stays.
void decoderReset(InputDecoder& decoder);
// Text from bytes 80h up in a single-byte set: cp437OfByte holds 256 code page 437 codes,
// 0 where the byte's character has none (the entries below 80h are not used: ASCII is read
// as ASCII). nullptr: UTF-8, the default. unreadable, where given, flags the bytes that
// are no character of the set: they are reported as unreadable, not as foreign.
void decoderSetByteMap(InputDecoder& decoder, const std::uint8_t* cp437OfByte, const bool* unreadable = nullptr);
bool decoderGround(const InputDecoder& decoder);
// When the pending sequence must be resolved; -1 when nothing is pending.
std::int64_t decoderDeadline(const InputDecoder& decoder);

// Items one decodeInput call can produce at most for length bytes.
constexpr std::size_t decodeCapacity(std::size_t length) { return 8 + 6 * length; }
// Decodes bytes that arrived at time now (ms). Resolves a pending sequence whose deadline
// has passed first. Writes at most capacity items to out and returns how many.
std::size_t decodeInput(InputDecoder& decoder, const std::uint8_t* bytes, std::size_t length,
                        std::int64_t now, InputItem* out, std::size_t capacity);
// Resolves the pending sequence if its deadline has passed at now.
std::size_t decodeTimeout(InputDecoder& decoder, std::int64_t now, InputItem* out,
                          std::size_t capacity);
