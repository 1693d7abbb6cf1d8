// Build step: turns data/ into the two archive items and appends them behind the linked
// editor.  archive_builder EXECUTABLE REFERENCE-TEXTS LENGTH-TABLE
#include <cstdio>
#include <string>

#include "tools/reference_data.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s EXECUTABLE REFERENCE-TEXTS LENGTH-TABLE\n", argv[0]);
        return 2;
    }
    std::string executable = argv[1], error;
    std::vector<ShortString> texts;
    std::vector<LengthEntry> lengths;
    std::vector<uint8_t> referenceItem;
    if (!readReferenceTexts(argv[2], texts, error) || !readLengthTable(argv[3], lengths, error) ||
        !buildReferenceItem(texts, executable + ".item0-tmp", referenceItem, error) ||
        !appendArchive(executable, {referenceItem, buildLengthItem(lengths)}, error)) {
        std::fprintf(stderr, "archive_builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
