// Writes the seeds of the fuzz targets, one directory per target, with the program's own
// writers: libraries written by the library save (the reference library among them, and
// each once more with the checksum's low bit flipped, so that the target takes either
// path with it), the archive as the build appends it, colour files written by the colour
// save, the reference texts in escape notation and raw, and the pieces of terminal input
// of the decoder's dictionary.
//   seed_corpus OUTPUT-DIRECTORY
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "fuzz/fuzz_support.h"
#include "library/colours.h"
#include "library/escapes.h"
#include "library/library.h"
#include "library/reference.h"
#include "po/po_file.h"
#include "platform/files/own_path.h"
#include "tools/reference_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string out;  // the output directory

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string dirOf(const char* target) {
    std::string dir = out + "/" + target;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

// The model as it stands, through the save; then the same file with byte 128 changed in
// its lowest bit.
bool saveSeed(const std::string& dir, const std::string& name, const char* language) {
    std::string path = dir + "/" + name;
    if (saveLibrary(ShortString(path), ShortString(language)) != statusDone) return false;
    Bytes bytes = readFile(path);
    bytes[128] ^= 1;
    return writeFile(path + "-flipped", bytes);
}

// A library of `count` strings in one group, with `longer` of them one character longer.
bool makeLibrary(int count, int length, int longer) {
    libraryReset();
    if (loadLibrary(ShortString()) != statusNewLibrary) return false;
    LibraryModel& m = library();
    m.groupCounts[0] = static_cast<uint16_t>(count);
    m.groupCounts[1] = m.groupCounts[2] = 0;
    m.stringCount = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int j = 0; j < length + (i < longer ? 1 : 0); ++j) text += static_cast<char>('a' + (i + j) % 26);
        if (!replaceLibraryString(i, ShortString(text))) return false;
    }
    return true;
}

bool librarySeeds(const Bytes& referenceItem) {
    std::string dir = dirOf("library_load_fuzz");
    if (!writeFile(dir + "/reference.vlt", referenceItem)) return false;
    Bytes flipped = referenceItem;
    flipped[128] ^= 1;
    if (!writeFile(dir + "/reference.vlt-flipped", flipped)) return false;

    libraryReset();
    if (loadLibrary(ShortString()) != statusNewLibrary || !saveSeed(dir, "new.vlt", "UNKNOWN")) return false;

    // Control characters, "$", the character 0 and a string of 255 characters.
    const char* texts[] = {"$G$_$$", "$0x$255", "", "$A$Z$27 tail "};
    libraryReset();
    if (loadLibrary(ShortString()) != statusNewLibrary) return false;
    LibraryModel& m = library();
    m.groupCounts[0] = 2;
    m.groupCounts[1] = 1;
    m.groupCounts[2] = 2;
    m.stringCount = 5;
    for (int i = 0; i < 4; ++i)
        if (!replaceLibraryString(i, ShortString(texts[i]))) return false;
    if (!replaceLibraryString(4, ShortString(std::string(255, 'w'))) || !saveSeed(dir, "controls.vlt", "DEUTSCH"))
        return false;

    // One string, the most strings, and 314 strings that make the file exactly 16384
    // bytes long, the length at which the checksum feeds one byte twice.
    if (!makeLibrary(1, 3, 0) || !saveSeed(dir, "one.vlt", "X")) return false;
    if (!makeLibrary(maxStrings, 0, 0) || !saveSeed(dir, "most.vlt", "MOST")) return false;
    const int records = 16384 - 149 - 2 * 314;
    if (!makeLibrary(314, records / 314 - 1, records % 314) || !saveSeed(dir, "block.vlt", "BLOCK")) return false;
    libraryReset();
    return readFile(dir + "/block.vlt").size() == 16384;
}

bool archiveSeeds(const Bytes& referenceItem, const Bytes& lengthItem) {
    std::string dir = dirOf("archive_fuzz");
    Bytes part(referenceItem.begin(), referenceItem.begin() + 300);
    return writeFile(dir + "/editor", buildArchive({referenceItem, lengthItem}, fuzzImageSize)) &&
           writeFile(dir + "/three", buildArchive({part, {}, lengthItem}, fuzzImageSize)) &&
           writeFile(dir + "/one", buildArchive({lengthItem}, fuzzImageSize));
}

bool colourSeeds() {
    std::string dir = dirOf("colour_file_fuzz");
    useOwnPath(dir + "/vltedit");
    // As a program in its build directory with no user file: the saves land beside it.
    const std::string buildMarker = dir + "/CMakeCache.txt";
    if (!writeFile(buildMarker, {})) return false;
    ::setenv("XDG_CONFIG_HOME", "/proc/no-config", 1);
    colourSchemeReset();
    if (saveColourFile() != statusDone) return false;
    Bytes defaults = readFile(colourFilePath());
    for (int i = 0; i < colourEntryCount; ++i) setColourEntry(i, static_cast<uint8_t>(0x8F - 0x11 * i));
    if (saveColourFile() != statusDone) return false;
    Bytes changed = readFile(colourFilePath());
    std::remove(colourFilePath().c_str());
    std::remove(buildMarker.c_str());
    colourSchemeReset();
    Bytes shorter(defaults.begin(), defaults.end() - 1), longer = defaults;
    longer.push_back(0);
    return writeFile(dir + "/default", defaults) && writeFile(dir + "/changed", changed) &&
           writeFile(dir + "/shorter", shorter) && writeFile(dir + "/longer", longer);
}

// VL's texts in notation, and for the escapes also decoded; the word splitter of the
// spelling takes the notation.
bool escapeSeeds(const std::vector<ShortString>& texts) {
    std::string dir = dirOf("escapes_fuzz"), words = dirOf("spell_words_fuzz");
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string number = std::to_string(k);
        if (!writeFile(dir + "/text-" + number, bytesOf(texts[k].view())) ||
            !writeFile(words + "/text-" + number, bytesOf(texts[k].view())) ||
            !writeFile(dir + "/raw-" + number, bytesOf(decodeEscapes(texts[k]).view())))
            return false;
    }
    return true;
}

// The dictionary's entries ("name="\x1b[" lines) as reads of the decoder target's records:
// a control byte with the length of the read in its low four bits and a pause above them.
bool terminalSeeds() {
    std::string dir = dirOf("term_input_fuzz");
    std::ifstream dict(std::string(VLT_SOURCE_DIR) + "/fuzz/term_input.dict");
    std::string line;
    Bytes all;
    int n = 0;
    while (std::getline(dict, line)) {
        std::size_t open = line.find('"'), close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        Bytes piece;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 3 < close && line[i + 1] == 'x') {
                piece.push_back(static_cast<uint8_t>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else if (line[i] == '\\' && i + 1 < close) {
                piece.push_back(static_cast<uint8_t>(line[++i]));
            } else {
                piece.push_back(static_cast<uint8_t>(line[i]));
            }
        }
        if (piece.empty() || piece.size() > 15) continue;
        Bytes record{static_cast<uint8_t>(0x10 | piece.size())};
        record.insert(record.end(), piece.begin(), piece.end());
        all.insert(all.end(), record.begin(), record.end());
        if (!writeFile(dir + "/piece-" + std::to_string(n++), record)) return false;
    }
    return n > 0 && writeFile(dir + "/all", all);
}

// PO files as the export writes them (of an empty library and of one translated with VL's
// own texts), and a few forms that only other tools write.
bool poSeeds(const std::vector<ShortString>& texts, const std::vector<LengthEntry>& lengths) {
    std::string dir = dirOf("po_import_fuzz");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        reference().referenceStrings[i] = newHeapString(texts[i]);
        lengthTable()[i] = lengths[i];
    }
    bool ok = loadLibrary(ShortString()) == statusNewLibrary;
    for (int translated = 0; ok && translated < 2; ++translated) {
        for (int i = 0; translated && ok && i < libraryStringCount(); ++i)
            ok = replaceLibraryString(i, texts[static_cast<std::size_t>(i)]);
        FileHandle file;
        std::string path = dir + (translated ? "/translated.po" : "/empty.po");
        PoExportInfo info;
        info.libraryName = "GERMAN.VLT";
        ok = ok && fileCreate(file, path) && exportPo(file, info);
        fileClose(file);
    }
    const char* header = "msgid \"\"\nmsgstr \"Language: de_DE\\nContent-Type: text/plain; charset=UTF-8\\n\"\n";
    ok = ok && writeFile(dir + "/one-line", bytesOf(std::string(header) +
                         "msgctxt \"106\" msgid \"Ring\" msgstr \"Es \" \"klingelt$G\"\n")) &&
         writeFile(dir + "/other-forms", bytesOf(std::string(header) +
                         "#, fuzzy\n#| msgid \"old\"\nmsgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"Datei \\303\\274\"\n\n"
                         "#~ msgctxt \"2\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\nmsgctxt \"3\"\nmsgid \"a\"\n"
                         "msgid_plural \"b\"\nmsgstr[0] \"c\"\n"));
    referenceReset();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    out = argv[1];
    ::mkdir(out.c_str(), 0755);
    std::string source = VLT_SOURCE_DIR, error;
    std::vector<ShortString> texts;
    std::vector<LengthEntry> lengths;
    Bytes referenceItem;
    if (!readReferenceTexts(source + "/data/reference_texts.txt", texts, error) ||
        !readLengthTable(source + "/data/length_table.txt", lengths, error) ||
        !buildReferenceItem(texts, out + "/reference.tmp", referenceItem, error)) {
        std::fprintf(stderr, "seed_corpus: %s\n", error.c_str());
        return 1;
    }
    heapReset(defaultHeapSize);
    bool done = librarySeeds(referenceItem) && archiveSeeds(referenceItem, buildLengthItem(lengths)) &&
                colourSeeds() && escapeSeeds(texts) && terminalSeeds() && poSeeds(texts, lengths);
    libraryReset();
    if (!done) {
        std::fprintf(stderr, "seed_corpus: could not write the seeds in %s\n", out.c_str());
        return 1;
    }
    return 0;
}
