/*
 * Handles the memory options of the command line and passes the library's translated strings to
 * the translator's own memory. readMemoryOption checks and counts one option at a time, while
 * takeMemoryOptions walks the whole line and hands the file names to the memory's sources.
 * keepInOwnMemory adds the pairs that libraryPairs collects. Problems become start-up notes
 * through noteProblem.
 */
#include "app/translation_memory.h"

#include <new>
#include <string>

#include "app/startup_messages.h"
#include "checks/checks.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "memory/memory_sources.h"
#include "memory/user_memory.h"

namespace {

// "--memory" or "--memory=": which option, and where its value begins (0 without "=").
struct OptionName {
    std::string_view name;
    std::size_t valueAt = 0;
};
// The value of "--memory=a.tmx" begins at 9, after the "=" at 8. No value can begin at 0, so 0 is
// free to mean that there is no "=".
OptionName nameOf(std::string_view option) {
    const std::size_t equals = option.find('=');
    if (equals == std::string_view::npos) return {option, 0};
    return {option.substr(0, equals), equals + 1};
}

void noteProblem(void*, const char* line) {
    ShortString note = nameForScreen(line);
    noteStartupMessage(note);
}

}  // namespace

bool isMemoryOption(std::string_view option) {
    const std::string_view name = nameOf(option).name;
    return name == "--memory" || name == "--glossary" || name == "--export-memory" || option == "--no-memory";
}

bool memoryOptionTakesValue(std::string_view option) {
    // Compared whole, not by name: with "=" the value is in the same argument and the next one is
    // not taken.
    return option == "--memory" || option == "--glossary" || option == "--export-memory";
}

const char* readMemoryOption(int argc, char** argv, int& i, MemoryArguments& a) {
    const std::string_view option(argv[i]);
    if (option == "--no-memory") {
        a.noMemory = true;
        return nullptr;
    }
    const OptionName n = nameOf(option);
    // Only a value in an argument of its own moves the caller's i, so that it is not read as an
    // option next.
    const char* value = n.valueAt ? argv[i] + n.valueAt : (i + 1 < argc ? argv[++i] : nullptr);
    if (!value || !*value) {
        return n.name == "--memory" ? "--memory needs a file" : n.name == "--glossary" ? "--glossary needs a file"
                                                                                        : "--export-memory needs a file";
    }
    if (n.name == "--memory") ++a.memoryFiles;
    else if (n.name == "--glossary") ++a.glossaryFiles;
    else a.exportFile = value;
    return nullptr;
}

void takeMemoryOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--") return;
        if (arg == "--no-memory") setOwnMemoryUsed(false);
        if (!isMemoryOption(arg) || arg == "--no-memory") continue;
        const OptionName n = nameOf(arg);
        // The value of --export-memory is stepped over as well, though not used here; otherwise it
        // could be read as an option.
        const char* value = n.valueAt ? argv[i] + n.valueAt : (i + 1 < argc ? argv[++i] : nullptr);
        if (!value) return;
        if (n.name == "--memory") addMemoryFileName(value);
        else if (n.name == "--glossary") addGlossaryFileName(value);
    }
}

void prepareMemoryForLibrary() { prepareMemory(libraryLanguage(), noteProblem, nullptr); }

std::vector<TextPair> libraryPairs() {
    std::vector<TextPair> pairs;
    // A string, its reference text and its entry in lengthTable share the index i.
    for (int i = 0; i < libraryStringCount(); ++i) {
        const ShortString text = libraryString(i);
        const ShortString original = referenceString(i);
        if (original.empty() || !isTranslated(text, lengthTable()[static_cast<std::size_t>(i)])) continue;
        pairs.push_back({original, text});
    }
    return pairs;
}

void keepInOwnMemory(const ShortString& language) {
    if (!ownMemoryUsed()) return;
    // A memory that cannot be written costs the library nothing: the save has succeeded,
    // and the box would stand in the way of every save (a read-only home, say). A damaged
    // file moved aside is told, at the next edit dialog.
    std::string note;
    // Running out of room for the pairs gives up the addition without a note; the exception must
    // not reach the caller, whose save is done.
    try {
        if (addToOwnMemory(language, libraryPairs(), note) && !note.empty()) noteProblem(nullptr, note.c_str());
    } catch (const std::bad_alloc&) {
    }
}
