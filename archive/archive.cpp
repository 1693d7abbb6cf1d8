#include "archive/archive.h"

#include <cstring>

#include "archive/elf_section.h"

namespace {

ArchiveState state;

constexpr std::size_t trailerSize = 12;  // directory position and signature

// Lowest byte first, whatever the machine's own order: the bytes 10 02 00 00 (hex) give 528.
uint32_t get32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void dropItems() {
    state.itemsPresent = false;
    state.lastItem = 0;
    state.archiveBase = 0;
    state.windowStart = 0;
    state.windowSize = 0;
    for (ArchiveItem& item : state.items) item = ArchiveItem{};
}

// Positions within the archive, which may lie inside a larger file.
bool readAt(uint64_t position, void* buffer, std::size_t size) {
    if (position > state.windowSize || size > state.windowSize - position) return false;
    return fileSeek(state.archiveFile, state.windowStart + position) &&
           fileRead(state.archiveFile, buffer, size) == static_cast<long>(size);
}

// Signature, directory position and directory, all of it inside the file and in front of
// the trailer; anything else leaves the archive without items.
bool readDirectory() {
    int64_t length = static_cast<int64_t>(state.windowSize);
    if (length < static_cast<int64_t>(trailerSize)) return false;
    uint8_t trailer[trailerSize];
    if (!readAt(static_cast<uint64_t>(length) - trailerSize, trailer, trailerSize)) return false;
    if (std::memcmp(trailer + 4, archiveSignature.data(), archiveSignature.size()) != 0) return false;

    uint64_t directory = get32(trailer);
    uint64_t trailerStart = static_cast<uint64_t>(length) - trailerSize;
    uint8_t last = 0;
    if (directory >= trailerStart || !readAt(directory, &last, 1)) return false;
    uint64_t base = directory + 1 + 8u * (uint64_t{last} + 1);
    if (base > trailerStart || base > UINT32_MAX) return false;

    uint8_t entries[8 * 256];
    if (!readAt(directory + 1, entries, 8u * (last + 1u))) return false;
    for (int i = 0; i <= last; ++i) {
        ArchiveItem& item = state.items[i];
        item.start = get32(entries + 8 * i);
        item.size = get32(entries + 8 * i + 4);
        item.cursor = 0;
        item.atEnd = false;
    }
    state.lastItem = last;
    state.archiveBase = static_cast<uint32_t>(base);
    state.itemsPresent = true;
    return true;
}

ArchiveItem* itemOf(uint8_t index) {
    // lastItem is 0 both for one item and for none, so itemsPresent has to be asked first.
    if (!state.itemsPresent || index > state.lastItem) return nullptr;
    return &state.items[index];
}

}  // namespace

ArchiveState& archive() { return state; }

void archiveReset() {
    fileClose(state.archiveFile);
    state.archiveOpen = false;
    state.archiveFileName.clear();
    dropItems();
}

void openArchive(std::string_view fileName) {
    fileClose(state.archiveFile);
    dropItems();
    state.archiveOpen = true;
    state.archiveFileName.assign(fileName);
    if (!fileOpenRead(state.archiveFile, fileName)) return;
    ElfSection section;
    if (findElfSection(state.archiveFile, archiveSectionName, section)) {
        state.windowStart = section.offset;
        state.windowSize = section.size;
    } else {
        int64_t length = fileSize(state.archiveFile);
        state.windowSize = length > 0 ? static_cast<uint64_t>(length) : 0;
    }
    if (!readDirectory()) dropItems();
}

uint32_t itemSize(uint8_t index) {
    ArchiveItem* item = itemOf(index);
    return item ? item->size : 0;
}

void openItem(uint8_t index) {
    if (ArchiveItem* item = itemOf(index)) {
        item->cursor = 0;
        item->atEnd = false;
    }
}

void closeItem(uint8_t index) {
    if (ArchiveItem* item = itemOf(index)) {
        item->cursor = 0;
        item->atEnd = true;
    }
}

void seekItem(uint8_t index, uint32_t position) {
    if (ArchiveItem* item = itemOf(index)) {
        // A position equal to the size is still accepted; the next read then delivers nothing and
        // sets atEnd.
        item->atEnd = static_cast<int32_t>(position) > static_cast<int32_t>(item->size);
        item->cursor = position;
    }
}

void readItem(uint8_t index, void* buffer, uint16_t count) {
    ArchiveItem* item = itemOf(index);
    if (!item || item->atEnd) return;
    // A cursor behind the end (a seek the signed compare let through) delivers nothing.
    uint32_t n = item->cursor < item->size ? item->size - item->cursor : 0;
    if (n > count) n = count;
    // Nothing from outside the archive: a damaged directory may point past its end.
    uint64_t inArchive = uint64_t{state.archiveBase} + item->start + item->cursor;
    uint64_t readable = inArchive < state.windowSize ? state.windowSize - inArchive : 0;
    uint32_t fromFile = readable < n ? static_cast<uint32_t>(readable) : n;
    if (fromFile > 0) {
        uint64_t position = state.windowStart + inArchive;
        // A short or failed read leaves the rest of the buffer as it was; the bytes of a
        // damaged item are simply what the file holds.
        if (fileSeek(state.archiveFile, position)) fileRead(state.archiveFile, buffer, fromFile);
    }
    item->cursor += n;
    if (item->cursor >= item->size) item->atEnd = true;
}
