/*
 * Keeps one heap block in file state; a null pointer marks it as given back, so repeated calls
 * neither free it twice nor allocate a second one.
 */
#include "app/boxes/memory_reserve.h"

#include <cstddef>

#include "platform/heap.h"

namespace {

constexpr std::size_t reserveSize = 4096;

struct ReserveState {
    void* block = nullptr;  // the reserve, or nullptr while given back
};

ReserveState state;

}  // namespace

void releaseMemoryReserve() {
    if (!state.block) return;
    heapRelease(state.block, reserveSize);
    state.block = nullptr;
}

void retakeMemoryReserve() {
    if (!state.block) state.block = heapAllocate(reserveSize);
}

bool memoryReserveHeld() { return state.block != nullptr; }
