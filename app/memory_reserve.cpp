/*
 * Keeps a 4096-byte heap block to give back and take again: a second release frees nothing, and a
 * retake while it is held allocates nothing.
 */
#include "app/memory_reserve.h"

#include <cstddef>

#include "platform/heap.h"

namespace {

constexpr std::size_t reserveSize = 4096;

void* memoryReserve = nullptr;  // the block, or nullptr while given back

}  // namespace

void releaseMemoryReserve() {
    if (!memoryReserve) return;
    heapRelease(memoryReserve, reserveSize);
    memoryReserve = nullptr;
}

void retakeMemoryReserve() {
    if (!memoryReserve) memoryReserve = heapAllocate(reserveSize);
}

bool memoryReserveHeld() { return memoryReserve != nullptr; }
