#include "po/po_file.h"

#include <unilbrk.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "checks/checks.h"
#include "library/escapes.h"
#include "library/reference.h"
#include "platform/cp437.h"

namespace {

constexpr uint16_t defaultGroups[3] = {95, 64, 155};
constexpr int pageWidth = 79;  // msgcat's default line width

// ---- text buffers ----------------------------------------------------------------------

void append(PoText& text, std::string_view bytes) {
    if (text.size + bytes.size() > text.capacity) {
        text.overflow = true;
        return;
    }
    std::memcpy(text.data + text.size, bytes.data(), bytes.size());
    text.size += bytes.size();
}

void appendNumber(PoText& text, long value) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    append(text, std::string_view(digits, static_cast<std::size_t>(n)));
}

// Code page 437 to UTF-8. 255 is the no-break space here, not the blank that the screen
// shows, so that it comes back as 255.
void appendCp437(PoText& text, const ShortString& s) {
    for (std::size_t i = 0; i < s.length(); ++i) {
        uint8_t code = s.at(i);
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

bool flush(FileHandle& out, PoText& text) {
    bool ok = !text.overflow && fileWrite(out, text.data, text.size);
    text.size = 0;
    text.overflow = false;
    return ok;
}

// ---- wrapping as msgcat does it ------------------------------------------------------

bool isCEscape(char c) { return c == '\a' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v'; }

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

void appendWrapped(PoText& text, const char* keyword, std::string_view value) {
    const int keywordLength = static_cast<int>(std::strlen(keyword));
    // Continuation lines start with the opening quote; one column stays for the closing one.
    const int width = pageWidth - 1 - 1;
    std::size_t at = 0;
    bool firstLine = true;
    do {
        std::size_t end = value.find('\n', at);
        end = end == std::string_view::npos ? value.size() : end + 1;
        Portion p;
        for (std::size_t i = at; i < end; ++i) {
            char c = value[i];
            unsigned char u = static_cast<unsigned char>(c);
            if (isCEscape(c) || c == '"' || c == '\\') {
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
        int startColumn = firstLine ? keywordLength + 1 : 0;
        u8_width_linebreaks(bytes, p.length, width, startColumn, 0, p.overrides, "UTF-8", p.breaks);
        bool anyBreak = std::memchr(p.breaks, UC_BREAK_POSSIBLE, p.length) != nullptr;
        if (firstLine && p.length > 0 && (more || startColumn > width || anyBreak)) {
            // The value goes on the lines below, behind an empty first string.
            append(text, keyword);
            append(text, " \"\"\n");
            firstLine = false;
            startColumn = 0;
            u8_width_linebreaks(bytes, p.length, width, startColumn, 0, p.overrides, "UTF-8", p.breaks);
        }
        if (firstLine) {
            append(text, keyword);
            append(text, " ");
            firstLine = false;
        }
        append(text, "\"");
        for (std::size_t i = 0; i < p.length; ++i) {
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

    char fields[1024];
    PoText header{fields, 0, sizeof fields};
    append(header, "Project-Id-Version: VL ");
    appendCp437(header, info.libraryName);
    append(header, "\nPO-Revision-Date: ");
    std::time_t when = static_cast<std::time_t>(info.revisionTime);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M+0000", &utc);
    append(header, date);
    append(header, "\nLast-Translator: \nLanguage-Team: \nLanguage: ");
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
    appendWrapped(text, "msgid", "");
    appendWrapped(text, "msgstr", std::string_view(header.data, header.size));
    if (header.overflow) text.overflow = true;
}

void appendEntry(PoText& text, int index) {
    ShortString referenceText = referenceString(index);
    ShortString translation = libraryString(index);
    LengthEntry limits = lengthTable()[static_cast<std::size_t>(index)];
    append(text, "\n");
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
    char number[16];
    std::snprintf(number, sizeof number, "%d", index);
    appendWrapped(text, "msgctxt", number);
    appendCp437Wrapped(text, "msgid", referenceText);
    // An untranslated text that a save padded with blanks is untranslated here too; the
    // import leaves it empty, and the save pads it the same way again.
    appendCp437Wrapped(text, "msgstr", isTranslated(translation, limits) ? translation : ShortString());
}

}  // namespace

bool exportPo(FileHandle& out, const PoExportInfo& info) {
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

// ---- import --------------------------------------------------------------------------

namespace {

// Lines of the file through a small buffer; a line too long for `line` keeps its start.
struct LineReader {
    FileHandle file;
    char buffer[4096];
    std::size_t start = 0, end = 0;
    bool atEnd = false;
    bool readError = false;
    char line[8192];
    std::size_t length = 0;
    bool tooLong = false;
    int number = 0;
};

bool nextLine(LineReader& r) {
    r.length = 0;
    r.tooLong = false;
    bool any = false;
    while (true) {
        if (r.start == r.end) {
            if (r.atEnd) break;
            long n = fileRead(r.file, r.buffer, sizeof r.buffer);
            if (n < 0) r.readError = true;
            if (n <= 0) {
                r.atEnd = true;
                break;
            }
            r.start = 0;
            r.end = static_cast<std::size_t>(n);
        }
        any = true;
        char c = r.buffer[r.start++];
        if (c == '\n') break;
        if (r.length < sizeof r.line)
            r.line[r.length++] = c;
        else
            r.tooLong = true;
    }
    if (!any) return false;
    ++r.number;
    if (r.length > 0 && r.line[r.length - 1] == '\r') --r.length;  // written on Windows
    if (r.number == 1 && r.length >= 3 && std::memcmp(r.line, "\xEF\xBB\xBF", 3) == 0) {
        std::memmove(r.line, r.line + 3, r.length - 3);  // a byte-order mark
        r.length -= 3;
    }
    return true;
}

enum Field : uint8_t { fieldNone, fieldContext, fieldId, fieldPlural, fieldString };

// The entry being read.
struct Entry {
    int line = 0;              // where it starts
    bool fuzzy = false;
    bool hasContext = false, hasId = false, hasString = false, plural = false;
    char context[16] = {};
    std::size_t contextLength = 0;
    bool contextTooLong = false;
    bool idEmpty = true;
    int stringLine = 0;
    Field field = fieldNone;
    ShortString text;          // the msgstr in code page 437, cut at 255
    int textLength = 0;        // its whole length
    bool broken = false;       // a problem of this entry has been reported
    char header[4096] = {};    // the msgstr of the header entry, UTF-8
    std::size_t headerLength = 0;
};

struct ImportState {
    PoImport* import = nullptr;
    PoReporter report = nullptr;
    void* context = nullptr;
    uint8_t* strings[maxStrings] = {};  // imported texts, heap blocks
    int lineOf[maxStrings] = {};        // the msgstr line of each, 0 while none
    uint16_t groups[3] = {defaultGroups[0], defaultGroups[1], defaultGroups[2]};
    int groupsLine = 0;
    bool headerSeen = false;
    ShortString language;
};

void problem(ImportState& s, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void problem(ImportState& s, int line, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    ++s.import->problems;
    if (s.report) s.report(s.context, line, message);
}

// One UTF-8 character from bytes at i, moving i past it; -1 (and past one byte) when the
// bytes are no valid UTF-8.
long nextCodePoint(const unsigned char* bytes, std::size_t size, std::size_t& i) {
    unsigned char lead = bytes[i];
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    long ch = extra <= 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < size;
    for (int k = 1; valid && k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
        ch = (ch << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8 either.
    static constexpr long least[4] = {0, 0x80, 0x800, 0x10000};
    if (!valid || ch < least[extra] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return ch;
}

// A text in UTF-8 as code page 437: false at the first character that has no code there.
bool toCp437(const char* bytes, std::size_t size, ShortString& out, int& length, long& bad) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < size) {
        long ch = nextCodePoint(u, size, i);
        int code = ch <= 0 ? -1 : unicodeToCp437(static_cast<char32_t>(ch));
        if (code < 0) {
            bad = ch;
            return false;
        }
        out.append(static_cast<uint8_t>(code));
        ++length;
    }
    return true;
}

// The character that could not be converted, for the message.
void describeCharacter(long ch, char* out, std::size_t size) {
    if (ch < 0) {
        std::snprintf(out, size, "bytes that are not UTF-8");
        return;
    }
    if (ch == 0) {
        std::snprintf(out, size, "a NUL character");
        return;
    }
    char utf8[5] = {};
    if (ch < 0x80) {
        utf8[0] = static_cast<char>(ch);
    } else if (ch < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | (ch >> 6));
        utf8[1] = static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (ch >> 12));
        utf8[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | (ch >> 18));
        utf8[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (ch & 0x3F));
    }
    std::snprintf(out, size, "\"%s\" (U+%04lX)", utf8, ch);
}

int entryNumber(const Entry& e) {
    if (!e.hasContext || e.contextTooLong || e.contextLength == 0) return -1;
    int value = 0;
    for (std::size_t i = 0; i < e.contextLength; ++i) {
        if (e.context[i] < '0' || e.context[i] > '9') return -1;
        value = value * 10 + (e.context[i] - '0');
        if (value >= maxStrings) return -1;
    }
    return value;
}

// "string 12: " when the entry's number is known.
struct Subject {
    char text[32];
};
Subject subjectOf(const Entry& e) {
    Subject s{};
    int n = entryNumber(e);
    if (n >= 0) std::snprintf(s.text, sizeof s.text, "string %d: ", n);
    return s;
}

// A quoted string that begins at line[at]; its bytes without the escapes go to out.
// False with the reason on a syntax error.
bool readQuoted(const char* line, std::size_t length, std::size_t at, char* out, std::size_t& outLength,
                const char*& reason) {
    outLength = 0;
    while (at < length && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= length || line[at] != '"') {
        reason = "a quoted string is expected";
        return false;
    }
    ++at;
    while (true) {
        if (at >= length) {
            reason = "the string has no closing quote";
            return false;
        }
        char c = line[at++];
        if (c == '"') break;
        if (c != '\\') {
            out[outLength++] = c;
            continue;
        }
        if (at >= length) {
            reason = "the string has no closing quote";
            return false;
        }
        char e = line[at++];
        switch (e) {
            case 'n': out[outLength++] = '\n'; break;
            case 't': out[outLength++] = '\t'; break;
            case 'r': out[outLength++] = '\r'; break;
            case 'a': out[outLength++] = '\a'; break;
            case 'b': out[outLength++] = '\b'; break;
            case 'f': out[outLength++] = '\f'; break;
            case 'v': out[outLength++] = '\v'; break;
            case '\\': case '"': case '\'': case '?': out[outLength++] = e; break;
            case 'x': {
                int value = 0, digits = 0;
                while (at < length && digits < 2 && std::strchr("0123456789abcdefABCDEF", line[at]) && line[at]) {
                    char h = line[at++];
                    value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) {
                    reason = "\\x without hexadecimal digits";
                    return false;
                }
                out[outLength++] = static_cast<char>(value);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (at < length && digits < 3 && line[at] >= '0' && line[at] <= '7') {
                        value = value * 8 + (line[at++] - '0');
                        ++digits;
                    }
                    out[outLength++] = static_cast<char>(value);
                } else {
                    reason = "an unknown escape sequence";
                    return false;
                }
        }
    }
    while (at < length && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at < length) {
        reason = "text after the closing quote";
        return false;
    }
    return true;
}

bool startsWith(const char* line, std::size_t length, const char* word) {
    std::size_t n = std::strlen(word);
    return length >= n && std::memcmp(line, word, n) == 0;
}

// The keyword, followed by a blank or the opening quote.
bool isKeyword(const char* line, std::size_t length, const char* word) {
    std::size_t n = std::strlen(word);
    return startsWith(line, length, word) && (length == n || line[n] == ' ' || line[n] == '\t' || line[n] == '"');
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void readHeader(ImportState& s, const Entry& e) {
    s.headerSeen = true;
    std::string_view all(e.header, e.headerLength);
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view field = all.substr(0, end);
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = trimmed(field.substr(0, colon));
        std::string_view value = trimmed(field.substr(colon + 1));
        if (sameIgnoringCase(name, "Language")) {
            ShortString language;
            int length = 0;
            long bad = 0;
            if (!toCp437(value.data(), value.size(), language, length, bad)) {
                char what[48];
                describeCharacter(bad, what, sizeof what);
                problem(s, e.stringLine, "the language name holds %s, which code page 437 does not have", what);
                continue;
            }
            language = upcaseText(language);
            language.cutTo(12);
            s.language = language;
        } else if (sameIgnoringCase(name, "Content-Type")) {
            std::size_t at = value.find("charset=");
            if (at == std::string_view::npos) continue;
            std::string_view charset = value.substr(at + 8);
            charset = charset.substr(0, charset.find_first_of("; \t"));
            // A template's placeholder and plain ASCII are read as UTF-8, of which they are part.
            if (!sameIgnoringCase(charset, "UTF-8") && !sameIgnoringCase(charset, "UTF8") &&
                !sameIgnoringCase(charset, "CHARSET") && !sameIgnoringCase(charset, "ASCII") &&
                !sameIgnoringCase(charset, "US-ASCII"))
                problem(s, e.stringLine, "the file is in the character set %.*s; only UTF-8 is read",
                        static_cast<int>(charset.size()), charset.data());
        } else if (sameIgnoringCase(name, "X-VLT-Groups")) {
            unsigned g[3] = {0, 0, 0};
            char rest = 0;
            std::string copy(value);
            if (std::sscanf(copy.c_str(), "%u %u %u %c", &g[0], &g[1], &g[2], &rest) != 3 || g[0] + g[1] + g[2] == 0 ||
                g[0] + g[1] + g[2] > maxStrings) {
                problem(s, e.stringLine, "X-VLT-Groups must give three group sizes that add up to 1 to %d",
                        maxStrings);
                continue;
            }
            for (int k = 0; k < 3; ++k) s.groups[k] = static_cast<uint16_t>(g[k]);
            s.groupsLine = e.stringLine;
        }
    }
}

void finishEntry(ImportState& s, Entry& e) {
    Subject subject = subjectOf(e);
    if (!e.hasContext && !e.hasId && !e.hasString) return;  // comments only
    if (e.broken) return;                                    // reported already
    if (!e.hasString) {
        problem(s, e.line, "%san entry without msgstr", subject.text);
        return;
    }
    if (!e.hasId) {
        problem(s, e.line, "%san entry without msgid", subject.text);
        return;
    }
    if (!e.hasContext && e.idEmpty) {
        if (!s.headerSeen) readHeader(s, e);
        return;
    }
    if (e.plural) {
        problem(s, e.line, "%splural forms are not used in a string library", subject.text);
        return;
    }
    int index = entryNumber(e);
    if (index < 0) {
        problem(s, e.line, "msgctxt must be the string's number, from 0 to %d", maxStrings - 1);
        return;
    }
    if (e.fuzzy && !s.import->useFuzzy) return;
    if (s.lineOf[index] != 0) {
        problem(s, e.line, "string %d occurs a second time (the first is on line %d)", index, s.lineOf[index]);
        return;
    }
    s.lineOf[index] = e.stringLine;
    ShortString referenceText = referenceString(index);
    LengthEntry limits = lengthTable()[static_cast<std::size_t>(index)];
    // Past 255 the text was cut while it was read: too long whatever it was.
    if (e.textLength > 255 ||
        isTooLong(e.text, limits, reference().referenceStrings[index] ? &referenceText : nullptr)) {
        problem(s, e.stringLine, "string %d: %d characters in escape notation, the most it may have is %d", index,
                e.textLength, maximumLength(limits));
        return;
    }
    if (e.textLength == 0) return;
    s.strings[index] = newHeapString(e.text);
    if (!s.strings[index]) problem(s, e.stringLine, "not enough free memory to hold string %d", index);
}

// The bytes of one quoted string, to the field they continue.
void addSegment(ImportState& s, Entry& e, const char* bytes, std::size_t size, int line) {
    switch (e.field) {
        case fieldContext:
            for (std::size_t i = 0; i < size; ++i) {
                if (e.contextLength < sizeof e.context)
                    e.context[e.contextLength++] = bytes[i];
                else
                    e.contextTooLong = true;
            }
            break;
        case fieldId:
            if (size > 0) e.idEmpty = false;
            break;
        case fieldString:
            if (!e.hasContext && e.idEmpty) {
                std::size_t room = sizeof e.header - e.headerLength;
                std::size_t n = size < room ? size : room;
                std::memcpy(e.header + e.headerLength, bytes, n);
                e.headerLength += n;
                break;
            }
            // Entries that are left out need not be storable.
            if (e.broken || e.plural || (e.fuzzy && !s.import->useFuzzy)) break;
            {
                long bad = 0;
                if (!toCp437(bytes, size, e.text, e.textLength, bad)) {
                    char what[48];
                    describeCharacter(bad, what, sizeof what);
                    if (bad < 0)
                        problem(s, line, "%sthe text is not valid UTF-8", subjectOf(e).text);
                    else
                        problem(s, line, "%s%s cannot be stored: code page 437 has no such character",
                                subjectOf(e).text, what);
                    e.broken = true;
                }
            }
            break;
        default: break;
    }
}

bool install(ImportState& s) {
    int count = s.groups[0] + s.groups[1] + s.groups[2];
    for (int i = count; i < maxStrings; ++i)
        if (s.lineOf[i] != 0) problem(s, s.lineOf[i], "string %d: the library has only strings 0 to %d", i, count - 1);
    if (s.import->problems > 0) return false;
    for (int i = 0; i < count; ++i) {
        if (s.strings[i]) continue;
        s.strings[i] = newHeapString(ShortString());
        if (!s.strings[i]) {
            problem(s, 0, "not enough free memory to hold the library");
            return false;
        }
    }
    installLibrary(s.strings, s.groups, s.language);
    return true;
}

void releaseImported(ImportState& s) {
    for (uint8_t*& block : s.strings) freeHeapString(block);
}

}  // namespace

bool importPo(std::string_view path, PoImport& import, PoReporter report, void* context) {
    import.problems = 0;
    import.language.clear();
    std::memset(import.lineOf, 0, sizeof import.lineOf);
    // The reader, the entry and the collected strings live for this call only.
    LineReader reader;
    ImportState s;
    Entry entry;
    s.import = &import;
    s.report = report;
    s.context = context;
    s.language = "UNKNOWN";
    bool ok = false;
    if (!fileOpenRead(reader.file, path)) {
        problem(s, 0, "cannot be opened");
    } else {
        LineReader& r = reader;
        char segment[sizeof r.line];
        while (nextLine(r)) {
            const char* line = r.line;
            std::size_t length = r.length;
            std::size_t at = 0;
            while (at < length && (line[at] == ' ' || line[at] == '\t')) ++at;
            if (at == length) continue;  // blank lines separate nothing that matters
            Entry& e = entry;
            bool comment = line[at] == '#';
            bool keyword = isKeyword(line + at, length - at, "msgctxt") || isKeyword(line + at, length - at, "msgid");
            // A comment or a new msgctxt or msgid after a msgstr starts the next entry.
            if ((comment || keyword) && e.hasString) {
                finishEntry(s, e);
                e = Entry{};
            }
            if (e.line == 0) e.line = r.number;
            if (comment) {
                // Obsolete entries (#~) are left out, as msgfmt leaves them out.
                if (length - at >= 2 && line[at + 1] == ',') {
                    std::string_view flags(line + at + 2, length - at - 2);
                    while (!flags.empty()) {
                        std::size_t end = flags.find_first_of(", \t");
                        if (flags.substr(0, end) == "fuzzy") e.fuzzy = true;
                        if (end == std::string_view::npos) break;
                        flags.remove_prefix(end + 1);
                    }
                }
                continue;
            }
            if (r.tooLong) {
                problem(s, r.number, "the line is longer than %zu bytes", sizeof r.line);
                e.broken = true;
                continue;
            }
            std::size_t valueAt = at;
            if (isKeyword(line + at, length - at, "msgctxt")) {
                e.field = fieldContext;
                e.hasContext = true;
                valueAt = at + 7;
            } else if (isKeyword(line + at, length - at, "msgid_plural")) {
                e.field = fieldPlural;
                e.plural = true;
                valueAt = at + 12;
            } else if (isKeyword(line + at, length - at, "msgid")) {
                e.field = fieldId;
                e.hasId = true;
                valueAt = at + 5;
            } else if (startsWith(line + at, length - at, "msgstr[")) {
                e.field = fieldString;
                e.plural = true;
                e.hasString = true;
                e.stringLine = r.number;
                std::size_t close = std::string_view(line + at, length - at).find(']');
                valueAt = close == std::string_view::npos ? length : at + close + 1;
            } else if (isKeyword(line + at, length - at, "msgstr")) {
                e.field = fieldString;
                e.hasString = true;
                e.stringLine = r.number;
                valueAt = at + 6;
            } else if (line[at] != '"') {
                problem(s, r.number, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected");
                e.broken = true;
                continue;
            } else if (e.field == fieldNone) {
                problem(s, r.number, "a quoted string without a keyword before it");
                e.broken = true;
                continue;
            }
            std::size_t size = 0;
            const char* reason = nullptr;
            if (!readQuoted(line, length, valueAt, segment, size, reason)) {
                problem(s, r.number, "%s", reason);
                e.broken = true;
                continue;
            }
            addSegment(s, e, segment, size, r.number);
        }
        finishEntry(s, entry);
        if (r.readError) problem(s, 0, "cannot be read");
        fileClose(r.file);
        import.language = s.language;
        ok = s.import->problems == 0 && install(s);
        if (ok) std::memcpy(import.lineOf, s.lineOf, sizeof import.lineOf);
    }
    releaseImported(s);
    return ok;
}
