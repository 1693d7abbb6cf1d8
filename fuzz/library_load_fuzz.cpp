// Fuzzes the library file load: any bytes as a library file. When byte 128 of the input is
// even, its checksum field is first made to fit the rest, so that half the inputs get past
// the checksum to the layout checks behind it. The layout is read here once more, straight
// from the bytes: a load must end done with exactly the strings the offset table points at,
// or corrupt with the previous library as it was. Single records read through the open
// file must agree with the bytes as well, and once the library is released the heap must
// be whole again.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/escapes.h"
#include "library/library.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t headerSize = 149;

// The checksum a byte at a time: what eight bit steps of the register do to its top byte.
struct ChecksumTable {
    uint16_t step[256];
    ChecksumTable() {
        for (int top = 0; top < 256; ++top) {
            uint16_t r = static_cast<uint16_t>(top << 8);
            for (int bit = 0; bit < 8; ++bit) r = static_cast<uint16_t>((r << 1) ^ (r & 0x8000 ? 0x1021 : 0));
            step[top] = r;
        }
    }
};
const ChecksumTable table;

// Every byte but the checksum field; for a length that is a multiple of 16384 the first
// byte of the last full block once more.
uint16_t fileChecksum(const Bytes& file) {
    uint16_t r = 0;
    auto feed = [&r](uint8_t byte) { r = static_cast<uint16_t>(((r << 8) | byte) ^ table.step[r >> 8]); };
    for (std::size_t i = 0; i < file.size(); ++i)
        if (i != 128 && i != 129) feed(file[i]);
    if (!file.empty() && file.size() % 16384 == 0) feed(file[file.size() - 16384]);
    return r;
}

// Record k (from 1) as the offset table gives it; false when the entry or the record lies
// outside the file.
bool recordAt(const Bytes& file, long k, ShortString& raw) {
    raw.clear();
    if (k < 1 || headerSize + 2 * static_cast<std::size_t>(k - 1) + 2 > file.size()) return false;
    std::size_t offset = fuzzGet16(file.data() + headerSize + 2 * (k - 1));
    if (offset + 1 > file.size()) return false;
    std::size_t length = file[offset];
    if (offset + 1 + length > file.size()) return false;
    raw.assign(std::string_view(reinterpret_cast<const char*>(file.data() + offset + 1), length));
    return true;
}

struct Layout {
    uint16_t counts[3] = {0, 0, 0};
    uint32_t total = 0;
    std::vector<ShortString> strings;  // in escape notation, as the model holds them
    ShortString language;
};

// Whether the file is a library that loads, and what it then holds.
bool readLayout(const Bytes& file, Layout& layout) {
    if (file.size() < 130 || fuzzGet16(file.data() + 128) != fileChecksum(file)) return false;
    if (file.size() < headerSize) return false;
    for (int g = 0; g < 3; ++g) layout.counts[g] = fuzzGet16(file.data() + 130 + 2 * g);
    layout.total = uint32_t{layout.counts[0]} + layout.counts[1] + layout.counts[2];
    if (layout.total == 0 || layout.total > maxStrings) return false;
    for (uint32_t k = 1; k <= layout.total; ++k) {
        ShortString raw;
        if (!recordAt(file, k, raw)) return false;
        layout.strings.push_back(encodeEscapes(raw));
    }
    std::size_t nameLength = file[136] > 12 ? 12 : file[136];
    layout.language.assign(std::string_view(reinterpret_cast<const char*>(file.data() + 137), nameLength));
    return true;
}

void require(bool condition) {
    if (!condition) std::abort();
}

// The library a failed load must leave alone.
void loadPrevious() {
    require(loadLibrary(ShortString()) == statusNewLibrary);
    require(replaceLibraryString(0, ShortString("previous")));
}

void requirePrevious() {
    const LibraryModel& m = library();
    require(m.stringCount == 314 && m.groupCounts[0] == 95 && m.groupCounts[1] == 64 && m.groupCounts[2] == 155);
    require(m.libraryLanguage == "UNKNOWN" && m.libraryDisplayName == "UNKNOWN.VLT");
    require(libraryString(0) == "previous");
    for (int i = 1; i < maxStrings; ++i) require((m.libraryStrings[i] != nullptr) == (i < 314) && libraryString(i).empty());
}

void requireLoaded(const Layout& layout) {
    const LibraryModel& m = library();
    require(m.stringCount == layout.total && std::memcmp(m.groupCounts, layout.counts, sizeof layout.counts) == 0);
    require(m.libraryLanguage == layout.language && m.libraryDisplayName == "UNKNOWN.VLT");
    for (int i = 0; i < maxStrings; ++i) {
        bool used = static_cast<uint32_t>(i) < layout.total;
        require((m.libraryStrings[i] != nullptr) == used);
        if (used) require(libraryString(i) == layout.strings[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    heapReset(defaultHeapSize);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryFile disk;
    Bytes file(data, data + size);
    if (size >= 130 && data[128] % 2 == 0) {
        uint16_t sum = fileChecksum(file);
        file[128] = static_cast<uint8_t>(sum);
        file[129] = static_cast<uint8_t>(sum >> 8);
    }
    disk.write(file.data(), file.size());
    const ShortString path(disk.path);

    loadPrevious();
    Layout layout;
    bool loads = readLayout(file, layout);
    uint8_t status = loadLibrary(path);
    require(status == statusCode());
    if (loads) {
        require(status == statusDone);
        requireLoaded(layout);
    } else {
        require(status == statusCorrupt);
        requirePrevious();
    }

    // Records by any number, the ones past the table and before the first included.
    FileHandle handle;
    require(fileOpenRead(handle, disk.path));
    long picked = size >= 2 ? fuzzGet16(data + size - 2) : 1;
    for (long k : {-1L, 0L, 1L, 314L, 768L, 769L, picked}) {
        ShortString expected;
        recordAt(file, k, expected);
        require(readLibraryString(handle, static_cast<int>(k)) == expected);
    }
    fileClose(handle);

    libraryReset();
    requireWholeHeap();
    return 0;
}
