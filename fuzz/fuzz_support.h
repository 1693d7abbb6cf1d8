// What the file targets share: the input as a file that never touches the disk, and the
// check that a run gave every heap block back, so that nothing builds up from run to run.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/heap.h"

// Stands for the executable image in front of the archive: the archive target puts this
// many bytes before its input, and the archive seeds are built for that position.
constexpr uint32_t fuzzImageSize = 64;

// A memory file, reached by the loaders through its /proc path and rewritten per input.
struct MemoryFile {
    int fd = ::memfd_create("vlt-fuzz-input", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    MemoryFile() {
        if (fd < 0) std::abort();
    }
    void write(const uint8_t* data, std::size_t size) {
        if (::ftruncate(fd, 0) != 0) std::abort();
        if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
};

inline void requireWholeHeap() {
    if (totalFree() != heapSize()) std::abort();
}

inline uint16_t fuzzGet16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t fuzzGet32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
