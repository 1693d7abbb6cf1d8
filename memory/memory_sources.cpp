/*
 * Holds the names of the memory and glossary files and loads them when a language is first needed.
 * The prepare functions compare the language with the one last loaded, read all sources again when
 * it or the list has changed, and report each unusable file while going on with the others. Lack
 * of memory travels as an exception up to them, where the memory or the glossary is emptied and
 * marked as off. Suggestions then come from the open library's own strings and from the loaded
 * memory, both scored against the English original.
 */
#include "memory/memory_sources.h"

#include <new>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/reference.h"
#include "checks/checks.h"
#include "memory/match_score.h"
#include "memory/glossary.h"
#include "memory/po_memory.h"
#include "memory/tmx_file.h"
#include "memory/user_memory.h"

namespace {

// A prepared flag counts only together with its language: a changed list clears the flag, and
// another language makes the test fail. Memory and glossary are tracked apart, so a change to one
// does not reload the other.
struct MemorySources {
    std::vector<std::string> memoryFiles;
    std::vector<std::string> glossaryFiles;
    bool ownMemory = true;
    bool memoryPrepared = false;    // for preparedFor
    bool glossaryPrepared = false;
    ShortString memoryLanguage;     // the language the pairs were read for
    ShortString glossaryLanguage;
    bool memoryOutOfRoom = false;   // the memory or the glossary of that language is off for want of memory
    bool glossaryOutOfRoom = false;
};

MemorySources sources;

struct Reporter {
    MemoryReporter report;
    void* context;
    void operator()(const std::string& line) const {
        // The reporter may be null; messages are then dropped. The text passed on belongs to the
        // line and lasts only for the call.
        if (report) report(context, line.c_str());
    }
};

// The name a source goes by in the dialog: the file's, without its directories.
ShortString sourceName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // Without a slash the whole path is the name.
    return ShortString(std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1));
}

std::string located(const std::string& path, int line, const std::string& problem) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " + problem : path + ": " + problem;
}

bool endsWith(const std::string& text, const char* end) {
    const std::size_t n = std::char_traits<char>::length(end);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        // Only the text is folded, so the ending must be given in small letters: ".tmx" matches
        // "OLD.TMX".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != end[i]) return false;
    }
    return true;
}

void addPairs(int source, const std::vector<TextPair>& pairs) {
    for (const TextPair& p : pairs) addMemoryPair(source, p.original, p.translation, false);
}

// Straight into the memory, which a large file would otherwise take twice over; a file
// found damaged on the way takes its pairs back out.
struct TmxTarget {
    int source;
};
// The context is the TmxTarget on readTmxSource's stack, which lasts as long as the read.
void addTmxPair(void* context, const TextPair& pair) {
    addMemoryPair(static_cast<TmxTarget*>(context)->source, pair.original, pair.translation, false);
}

void readTmxSource(const std::string& path, const ShortString& language, const Reporter& report) {
    // Taken before the first pair is added: if 500 pairs are there and the file fails after 20
    // more, dropping from 500 removes just those 20.
    const int before = memoryPairCount();
    TmxTarget target{addMemorySource(sourceName(path))};
    TmxReading reading;
    if (!readTmxFile(path, languageTagOf(language), addTmxPair, &target, reading)) {
        dropMemoryPairsFrom(before);
        report(located(path, reading.problemLine, reading.problem) + "; it is not used");
    }
}

void readPoSource(const std::string& path, const Reporter& report) {
    PoMemoryReading reading;
    if (!readPoMemory(path, reading)) {
        report(located(path, reading.problemLine, reading.problem) + "; it is not used");
        return;
    }
    // The source is entered only after the whole file was read, so a refused file adds neither a
    // name nor pairs. The fuzzy mark of each pair goes along into the memory.
    const int source = addMemorySource(sourceName(path));
    for (const PoMemoryPair& p : reading.pairs) addMemoryPair(source, p.original, p.translation, p.fuzzy);
}

// Another library: each translated string with VL's original of its number.
void readLibrarySource(const std::string& path, const Reporter& report) {
    LibrarySet set;
    const uint8_t status = readLibraryFile(ShortString(path), set);
    // The local copy decides from here on. The shared status is set back because a bad memory file
    // is reported as a line of text, not as a failure of the program's current action.
    statusCode() = statusDone;
    if (status != statusDone) {
        report(path + (status == statusNotFound ? ": not found or cannot be opened" : ": not a VLT file that can be read") +
               "; it is not used");
        return;
    }
    const int source = addMemorySource(sourceName(path));
    for (int i = 0; i < maxStrings; ++i) {
        const ShortString text = heapStringValue(set.strings[i]);
        // The file gives only translations; the slot number joins them to the English. The
        // reference texts and the length table must therefore be loaded before this runs.
        if (isTranslated(text, lengthTable()[static_cast<std::size_t>(i)])) addMemoryPair(source, referenceString(i), text, false);
    }
    releaseLibrarySet(set);
}

void readOwnSource(const ShortString& language, const Reporter& report) {
    std::vector<TextPair> pairs;
    std::string note;
    const bool read = readOwnMemory(language, pairs, note);
    // A note is passed on whether or not the read succeeded.
    if (!note.empty()) report(note);
    if (read) addPairs(addMemorySource(sourceName(ownMemoryPath(language))), pairs);
}

void readMemorySources(const ShortString& language, const Reporter& report) {
    // Emptied first, so that pairs read for the previous language do not mix with the new ones.
    memoryReset();
    for (const std::string& path : sources.memoryFiles) {
        // The ending alone chooses the reader; a name with none of these endings is taken as a
        // library file.
        if (endsWith(path, ".tmx")) readTmxSource(path, language, report);
        else if (endsWith(path, ".po") || endsWith(path, ".pot")) readPoSource(path, report);
        else readLibrarySource(path, report);
    }
    if (sources.ownMemory) readOwnSource(language, report);
    // Built last, when all pairs are in. A failure is thrown so that prepareMemory handles it like
    // any other lack of memory.
    if (!buildMemoryIndex()) throw std::bad_alloc();
}

void readGlossaries(const ShortString& language, const Reporter& report) {
    glossaryReset();
    for (const std::string& path : sources.glossaryFiles) {
        GlossaryReading reading;
        if (!readGlossaryFile(path, languageTagOf(language), reading))
            report(located(path, reading.problemLine, reading.problem) + "; it is not used");
        else if (!addGlossaryTerms(reading))
            throw std::bad_alloc();
    }
}

}  // namespace

void addMemoryFileName(std::string_view path) {
    try {
        sources.memoryFiles.emplace_back(path);
        // Nothing is read yet; the next prepareMemory reads all files again, not just the new one.
        sources.memoryPrepared = false;
    } catch (const std::bad_alloc&) {
    }
}

void addGlossaryFileName(std::string_view path) {
    try {
        sources.glossaryFiles.emplace_back(path);
        sources.glossaryPrepared = false;
    } catch (const std::bad_alloc&) {
    }
}

void setOwnMemoryUsed(bool used) {
    sources.ownMemory = used;
    sources.memoryPrepared = false;
}
bool ownMemoryUsed() { return sources.ownMemory; }

void prepareGlossary(const ShortString& language, MemoryReporter report, void* context) {
    if (sources.glossaryPrepared && sources.glossaryLanguage == language) return;
    // Short of memory the glossary is off with a notice in the edit dialog, as spelling
    // is, rather than a box that would take the next key.
    sources.glossaryOutOfRoom = false;
    try {
        readGlossaries(language, Reporter{report, context});
    } catch (const std::bad_alloc&) {
        glossaryReset();
        sources.glossaryOutOfRoom = true;
    }
    // Set after a failure too, so the files are not read and reported again at each call. A new
    // attempt needs another language, another glossary file or a reset.
    sources.glossaryPrepared = true;
    sources.glossaryLanguage = language;
}

void prepareMemory(const ShortString& language, MemoryReporter report, void* context) {
    // Comes before the early return below, because the glossary may be out of date while the
    // memory is not.
    prepareGlossary(language, report, context);
    if (sources.memoryPrepared && sources.memoryLanguage == language) return;
    sources.memoryOutOfRoom = false;
    try {
        readMemorySources(language, Reporter{report, context});
    } catch (const std::bad_alloc&) {
        // Pairs read before memory ran out go as well: the memory is either complete or empty.
        memoryReset();
        sources.memoryOutOfRoom = true;
    }
    sources.memoryPrepared = true;
    sources.memoryLanguage = language;
}

// Either one being off is enough, and the single notice below stands for both.
bool memoryOutOfMemory() { return sources.memoryOutOfRoom || sources.glossaryOutOfRoom; }

void addMemoryOffFinding(CheckResult& result) {
    if (memoryOutOfMemory())
        addFinding(result, findingMemoryOff, severityNotice, -1, "Suggestions are off: too little memory for the memory files");
}

SuggestionList suggestionsFor(int index, const ShortString& libraryName) {
    SuggestionList list;
    const ShortString original = referenceString(index);
    // Also the way out for an index outside the table, for which referenceString gives an empty
    // text.
    if (original.empty()) return list;
    for (int other = 0; other < libraryStringCount(); ++other) {
        if (other == index) continue;
        const ShortString otherOriginal = referenceString(other);
        const ShortString text = libraryString(other);
        // Strings with the very same original are passed over here, as are those not translated.
        if (otherOriginal == original || !isTranslated(text, lengthTable()[static_cast<std::size_t>(other)])) continue;
        MemorySuggestion s;
        // "File not found" weighs 12 and "File not found." 13; they differ by a mark of weight 1,
        // so 12 of 13 is left and the score is 92.
        s.score = matchScore(original, otherOriginal);
        // Tested before the texts are copied, which spares the work for most weak matches; a score
        // equal to the limit is still offered.
        if (s.score < scoreToBeat(list)) continue;
        s.original = otherOriginal;
        s.translation = text;
        s.source = libraryName;
        offerSuggestion(list, s);
    }
    // Joins the same list, so pairs from the files compete with the library's own strings for its
    // places.
    suggestFromMemory(original, list);
    return list;
}

// Pairs come in slot order, and an original that occurs in two slots gives two pairs.
std::vector<TextPair> libraryTextPairs() {
    std::vector<TextPair> pairs;
    for (int i = 0; i < libraryStringCount(); ++i) {
        const ShortString text = libraryString(i);
        const ShortString original = referenceString(i);
        if (original.empty() || !isTranslated(text, lengthTable()[static_cast<std::size_t>(i)])) continue;
        pairs.push_back({original, text});
    }
    return pairs;
}

// Forgets the file names and switches the own memory back on, besides emptying what was loaded.
void memorySourcesReset() {
    sources = MemorySources{};
    memoryReset();
    glossaryReset();
}
