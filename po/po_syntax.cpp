#include "po/po_syntax.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// ---- bytes -----------------------------------------------------------------------------

// The file through a buffer, with a few bytes that can be put back. A backslash at the end
// of a line joins it to the next one anywhere in the file, as in C and in msgfmt.
struct ByteSource {
    FileHandle* file = nullptr;
    uint8_t buffer[4096];
    std::size_t start = 0, end = 0;
    bool atEnd = false;
    bool readError = false;
    int putBack[4];
    int putBackCount = 0;
    int line = 1;  // the line of the next byte
};

constexpr int endOfFile = -1;

int rawByte(ByteSource& s) {
    if (s.putBackCount > 0) return s.putBack[--s.putBackCount];
    if (s.start == s.end) {
        if (s.atEnd) return endOfFile;
        long n = fileRead(*s.file, s.buffer, sizeof s.buffer);
        if (n <= 0) {
            s.readError = n < 0;
            s.atEnd = true;
            return endOfFile;
        }
        s.start = 0;
        s.end = static_cast<std::size_t>(n);
    }
    return s.buffer[s.start++];
}

void unreadRaw(ByteSource& s, int c) {
    if (c != endOfFile && s.putBackCount < 4) s.putBack[s.putBackCount++] = c;
}

int nextChar(ByteSource& s) {
    while (true) {
        int c = rawByte(s);
        if (c == '\\') {
            int after = rawByte(s);
            if (after == '\n') {
                ++s.line;
                continue;
            }
            unreadRaw(s, after);
        }
        if (c == '\n') ++s.line;
        return c;
    }
}

void unreadChar(ByteSource& s, int c) {
    if (c == '\n') --s.line;
    unreadRaw(s, c);
}

// ---- values ----------------------------------------------------------------------------

void appendByte(PoValue& v, uint8_t b) {
    if (v.size < v.capacity) v.bytes[v.size++] = static_cast<char>(b);
    ++v.total;
    if ((b & 0xC0) != 0x80) ++v.characters;
    v.hash = (v.hash ^ b) * 0x100000001B3ull;  // FNV-1a
}

void startValue(PoValue& v, char* bytes, std::size_t capacity, int line) {
    v = PoValue{};
    v.bytes = bytes;
    v.capacity = capacity;
    v.hash = 0xCBF29CE484222325ull;
    v.present = true;
    v.line = line;
}

// UTF-8 checked a byte at a time: overlong forms, surrogates and code points past U+10FFFF
// are refused as msgfmt's conversion refuses them.
struct Utf8Check {
    int pending = 0;  // continuation bytes still to come
    uint32_t value = 0;
    uint32_t least = 0;
};

bool utf8Accepts(Utf8Check& u, uint8_t b) {
    if (u.pending > 0) {
        if ((b & 0xC0) != 0x80) {
            u.pending = 0;
            return false;
        }
        u.value = (u.value << 6) | (b & 0x3F);
        if (--u.pending > 0) return true;
        return u.value >= u.least && u.value <= 0x10FFFF && (u.value < 0xD800 || u.value > 0xDFFF);
    }
    if (b < 0x80) return true;
    if ((b >> 5) == 0x6) u = {1, b & 0x1Fu, 0x80};
    else if ((b >> 4) == 0xE) u = {2, b & 0x0Fu, 0x800};
    else if ((b >> 3) == 0x1E) u = {3, b & 0x07u, 0x10000};
    else return false;
    return true;
}

// ---- tokens ----------------------------------------------------------------------------

enum TokenKind : uint8_t {
    tokenEnd, tokenComment, tokenDomain, tokenContext, tokenId, tokenIdPlural, tokenString,
    tokenNumber, tokenOpen, tokenClose, tokenOther,
};

struct Token {
    TokenKind kind = tokenEnd;
    int line = 0;
    bool obsolete = false;  // on a line that began with #~
    bool previous = false;  // on a line that began with #| (or #~|)
    char commentKind = 0;   // the character after "#": ' ' for a translator's, ',' '.' ':'
    bool keyword = false;   // msgstr: tokenOther with this set
    long number = 0;
};

struct Lexer {
    ByteSource source;
    const PoSyntaxSink* sink = nullptr;
    bool obsolete = false, previous = false;
    PoValue* into = nullptr;         // where the bytes of the next string go
    PoValue scratch;                 // for strings that belong to no value
    char scratchBytes[1];
    int problems = 0;
    char comment[256];               // the text of the last comment, after its kind
    std::size_t commentLength = 0;
};

void report(Lexer& x, int line, const char* message, const PoEntry* entry = nullptr) {
    ++x.problems;
    if (x.sink->problem) x.sink->problem(x.sink->context, line, message, entry);
}

bool isHexDigit(int c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
int hexValue(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// After a backslash inside a string: the byte it stands for, or -1 (reported).
int escapedByte(Lexer& x, int line) {
    int c = nextChar(x.source);
    switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'b': return '\b';
        case 'r': return '\r';
        case 'f': return '\f';
        case 'v': return '\v';
        case 'a': return '\a';
        case '\\': case '"': return c;
        default: break;
    }
    int value = 0;
    if (c >= '0' && c <= '7') {
        value = c - '0';
        for (int digits = 1; digits < 3; ++digits) {
            int d = nextChar(x.source);
            if (d < '0' || d > '7') {
                unreadChar(x.source, d);
                break;
            }
            value = value * 8 + (d - '0');
        }
        return value & 0xFF;
    }
    if (c == 'x') {
        int d = nextChar(x.source);
        if (isHexDigit(d)) {
            // As many digits as there are; the byte keeps the lowest eight bits.
            for (; isHexDigit(d); d = nextChar(x.source)) value = (value * 16 + hexValue(d)) & 0xFF;
            unreadChar(x.source, d);
            return value;
        }
        unreadChar(x.source, d);
        report(x, line, "\\x without hexadecimal digits");
        return -1;
    }
    unreadChar(x.source, c);
    report(x, line, "an unknown escape sequence");
    return -1;
}

// The opening quote has just been read.
void readString(Lexer& x, int line) {
    PoValue& v = *x.into;
    if (v.segments < PoValue::maxSegments) {
        v.segmentStart[v.segments] = v.total;
        v.segmentLine[v.segments++] = line;
    }
    Utf8Check utf8;
    bool separator = false;
    while (true) {
        int c = nextChar(x.source);
        if (c == endOfFile || c == '\n') {
            report(x, line, "the string has no closing quote");
            break;
        }
        if (c == '"') break;
        if (c == '\\') {
            c = escapedByte(x, line);
            if (c < 0) continue;
        } else if (!utf8Accepts(utf8, static_cast<uint8_t>(c)) && v.badUtf8Line == 0) {
            v.badUtf8Line = line;
        }
        if (c == 4) separator = true;
        appendByte(v, static_cast<uint8_t>(c));
    }
    if (utf8.pending > 0 && v.badUtf8Line == 0) v.badUtf8Line = line;
    // gettext keeps the context apart from the msgid with this character.
    if (separator) report(x, line, "a string holds the control character EOT (4), which PO files cannot carry");
}

bool isFlagSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r'; }

// The flags of a "#," comment: whether one is fuzzy, and how many others there are.
bool hasFuzzyFlag(const char* text, std::size_t length, int& others) {
    bool fuzzy = false;
    for (std::size_t i = 0; i < length;) {
        while (i < length && isFlagSeparator(text[i])) ++i;
        std::size_t start = i;
        while (i < length && !isFlagSeparator(text[i])) ++i;
        if (i == start) continue;
        if (i - start == 5 && std::memcmp(text + start, "fuzzy", 5) == 0) fuzzy = true;
        else ++others;
    }
    return fuzzy;
}

// After "#": a comment to the end of the line, or the mark of an obsolete entry (#~) or of
// a previous msgid (#|), whose tokens follow on the same line. False for those marks.
bool readComment(Lexer& x, Token& t) {
    int c = nextChar(x.source);
    if (c == '~') {
        x.obsolete = true;
        int after = nextChar(x.source);
        if (after == '|') x.previous = true;
        else unreadChar(x.source, after);
        return false;
    }
    if (c == '|') {
        x.previous = true;
        return false;
    }
    t.commentKind = c == ',' || c == '.' || c == ':' ? static_cast<char>(c) : ' ';
    if (t.commentKind != ' ' || c == ' ') c = nextChar(x.source);
    std::size_t& length = x.commentLength;
    for (length = 0; c != endOfFile && c != '\n'; c = nextChar(x.source))
        if (length < sizeof x.comment) x.comment[length++] = static_cast<char>(c);
    if (length > 0 && x.comment[length - 1] == '\r') --length;
    t.kind = tokenComment;
    x.obsolete = x.previous = false;
    return true;
}

bool isWordStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isWordChar(int c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

void readWord(Lexer& x, Token& t, int c) {
    char word[16];
    std::size_t length = 0;
    for (; isWordChar(c); c = nextChar(x.source))
        if (length < sizeof word) word[length++] = static_cast<char>(c);
    unreadChar(x.source, c);
    std::string_view w(word, length);
    t.kind = w == "msgctxt" ? tokenContext : w == "msgid" ? tokenId : w == "msgid_plural" ? tokenIdPlural
           : w == "domain" ? tokenDomain : tokenOther;
    t.keyword = w == "msgstr";
}

void readNumber(Lexer& x, Token& t, int c) {
    t.kind = tokenNumber;
    for (; c >= '0' && c <= '9'; c = nextChar(x.source))
        if (t.number < 100000000) t.number = t.number * 10 + (c - '0');
    unreadChar(x.source, c);
}

Token nextToken(Lexer& x) {
    while (true) {
        int c = nextChar(x.source);
        Token t;
        t.line = c == '\n' ? x.source.line - 1 : x.source.line;
        t.obsolete = x.obsolete;
        t.previous = x.previous;
        if (c == endOfFile) return t;
        if (c == '\n') x.obsolete = x.previous = false;
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') continue;
        if (c == '#') {
            if (readComment(x, t)) return t;
            continue;
        }
        if (c == '"') {
            t.kind = tokenString;
            readString(x, t.line);
        } else if (isWordStart(c)) {
            readWord(x, t, c);
        } else if (c >= '0' && c <= '9') {
            readNumber(x, t, c);
        } else {
            t.kind = c == '[' ? tokenOpen : c == ']' ? tokenClose : tokenOther;
        }
        return t;
    }
}

// ---- the grammar -----------------------------------------------------------------------

struct Parser {
    Lexer lexer;
    Token look;          // the next token
    PoEntry entry;
    PoBuffers* buffers = nullptr;
    PoEntry comments;    // what the comments since the last entry said (fuzzy, note, counts)
};

// Takes the look-ahead token; a string that comes next goes into the given value.
void advance(Parser& p, PoValue* into) {
    p.lexer.scratch.bytes = p.lexer.scratchBytes;
    p.lexer.scratch.capacity = 0;
    p.lexer.into = into ? into : &p.lexer.scratch;
    p.look = nextToken(p.lexer);
}

void syntaxError(Parser& p, const char* message) { report(p.lexer, p.look.line, message); }

bool isMsgstr(const Token& t) { return t.kind == tokenOther && t.keyword; }

// A keyword of the entry's own part (not of a previous msgid after #|) is the look-ahead:
// takes it, its strings going into the value (none: they are not kept).
bool keywordWithStrings(Parser& p, PoValue* into, bool previous, const char* missing) {
    if (p.look.obsolete != p.entry.obsolete)
        syntaxError(p, "#~ stands before some lines of the entry but not before others");
    advance(p, into);
    if (p.look.kind != tokenString || p.look.previous != previous) {
        syntaxError(p, missing);
        return false;
    }
    while (p.look.kind == tokenString && p.look.previous == previous) {
        if (p.look.obsolete != p.entry.obsolete)
            syntaxError(p, "#~ stands before some lines of the entry but not before others");
        advance(p, into);
    }
    return true;
}

// The previous msgid of a fuzzy entry (#| lines), which msgmerge writes; not kept.
bool previousPart(Parser& p) {
    if (p.look.kind == tokenContext && !keywordWithStrings(p, nullptr, true, "#| msgctxt needs a quoted string"))
        return false;
    if (p.look.kind != tokenId || !p.look.previous) {
        syntaxError(p, "#| lines must give the previous msgid");
        return false;
    }
    if (!keywordWithStrings(p, nullptr, true, "#| msgid needs a quoted string")) return false;
    if (p.look.kind == tokenIdPlural && p.look.previous &&
        !keywordWithStrings(p, nullptr, true, "#| msgid_plural needs a quoted string"))
        return false;
    if (p.look.previous && p.look.kind != tokenEnd && p.look.kind != tokenComment) {
        syntaxError(p, "#| lines hold only msgctxt, msgid and msgid_plural");
        return false;
    }
    return true;
}

// msgstr[0], msgstr[1] ... after msgid_plural, numbered in order from 0.
bool pluralForms(Parser& p) {
    for (long index = 0; isMsgstr(p.look) && !p.look.previous; ++index) {
        advance(p, nullptr);
        if (p.look.kind != tokenOpen) {
            syntaxError(p, "msgstr after msgid_plural must be msgstr[0], msgstr[1] and so on");
            return false;
        }
        advance(p, nullptr);
        if (p.look.kind != tokenNumber || p.look.number != index) {
            syntaxError(p, "the plural forms must be numbered from 0 in order");
            return false;
        }
        advance(p, nullptr);
        if (p.look.kind != tokenClose) {
            syntaxError(p, "a ] is expected after the number of the plural form");
            return false;
        }
        if (!keywordWithStrings(p, nullptr, false, "msgstr[] needs a quoted string")) return false;
    }
    return true;
}

// What stands where an entry needs its msgstr.
void missingMsgstr(Parser& p) {
    const Token& t = p.look;
    if (t.kind == tokenComment) syntaxError(p, "a comment cannot stand inside an entry");
    else if (t.kind == tokenContext && !t.previous) syntaxError(p, "msgctxt must come before msgid");
    else if (t.kind == tokenId && !t.previous) syntaxError(p, "a second msgid in one entry");
    else if (t.kind == tokenOther && !t.keyword) syntaxError(p, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected");
    else if (t.kind == tokenEnd || t.kind == tokenDomain || t.previous) report(p.lexer, p.entry.line, "an entry without msgstr", &p.entry);
    else syntaxError(p, "msgstr is expected");
}

// msgctxt and its strings, then msgid and its strings.
bool entryIntro(Parser& p) {
    PoBuffers& b = *p.buffers;
    if (p.look.kind == tokenContext && !p.look.previous) {
        startValue(p.entry.context, b.context, sizeof b.context, p.look.line);
        if (!keywordWithStrings(p, &p.entry.context, false, "msgctxt needs a quoted string")) return false;
        if (p.look.kind == tokenComment) syntaxError(p, "a comment cannot stand inside an entry");
        else if (p.look.kind == tokenContext && !p.look.previous) syntaxError(p, "a second msgctxt in one entry");
        else if (p.look.kind != tokenId || p.look.previous) syntaxError(p, "msgctxt without msgid after it");
        if (p.look.kind != tokenId || p.look.previous) return false;
    }
    if (p.look.kind != tokenId || p.look.previous) {
        syntaxError(p, p.look.kind == tokenComment ? "a comment cannot stand inside an entry" : "msgid is expected");
        return false;
    }
    startValue(p.entry.id, b.id, sizeof b.id, p.look.line);
    return keywordWithStrings(p, &p.entry.id, false, "msgid needs a quoted string");
}

// msgstr and its strings, or msgid_plural and the plural forms.
bool entryTranslation(Parser& p) {
    PoBuffers& b = *p.buffers;
    if (p.look.kind == tokenIdPlural && !p.look.previous) {
        p.entry.plural = true;
        if (!keywordWithStrings(p, nullptr, false, "msgid_plural needs a quoted string")) return false;
        if (!isMsgstr(p.look) || p.look.previous) {
            report(p.lexer, p.entry.line, "msgid_plural without msgstr[0] after it", &p.entry);
            return false;
        }
        startValue(p.entry.string, b.string, 0, p.look.line);
        return pluralForms(p);
    }
    if (!isMsgstr(p.look) || p.look.previous) {
        missingMsgstr(p);
        return false;
    }
    startValue(p.entry.string, b.string, sizeof b.string, p.look.line);
    return keywordWithStrings(p, &p.entry.string, false,
                              "msgstr needs a quoted string (msgstr[0] only after msgid_plural)");
}

// One entry from its first keyword on; given to the sink when it had no problem.
void readEntry(Parser& p) {
    int problemsBefore = p.lexer.problems;
    p.entry = PoEntry{};
    p.entry.obsolete = p.look.obsolete;
    p.entry.line = p.look.line;
    p.entry.fuzzy = p.comments.fuzzy;
    std::memcpy(p.entry.note, p.comments.note, p.comments.noteSize);
    p.entry.noteSize = p.comments.noteSize;
    p.entry.otherComments = p.comments.otherComments + (p.look.previous ? 1 : 0);
    p.entry.otherFlags = p.comments.otherFlags;
    p.comments.fuzzy = false;
    p.comments.noteSize = 0;
    p.comments.otherComments = p.comments.otherFlags = 0;
    bool ok = (!p.look.previous || previousPart(p)) && entryIntro(p) && entryTranslation(p);
    if (ok && isMsgstr(p.look) && !p.look.previous) {
        syntaxError(p, "a second msgstr in one entry");
        ok = false;
    }
    if (ok && p.lexer.problems == problemsBefore && p.lexer.sink->entry) p.lexer.sink->entry(p.lexer.sink->context, p.entry);
}

bool startsEntry(const Token& t) { return t.kind == tokenContext || t.kind == tokenId; }

// After a problem: on at the next comment, keyword that starts an entry, or domain.
void skipToNextEntry(Parser& p) {
    while (p.look.kind != tokenEnd && p.look.kind != tokenComment && p.look.kind != tokenDomain && !startsEntry(p.look))
        advance(p, nullptr);
}

// This program's own extracted comments, which every export writes anew.
bool ownExtractedComment(std::string_view text) {
    return text.rfind("length ", 0) == 0 || text.rfind("keep: ", 0) == 0 || text == "no length limits known";
}

// A comment between entries, for the entry that follows.
void takeComment(Parser& p, const Token& t) {
    PoEntry& c = p.comments;
    std::string_view text(p.lexer.comment, p.lexer.commentLength);
    if (t.commentKind == ',') {
        c.fuzzy = hasFuzzyFlag(text.data(), text.size(), c.otherFlags) || c.fuzzy;
    } else if (t.commentKind == ' ') {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        if (text.empty()) return;
        std::size_t room = sizeof c.note - c.noteSize;
        if (c.noteSize > 0 && room > 0) c.note[c.noteSize++] = ' ', --room;
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(c.note + c.noteSize, text.data(), n);
        c.noteSize += n;
    } else if (t.commentKind != '.' || !ownExtractedComment(text)) {
        ++c.otherComments;
    }
}

// Between entries: comments, a domain line, an entry; anything else is an error, after
// which the reading goes on at the next entry.
void readTopLevel(Parser& p) {
    const Token& t = p.look;
    int before = p.lexer.problems;
    if (t.kind == tokenComment) {
        takeComment(p, t);
        advance(p, nullptr);
        return;
    }
    if (t.kind == tokenDomain) {
        advance(p, nullptr);
        if (p.look.kind == tokenString) advance(p, nullptr);
        else syntaxError(p, "domain needs a quoted string");
    } else if (startsEntry(t)) {
        readEntry(p);
    } else {
        syntaxError(p, t.kind == tokenString ? "a quoted string without a keyword before it"
                     : isMsgstr(t)            ? "msgstr without msgid before it"
                                              : "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected");
        advance(p, nullptr);
    }
    if (p.lexer.problems != before) skipToNextEntry(p);
}

// A byte-order mark is not PO syntax, but editors on Windows write one.
void passByteOrderMark(ByteSource& s) {
    int b[3];
    for (int& c : b) c = rawByte(s);
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return;
    for (int i = 2; i >= 0; --i) unreadRaw(s, b[i]);
}

}  // namespace

bool readPoSyntax(FileHandle& file, PoBuffers& buffers, const PoSyntaxSink& sink) {
    Parser p;
    p.lexer.source.file = &file;
    p.lexer.sink = &sink;
    p.buffers = &buffers;
    passByteOrderMark(p.lexer.source);
    advance(p, nullptr);
    while (p.look.kind != tokenEnd) readTopLevel(p);
    if (p.lexer.source.readError) report(p.lexer, 0, "cannot be read");
    return !p.lexer.source.readError;
}
