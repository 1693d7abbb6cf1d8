#include "po/po_import.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "checks/checks.h"
#include "library/language_codes.h"
#include "library/notes.h"
#include "library/reference.h"
#include "platform/cp437.h"
#include "platform/files/files.h"
#include "po/po_syntax.h"

namespace {

constexpr uint16_t defaultGroups[3] = {95, 64, 155};

// Every entry's msgctxt and msgid, to find one given twice as msgfmt finds it (obsolete and
// fuzzy ones too). More entries than this no string library has.
constexpr int maxEntries = 4096;
struct EntryKey {
    uint64_t key;  // the two values' hashes together
    int line;      // its msgstr
};

struct ImportState {
    PoImport* import = nullptr;
    PoReporter report = nullptr;
    void* context = nullptr;
    uint8_t* strings[maxStrings] = {};  // imported texts, heap blocks
    uint8_t* notes[maxStrings] = {};    // imported notes and marks, heap blocks of noteRecord
    int lineOf[maxStrings] = {};        // the msgstr line of each, 0 while none
    uint16_t groups[3] = {defaultGroups[0], defaultGroups[1], defaultGroups[2]};
    bool headerSeen = false;
    bool otherCharset = false;          // reported once; its texts are not reported again
    bool languageNamed = false;         // X-VL-Language has given the name
    ShortString language;
    EntryKey keys[maxEntries];
    int keyCount = 0;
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

void notice(ImportState& s, int line, const char* message) {
    ++s.import->notices;
    if (s.import->notice) s.import->notice(s.context, line, message);
}

// ---- characters ------------------------------------------------------------------------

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

// A text in UTF-8 as code page 437, every character counted even past 255; it stops at the
// first character that has no code there (a NUL has none: VL's strings never hold one).
struct Conversion {
    ShortString text;
    int length = 0;          // characters converted
    bool ok = true;
    long bad = 0;            // else the character, -1 for bytes that are not UTF-8
    std::size_t badAt = 0;   // and where it begins
};
Conversion toCp437(std::string_view bytes) {
    Conversion c;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t at = i;
        long ch = nextCodePoint(u, bytes.size(), i);
        int code = ch <= 0 ? -1 : unicodeToCp437(static_cast<char32_t>(ch));
        if (code < 0) {
            c.ok = false;
            c.bad = ch;
            c.badAt = at;
            return c;
        }
        c.text.append(static_cast<uint8_t>(code));
        ++c.length;
    }
    return c;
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
    int n = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
    static constexpr unsigned char leads[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    long rest = ch;
    for (int k = n - 1; k > 0; --k, rest >>= 6) utf8[k] = static_cast<char>(0x80 | (rest & 0x3F));
    utf8[0] = static_cast<char>(leads[n] | rest);
    std::snprintf(out, size, "\"%s\" (U+%04lX)", utf8, ch);
}

// ---- entries ---------------------------------------------------------------------------

std::string_view valueText(const PoValue& v) { return {v.bytes, v.size}; }

// The string's number, or -1 when msgctxt is not a number from 0 to 767.
int entryNumber(const PoEntry& e) {
    if (!e.context.present || e.context.cut() || e.context.size == 0) return -1;
    int value = 0;
    for (char c : valueText(e.context)) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value >= maxStrings) return -1;
    }
    return value;
}

// "string 12: " when the entry's number is known.
struct Subject {
    char text[32];
};
Subject subjectOf(const PoEntry& e) {
    Subject s{};
    int n = entryNumber(e);
    if (n >= 0) std::snprintf(s.text, sizeof s.text, "string %d: ", n);
    return s;
}

// False, with the problem given, when the same msgctxt and msgid came before.
bool firstOfItsKey(ImportState& s, const PoEntry& e) {
    // No msgctxt differs from an empty one.
    uint64_t context = e.context.present ? e.context.hash : 0;
    EntryKey key{(context * 0x9E3779B97F4A7C15ull) ^ e.id.hash, e.string.line};
    for (int k = 0; k < s.keyCount; ++k) {
        const EntryKey& other = s.keys[k];
        if (other.key != key.key) continue;
        int n = entryNumber(e);
        if (n >= 0) problem(s, e.line, "string %d occurs a second time (the first is on line %d)", n, other.line);
        else problem(s, e.line, "an entry occurs a second time (the first is on line %d)", other.line);
        return false;
    }
    if (s.keyCount == maxEntries) {
        problem(s, e.line, "more than %d entries: a string library has %d strings at most", maxEntries, maxStrings);
        return false;
    }
    s.keys[s.keyCount++] = key;
    return true;
}

// Bytes inside quotes that are not UTF-8, in any of the entry's values.
bool readableText(ImportState& s, const PoEntry& e) {
    int line = 0;
    for (const PoValue* v : {&e.context, &e.id, &e.string})
        if (v->badUtf8Line != 0 && (line == 0 || v->badUtf8Line < line)) line = v->badUtf8Line;
    if (line == 0) return true;
    if (!s.otherCharset) problem(s, line, "%sthe text is not valid UTF-8", subjectOf(e).text);
    return false;
}

// ---- the header ------------------------------------------------------------------------

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upcaseChar(static_cast<uint8_t>(a[i])) != upcaseChar(static_cast<uint8_t>(b[i]))) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Language: a locale code (de, nl_NL) names its language through the table; anything else
// is taken as the name itself, in upper case and not cut, for the caller to judge.
bool withoutControlCharacters(ImportState& s, std::string_view value, int line) {
    for (char c : value) {
        if (static_cast<unsigned char>(c) >= 32 && c != 127) continue;
        problem(s, line, "the language name holds the control character %d, which a library name cannot hold",
                static_cast<unsigned char>(c));
        return false;
    }
    return true;
}

// A language name in code page 437, upper case; false, with the problem told, when it
// holds a character that code page 437 has not.
bool languageInCp437(ImportState& s, std::string_view value, int line, ShortString& language) {
    Conversion c = toCp437(value);
    if (!c.ok) {
        char what[48];
        describeCharacter(c.bad, what, sizeof what);
        problem(s, line, "the language name holds %s, which code page 437 does not have", what);
        return false;
    }
    language = upcaseText(c.text);
    return true;
}

void readLanguage(ImportState& s, std::string_view value, int line) {
    if (!withoutControlCharacters(s, value, line) || s.languageNamed) return;
    ShortString language = languageOfLocale(value);
    if (language.empty() && !languageInCp437(s, value, line, language)) return;
    s.language = language;  // empty when the header says so: the caller's to refuse
}

// X-VL-Language: the library's own name, which the export keeps beside the code; it wins
// over Language wherever the two stand.
void readLanguageName(ImportState& s, std::string_view value, int line) {
    if (value.empty() || !withoutControlCharacters(s, value, line)) return;
    ShortString language;
    if (!languageInCp437(s, value, line, language)) return;
    s.language = language;
    s.languageNamed = true;
}

void readCharset(ImportState& s, std::string_view value, int line) {
    std::size_t at = value.find("charset=");
    if (at == std::string_view::npos) return;
    std::string_view charset = value.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t"));
    // A template's placeholder and plain ASCII are read as UTF-8, of which they are part.
    for (const char* known : {"UTF-8", "UTF8", "CHARSET", "ASCII", "US-ASCII"})
        if (sameIgnoringCase(charset, known)) return;
    problem(s, line, "the file is in the character set %.*s; only UTF-8 is read", static_cast<int>(charset.size()),
            charset.data());
    s.otherCharset = true;
}

// Three group sizes that add up to 1 to 768.
void readGroups(ImportState& s, std::string_view value, int line) {
    unsigned g[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i < value.size() && count <= 3) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        if (i == value.size()) break;
        if (value[i] < '0' || value[i] > '9' || count == 3) {
            count = 4;
            break;
        }
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            if (g[count] <= maxStrings) g[count] = g[count] * 10 + static_cast<unsigned>(value[i] - '0');
        ++count;
    }
    unsigned sum = g[0] + g[1] + g[2];
    if (count != 3 || sum == 0 || sum > maxStrings) {
        problem(s, line, "X-VLT-Groups must give three group sizes that add up to 1 to %d", maxStrings);
        return;
    }
    for (int k = 0; k < 3; ++k) s.groups[k] = static_cast<uint16_t>(g[k]);
}

// The header's fields, one a line: only these three matter to a string library.
void readHeader(ImportState& s, const PoEntry& e) {
    s.headerSeen = true;
    s.import->languageLine = e.string.line;
    std::string_view all = valueText(e.string);
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view field = all.substr(0, end);
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = trimmed(field.substr(0, colon));
        std::string_view value = trimmed(field.substr(colon + 1));
        if (sameIgnoringCase(name, "Language")) readLanguage(s, value, e.string.line);
        else if (sameIgnoringCase(name, "X-VL-Language")) readLanguageName(s, value, e.string.line);
        else if (sameIgnoringCase(name, "Content-Type")) readCharset(s, value, e.string.line);
        else if (sameIgnoringCase(name, "X-VLT-Groups")) readGroups(s, value, e.string.line);
    }
}

// ---- one string -----------------------------------------------------------------------

// The msgid against VL's original of that number, both in code page 437.
void compareOriginal(ImportState& s, const PoEntry& e, int index) {
    if (!reference().referenceStrings[index]) return;
    Conversion c = toCp437(valueText(e.id));
    if (!e.id.cut() && c.ok && c.length <= 255 && c.text == referenceString(index)) return;
    char message[128];
    std::snprintf(message, sizeof message,
                  "the original of string %d differs: this PO file may be from another version", index);
    notice(s, e.id.line, message);
}

// The msgstr into a heap block, once it is known to fit.
void takeTranslation(ImportState& s, const PoEntry& e, int index) {
    Conversion c = toCp437(valueText(e.string));
    if (!c.ok && !e.string.cut()) {
        if (s.otherCharset) return;
        char what[48];
        describeCharacter(c.bad, what, sizeof what);
        int line = e.string.lineAt(c.badAt);
        if (c.bad < 0) problem(s, line, "string %d: the text is not valid UTF-8", index);
        else problem(s, line, "string %d: %s cannot be stored: code page 437 has no such character", index, what);
        return;
    }
    const ShortString& text = c.text;
    int length = e.string.cut() ? static_cast<int>(e.string.characters) : c.length;
    ShortString referenceText = referenceString(index);
    LengthEntry limits = lengthTable()[static_cast<std::size_t>(index)];
    // Past 255 the text was cut while it was read: too long whatever it was.
    if (length > 255 || isTooLong(text, limits, reference().referenceStrings[index] ? &referenceText : nullptr)) {
        problem(s, e.string.line, "string %d: %d characters in escape notation, the most it may have is %d", index,
                length, maximumLength(limits));
        return;
    }
    if (length == 0) return;  // an intended empty translation
    s.strings[index] = newHeapString(text);
    if (!s.strings[index]) problem(s, e.string.line, "not enough free memory to hold string %d", index);
}

// msgfmt's own check: a translation begins and ends with a line end where its msgid does.
bool lineEndsAgree(ImportState& s, const PoEntry& e, int index) {
    std::string_view id = valueText(e.id), text = valueText(e.string);
    if (text.empty() || e.id.cut() || e.string.cut()) return true;
    const char* where = (id.front() == '\n') != (text.front() == '\n') ? "begin"
                      : (id.back() == '\n') != (text.back() == '\n') ? "end" : nullptr;
    if (!where) return true;
    problem(s, e.string.line, "string %d: msgid and msgstr must both %s with a line end (\\n) or neither", index,
            where);
    return false;
}

// The translator comments and the fuzzy flag as the string's note and mark; a character
// that code page 437 lacks becomes "?".
void takeNote(ImportState& s, const PoEntry& e, int index) {
    StringNote note;
    note.review = e.fuzzy;
    std::string_view text(e.note, e.noteSize);
    const auto* u = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size() && note.note.length() < noteMaxLength;) {
        long ch = nextCodePoint(u, text.size(), i);
        int code = ch == 0xA0 ? 255 : ch < 32 || ch == 127 ? -1 : unicodeToCp437(static_cast<char32_t>(ch));
        note.note.append(static_cast<uint8_t>(code < 0 ? '?' : code));
    }
    if (!note.review && note.note.empty()) return;
    s.notes[index] = newHeapString(noteRecord(note));
    if (!s.notes[index]) problem(s, e.line, "not enough free memory to hold the note of string %d", index);
}

// What the file holds that the library leaves out, counted for the summary.
void countLeftOut(ImportState& s, const PoEntry& e) {
    s.import->otherComments += e.otherComments;
    s.import->otherFlags += e.otherFlags;
    if (e.obsolete) ++s.import->obsoleteEntries;
}

// An entry that the syntax let through, as a string of the library.
void takeEntry(void* context, const PoEntry& e) {
    ImportState& s = *static_cast<ImportState*>(context);
    if (!firstOfItsKey(s, e) || !readableText(s, e)) return;
    const bool header = !e.context.present && e.id.total == 0;
    if (!header) countLeftOut(s, e);
    if (e.obsolete) return;
    if (header) {
        if (!s.headerSeen) readHeader(s, e);
        return;
    }
    ++s.import->entries;
    if (e.plural) {
        problem(s, e.line, "%splural forms are not used in a string library", subjectOf(e).text);
        return;
    }
    int index = entryNumber(e);
    if (index < 0) {
        problem(s, e.line, "msgctxt must be the string's number, from 0 to %d", maxStrings - 1);
        return;
    }
    // As msgfmt has it, a fuzzy entry is not there: another entry of its string wins.
    bool& leftOut = s.import->fuzzyLeftOut[index];
    if (e.fuzzy && !s.import->useFuzzy) {
        if (s.lineOf[index] != 0 || leftOut) return;
        takeNote(s, e, index);
        leftOut = true;
        ++s.import->fuzzyEntries;
        return;
    }
    if (s.lineOf[index] != 0) {
        problem(s, e.line, "string %d occurs a second time (the first is on line %d)", index, s.lineOf[index]);
        return;
    }
    if (leftOut) {
        leftOut = false;
        --s.import->fuzzyEntries;
        freeHeapString(s.notes[index]);
    }
    takeNote(s, e, index);
    s.lineOf[index] = e.string.line;
    compareOriginal(s, e, index);
    if (lineEndsAgree(s, e, index)) takeTranslation(s, e, index);
}

void syntaxProblem(void* context, int line, const char* message, const PoEntry* entry) {
    ImportState& s = *static_cast<ImportState*>(context);
    problem(s, line, "%s%s", entry ? subjectOf(*entry).text : "", message);
}

// ---- the whole library -----------------------------------------------------------------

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
    for (const uint8_t* record : s.notes) {
        if (!record) continue;
        const StringNote note = noteFromRecord(heapStringValue(record));
        s.import->notes += note.note.empty() ? 0 : 1;
        s.import->reviewMarks += note.review ? 1 : 0;
    }
    installLibrary(s.strings, s.groups, s.language);
    installNoteTable(s.notes);
    return true;
}

void releaseImported(ImportState& s) {
    for (uint8_t*& block : s.strings) freeHeapString(block);
    releaseNoteTable(s.notes);
}

}  // namespace

bool importPo(std::string_view path, PoImport& import, PoReporter report, void* context) {
    import.problems = import.notices = import.entries = 0;
    import.fuzzyEntries = import.otherComments = import.otherFlags = import.obsoleteEntries = 0;
    import.notes = import.reviewMarks = 0;
    import.languageLine = 0;
    std::memset(import.lineOf, 0, sizeof import.lineOf);
    std::memset(import.fuzzyLeftOut, 0, sizeof import.fuzzyLeftOut);
    // The reader, its buffers and the collected strings live for this call only.
    ImportState s;
    PoBuffers buffers;
    FileHandle file;
    s.import = &import;
    s.report = report;
    s.context = context;
    s.language = "UNKNOWN";
    bool ok = false;
    if (!fileOpenRead(file, path)) {
        problem(s, 0, "cannot be opened");
    } else {
        readPoSyntax(file, buffers, PoSyntaxSink{&s, takeEntry, syntaxProblem});
        fileClose(file);
        import.language = s.language;
        ok = import.problems == 0 && install(s);
        if (ok) std::memcpy(import.lineOf, s.lineOf, sizeof import.lineOf);
    }
    releaseImported(s);
    return ok;
}
