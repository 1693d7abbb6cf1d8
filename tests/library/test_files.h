// Test helpers: a scratch directory, whole files as bytes, the reference checksum and
// filling the heap so that only a chosen amount stays free.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/heap.h"

using Bytes = std::vector<uint8_t>;

struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vlt-test-XXXXXX";
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(path)) all.push_back(entry.path().filename().string());
        return all;
    }
};

// Sets a variable for one test and puts back what it was.
struct ScopedVariable {
    std::string name;
    bool had = false;
    std::string was;
    ScopedVariable(const char* variable, const char* value) : name(variable) {
        const char* old = std::getenv(variable);
        had = old != nullptr;
        if (old) was = old;
        if (value) ::setenv(variable, value, 1);
        else ::unsetenv(variable);
    }
    ~ScopedVariable() {
        if (had) ::setenv(name.c_str(), was.c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The checksum as plain polynomial division over a message, bit by bit.
inline uint16_t dividePolynomial(const Bytes& message) {
    uint32_t r = 0;
    for (uint8_t byte : message)
        for (int bit = 7; bit >= 0; --bit) {
            r = (r << 1) | ((byte >> bit) & 1u);
            if (r & 0x10000) r ^= 0x11021;
        }
    return static_cast<uint16_t>(r);
}

// What a library file's checksum covers: everything but bytes 128 and 129, and for a
// length that is a multiple of 16384 the first byte of the last full block once more.
inline uint16_t expectedChecksum(const Bytes& file) {
    Bytes message;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (i != 128 && i != 129) message.push_back(file[i]);
    if (!file.empty() && file.size() % 16384 == 0) message.push_back(file[file.size() - 16384]);
    return dividePolynomial(message);
}

// A file whose checksum field holds its checksum, whatever else it holds.
inline Bytes sealed(Bytes file) {
    if (file.size() < 130) return file;
    uint16_t sum = expectedChecksum(file);
    file[128] = static_cast<uint8_t>(sum);
    file[129] = static_cast<uint8_t>(sum >> 8);
    return file;
}

// Takes heap blocks until at most `leave` bytes remain free; gives them back on destruction.
struct HeapFiller {
    std::vector<std::pair<void*, std::size_t>> blocks;
    explicit HeapFiller(std::size_t leave) {
        for (std::size_t size = 1u << 20; size >= 16; size /= 2)
            while (totalFree() > leave && totalFree() - leave >= size && largestFreeBlock() >= size) {
                void* block = heapAllocate(size);
                if (!block) break;
                blocks.emplace_back(block, size);
            }
    }
    ~HeapFiller() {
        for (auto& [block, size] : blocks) heapRelease(block, size);
    }
};

inline mode_t fileMode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
