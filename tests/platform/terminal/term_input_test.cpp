// The terminal input decoder: bytes as terminals send them against the items they give.
#include "platform/terminal/term_input.h"

#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// One item as text: "k97" keystroke with code 97, "t38/08" transition without keystroke
// (scan 38h, flags 08h after it), "m3:1@40,12" mouse (conditions 3, buttons 1, cell
// 40,12), "suspend", "foreign" (a character code page 437 lacks), "r?$y2026;2" reply (private mark or "-", intermediate if any, final
// byte, first and second parameter).
std::string describe(const InputItem& it) {
    // Even four 32-bit numbers of ten digits with the four signs of a mouse item make 44
    // characters, so 48 hold them and the terminator; snprintf would cut anything longer.
    char text[48];
    switch (it.kind) {
        case itemKey:
            // A keystroke shows its code alone. Its scan code and flags are not in the text, so
            // the tables cannot notice a change in them: in "t38/08 k287 tB8/00" the flags are
            // checked on the two transitions, not on the key between them.
            if (it.keystroke) std::snprintf(text, sizeof text, "k%u", itemKeyCode(it));
            else std::snprintf(text, sizeof text, "t%02X/%02X", it.scan, it.shiftFlags);
            break;
        case itemMouse:
            // Terminals count cells from 1 and items from 0, so a report of 41;13 reads 40,12
            // here, and a coordinate of 0 stays 0. In the tables condition 1 is part of each mouse
            // item; 2 and 4 are added for the left button's press and release, 8 and 16 for the
            // right one's.
            std::snprintf(text, sizeof text, "m%u:%u@%u,%u", it.conditions, it.buttons, it.x, it.y);
            break;
        case itemSuspend:
            std::snprintf(text, sizeof text, "suspend");
            break;
        case itemForeignChar:
            std::snprintf(text, sizeof text, it.unreadable ? "unreadable" : "foreign");
            break;
        case itemReply:
            // The temporary string lives until the whole statement ends, so its c_str is still
            // good while snprintf reads it. The '-' keeps the place of a lacking private mark: CSI
            // 12;40 R gives "r-R12;40", where CSI ?2026;2$y gives "r?$y2026;2".
            std::snprintf(text, sizeof text, "r%c%s%c%u;%u", it.replyPrivate ? it.replyPrivate : '-',
                          it.replyIntermediate ? std::string(1, static_cast<char>(it.replyIntermediate)).c_str() : "",
                          it.replyFinal, it.replyValue, it.replySecond);
            break;
        default:
            // No expected text has a lone "?" as an item, so a kind not handled above fails the
            // comparison instead of vanishing from the list.
            std::snprintf(text, sizeof text, "?");
    }
    return text;
}

// What a whole input gave: the items of its reads and of the final timeout in one line, and
// whether the decoder was back in its ground state after that timeout.
struct Decoded {
    std::string text;
    bool ground = false;
};

// Adds to a text that may already hold the items of earlier reads. The blank goes in only between
// items, so the text is the same however the bytes were spread over the reads, and a read without
// items leaves no trace in it.
void appendItems(std::string& text, const InputItem* items, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!text.empty()) text += ' ';
        text += describe(items[i]);
    }
}

// Feeds the pieces one after the other at time 0 (no timeout in between), then lets the
// deadline pass.
Decoded decodePieces(const std::vector<std::string>& pieces, const std::uint8_t* byteMap = nullptr) {
    // A fresh decoder for each call, so that no half-read sequence, open paste or byte table of
    // one case reaches the next.
    InputDecoder d;
    decoderSetByteMap(d, byteMap);
    Decoded r;
    std::vector<InputItem> out;
    for (const std::string& p : pieces) {
        // The room needed does not follow from the byte count alone: fed byte by byte, the last M
        // of a wheel report brings three arrow keys in a read of one byte. decodeCapacity allows
        // for that, so ask it again for each piece.
        out.assign(decodeCapacity(p.size()), InputItem{});
        std::size_t n = decodeInput(d, reinterpret_cast<const std::uint8_t*>(p.data()), p.size(), 0,
                                    out.data(), out.size());
        appendItems(r.text, out.data(), n);
    }
    InputItem tail[decodeCapacity(0)];
    // 5000 is far past escTimeout, which a test below holds to at most 50. A lone Esc therefore
    // comes out here as k27, and "\x1b[" as Alt with the bracket. tail is filled while the
    // arguments are evaluated, before appendItems reads it.
    appendItems(r.text, tail, decodeTimeout(d, 5000, tail, decodeCapacity(0)));
    // Asked only after the timeout: before it, a case that ends in Esc is still waiting for more
    // bytes and is rightly not in the ground state.
    r.ground = decoderGround(d);
    return r;
}

// One row of a table. The name serves only the failure message. bytes is a std::string because the
// input may hold a zero byte, as the Ctrl-@ row does, where a plain literal would end. An empty
// expected text means that the bytes must give no item at all.
struct DecoderCase {
    const char* name;
    std::string bytes;
    const char* expected;
};

// Shared by the rows in which Alt-S arrives in different encodings, which must all give the same
// three items: Alt goes down (scan 38h, flag 08h), the key 287, Alt goes up. The release is the
// scan code plus 80h, hence B8h. 287 is 256 plus 31, the PC's extended code for Alt-S; the codes
// from 256 up are formed this way.
const char* const altS = "t38/08 k287 tB8/00";

// Each row must give its text in one read, cut in two at every place and byte by byte, so a new
// row must not depend on where a read ends. The time stands still until all bytes are in, so rows
// cannot test a pause either. Many rows for dropped input end in a plain letter: in "\x1b[99$"
// followed by b, the k98 shows that the decoder swallowed the sequence and nothing beyond it.
std::vector<DecoderCase> decoderCases() {
    // A \x escape takes in all the hex digits that follow it, so a literal has to be split before
    // one: "\x1b" "e" is Esc and e, while "\x1bs" needs no split. The modifier parameter is 1 plus
    // 1 for Shift, 2 for Alt and 4 for Ctrl. Ctrl wins over Shift and Alt over Ctrl: F1 with 6
    // (1+1+4) is Ctrl-F1, 350, and Home with 7 (1+2+4) is Alt-Home, 407.
    return {
        // plain characters and control keys
        {"letters", "ab", "k97 k98"},
        {"capital", "A", "k65"},
        {"digits and signs", "1!", "k49 k33"},
        {"enter", "\r", "k13"},
        {"ctrl-j is ctrl-enter", "\n", "k10"},
        {"tab", "\t", "k9"},
        {"backspace as DEL", "\x7f", "k8"},
        {"backspace as ctrl-h", "\x08", "k8"},
        {"ctrl-a", "\x01", "k1"},
        {"ctrl-c is a character", "\x03", "k3"},
        {"ctrl-at", std::string(1, '\0'), "k259"},
        {"ctrl-z suspends", "\x1a", "suspend"},
        {"lone esc after the timeout", "\x1b", "k27"},
        // xterm cursor and editing keys, normal and application mode
        {"xterm up", "\x1b[A", "k328"},
        {"xterm down", "\x1b[B", "k336"},
        {"xterm right", "\x1b[C", "k333"},
        {"xterm left", "\x1b[D", "k331"},
        {"xterm app up", "\x1bOA", "k328"},
        {"xterm home", "\x1b[H", "k327"},
        {"xterm end", "\x1b[F", "k335"},
        {"xterm app home", "\x1bOH", "k327"},
        {"xterm app end", "\x1bOF", "k335"},
        {"insert", "\x1b[2~", "k338"},
        {"delete", "\x1b[3~", "k339"},
        {"page up", "\x1b[5~", "k329"},
        {"page down", "\x1b[6~", "k337"},
        // function keys
        {"f1 to f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "k315 k316 k317 k318"},
        {"f5 to f10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "k319 k320 k321 k322 k323 k324"},
        {"f11 f12", "\x1b[23~\x1b[24~", "k389 k390"},
        {"f3 as kitty sends it", "\x1b[13~", "k317"},
        // xterm's modifier parameter
        {"shift-tab", "\x1b[Z", "k271"},
        {"ctrl-home", "\x1b[1;5H", "k375"},
        {"ctrl-end", "\x1b[1;5F", "k373"},
        {"ctrl-left ctrl-right", "\x1b[1;5D\x1b[1;5C", "k371 k372"},
        {"ctrl-pgup ctrl-pgdn", "\x1b[5;5~\x1b[6;5~", "k388 k374"},
        {"ctrl-up ctrl-down", "\x1b[1;5A\x1b[1;5B", "k397 k401"},
        {"shift-up stays up", "\x1b[1;2A", "k328"},
        {"shift-f1 shift-f10", "\x1b[1;2P\x1b[21;2~", "k340 k349"},
        {"ctrl-f1 ctrl-f10", "\x1b[1;5P\x1b[21;5~", "k350 k359"},
        {"shift-f11 ctrl-f12", "\x1b[23;2~\x1b[24;5~", "k391 k394"},
        {"ctrl-shift-f1 is ctrl", "\x1b[1;6P", "k350"},
        {"alt-f1", "\x1b[1;3P", "t38/08 k360 tB8/00"},
        {"alt-f10", "\x1b[21;3~", "t38/08 k369 tB8/00"},
        {"alt-up", "\x1b[1;3A", "t38/08 k408 tB8/00"},
        {"ctrl-alt-home is alt", "\x1b[1;7H", "t38/08 k407 tB8/00"},
        {"old xterm shift-f1", "\x1bO2P", "k340"},
        // Esc as the Alt prefix
        {"alt-s", "\x1bs", altS},
        {"alt-shift-s", "\x1bS", altS},
        // What an xterm without metaSendsEscape sends for Alt-S, and what a translator
        // types: the character, never Alt.
        {"eight-bit o acute is a character", "\xc3\xb3", "k162"},
        {"alt-x alt-e alt-c", "\x1bx\x1b" "e\x1b" "c",
         "t38/08 k301 tB8/00 t38/08 k274 tB8/00 t38/08 k302 tB8/00"},
        {"alt-1 alt-0", "\x1b" "1\x1b" "0", "t38/08 k376 tB8/00 t38/08 k385 tB8/00"},
        {"alt-minus", "\x1b-", "t38/08 k386 tB8/00"},
        {"alt-space is a blank", "\x1b ", "t38/08 k32 tB8/00"},
        {"alt-enter", "\x1b\r", "t38/08 k284 tB8/00"},
        {"alt-backspace", "\x1b\x7f", "t38/08 k270 tB8/00"},
        {"alt-tab", "\x1b\t", "t38/08 k421 tB8/00"},
        {"ctrl-alt-a is alt-a", "\x1b\x01", "t38/08 k286 tB8/00"},
        {"alt with a letter without alt code", "\x1b\xc3\xa4", "t38/08 tB8/00"},
        {"esc esc is alt-esc", "\x1b\x1b", "t38/08 k257 tB8/00"},
        {"esc esc then a letter", "\x1b\x1bx", "t38/08 k257 tB8/00 k120"},
        {"esc esc sequence is alt with the key", "\x1b\x1b[A", "t38/08 k408 tB8/00"},
        {"esc esc ss3 is alt with the key", "\x1b\x1bOP", "t38/08 k360 tB8/00"},
        {"esc then a mouse report", "\x1b\x1b[<0;41;13M", "k27 m3:1@40,12"},
        {"esc then a paste", "\x1b\x1b[200~a\x1b[201~", "k27 k97"},
        {"esc bracket alone is alt-bracket", "\x1b[", "t38/08 k282 tB8/00"},
        {"esc O alone is alt-o", "\x1bO", "t38/08 k280 tB8/00"},
        {"esc bracket then a control", "\x1b[\x01", "t38/08 k282 tB8/00 k1"},
        // UTF-8 to code page 437
        {"a umlaut", "\xc3\xa4", "k132"},
        {"sharp s", "\xc3\x9f", "k225"},
        {"e acute", "\xc3\xa9", "k130"},
        {"capital a umlaut", "\xc3\x84", "k142"},
        {"box drawing", "\xe2\x94\x80\xe2\x95\x94", "k196 k201"},
        {"no-break space", "\xc2\xa0", "k255"},
        {"euro has no code", "\xe2\x82\xac", "foreign"},
        {"o double acute has no code", "\xc5\x91" "a", "foreign k97"},
        {"control glyph typed is dropped", "\xe2\x98\xba", ""},
        {"emoji has no code", "\xf0\x9f\x98\x80", "foreign"},
        {"broken character", "\xc3" "a", "k97"},
        {"stray continuation", "\xa4" "b", "k98"},
        {"invalid lead", "\xff\xfe" "c", "k99"},
        {"overlong slash", "\xc0\xaf" "d", "k100"},
        {"surrogate", "\xed\xa0\x80" "e", "k101"},
        {"low surrogate", "\xed\xbf\xbf" "e", "k101"},
        {"overlong esc", "\xe0\x80\x9b" "f", "k102"},
        {"overlong esc in four bytes", "\xf0\x80\x80\x9b" "g", "k103"},
        {"overlong esc in two bytes", "\xc0\x9b" "h", "k104"},
        {"overlong enter", "\xe0\x80\x8d" "i", "k105"},
        {"past the last code point", "\xf4\x90\x80\x80" "j", "k106"},
        {"overlong esc in a paste", "\x1b[200~\xe0\x80\x9b" "a\x1b[201~", "k97"},
        // SGR mouse with button-motion tracking
        {"left press", "\x1b[<0;41;13M", "m3:1@40,12"},
        {"left click", "\x1b[<0;41;13M\x1b[<0;41;13m", "m3:1@40,12 m5:0@40,12"},
        {"right click", "\x1b[<2;1;1M\x1b[<2;1;1m", "m9:2@0,0 m17:0@0,0"},
        {"drag", "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;2M\x1b[<0;3;2m",
         "m3:1@0,0 m1:1@1,0 m1:1@2,1 m5:0@2,1"},
        {"middle press gives no button event", "\x1b[<1;5;5M", "m1:4@4,4"},
        {"modifiers on a click", "\x1b[<16;5;5M", "m3:1@4,4"},
        {"wheel up", "\x1b[<64;10;10M", "k328 k328 k328"},
        {"wheel down", "\x1b[<65;10;10M", "k336 k336 k336"},
        {"far cell", "\x1b[<0;300;200M", "m3:1@299,199"},
        {"coordinate zero", "\x1b[<0;0;0M", "m3:1@0,0"},
        {"x10 press and release", "\x1b[M !!\x1b[M#!!", "m3:1@0,0 m5:0@0,0"},
        {"x10 right press", "\x1b[M\"I-", "m9:2@40,12"},
        // bracketed paste
        {"paste", "\x1b[200~Hallo\r\nWelt\x1b[201~", "k72 k97 k108 k108 k111 k87 k101 k108 k116"},
        {"paste with umlauts", "\x1b[200~\xc3\xa4\xc3\x9f\x1b[201~x", "k132 k225 k120"},
        {"paste rings once for what it cannot hold", "\x1b[200~\xe2\x82\xac" "a\xc5\x91\x1b[201~", "foreign k97"},
        {"every paste rings once", "\x1b[200~\xe2\x82\xac\x1b[201~\x1b[200~\xe2\x82\xac\x1b[201~", "foreign foreign"},
        {"paste drops controls", "\x1b[200~a\tb\x1b" "c\x7f" "d\x1b[201~", "k97 k98 k99 k100"},
        {"paste with a near end", "\x1b[200~a\x1b[20b\x1b[201~", "k97 k91 k50 k48 k98"},
        {"paste of esc sequence text", "\x1b[200~\x1b[A\x1b[201~", "k91 k65"},
        {"stray paste end", "\x1b[201~z", "k122"},
        // the Linux console
        {"console f1 f5", "\x1b[[A\x1b[[E", "k315 k319"},
        {"console home end", "\x1b[1~\x1b[4~", "k327 k335"},
        {"console shift-f3 shift-f10", "\x1b[25~\x1b[34~", "k342 k349"},
        {"console alt-s", "\x1bs", altS},
        // tmux
        {"tmux home end", "\x1b[1~\x1b[4~", "k327 k335"},
        {"tmux app cursor", "\x1bOA\x1bOB", "k328 k336"},
        {"tmux ctrl-home", "\x1b[1;5H", "k375"},
        {"tmux extended ctrl-tab", "\x1b[27;5;9~", "k404"},
        {"tmux extended shift-tab", "\x1b[27;2;9~", "k271"},
        {"tmux csi-u ctrl-tab", "\x1b[9;5u", "k404"},
        {"tmux extended alt-s", "\x1b[27;3;115~", altS},
        // rxvt
        {"rxvt home end", "\x1b[7~\x1b[8~", "k327 k335"},
        {"rxvt f1", "\x1b[11~", "k315"},
        {"rxvt shift-up", "\x1b[a", "k328"},
        {"rxvt ctrl-left", "\x1bOd", "k371"},
        {"rxvt ctrl-pgup", "\x1b[5^", "k388"},
        {"rxvt shift-insert", "\x1b[2$" "a", "k338 k97"},
        {"rxvt shift-delete", "\x1b[3$" "a", "k339 k97"},
        {"rxvt shift-home", "\x1b[7$" "a", "k327 k97"},
        {"rxvt shift-end", "\x1b[8$" "a", "k335 k97"},
        {"rxvt shift-pgup shift-pgdn", "\x1b[5$\x1b[6$", "k329 k337"},
        {"rxvt shift-f11 shift-f12", "\x1b[23$\x1b[24$", "k391 k392"},
        {"rxvt shift-delete then down", "\x1b[3$\x1b[B", "k339 k336"},
        {"rxvt alt-shift-delete", "\x1b\x1b[3$", "t38/08 k419 tB8/00"},
        {"rxvt unknown shifted key", "\x1b[99$" "b", "k98"},
        {"mode report of an ansi mode is no key", "\x1b[4;2$y" "b", "k98"},
        // keypad in application mode
        {"keypad enter and digit", "\x1bOM\x1bOp\x1bOy", "k13 k48 k57"},
        // the kitty keyboard protocol
        {"kitty alt-s", "\x1b[57443u\x1b[115;3u\x1b[57443;1:3u", "t38/08 k287 tB8/00"},
        {"kitty alt held repeats", "\x1b[57443u\x1b[57443;3:2u\x1b[57443;1:3u", "t38/08 t38/08 tB8/00"},
        {"kitty left shift", "\x1b[57441u\x1b[57441;2:3u", "t2A/02 tAA/00"},
        {"kitty right shift", "\x1b[57447u\x1b[57447;2:3u", "t36/01 tB6/00"},
        {"kitty ctrl then alt", "\x1b[57442u\x1b[57443;5u", "t1D/04 t38/0C"},
        {"kitty letter", "\x1b[97u", "k97"},
        {"kitty shifted letter", "\x1b[97;2u", "k65"},
        {"kitty shifted key given", "\x1b[49:33;2u", "k33"},
        {"kitty text given", "\x1b[228;1;228u", "k132"},
        {"kitty shifted text", "\x1b[228:196;2;196u", "k142"},
        {"kitty alt with its own text", "\x1b[115;3;115u", altS},
        {"kitty altgr as alt types its text", "\x1b[113;3;64u", "k64"},
        {"kitty release gives nothing", "\x1b[97;1:3u", ""},
        {"kitty repeat types again", "\x1b[97;1:2u", "k97"},
        {"kitty esc enter tab backspace", "\x1b[27u\x1b[13u\x1b[9u\x1b[127u", "k27 k13 k9 k8"},
        {"kitty shift-tab", "\x1b[9;2u", "k271"},
        {"kitty ctrl-c", "\x1b[99;5u", "k3"},
        {"kitty ctrl-z", "\x1b[122;5u", "suspend"},
        {"kitty arrow press and release", "\x1b[1;1:1A\x1b[1;1:3A", "k328"},
        {"kitty down pressed, repeated, released", "\x1b[1;1:1B\x1b[1;1:2B\x1b[1;1:3B", "k336 k336"},
        {"kitty insert release", "\x1b[2;1:3~", ""},
        {"kitty keypad digit", "\x1b[57400u", "k49"},
        {"kitty keypad up", "\x1b[57419u", "k328"},
        // every keypad code of the kitty protocol: 0 to 9, . / * - + Enter = , then the
        // arrows, pages, Home, End, Insert, Delete, and the middle key, which types nothing
        {"kitty keypad digits", "\x1b[57399u\x1b[57401u\x1b[57402u\x1b[57403u\x1b[57404u\x1b[57405u\x1b[57406u\x1b[57407u\x1b[57408u",
         "k48 k50 k51 k52 k53 k54 k55 k56 k57"},
        {"kitty keypad signs", "\x1b[57409u\x1b[57410u\x1b[57411u\x1b[57412u\x1b[57413u\x1b[57414u\x1b[57415u\x1b[57416u",
         "k46 k47 k42 k45 k43 k13 k61 k44"},
        {"kitty keypad moves", "\x1b[57417u\x1b[57418u\x1b[57420u\x1b[57421u\x1b[57422u\x1b[57423u\x1b[57424u",
         "k331 k333 k336 k329 k337 k327 k335"},
        {"kitty keypad insert delete begin", "\x1b[57425u\x1b[57426u\x1b[57427u\x1b[57428u" "a", "k338 k339 t4C/00 k97"},
        {"kitty caps lock key", "\x1b[57358u", ""},
        {"kitty lost alt release", "\x1b[57443u\x1b[97u", "t38/08 t00/00 k97"},
        // terminal replies
        {"kitty flags reply", "\x1b[?1u", "r?u1;0"},
        {"device attributes", "\x1b[?62;22c", "r?c62;22"},
        {"device attributes of a vt100", "\x1b[?1;2c", "r?c1;2"},
        {"mode report", "\x1b[?2026;2$y", "r?$y2026;2"},
        {"secondary device attributes", "\x1b[>83;40900;0c", "r>c83;40900"},
        {"mode report of a mode not known", "\x1b[?2026;0$y", "r?$y2026;0"},
        {"cursor position report", "\x1b[12;40R", "r-R12;40"},
        {"ctrl-f3 is no report", "\x1b[1;5R", "k352"},
        // what means nothing is dropped
        {"focus in", "\x1b[I", ""},
        {"private mode set", "\x1b[?1049h", ""},
        {"unknown tilde", "\x1b[99~", ""},
        {"overlong sequence", "\x1b[" + std::string(100, '1') + "Ab", "k98"},
        {"private mark inside", "\x1b[1?2Ab", "k98"},
        {"many fields", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12H", "k327"},
    };
}

}  // namespace

TEST(TermInputDecoder, TableInOneRead) {
    for (const DecoderCase& c : decoderCases()) {
        Decoded r = decodePieces({c.bytes});
        EXPECT_EQ(r.text, c.expected) << c.name;
        // Checked apart from the text, since a decoder can give the right items and still be stuck
        // in a sequence or paste, which would spoil only the key after it.
        EXPECT_TRUE(r.ground) << c.name;
    }
}

// All pieces come at time 0, so a cut after Esc must not turn an arrow key into Esc and two
// characters: "\x1b" and then "[A" is still k328. What is half read has to live in the decoder,
// not in the read buffer.
TEST(TermInputDecoder, TableSplitAtEveryByte) {
    for (const DecoderCase& c : decoderCases()) {
        // The cut runs from 1 to one less than the length, so neither piece is empty. A row of a
        // single byte has no cut and is tested by the byte-by-byte pass alone.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            Decoded r = decodePieces({c.bytes.substr(0, cut), c.bytes.substr(cut)});
            EXPECT_EQ(r.text, c.expected) << c.name << " cut at " << cut;
        }
        std::vector<std::string> single;
        for (char ch : c.bytes) single.emplace_back(1, ch);
        EXPECT_EQ(decodePieces(single).text, c.expected) << c.name << " byte by byte";
    }
}

namespace {

// Unlike decodePieces, works on the caller's decoder at a time the caller gives, so that a test
// can place pauses between reads and look at the state in between. Only the items of this one read
// are returned; what stays pending shows up in a later feed or tick.
std::string feed(InputDecoder& d, const std::string& bytes, std::int64_t now) {
    std::vector<InputItem> out(decodeCapacity(bytes.size()));
    std::size_t n = decodeInput(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now,
                                out.data(), out.size());
    std::string text;
    appendItems(text, out.data(), n);
    return text;
}

// Lets time pass without input. An empty text can mean that the deadline has not come yet, or that
// it has and the pending bytes were thrown away; decoderGround tells the two apart.
std::string tick(InputDecoder& d, std::int64_t now) {
    InputItem out[decodeCapacity(0)];
    std::string text;
    appendItems(text, out, decodeTimeout(d, now, out, decodeCapacity(0)));
    return text;
}

}  // namespace

TEST(TermInputDecoder, LoneEscWaitsForItsTimeout) {
    InputDecoder d;
    EXPECT_EQ(feed(d, "\x1b", 1000), "");
    // The deadline counts from the time of the read and is itself already too late: one unit
    // before it nothing comes, exactly at it the Esc does. Without anything pending the deadline
    // is -1.
    EXPECT_EQ(decoderDeadline(d), 1000 + escTimeout);
    EXPECT_EQ(tick(d, 1000 + escTimeout - 1), "");
    EXPECT_EQ(tick(d, 1000 + escTimeout), "k27");
    EXPECT_TRUE(decoderGround(d));
    EXPECT_EQ(decoderDeadline(d), -1);
    // Every lone Esc is held back for this long, so the limit keeps a larger constant from making
    // the key feel slow.
    EXPECT_LE(escTimeout, 50);
}

TEST(TermInputDecoder, EscThenKeyWithinTimeoutIsAlt) {
    InputDecoder d;
    EXPECT_EQ(feed(d, "\x1b", 0), "");
    // The last moment at which the key still joins the Esc; one unit later, in the next test, they
    // are two keys.
    EXPECT_EQ(feed(d, "s", escTimeout - 1), altS);
}

TEST(TermInputDecoder, EscThenKeyAfterTimeoutIsEscAndKey) {
    InputDecoder d;
    EXPECT_EQ(feed(d, "\x1b", 0), "");
    // No tick comes before this read, so decodeInput has to settle the expired Esc itself before
    // it takes the new byte. Otherwise a program that wakes up late would read Esc and s as Alt-S.
    EXPECT_EQ(feed(d, "s", escTimeout), "k27 k115");
}

TEST(TermInputDecoder, EscAfterASequenceStartsAfresh) {
    InputDecoder d;
    // The A ends the arrow key at once. The Esc behind it in the same read is held back with a
    // wait of its own and must neither change the key before it nor get lost.
    EXPECT_EQ(feed(d, "\x1b[A\x1b", 0), "k328");
    EXPECT_EQ(tick(d, escTimeout), "k27");
}

// Once parameters have come, an unfinished sequence is dropped without an item, whereas Esc and a
// bracket alone give Alt with the bracket. The H that comes too late is then a typed H, 72, and
// not the end of Ctrl-Home, 375.
TEST(TermInputDecoder, SequenceTimesOutWhenItStopsHalfway) {
    InputDecoder d;
    EXPECT_EQ(feed(d, "\x1b[1;5", 0), "");
    EXPECT_EQ(tick(d, escTimeout), "");
    EXPECT_TRUE(decoderGround(d));
    EXPECT_EQ(feed(d, "H", escTimeout + 1), "k72");
}

TEST(TermInputDecoder, PasteWaitsLongerThanEsc) {
    InputDecoder d;
    // Pasted characters are handed out as they arrive, not held until the end mark, so a paste
    // whose end never comes loses none of its text.
    EXPECT_EQ(feed(d, "\x1b[200~ab", 0), "k97 k98");
    EXPECT_EQ(tick(d, escTimeout), "");
    EXPECT_EQ(feed(d, "c", 500), "k99");
    // Each read inside the paste moves the deadline on: it counts from the c at 500, not from the
    // start of the paste. A long paste in many reads thus stays open as long as no gap reaches
    // pasteTimeout.
    EXPECT_EQ(decoderDeadline(d), 500 + pasteTimeout);
    EXPECT_EQ(tick(d, 500 + pasteTimeout), "");
    EXPECT_TRUE(decoderGround(d));
    // Back in the ground state, Enter is a key again.
    EXPECT_EQ(feed(d, "\r", 2000), "k13");
}

TEST(TermInputDecoder, OutputNeverExceedsCapacity) {
    InputDecoder d;
    InputItem out[4];
    std::string bytes = "\x1b[<64;1;1M\x1b[<64;1;1M";  // six keys
    // Only four places are offered for two wheel reports of three keys each. The decoder must stop
    // in the middle of the second report and return the number written, not the number it would
    // have liked to write.
    std::size_t n = decodeInput(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0,
                                out, 4);
    EXPECT_EQ(n, 4u);
}

// Random byte streams, cut into random reads at random times: the decoder never writes
// more items than decodeCapacity allows, and once its deadline has passed it is always
// back in its ground state and reads the next key correctly.
TEST(TermInputDecoder, RandomStreamsAlwaysReturnToGround) {
    // Bytes that open, fill and end sequences, mouse reports, pastes and UTF-8 characters.
    // Uniformly random bytes would seldom get beyond the first byte of a sequence; with three
    // bytes in four taken from here the inner states are reached often, and the fourth still tries
    // any value.
    const std::string alphabet = std::string("\x1b[O;:<?$~^@0123456789ABCDHFMPZmuhc \r\t\x7f\x01\x1a") +
                                 "\xc3\xa4\xe2\x94\x80\xff\x80\xf0" + "200~201~";
    // The seed is fixed, so each run makes the same streams and the round number in a failure
    // message is enough to find the stream again.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        InputDecoder d;
        std::int64_t now = 0;
        int reads = 1 + static_cast<int>(rng() % 6);
        for (int r = 0; r < reads; ++r) {
            std::string bytes;
            int length = static_cast<int>(rng() % 40);
            for (int i = 0; i < length; ++i)
                bytes += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
            // Steps of 0 to 79 fall on both sides of escTimeout, so some reads continue a pending
            // sequence and others find it expired. A length of 0 is possible too and makes an
            // empty read.
            now += static_cast<std::int64_t>(rng() % 80);
            std::size_t capacity = decodeCapacity(bytes.size());
            // One place more than the capacity, and the decoder is told of it. An item too many
            // then shows as n above capacity; with exactly the capacity offered, the decoder's own
            // limit would hide it.
            std::vector<InputItem> out(capacity + 1);
            std::size_t n = decodeInput(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                        now, out.data(), out.size());
            ASSERT_LE(n, capacity) << "round " << round;
        }
        // No deadline can lie later than pasteTimeout after the last read, the longer of the two
        // waits, so whatever was open must have ended now.
        tick(d, now + pasteTimeout);
        ASSERT_TRUE(decoderGround(d)) << "round " << round;
        // A plain letter exposes a leftover: after a forgotten Esc it would come as Alt-A, 286,
        // and inside an open sequence it would be swallowed.
        EXPECT_EQ(feed(d, "a", now + pasteTimeout + 1), "k97") << "round " << round;
    }
}

// Alt with every letter and digit gives the PC code the dialogs' hot keys are made of,
// whether the letter comes as a capital or not.
TEST(TermInputDecoder, AltWithLettersAndDigitsGivesTheHotKeyCodes) {
    // Written out because the codes follow the keyboard's rows and not the alphabet: Q, W, E are
    // 272, 273, 274, but A is 286. The digits run from 1 at 376 to 9 at 384, with 0 after them at
    // 385.
    const struct {
        char ch;
        unsigned code;
    } hotKeys[] = {
        {'0', 385}, {'1', 376}, {'2', 377}, {'3', 378}, {'4', 379}, {'5', 380}, {'6', 381}, {'7', 382},
        {'8', 383}, {'9', 384}, {'A', 286}, {'B', 304}, {'C', 302}, {'D', 288}, {'E', 274}, {'F', 289},
        {'G', 290}, {'H', 291}, {'I', 279}, {'J', 292}, {'K', 293}, {'L', 294}, {'M', 306}, {'N', 305},
        {'O', 280}, {'P', 281}, {'Q', 272}, {'R', 275}, {'S', 287}, {'T', 276}, {'U', 278}, {'V', 303},
        {'W', 273}, {'X', 301}, {'Y', 277}, {'Z', 300},
    };
    for (const auto& h : hotKeys) {
        std::string expected = "t38/08 k" + std::to_string(h.code) + " tB8/00";
        EXPECT_EQ(decodePieces({std::string("\x1b") + h.ch}).text, expected) << h.ch;
        // Digits lie below 'A' in ASCII and have no small form, so they are tried with the Esc
        // prefix only. For letters, adding 32 gives the small one: S, 83, becomes s, 115, sent as
        // "\x1b[27;3;115~" and "\x1b[115;3u", where 3 is Alt.
        if (h.ch >= 'A') {
            char lower = static_cast<char>(h.ch + 32);
            EXPECT_EQ(decodePieces({std::string("\x1b") + lower}).text, expected) << lower;
            // the same key through xterm's modifyOtherKeys and the kitty protocol
            EXPECT_EQ(decodePieces({"\x1b[27;3;" + std::to_string(int(lower)) + "~"}).text, expected) << lower;
            EXPECT_EQ(decodePieces({"\x1b[" + std::to_string(int(lower)) + ";3u"}).text, expected) << lower;
        }
    }
}

// Text in a single-byte set (here ISO 8859-1) goes through the set's table to code page
// 437; what the table lacks is reported, control sequences stay as they are.
TEST(TermInputDecoder, SingleByteSetIsReadThroughItsTable) {
    // Only the upper half is filled. The entries below 80h stay 0, yet a typed a still gives k97,
    // so ASCII does not go through the table.
    std::uint8_t latin1[256] = {};
    for (int b = 0x80; b < 256; ++b) {
        // A Latin-1 byte has the same number as its Unicode character, so the byte can be looked
        // up as it is: E4h is U+00E4 and gives 132.
        int code = unicodeToCp437(static_cast<char32_t>(b));
        // 0 marks a byte without a code, and a result that is not positive is turned into it. A4h,
        // the currency sign, ends up so and is reported as foreign.
        latin1[b] = static_cast<std::uint8_t>(code > 0 ? code : 0);
    }
    // Typed bytes without a code are reported one by one, but those of one paste only once: C3h
    // A4h typed give two foreign items, A4h A4h in the paste row a single one.
    const DecoderCase cases[] = {
        {"a umlaut", "\xe4", "k132"},
        {"sharp s", "\xdf", "k225"},
        {"currency sign has no code", "\xa4" "a", "foreign k97"},
        {"utf-8 bytes are two characters", "\xc3\xa4", "foreign foreign"},
        {"alt with a letter", "\x1b\xe4", "t38/08 tB8/00"},
        {"paste", "\x1b[200~\xe4\xa4\xa4" "b\x1b[201~", "k132 foreign k98"},
        {"ascii and keys", "a\x1b[A\x1bs", "k97 k328 t38/08 k287 tB8/00"},
    };
    for (const DecoderCase& c : cases) {
        EXPECT_EQ(decodePieces({c.bytes}, latin1).text, c.expected) << c.name;
        std::vector<std::string> single;
        for (char ch : c.bytes) single.emplace_back(1, ch);
        EXPECT_EQ(decodePieces(single, latin1).text, c.expected) << c.name << " byte by byte";
    }
    InputDecoder d;
    decoderSetByteMap(d, latin1);
    // A reset must keep the byte table. Without it E4h would be the first byte of a three-byte
    // UTF-8 character, and the feed would give nothing yet.
    decoderReset(d);
    EXPECT_EQ(feed(d, "\xe4", 0), "k132");
    // ASCII (LANG=C) reads no byte from 80h up: each is unreadable, not a foreign character.
    std::uint8_t ascii[256] = {};
    bool unreadable[256] = {};
    for (int b = 0x80; b < 256; ++b) unreadable[b] = true;
    // The table alone would make these bytes foreign, since their entries are 0. The second array
    // sets apart those that are no character of the set: typed, each is reported, while the four
    // inside a paste give one item.
    decoderSetByteMap(d, ascii, unreadable);
    EXPECT_EQ(feed(d, "a\xc3\xbc" "b", 0), "k97 unreadable unreadable k98");
    EXPECT_EQ(feed(d, "\x1b[200~\xc3\xbc\xc3\xbc\x1b[201~", 0), "unreadable");
    // Without a table the decoder reads UTF-8 again, so the two bytes are one character, 132,
    // where the Latin-1 table made them two.
    decoderSetByteMap(d, nullptr);
    EXPECT_EQ(feed(d, "\xc3\xa4", 0), "k132");
}

namespace {

// Pasted keys carry the number of their paste, typed keys 0, so that a field that refuses
// what a paste brings can ring once for the paste; a reset does not start the count again.
TEST(TermInputDecoder, PastedKeysCarryTheirPastesNumber) {
    InputDecoder decoder;
    InputItem items[64];
    const std::string bytes = "\x1b[200~ab\x1b[201~" "c" "\x1b[200~d\x1b[201~";
    std::size_t n = decodeInput(decoder, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0,
                                items, 64);
    ASSERT_EQ(n, 4u);
    // a and b share the first paste, c is typed between the pastes, and d belongs to the second.
    const int pastes[] = {1, 1, 0, 2};
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(items[i].paste, pastes[i]) << describe(items[i]);
    decoderReset(decoder);
    const std::string again = "\x1b[200~e\x1b[201~";
    n = decodeInput(decoder, reinterpret_cast<const std::uint8_t*>(again.data()), again.size(), 0, items, 64);
    ASSERT_EQ(n, 1u);
    // The count goes on from 2 across the reset, so this paste cannot be mistaken for the first
    // one by code that remembers a number.
    EXPECT_EQ(items[0].paste, 3);
}

}  // namespace
