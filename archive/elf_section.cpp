/*
 * Finds a section by going from the ELF header to the section headers, then to the table of names,
 * and comparing the sections' names in turn. Offsets and sizes come from the file itself, so
 * findElfSection measures them against the file's length. The result is filled in only on success.
 */
#include "archive/elf_section.h"

#include <link.h>

#include <cstring>

namespace {

constexpr unsigned char nativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;

bool readAt(FileHandle& file, uint64_t position, void* buffer, std::size_t size) {
    return fileSeek(file, position) && fileRead(file, buffer, size) == static_cast<long>(size);
}

// Subtracting avoids an overflow of offset + size: in a length of 100, offset 90 leaves room for
// 10, so a size of 20 fails.
bool inside(uint64_t offset, uint64_t size, uint64_t length) { return offset <= length && size <= length - offset; }

// The entry size must equal the struct's, since sectionHeader steps through the table by it. The
// index of the names' section must lie in the table, which also refuses a file without sections.
bool readHeader(FileHandle& file, ElfW(Ehdr)& header) {
    if (!readAt(file, 0, &header, sizeof header)) return false;
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == nativeClass &&
           header.e_shentsize == sizeof(ElfW(Shdr)) && header.e_shstrndx < header.e_shnum;
}

bool sectionHeader(FileHandle& file, const ElfW(Ehdr)& header, unsigned index, ElfW(Shdr)& section) {
    return readAt(file, header.e_shoff + uint64_t{index} * sizeof section, &section, sizeof section);
}

// The section's name in the string table of the section names equals name.
bool namedSo(FileHandle& file, const ElfW(Shdr)& names, uint32_t nameOffset, std::string_view name) {
    char found[64];
    if (name.size() + 1 > sizeof found || nameOffset >= names.sh_size) return false;
    std::size_t wanted = name.size() + 1;  // the name and its ending '\0'
    if (wanted > names.sh_size - nameOffset) return false;
    if (!readAt(file, names.sh_offset + nameOffset, found, wanted)) return false;
    // With the '\0' compared too, a longer name that merely begins with the wanted one does not
    // match.
    return found[name.size()] == '\0' && std::memcmp(found, name.data(), name.size()) == 0;
}

}  // namespace

bool findElfSection(FileHandle& file, std::string_view name, ElfSection& section) {
    int64_t length = fileSize(file);
    ElfW(Ehdr) header;
    if (length < 0 || !readHeader(file, header)) return false;
    uint64_t fileLength = static_cast<uint64_t>(length);
    if (!inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)), fileLength)) return false;
    ElfW(Shdr) names;
    if (!sectionHeader(file, header, header.e_shstrndx, names) ||
        !inside(names.sh_offset, names.sh_size, fileLength))
        return false;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) candidate;
        if (!sectionHeader(file, header, i, candidate)) return false;
        // A section of type SHT_NOBITS takes up no bytes in the file, so its offset leads to no
        // data.
        if (candidate.sh_type == SHT_NOBITS || !namedSo(file, names, candidate.sh_name, name)) continue;
        if (!inside(candidate.sh_offset, candidate.sh_size, fileLength)) return false;
        section.offset = candidate.sh_offset;
        section.size = candidate.sh_size;
        return true;
    }
    return false;
}
