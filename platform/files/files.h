// Files in bytes with error results instead of exceptions: open, create, read, write, seek,
// size, close and remove, reads of short records through a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t fileBufferSize = 8192;

// Reads shorter than the buffer go through it, and a seek that lands among the bytes it
// holds moves no descriptor: a load of many short records then costs a few system calls.
// While it holds bytes the descriptor stands at their end.
struct FileHandle {
    int fd = -1;
    uint64_t descriptorPosition = 0;  // where the descriptor stands in the file
    uint32_t bufferLength = 0;        // bytes held, the last ones before descriptorPosition
    uint32_t bufferCursor = 0;        // the read position among them
    uint8_t buffer[fileBufferSize];
    bool isOpen() const { return fd >= 0; }
};

// Opens for reading. When the exact name does not exist, a name in the same directory that
// differs only in letter case is opened instead (GERMAN.VLT finds german.vlt).
bool fileOpenRead(FileHandle& file, std::string_view path);
bool fileCreate(FileHandle& file, std::string_view path);  // truncates an existing file
// Reads up to size bytes, fewer only at the end of the file; -1 on error.
long fileRead(FileHandle& file, void* buffer, std::size_t size);
// Writes all bytes; false unless every one was written.
bool fileWrite(FileHandle& file, const void* buffer, std::size_t size);
bool fileSeek(FileHandle& file, uint64_t position);
int64_t fileSize(FileHandle& file);  // -1 on error
void fileClose(FileHandle& file);
// Removes the file the path names, exactly as named (not a case-insensitive match, not a
// directory); false when it could not be removed.
bool fileRemove(std::string_view path);
// open() with the descriptor closed on exec, tried again when a signal interrupts it.
int openDescriptor(const char* path, int flags, unsigned mode = 0);
