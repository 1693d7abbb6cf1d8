// Where a named section of an ELF file lies, read through the file's section headers. The
// archive lives in such a section of the program, where strip cannot cut it off.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/files/files.h"

struct ElfSection {
    uint64_t offset = 0;  // of the section's first byte in the file
    uint64_t size = 0;    // in bytes
};

// False when the file is no ELF file of this machine's class, when its section headers
// cannot be read, or when no section has the name (or its bytes lie outside the file).
bool findElfSection(FileHandle& file, std::string_view name, ElfSection& section);
