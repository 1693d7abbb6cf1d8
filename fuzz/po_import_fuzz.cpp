// Fuzzes the PO import: any bytes as a PO file, over VL's own texts and limits. The import
// either refuses, every problem with a line of the file, and leaves the library in memory as
// it was (so nothing can be written), or takes the file; then the library it made is
// exported, and that export must be taken again to the same strings, groups and language
// (unless the language name is too long, which the command line refuses).
// Once the library is released the heap must be whole again.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "fuzz/fuzz_support.h"
#include "library/history.h"
#include "library/library.h"
#include "library/reference.h"
#include "po/po_file.h"
#include "po/po_import.h"
#include "tools/reference_data.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

struct Problems {
    int count = 0;
    int lastLine = 0;   // the input's last line, 1 for an empty one
    bool lineOutside = false;
};

void collect(void* context, int line, const char* message) {
    auto& p = *static_cast<Problems*>(context);
    ++p.count;
    if (line < 1 || line > p.lastLine || message[0] == '\0') p.lineOutside = true;
}

void loadPrevious() {
    require(loadLibrary(ShortString()) == statusNewLibrary);
    require(replaceLibraryString(0, ShortString("previous")));
}

void requirePrevious() {
    require(libraryStringCount() == 314 && libraryLanguage() == "UNKNOWN" && libraryString(0) == "previous");
    for (int i = 1; i < 314; ++i) require(libraryString(i).empty());
}

// What the import made, to compare the second import with.
struct Snapshot {
    uint16_t groups[3];
    std::vector<ShortString> strings;
    ShortString language;
};

Snapshot snapshot() {
    Snapshot s;
    for (int g = 0; g < 3; ++g) s.groups[g] = libraryGroupCount(g);
    for (int i = 0; i < libraryStringCount(); ++i) s.strings.push_back(libraryString(i));
    s.language = libraryLanguage();
    return s;
}

// The same entries: an untranslated text (empty, or blanks within the minimum) is written
// as an empty msgstr, and the save pads both alike.
void requireSame(const Snapshot& before) {
    Snapshot after = snapshot();
    require(std::memcmp(before.groups, after.groups, sizeof before.groups) == 0);
    require(before.language == after.language && before.strings.size() == after.strings.size());
    for (std::size_t i = 0; i < before.strings.size(); ++i) {
        LengthEntry limits = lengthTable()[i];
        if (isTranslated(before.strings[i], limits) || isTranslated(after.strings[i], limits))
            require(before.strings[i] == after.strings[i]);
    }
}

void exportAgain(MemoryFile& exported) {
    FileHandle out;
    require(fileCreate(out, exported.path));
    PoExportInfo info;
    info.libraryName = "FUZZ.VLT";
    require(exportPo(out, info));
    fileClose(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    heapReset(defaultHeapSize);
    std::vector<ShortString> texts;
    std::vector<LengthEntry> limits;
    std::string error;
    require(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", texts, error));
    require(readLengthTable(std::string(VLT_SOURCE_DIR) + "/data/length_table.txt", limits, error));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        reference().referenceStrings[i] = newHeapString(texts[i]);
        lengthTable()[i] = limits[i];
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryFile input, exported;
    input.write(data, size);
    const std::size_t referenceBlocks = heapSize() - totalFree();
    loadPrevious();

    Problems problems;
    problems.lastLine = 1 + static_cast<int>(std::count(data, data + size, '\n'));
    PoImport import;
    import.useFuzzy = size > 0 && data[0] == '#';
    bool taken = importPo(input.path, import, collect, &problems);
    require(taken == (problems.count == 0) && import.problems == problems.count);
    if (!taken) {
        require(!problems.lineOutside);
        requirePrevious();
    } else if (import.language.length() <= 12) {
        // (A longer language name the command line refuses: nothing is written then.)
        Snapshot first = snapshot();
        exportAgain(exported);
        PoImport again;
        Problems second;
        second.lastLine = 1 << 30;
        require(importPo(exported.path, again, collect, &second));
        requireSame(first);
    }
    // What the undo history noted of the previous library goes with it.
    releaseLibraryStrings();
    historyClear();
    require(heapSize() - totalFree() == referenceBlocks);
    return 0;
}
