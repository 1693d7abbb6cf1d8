/*
 * Turns two line-based text files into the bytes of a small archive and prints these as a C++
 * source. The two readers stop at the first line that breaks the form and name it in `error`;
 * their vectors feed the two item builders, buildArchive joins the items behind a directory, and
 * writeArchiveSource writes the result as an array. The caller hands the vectors from stage to
 * stage. buildReferenceItem is the one step that touches shared state: it resets the heap and the
 * library model, and its item is a file saved by the library itself.
 */
#include "tools/reference_data.h"


#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "archive/archive.h"
#include "library/escapes.h"
#include "platform/heap.h"

namespace {

bool fail(std::string& error, const std::string& path, int line, const std::string& what) {
    error = path + ":" + std::to_string(line) + ": " + what;
    return false;
}

// Keeps notes and empty lines too, so that lines[n] is line n + 1 of the file and the callers'
// messages point to the right place.
bool readLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, path, 0, "cannot be read");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// "#" counts in the first column alone; a line of blanks is no note and must parse.
bool isNote(const std::string& line) { return line.empty() || line[0] == '#'; }

// A decimal number at `at`; moves `at` past it.
bool readNumber(const std::string& text, std::size_t& at, int& value) {
    std::size_t start = at;
    // The loop takes no further digit once the value reaches 100000, so the int cannot overflow.
    // Of "1234567" it reads 123456 and leaves `at` on the "7", where the caller's next expect()
    // fails.
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) value = value * 10 + (text[at++] - '0');
    return at > start;
}

// `at` moves on a match alone, so a caller can try one spelling after another from the same place.
// It must not lie beyond the end of `text`, or compare() throws.
bool expect(const std::string& text, std::size_t& at, const char* what) {
    std::size_t n = std::strlen(what);
    if (text.compare(at, n, what) != 0) return false;
    at += n;
    return true;
}

// Lowest byte first: 0x0102 becomes 02 01 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool readReferenceTexts(const std::string& path, std::vector<ShortString>& texts, std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;
    texts.clear();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        int lineNumber = static_cast<int>(n + 1);
        if (isNote(line)) continue;
        std::size_t at = 0;
        int index = 0;
        if (!readNumber(line, at, index) || !expect(line, at, ": "))
            return fail(error, path, lineNumber, "expected \"index: \"");
        // The next index must equal the number of texts read so far: after 0 and 1 only 2 will do.
        // Gaps and repeats are thus caught on their own line.
        if (index != static_cast<int>(texts.size()))
            return fail(error, path, lineNumber, "index " + std::to_string(index) + " out of order");
        ShortString text;
        if (expect(line, at, "hex")) {
            ShortString raw;
            std::istringstream bytes(line.substr(at));
            std::string byte;
            while (bytes >> byte) {
                // Both digits are checked before stoi sees them, so it cannot throw, and the
                // length is tested before the append, so that a 256th byte is refused.
                if (byte.size() != 2 || !std::isxdigit(static_cast<unsigned char>(byte[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(byte[1])) || raw.length() == 255)
                    return fail(error, path, lineNumber, "bad byte \"" + byte + "\"");
                raw.append(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
            }
            text = encodeEscapes(raw);
        } else {
            // The size test makes the two quotes separate characters; a lone quote would pass as
            // both first and last. For `5: ""` `at` is 3 and the size 5, which leaves an empty
            // text. Quotes further in are plain characters.
            if (line.size() < at + 2 || line[at] != '"' || line.back() != '"')
                return fail(error, path, lineNumber, "text must stand between double quotes");
            std::string inner = line.substr(at + 1, line.size() - at - 2);
            if (inner.size() > 255) return fail(error, path, lineNumber, "longer than 255 characters");
            text.assign(inner);
            // Only the notation's own spelling is accepted, so that the line shows the string.
            if (!(encodeEscapes(decodeEscapes(text)) == text))
                return fail(error, path, lineNumber, "not in escape notation (write \"$\" as \"$$\")");
        }
        texts.push_back(text);
    }
    // The order check cannot notice a file that ends early or runs on past the last index; the
    // total does.
    if (texts.size() != referenceStringCount)
        return fail(error, path, static_cast<int>(lines.size()),
                    std::to_string(texts.size()) + " strings instead of " + std::to_string(referenceStringCount));
    return true;
}

bool readLengthTable(const std::string& path, std::vector<LengthEntry>& lengths, std::string& error) {
    std::vector<std::string> lines;
    if (!readLines(path, lines, error)) return false;
    lengths.assign(referenceStringCount, LengthEntry{});
    // (0, 0) is a valid pair, so the table alone could not tell a filled entry from an untouched
    // one.
    std::vector<bool> seen(referenceStringCount, false);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        int lineNumber = static_cast<int>(n + 1);
        if (isNote(line)) continue;
        std::size_t at = 0;
        int first = 0, last = 0, minimum = 0, maximum = 0;
        if (!readNumber(line, at, first)) return fail(error, path, lineNumber, "expected an index");
        last = first;
        if (expect(line, at, " to ")) {
            if (!readNumber(line, at, last)) return fail(error, path, lineNumber, "expected the last index");
        } else if (expect(line, at, ", ")) {
            // "7, 8" passes and "7, 9" does not; a longer run must be written with "to".
            if (!readNumber(line, at, last) || last != first + 1)
                return fail(error, path, lineNumber, "\"a, b\" names two neighbours");
        }
        // Nothing may follow the ")", not even a blank.
        if (!expect(line, at, ": (") || !readNumber(line, at, minimum) || !expect(line, at, ", ") ||
            !readNumber(line, at, maximum) || !expect(line, at, ")") || at != line.size())
            return fail(error, path, lineNumber, "expected \": (minLength, maxLength)\"");
        // Must come before the loop, which uses the run as indexes without a check and narrows the
        // lengths to bytes. No lower bound is needed, as readNumber gives no negative value.
        if (first > last || last >= referenceStringCount || minimum > 255 || maximum > 255 || minimum > maximum)
            return fail(error, path, lineNumber, "run or lengths out of range");
        for (int k = first; k <= last; ++k) {
            // "0 to 5" followed by "5: (1, 9)" fails here with index 5, so overlapping runs never
            // overwrite each other.
            if (seen[k]) return fail(error, path, lineNumber, "index " + std::to_string(k) + " given twice");
            seen[k] = true;
            lengths[k] = LengthEntry{static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum)};
        }
    }
    for (int k = 0; k < referenceStringCount; ++k)
        if (!seen[k]) return fail(error, path, static_cast<int>(lines.size()), "index " + std::to_string(k) + " missing");
    return true;
}

bool buildReferenceItem(const std::vector<ShortString>& texts, const std::string& workPath,
                        std::vector<uint8_t>& item, std::string& error) {
    if (texts.size() != referenceStringCount) {
        error = "need " + std::to_string(referenceStringCount) + " texts";
        return false;
    }
    heapReset();
    libraryReset();
    // No length table is in force: the texts go in as they stand, unpadded.
    uint8_t* blocks[maxStrings] = {};
    for (int k = 0; k < referenceStringCount; ++k) {
        blocks[k] = newHeapString(texts[k]);
        if (!blocks[k]) {
            // Goes over the whole array: slots not reached yet still hold the null from the
            // declaration, not a stray pointer.
            for (uint8_t*& block : blocks) freeHeapString(block);
            error = "out of memory";
            return false;
        }
    }
    installLibrary(blocks, referenceGroupSizes, ShortString("ORIGINAL"));
    uint8_t status = saveLibrary(ShortString(workPath), ShortString("ORIGINAL"));
    // Stands before the status test so that the model is emptied whether or not the save worked.
    libraryReset();
    if (status != statusDone) {
        error = "saving " + workPath + " gave status " + std::to_string(status);
        return false;
    }
    std::ifstream in(workPath, std::ios::binary);
    item.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Closed before the removal, since some platforms refuse to delete an open file.
    in.close();
    std::remove(workPath.c_str());
    return true;
}

// Entry k lies at byte 3 + 2 * k, so the full table of 314 pairs takes 631 bytes. The group sizes
// are 16-bit constants narrowed to bytes here; each must stay at 255 or below.
std::vector<uint8_t> buildLengthItem(const std::vector<LengthEntry>& lengths) {
    std::vector<uint8_t> item(referenceGroupSizes, referenceGroupSizes + 3);
    for (const LengthEntry& entry : lengths) {
        item.push_back(entry.minLength);
        item.push_back(entry.maxLength);
    }
    return item;
}

// Needs 1 to 256 items, since the first byte holds their number less one. With items of 1000 and
// 631 bytes that byte is 1, the entries are (0, 1000) and (1000, 631), and the data begins after 1
// + 2 * 8 = 17 bytes.
std::vector<uint8_t> buildArchive(const std::vector<std::vector<uint8_t>>& items, uint32_t directoryPosition) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(items.size() - 1));
    // Starts count from the first byte of the first item, not from the directory or the start of
    // the file.
    uint32_t start = 0;
    for (const auto& item : items) {
        put32(out, start);
        put32(out, static_cast<uint32_t>(item.size()));
        start += static_cast<uint32_t>(item.size());
    }
    for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
    put32(out, directoryPosition);
    out.insert(out.end(), archiveSignature.begin(), archiveSignature.end());
    return out;
}

bool writeArchiveSource(const std::string& path, const std::vector<uint8_t>& archive, std::string& error) {
    // Written aside and renamed, so that a failed build never leaves a half source that
    // a later build would take as done.
    const std::string aside = path + ".tmp";
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << "// Made by archive_builder from data/ at build time: VL's texts and their lengths as the\n"
           "// resource archive, in a section of its own that the program finds in its own file.\n"
           "[[gnu::used, gnu::section(\"" << archiveSectionName << "\")]] extern const unsigned char archiveImage["
        << archive.size() << "] = {";
    // unsigned{} makes the stream print a number; a bare uint8_t would come out as a character.
    for (std::size_t i = 0; i < archive.size(); ++i) out << (i % 16 == 0 ? "\n   " : "") << ' ' << unsigned{archive[i]} << ',';
    out << "\n};\n";
    // Closing flushes what is still buffered, so a late write error shows in the test below,
    // before the rename can replace the old source.
    out.close();
    if (!out || std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        error = path + " cannot be written";
        return false;
    }
    return true;
}
