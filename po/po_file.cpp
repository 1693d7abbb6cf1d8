/*
 * Turns the string library into a gettext PO file, with its texts converted from code page 437 to
 * UTF-8. A header entry comes first, then one entry for each string in index order. Everything is
 * built in a PoText of fixed capacity, which flush writes out and empties after the header and
 * after each entry. A piece that does not fit only raises the overflow flag, and the next flush
 * turns that into a failed export. Values pass through appendWrapped, which escapes them and picks
 * line breaks with libunistring, so the layout follows msgcat's.
 */
#include "po/po_file.h"

#include <unilbrk.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "checks/checks.h"
#include "library/escapes.h"
#include "library/language_codes.h"
#include "library/notes.h"
#include "library/reference.h"
#include "platform/cp437.h"

namespace {

constexpr uint16_t defaultGroups[3] = {95, 64, 155};
constexpr int pageWidth = 79;  // msgcat's default line width

// ---- text buffers ----------------------------------------------------------------------

void append(PoText& text, std::string_view bytes) {
    // A piece goes in whole or not at all. Shorter pieces may still fit after one was dropped, so
    // the contents have a gap that only the overflow flag tells of.
    if (text.size + bytes.size() > text.capacity) {
        text.overflow = true;
        return;
    }
    std::memcpy(text.data + text.size, bytes.data(), bytes.size());
    text.size += bytes.size();
}

void appendNumber(PoText& text, long value) {
    // The longest 64-bit value has 20 characters with its sign, so the digits and the terminator
    // fit.
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    append(text, std::string_view(digits, static_cast<std::size_t>(n)));
}

// Code page 437 to UTF-8. 255 is the no-break space here, not the blank that the screen
// shows, so that it comes back as 255.
void appendCp437(PoText& text, const ShortString& s) {
    for (std::size_t i = 0; i < s.length(); ++i) {
        uint8_t code = s.at(i);
        // Preset with the code itself, so that 32 to 126, which are the same in both encodings, go
        // out as one byte without a conversion.
        char bytes[4] = {static_cast<char>(code)};
        int length = 1;
        if (code == 255) {
            bytes[0] = static_cast<char>(0xC2);
            bytes[1] = static_cast<char>(0xA0);
            length = 2;
        } else if (code < 32 || code >= 127) {
            length = cp437ToUtf8(code, bytes);
        }
        append(text, std::string_view(bytes, static_cast<std::size_t>(length)));
    }
}

// Text that overflowed is not written at all. Size and flag are cleared on failure too, so the
// caller must act on the result: nothing of the failure stays in the buffer.
bool flush(FileHandle& out, PoText& text) {
    bool ok = !text.overflow && fileWrite(out, text.data, text.size);
    text.size = 0;
    text.overflow = false;
    return ok;
}

// ---- wrapping as msgcat does it ------------------------------------------------------

bool isCEscape(char c) { return c == '\a' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v'; }

// Only for characters that isCEscape accepts: the default stands for the vertical tab, and
// anything else would come out as "v" too.
char escapeLetter(char c) {
    switch (c) {
        case '\a': return 'a';
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        default: return 'v';
    }
}

// One line-delimited portion of a value, escaped as it stands between the quotes, with the
// places where a break is never allowed (inside an escape or a UTF-8 sequence).
struct Portion {
    // The three arrays run in parallel by byte. An entry in overrides or breaks concerns the place
    // before the byte with the same index, and 2048 counts bytes after escaping.
    char bytes[2048];
    char overrides[2048];
    char breaks[2048];
    std::size_t length = 0;
    bool overflow = false;
};

void addToPortion(Portion& p, char c, char override) {
    if (p.length == sizeof p.bytes) {
        p.overflow = true;
        return;
    }
    p.bytes[p.length] = c;
    p.overrides[p.length++] = override;
}

}  // namespace

// Writes the keyword and its value as quoted strings, one portion for each line of the value. The
// value must be UTF-8 and not yet escaped. The loop body runs once even for an empty value, which
// gives the keyword followed by an empty string.
void appendWrapped(PoText& text, const char* keyword, std::string_view value) {
    const int keywordLength = static_cast<int>(std::strlen(keyword));
    // Continuation lines start with the opening quote; one column stays for the closing one.
    const int width = pageWidth - 1 - 1;
    std::size_t at = 0;
    bool firstLine = true;
    do {
        std::size_t end = value.find('\n', at);
        // The line feed stays with the portion it ends: "a\nb" splits into "a\n" and "b", and a
        // value ending in a line feed gets no empty portion after it.
        end = end == std::string_view::npos ? value.size() : end + 1;
        Portion p;
        for (std::size_t i = at; i < end; ++i) {
            char c = value[i];
            unsigned char u = static_cast<unsigned char>(c);
            if (isCEscape(c) || c == '"' || c == '\\') {
                // A break may come before the backslash but not after it, so an escape is never
                // split between two strings.
                addToPortion(p, '\\', UC_BREAK_UNDEFINED);
                addToPortion(p, isCEscape(c) ? escapeLetter(c) : c, UC_BREAK_PROHIBITED);
            } else {
                // The bytes after a UTF-8 lead byte belong to its character.
                addToPortion(p, c, (u & 0xC0) == 0x80 ? UC_BREAK_PROHIBITED : UC_BREAK_UNDEFINED);
            }
        }
        if (p.overflow) {
            text.overflow = true;
            return;
        }
        // No break right before the "\n" that ends a portion.
        if (end > at && value[end - 1] == '\n') p.overrides[p.length - 2] = UC_BREAK_PROHIBITED;
        const bool more = end < value.size();
        const auto* bytes = reinterpret_cast<const uint8_t*>(p.bytes);
        // Quotes are not counted here or in the width: 77 columns of text and two quotes make 79.
        // After "msgid" and its blank the text starts at column 6.
        int startColumn = firstLine ? keywordLength + 1 : 0;
        u8_width_linebreaks(bytes, p.length, width, startColumn, 0, p.overrides, "UTF-8", p.breaks);
        bool anyBreak = std::memchr(p.breaks, UC_BREAK_POSSIBLE, p.length) != nullptr;
        // Only a value of one portion that needs no break stays beside its keyword. A sentence of
        // 72 columns after "msgid" would reach 78, past 77, so it moves below, where it fits on
        // one line. An empty value has length 0 and stays.
        if (firstLine && p.length > 0 && (more || startColumn > width || anyBreak)) {
            // The value goes on the lines below, behind an empty first string.
            append(text, keyword);
            append(text, " \"\"\n");
            firstLine = false;
            startColumn = 0;
            // The first result counted from behind the keyword. From column 0 the breaks fall
            // elsewhere, so they are worked out again.
            u8_width_linebreaks(bytes, p.length, width, startColumn, 0, p.overrides, "UTF-8", p.breaks);
        }
        if (firstLine) {
            append(text, keyword);
            append(text, " ");
            firstLine = false;
        }
        append(text, "\"");
        for (std::size_t i = 0; i < p.length; ++i) {
            // A break closes the string and opens the next before this byte. PO readers join
            // adjacent strings, so the value is unchanged.
            if (p.breaks[i] == UC_BREAK_POSSIBLE) append(text, "\"\n\"");
            append(text, std::string_view(p.bytes + i, 1));
        }
        append(text, "\"\n");
        at = end;
    } while (at < value.size());
}

namespace {

// ---- export --------------------------------------------------------------------------

void appendCp437Wrapped(PoText& text, const char* keyword, const ShortString& s) {
    // Room for 256 codes at four bytes each.
    char buffer[4 * 256];
    PoText converted{buffer, 0, sizeof buffer};
    appendCp437(converted, s);
    appendWrapped(text, keyword, std::string_view(converted.data, converted.size));
}

// What a translation must keep of its original, as the checks see it.
void appendKeepLine(PoText& text, const ShortString& reference) {
    ShortString keep = keptFromOriginal(reference);
    if (keep.empty()) return;
    append(text, "#. keep: ");
    appendCp437(text, keep);
    append(text, "\n");
}

void appendHeader(PoText& text, const PoExportInfo& info) {
    append(text, "# VL string library ");
    appendCp437(text, info.libraryName);
    append(text, ", language ");
    appendCp437(text, libraryLanguage());
    append(text, ", for translation.\n");
    append(text,
           "#\n"
           "# The texts are in VLT-Edit's escape notation: \"$\" and a character stand for a\n"
           "# control character, $G for the bell and $_ for a line break (carriage return),\n"
           "# $A to $Z for the codes 1 to 26, $0 to $255 for any code by its number, and $$\n"
           "# for the dollar sign itself. Keep the escapes, the placeholders (#, #1, %y) and\n"
           "# the hot-key marker ~ as the original has them.\n"
           "#\n"
           "# VL uses code page 437: its texts are converted to UTF-8 here and back when the\n"
           "# file is imported, so only the characters of that code page can be used (no €).\n"
           "# msgctxt is the number of the string. \"length 10 to 50\" counts the characters\n"
           "# in escape notation; VL pads a text shorter than the minimum with blanks.\n");

    // The fields are collected with real line feeds. appendWrapped then escapes them and puts each
    // field on a line of its own.
    char fields[1024];
    PoText header{fields, 0, sizeof fields};
    append(header, "Project-Id-Version: VL ");
    appendCp437(header, info.libraryName);
    append(header, "\nPO-Revision-Date: ");
    std::time_t when = static_cast<std::time_t>(info.revisionTime);
    std::tm utc{};
    // UTC, because the format below writes the offset +0000 as fixed text.
    gmtime_r(&when, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M+0000", &utc);
    append(header, date);
    append(header, "\nLast-Translator: \nLanguage-Team: \nLanguage: ");
    // The code of the table for gettext's tools, the name itself for the import.
    const char* locale = localeOfLanguage(libraryLanguage());
    // Only the part before the underscore is kept, "de" from "de_DE". Without an underscore find
    // gives npos and the whole code is taken; without a locale the field stays empty.
    if (locale) append(header, std::string_view(locale).substr(0, std::string_view(locale).find('_')));
    append(header, "\nX-VL-Language: ");
    appendCp437(header, libraryLanguage());
    append(header,
           "\nMIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Accelerator-Marker: ~\n"
           "X-Generator: VLT-Edit\n"
           "X-VLT-Groups: ");
    for (int g = 0; g < 3; ++g) {
        if (g > 0) append(header, " ");
        appendNumber(header, libraryGroupCount(g));
    }
    append(header, "\n");
    // In a PO file the entry with an empty msgid is the header, and its msgstr holds the fields.
    appendWrapped(text, "msgid", "");
    appendWrapped(text, "msgstr", std::string_view(header.data, header.size));
    // A field lost from the inner buffer must fail the export as well, and flush looks only at the
    // outer text.
    if (header.overflow) text.overflow = true;
}

void appendEntry(PoText& text, int index) {
    ShortString referenceText = referenceString(index);
    ShortString translation = libraryString(index);
    LengthEntry limits = lengthTable()[static_cast<std::size_t>(index)];
    const StringNote note = storedNote(index);
    append(text, "\n");
    if (!note.note.empty()) {
        append(text, "# ");
        appendCp437(text, note.note);
        append(text, "\n");
    }
    // Both limits at 0 mean that none are known, not that the text must be empty.
    if (limits.minLength == 0 && limits.maxLength == 0) {
        append(text, "#. no length limits known\n");
    } else {
        append(text, "#. length ");
        appendNumber(text, limits.minLength);
        append(text, " to ");
        appendNumber(text, limits.maxLength);
        append(text, "\n");
    }
    appendKeepLine(text, referenceText);
    // PO's mark for a translation that still needs a look, set from the note's review flag.
    if (note.review) append(text, "#, fuzzy\n");
    char number[16];
    std::snprintf(number, sizeof number, "%d", index);
    // The number as context keeps entries apart when several strings have the same original text,
    // which PO would otherwise take for duplicates.
    appendWrapped(text, "msgctxt", number);
    appendCp437Wrapped(text, "msgid", referenceText);
    // An untranslated text that a save padded with blanks is untranslated here too; the
    // import leaves it empty, and the save pads it the same way again.
    appendCp437Wrapped(text, "msgstr", isTranslated(translation, limits) ? translation : ShortString());
}

}  // namespace

// Returns false at the first text that overflows or cannot be written. What was flushed before is
// already in the output, so a failed export can leave a partial file.
bool exportPo(FileHandle& out, const PoExportInfo& info) {
    // Holds the header or a single entry at a time, so the size of the library does not matter
    // here, only that of its longest entry.
    char buffer[16384];
    PoText text{buffer, 0, sizeof buffer};
    appendHeader(text, info);
    if (!flush(out, text)) return false;
    for (int i = 0; i < libraryStringCount(); ++i) {
        appendEntry(text, i);
        if (!flush(out, text)) return false;
    }
    return true;
}
