/*
 * Keeps a TMX file of text pairs per language and merges new pairs into it. addToOwnMemory reads
 * the file through readOwnMemory, adds the pairs whose keys it has not met, and writes the whole
 * list back unless the file already holds them all. After a failed read the merge starts from an
 * empty list. No pairs are held between calls.
 */
#include "memory/user_memory.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>

#include "memory/unicode_text.h"
#include "platform/files/files.h"
#include "platform/files/user_directories.h"

namespace {

std::string memoryDirectory() {
    FilePath base;
    if (!userBaseDirectory(base, "XDG_DATA_HOME", ".local/share")) return {};
    return std::string(base.view()) + "/vltedit/memory";
}

// A language name as a file name: its UTF-8, a "/" (or a name of dots) made harmless.
std::string fileNameOf(const ShortString& language) {
    std::string name = textToUtf8(language.empty() ? ShortString("UNKNOWN") : language);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.find_first_not_of('.') == std::string::npos) name = "UNKNOWN";
    return name;
}

void collect(void* context, const TextPair& pair) { static_cast<std::vector<TextPair>*>(context)->push_back(pair); }

// The damaged file under a name not yet taken: LANGUAGE.tmx.damaged, .damaged-2, ...
std::string keepAside(const std::string& path) {
    for (int n = 1; n < 100; ++n) {
        std::string aside = path + ".damaged";
        if (n > 1) aside += "-" + std::to_string(n);
        // rename would replace a file already there, so each name is checked first; after
        // .damaged-99 the search gives up with an empty string.
        if (existsAsNamed(aside)) continue;
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return {};
}

uint64_t keyOf(const TextPair& pair) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t c : pair.original.view()) hash = (hash ^ c) * 1099511628211ull;
    // 0x100 is no byte value, so it marks where the original ends: "ab" with "c" and "a" with "bc"
    // feed different sequences.
    hash = (hash ^ 0x100u) * 1099511628211ull;
    for (uint8_t c : pair.translation.view()) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

std::string ownMemoryPath(const ShortString& language) {
    const std::string directory = memoryDirectory();
    return directory.empty() ? std::string() : directory + "/" + fileNameOf(language) + ".tmx";
}

bool readOwnMemory(const ShortString& language, std::vector<TextPair>& pairs, std::string& note) {
    pairs.clear();
    note.clear();
    const std::string path = ownMemoryPath(language);
    if (path.empty() || !existsAsNamed(path)) return false;
    TmxReading reading;
    // The pairs before a problem reach the sink too, so they gather here and pass to the caller
    // only after a complete read.
    std::vector<TextPair> read;
    if (readTmxFile(path, languageTagOf(language), collect, &read, reading)) {
        pairs = std::move(read);
        return true;
    }
    const std::string aside = keepAside(path);
    note = path + ":" + std::to_string(reading.problemLine) + ": " + reading.problem;
    note += aside.empty() ? "; it could not be moved aside and is not used" : "; kept as " + aside + ", a fresh one is started";
    return false;
}

bool addToOwnMemory(const ShortString& language, const std::vector<TextPair>& pairs, std::string& note) {
    note.clear();
    const std::string path = ownMemoryPath(language);
    if (path.empty()) {
        note = "no directory for the translation memory (HOME is not set)";
        return false;
    }
    try {
        std::vector<TextPair> all;
        std::string damaged;
        readOwnMemory(language, all, damaged);
        const std::size_t before = all.size();
        std::unordered_set<uint64_t> known;
        for (const TextPair& p : all) known.insert(keyOf(p));
        // insert tells whether the key is new, so a pair given twice in one call is added once.
        for (const TextPair& p : pairs)
            if (!p.original.empty() && !p.translation.empty() && known.insert(keyOf(p)).second) all.push_back(p);
        note = damaged;
        // With nothing new, an intact file is left untouched, but a missing one is still written,
        // even with no pairs.
        if (all.size() == before && damaged.empty() && existsAsNamed(path)) return true;
        if (!makeDirectories(memoryDirectory())) {
            note = memoryDirectory() + ": cannot be made";
            return false;
        }
        int error = 0;
        // The true asks for the exact name, so the save does not turn to a file that differs only
        // in letter case.
        if (writeTmxFile(path, all, languageTagOf(language), true, error)) return true;
        note = path + ": " + std::strerror(error);
    } catch (const std::bad_alloc&) {
        note = path + ": not enough memory to write it";
    }
    return false;
}
