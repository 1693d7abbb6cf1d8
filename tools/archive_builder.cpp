// Build step: turns data/ into the two archive items and writes the archive as a C++ source
// that the editor is linked with.  archive_builder SOURCE-OUT REFERENCE-TEXTS LENGTH-TABLE
#include <cstdio>
#include <string>

#include "tools/reference_data.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE-OUT REFERENCE-TEXTS LENGTH-TABLE\n", argv[0]);
        return 2;
    }
    std::string source = argv[1], error;
    std::vector<ShortString> texts;
    std::vector<LengthEntry> lengths;
    std::vector<uint8_t> referenceItem;
    // The directory stands at the section's start: positions count from there.
    if (!readReferenceTexts(argv[2], texts, error) || !readLengthTable(argv[3], lengths, error) ||
        !buildReferenceItem(texts, source + ".item0-tmp", referenceItem, error) ||
        !writeArchiveSource(source, buildArchive({referenceItem, buildLengthItem(lengths)}, 0), error)) {
        std::fprintf(stderr, "archive_builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
