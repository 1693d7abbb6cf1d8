/*
 * Reads a PO file into pairs by handing readPoSyntax two callbacks, one for entries and one for
 * problems, which both write into the same PoMemoryReading. Reading may go on after a problem is
 * noted, but any problem empties the pairs at the end, so the caller gets the pairs of a file read
 * without one or none at all.
 */
#include "memory/po_memory.h"

#include <new>

#include "memory/unicode_text.h"
#include "po/po_syntax.h"

namespace {

std::string_view valueOf(const PoValue& value) { return {value.bytes, value.size}; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

// Keeps the first problem with its line. An empty problem text is what readPoMemory takes as
// success.
void noteProblem(PoMemoryReading& r, int line, const std::string& message) {
    if (!r.problem.empty()) return;
    r.problem = message;
    r.problemLine = line;
}

// The header's charset: UTF-8 (or ASCII, of which it is part) alone is read.
void readHeader(PoMemoryReading& r, const PoEntry& entry) {
    const std::string_view header = valueOf(entry.string);
    const std::size_t at = header.find("charset=");
    if (at == std::string_view::npos) return;
    // Skips the 8 characters of "charset=" and stops at the first separator: "charset=UTF-8\n"
    // gives "UTF-8". A header without a charset is accepted.
    std::string_view charset = header.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t\n"));
    // CHARSET is the placeholder that gettext templates carry before it is filled in.
    for (const char* known : {"UTF-8", "UTF8", "CHARSET", "ASCII", "US-ASCII"})
        if (sameIgnoringCase(charset, known)) return;
    noteProblem(r, entry.string.line, "the file is in the character set " + std::string(charset) + "; only UTF-8 is read");
}

void takeEntry(void* context, const PoEntry& entry) {
    PoMemoryReading& r = *static_cast<PoMemoryReading*>(context);
    if (entry.obsolete || entry.plural) return;
    // An empty msgid without a msgctxt is the header, so it must be caught before the test for an
    // empty msgstr.
    if (entry.id.size == 0 && !entry.context.present) {
        readHeader(r, entry);
        return;
    }
    // An untranslated entry is passed over without being counted in leftOut.
    if (entry.string.size == 0) return;
    PoMemoryPair pair;
    pair.fuzzy = entry.fuzzy;
    if (entry.id.cut() || entry.string.cut() || !textFromUtf8(valueOf(entry.id), pair.original) ||
        !textFromUtf8(valueOf(entry.string), pair.translation)) {
        ++r.leftOut;
        return;
    }
    r.pairs.push_back(pair);
}

void takeProblem(void* context, int line, const char* message, const PoEntry*) {
    noteProblem(*static_cast<PoMemoryReading*>(context), line, message);
}

}  // namespace

bool readPoMemory(std::string_view path, PoMemoryReading& reading) {
    reading = PoMemoryReading{};
    FileHandle file;
    if (!fileOpenRead(file, path)) {
        reading.problem = "cannot be opened";
        return false;
    }
    // The values' buffers are large; they are the reading's, not the stack's.
    PoBuffers* buffers = new (std::nothrow) PoBuffers;
    if (!buffers) {
        fileClose(file);
        throw std::bad_alloc();
    }
    PoSyntaxSink sink{&reading, takeEntry, takeProblem};
    bool outOfMemory = false;
    // The exception is held back until the buffers and the file are released, then thrown anew.
    try {
        readPoSyntax(file, *buffers, sink);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    delete buffers;
    fileClose(file);
    // Not a fault of the file: the memory's entry points catch it and switch the memory off.
    if (outOfMemory) throw std::bad_alloc();
    if (!reading.problem.empty()) reading.pairs.clear();
    return reading.problem.empty();
}
