// Fuzzes the archive reader: any bytes as the tail of the executable, behind a stand-in for
// its image. The directory is read here once more, straight from the bytes, and must be
// what the reader found. Reads of the first, the last and a missing item, from their
// start, across their end and from seeks beyond it, must deliver exactly the file's bytes
// within the item into buffers of exactly the asked size, and nothing once the item is
// exhausted. Then the two loads that use the archive at start-up run on it, and after the
// reset the heap must be whole again.
#include <fcntl.h>

#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "fuzz/fuzz_support.h"
#include "library/library.h"
#include "library/reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t untouched = 0xA5;  // what a buffer holds where a read put nothing

void require(bool condition) {
    if (!condition) std::abort();
}

struct Directory {
    bool present = false;
    uint8_t last = 0;
    uint64_t base = 0;
    uint32_t start[256] = {}, size[256] = {};
};

Directory readDirectory(const Bytes& file) {
    Directory d;
    std::size_t length = file.size();
    if (length < 12 || std::memcmp(file.data() + length - 8, archiveSignature.data(), 8) != 0) return d;
    uint64_t position = fuzzGet32(file.data() + length - 12);
    if (position >= length - 12) return d;
    uint8_t last = file[position];
    uint64_t base = position + 1 + 8 * (uint64_t{last} + 1);
    if (base > length - 12) return d;
    for (int i = 0; i <= last; ++i) {
        d.start[i] = fuzzGet32(file.data() + position + 1 + 8 * i);
        d.size[i] = fuzzGet32(file.data() + position + 5 + 8 * i);
    }
    d.present = true;
    d.last = last;
    d.base = base;
    return d;
}

// The reader's item as it must be after each call.
struct ItemModel {
    uint32_t cursor = 0;
    bool atEnd = true;
};

struct Check {
    const Bytes& file;
    const Directory& dir;
    uint8_t item;
    ItemModel model;

    bool exists() const { return dir.present && item <= dir.last; }

    void compare() const {
        if (!exists()) return;
        const ArchiveItem& real = archive().items[item];
        require(real.cursor == model.cursor && real.atEnd == model.atEnd);
    }
    void open() {
        openItem(item);
        model = ItemModel{0, false};
        compare();
    }
    void seek(uint32_t position) {
        seekItem(item, position);
        model.atEnd = static_cast<int32_t>(position) > static_cast<int32_t>(dir.size[item]);
        model.cursor = position;
        compare();
    }
    void read(uint16_t count) {
        Bytes buffer(count, untouched);  // exactly count bytes: an overrun is reported
        readItem(item, buffer.data(), count);
        uint32_t n = 0;
        if (exists() && !model.atEnd) {
            uint32_t size = dir.size[item];
            n = model.cursor < size ? size - model.cursor : 0;
            if (n > count) n = count;
        }
        for (uint32_t j = 0; j < count; ++j) {
            uint64_t at = dir.base + dir.start[item] + uint64_t{model.cursor} + j;
            uint8_t expected = j < n && at < file.size() ? file[at] : untouched;
            require(buffer[j] == expected);
        }
        if (exists() && !model.atEnd) {
            model.cursor += n;
            if (model.cursor >= dir.size[item]) model.atEnd = true;
        }
        compare();
    }
};

void exercise(const Bytes& file, const Directory& dir, uint8_t item) {
    Check c{file, dir, item, {}};
    require(itemSize(item) == (c.exists() ? dir.size[item] : 0));
    uint32_t size = dir.size[item];
    c.open();
    for (uint16_t count : {0, 1, 7, 300}) c.read(count);
    c.seek(size - 1);
    c.read(2);
    c.read(1);
    c.seek(size);
    c.read(1);
    c.read(1);
    c.seek(size + 1);
    c.read(1);
    c.seek(0x80000000u);
    c.read(5);
    c.seek(3);
    c.read(16);
    closeItem(item);
    c.model = ItemModel{0, true};
    c.compare();
    c.read(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    heapReset(defaultHeapSize);
    // The loads report their progress on standard output; the fuzzer's own lines go to stderr.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryFile disk;
    Bytes file(fuzzImageSize);
    for (uint32_t i = 0; i < fuzzImageSize; ++i) file[i] = static_cast<uint8_t>(i * 37 + 1);
    file.insert(file.end(), data, data + size);
    disk.write(file.data(), file.size());

    openArchive(disk.path);
    Directory dir = readDirectory(file);
    const ArchiveState& a = archive();
    require(a.archiveOpen && a.itemsPresent == dir.present);
    if (dir.present) require(a.lastItem == dir.last && a.archiveBase == dir.base);
    for (int i = 0; i < 256; ++i) require(itemSize(static_cast<uint8_t>(i)) == (dir.present && i <= dir.last ? dir.size[i] : 0));
    exercise(file, dir, 0);
    exercise(file, dir, 1);
    exercise(file, dir, dir.last);
    exercise(file, dir, static_cast<uint8_t>(dir.last + 1));

    libraryReset();
    referenceReset();
    uint8_t status = loadLengthTable();
    require(status == (itemSize(1) == 631 ? statusDone : statusCorrupt));
    for (int k = 0; k < 314; ++k) {
        uint8_t pair[2] = {0, 0};
        for (int j = 0; j < 2 && status == statusDone; ++j) {
            uint64_t at = dir.base + dir.start[1] + 3 + 2 * k + j;
            if (at < file.size()) pair[j] = file[at];
        }
        require(lengthTable()[k].minLength == pair[0] && lengthTable()[k].maxLength == pair[1]);
    }
    require(loadReferenceLibrary() == statusDone);
    const ReferenceModel& r = reference();
    uint32_t total = uint32_t{r.referenceGroupCounts[0]} + r.referenceGroupCounts[1] + r.referenceGroupCounts[2];
    if (total > maxStrings) total = maxStrings;
    for (uint32_t i = 0; i < maxStrings; ++i) require((r.referenceStrings[i] != nullptr) == (i < total));

    referenceReset();
    libraryReset();
    archiveReset();
    requireWholeHeap();
    return 0;
}
