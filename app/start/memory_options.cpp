#include "app/start/memory_options.h"

#include "app/main/startup_messages.h"
#include "library/file_names.h"
#include "library/library.h"
#include "memory/memory_sources.h"

namespace {

// "--memory" or "--memory=": which option, and where its value begins (0 without "=").
struct OptionName {
    std::string_view name;
    std::size_t valueAt = 0;
};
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
    return option == "--memory" || option == "--glossary" || option == "--export-memory";
}

const char* readMemoryOption(int argc, char** argv, int& i, MemoryArguments& a) {
    const std::string_view option(argv[i]);
    if (option == "--no-memory") {
        a.noMemory = true;
        return nullptr;
    }
    const OptionName n = nameOf(option);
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
        const char* value = n.valueAt ? argv[i] + n.valueAt : (i + 1 < argc ? argv[++i] : nullptr);
        if (!value) return;
        if (n.name == "--memory") addMemoryFileName(value);
        else if (n.name == "--glossary") addGlossaryFileName(value);
    }
}

void prepareMemoryAtStart() { prepareMemory(libraryLanguage(), noteProblem, nullptr); }
