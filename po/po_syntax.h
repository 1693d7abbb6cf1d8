// The syntax of gettext PO files, read the way msgfmt reads it: a stream of tokens (keywords,
// quoted strings, comments), where line ends matter only to comments and strings, so that
// `msgstr "a" "b"` and `msgctxt "1" msgid "x" msgstr "y"` on one line are entries like any.
// What msgfmt refuses is refused here with the line: two msgstr in one entry, msgctxt after
// msgid, a comment inside an entry, an unknown keyword, an escape C does not know, a string
// not closed on its line, bytes that are not UTF-8 inside a string, the context separator.
// Only what the file says is checked here; what a string library makes of it is the import's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files/files.h"

// One value of an entry (msgctxt, msgid or msgstr): its strings joined, escapes resolved.
// Bytes beyond the buffer are not kept but still counted and hashed.
struct PoValue {
    char* bytes = nullptr;      // the kept bytes, not owned
    std::size_t capacity = 0;
    std::size_t size = 0;       // bytes kept
    std::size_t total = 0;      // bytes in all
    std::size_t characters = 0; // UTF-8 characters in all (bytes that do not continue one)
    uint64_t hash = 0;          // of all bytes, for finding the same entry twice
    bool present = false;       // the keyword was there
    int line = 0;               // the keyword's line
    int badUtf8Line = 0;        // the line of the first bytes inside quotes that are not UTF-8
    // Where its strings begin, for the line of a byte (past the last one kept: that one's).
    static constexpr int maxSegments = 16;
    std::size_t segmentStart[maxSegments];
    int segmentLine[maxSegments];
    int segments = 0;
    bool cut() const { return total > size; }
    int lineAt(std::size_t offset) const {
        int line = this->line;
        for (int k = 0; k < segments && segmentStart[k] <= offset; ++k) line = segmentLine[k];
        return line;
    }
};

// One entry as the file has it.
struct PoEntry {
    PoValue context, id, string;  // string is msgstr, or the plural forms one after the other
    bool plural = false;          // msgid_plural and msgstr[N]
    bool obsolete = false;        // #~
    bool fuzzy = false;           // a "#," comment before it names fuzzy
    int line = 0;                 // where it starts: its msgctxt, else its msgid
    // What the comments before it held besides the fuzzy flag:
    char note[600];               // the translator comments ("# ..."), joined by a blank
    std::size_t noteSize = 0;     // bytes of note (a longer text is cut)
    int otherComments = 0;        // extracted comments (#.) other than this program's own
                                  // limits, references (#:) and previous texts (#|)
    int otherFlags = 0;           // flags other than fuzzy (c-format, no-wrap ...)
};

// Where the entries and the problems go. An entry goes there only when it had no problem.
// A problem is a line of the file (0 for the whole file), a message in UTF-8 and, when the
// problem is the entry's as a whole (it has no msgstr), that entry, so that its string can be
// named; the reading goes on after it, at the next entry.
struct PoSyntaxSink {
    void* context = nullptr;
    void (*entry)(void* context, const PoEntry& entry) = nullptr;
    void (*problem)(void* context, int line, const char* message, const PoEntry* entry) = nullptr;
};

// Buffers of the values, given by the caller (they may be large).
struct PoBuffers {
    char context[32];
    char id[1024];
    char string[4096];
};

// Reads the whole file. A byte-order mark at its very start is passed over. False when the
// file could not be read to its end (a problem has been given for it).
bool readPoSyntax(FileHandle& file, PoBuffers& buffers, const PoSyntaxSink& sink);
