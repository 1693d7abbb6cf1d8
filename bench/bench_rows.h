// The 314 rows the benchmarks that compare the editor with other programs show: VL's
// English texts from the reference data and a made-up translation of each, as a library
// for the editor and as a text file of the same rows for the other programs.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/short_string.h"

namespace bench_rows {

struct Rows {
    std::vector<std::string> english;  // escape notation, code page 437
};

inline std::vector<uint8_t> hexBytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 3) bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline bool readReferenceTexts(Rows& rows) {
    std::ifstream in(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt");
    std::string line;
    rows.english.assign(314, "");
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        int index = std::stoi(line.substr(0, colon));
        if (index < 0 || index >= 314) continue;
        std::string rest = line.substr(colon + 2);
        if (rest.rfind("hex ", 0) == 0) {
            std::vector<uint8_t> bytes = hexBytes(rest.substr(4));
            rows.english[static_cast<size_t>(index)].assign(bytes.begin(), bytes.end());
        } else {
            size_t first = rest.find('"'), last = rest.rfind('"');
            if (first != std::string::npos && last > first)
                rows.english[static_cast<size_t>(index)] = rest.substr(first + 1, last - first - 1);
        }
    }
    return true;
}

// A translation of the same length (so within every limit): the letters' case swapped and
// some vowels with umlauts, in code page 437.
inline std::string translated(const std::string& english) {
    std::string out = english;
    for (size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (i > 0 && out[i - 1] == '$') continue;  // an escape stays one
        switch (c) {
            case 'a': c = static_cast<char>(0x84); break;
            case 'o': c = static_cast<char>(0x94); break;
            case 'u': c = static_cast<char>(0x81); break;
            default:
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
                else if (c >= 'b' && c <= 'z') c = static_cast<char>(c - 32);
        }
    }
    if (out.empty()) out = "-";
    return out;
}

inline std::string utf8Cut(const std::string& cp437, size_t columns) {
    std::string out;
    for (size_t i = 0; i < cp437.size() && i < columns; ++i) {
        char buffer[4];
        uint8_t c = static_cast<uint8_t>(cp437[i]);
        // Control codes as the editor shows them, as their glyphs.
        out.append(buffer, static_cast<size_t>(cp437ToUtf8(c, buffer)));
    }
    for (size_t i = cp437.size(); i < columns; ++i) out += ' ';
    return out;
}

inline bool writeLibrary(const Rows& rows, const std::string& dir) {
    heapReset(1 << 20);
    libraryReset();
    loadLibrary(ShortString());  // a new, empty library with the right groups
    for (int i = 0; i < 314; ++i)
        if (!replaceLibraryString(i, ShortString(translated(rows.english[static_cast<size_t>(i)]).c_str()))) return false;
    return saveLibrary(ShortString((dir + "/GERMAN.VLT").c_str()), ShortString("GERMAN")) == 0;
}

inline bool writeTextFile(const Rows& rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& english : rows.english)
        out << utf8Cut(english, 39) << "\xe2\x94\x82" << utf8Cut(translated(english), 39) << "\n";
    return static_cast<bool>(out);
}

}  // namespace bench_rows
