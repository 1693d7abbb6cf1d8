// The numbered data items behind the executable: directory, items, and a trailer of the
// directory position and the signature "KW v1.00" as the archive's last 12 bytes. In the
// program the archive fills the ELF section ".vltarchive", which strip leaves alone, and
// positions count from the section's start; any other file is an archive as a whole.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/files/files.h"
#include "platform/short_string.h"

struct ArchiveItem {
    uint32_t start = 0;   // offset of the item's first byte from archiveBase
    uint32_t size = 0;    // length in bytes
    uint32_t cursor = 0;  // read position within the item
    bool atEnd = true;    // exhausted: reads deliver nothing until openItem or seekItem
};

struct ArchiveState {
    FileHandle archiveFile;       // the program's own executable
    bool archiveOpen = false;     // openArchive has run, archive found or not
    ShortString archiveFileName;  // the path given to openArchive (cut to 255)
    bool itemsPresent = false;    // signature and directory were read
    uint8_t lastItem = 0;         // number of items - 1
    uint32_t archiveBase = 0;     // archive position right behind the directory
    uint64_t windowStart = 0;     // file position of the archive's first byte
    uint64_t windowSize = 0;      // the archive's length: the section's, or the file's
    ArchiveItem items[256];
};
ArchiveState& archive();
// Test hook (README, "Test hooks"): the file closed, no items.
void archiveReset();

constexpr std::string_view archiveSignature = "KW v1.00";
constexpr std::string_view archiveSectionName = ".vltarchive";

void openArchive(std::string_view fileName);
uint32_t itemSize(uint8_t item);  // 0 for an item that does not exist
void openItem(uint8_t item);      // rewind
void closeItem(uint8_t item);
void seekItem(uint8_t item, uint32_t position);  // atEnd when beyond the size (signed compare)
// Up to count bytes from the cursor, never past the item's end; nothing when atEnd.
void readItem(uint8_t item, void* buffer, uint16_t count);
