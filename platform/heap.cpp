#include "platform/heap.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLT_HEAP_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VLT_HEAP_POISON 1
#endif
#ifdef VLT_HEAP_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A free block keeps its size and the next free block (by address) in its first bytes.
struct FreeBlock {
    std::size_t size;
    FreeBlock* next;
};

constexpr std::size_t granule = sizeof(FreeBlock);  // 16 bytes: every block holds a FreeBlock

struct HeapState {
    unsigned char* arena = nullptr;  // the fixed arena
    std::size_t size = 0;            // its size in bytes, a multiple of granule
    FreeBlock* freeList = nullptr;   // free blocks in address order
    unsigned generation = 0;         // how many arenas there have been
};

HeapState heap;

// Under AddressSanitizer the arena is poisoned except for the bytes handed out and the
// free-list headers, so that a read or write past a block is caught as it would be past
// a malloc block: one arena would otherwise hide every overrun inside it.
void poison(void* p, std::size_t n) {
#ifdef VLT_HEAP_POISON
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}
void unpoison(void* p, std::size_t n) {
#ifdef VLT_HEAP_POISON
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

std::size_t roundUp(std::size_t size) {
    if (size == 0) size = 1;
    return (size + granule - 1) / granule * granule;
}

bool inArena(const void* p, std::size_t size) {
    auto* b = static_cast<const unsigned char*>(p);
    return heap.arena && b >= heap.arena && size <= heap.size &&
           static_cast<std::size_t>(b - heap.arena) <= heap.size - size;
}

std::size_t sizeFromEnvironment() {
    const char* text = std::getenv("VLTEDIT_HEAP");
    if (!text || !*text) return defaultHeapSize;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value < granule || value > (1ull << 30)) return defaultHeapSize;
    return static_cast<std::size_t>(value);
}

}  // namespace

void heapReset(std::size_t size) {
    if (size == 0) size = sizeFromEnvironment();
    size = size / granule * granule;
    if (size < granule) size = granule;
    if (heap.arena) unpoison(heap.arena, heap.size);
    std::free(heap.arena);
    heap.arena = static_cast<unsigned char*>(std::aligned_alloc(granule, size));
    heap.size = heap.arena ? size : 0;
    heap.freeList = nullptr;
    ++heap.generation;
    if (heap.arena) {
        poison(heap.arena + granule, size - granule);
        heap.freeList = reinterpret_cast<FreeBlock*>(heap.arena);
        heap.freeList->size = size;
        heap.freeList->next = nullptr;
    }
}

std::size_t heapSize() { return heap.size; }

unsigned heapGeneration() { return heap.generation; }

void* heapAllocate(std::size_t size) {
    if (!heap.arena) heapReset();
    if (size > heap.size) return nullptr;
    std::size_t need = roundUp(size);
    FreeBlock** link = &heap.freeList;
    for (FreeBlock* block = heap.freeList; block; link = &block->next, block = block->next) {
        if (block->size < need) continue;
        if (block->size == need) {
            *link = block->next;
        } else {
            auto* rest = reinterpret_cast<FreeBlock*>(reinterpret_cast<unsigned char*>(block) + need);
            unpoison(rest, granule);
            rest->size = block->size - need;
            rest->next = block->next;
            *link = rest;
        }
        poison(block, need);
        unpoison(block, size);
        return block;
    }
    return nullptr;
}

void heapRelease(void* block, std::size_t size) {
    if (!block) return;
    std::size_t have = roundUp(size);
    if (!inArena(block, have)) return;  // not ours: never corrupt the free list
    auto* freed = static_cast<FreeBlock*>(block);

    FreeBlock* before = nullptr;
    FreeBlock* after = heap.freeList;
    while (after && after < freed) {
        before = after;
        after = after->next;
    }
    auto endOf = [](FreeBlock* b) { return reinterpret_cast<unsigned char*>(b) + b->size; };
    auto* start = reinterpret_cast<unsigned char*>(freed);
    // A block that overlaps a free one was released twice; ignore it rather than corrupt the list.
    if ((before && endOf(before) > start) || (after && start + have > reinterpret_cast<unsigned char*>(after)))
        return;

    poison(freed, have);
    unpoison(freed, granule);
    freed->size = have;
    freed->next = after;
    if (after && endOf(freed) == reinterpret_cast<unsigned char*>(after)) {
        freed->size += after->size;
        freed->next = after->next;
        poison(after, granule);
    }
    if (before) {
        before->next = freed;
        if (endOf(before) == reinterpret_cast<unsigned char*>(freed)) {
            before->size += freed->size;
            before->next = freed->next;
            poison(freed, granule);
        }
    } else {
        heap.freeList = freed;
    }
}

std::size_t largestFreeBlock() {
    if (!heap.arena) heapReset();
    std::size_t best = 0;
    for (FreeBlock* b = heap.freeList; b; b = b->next)
        if (b->size > best) best = b->size;
    return best;
}

std::size_t totalFree() {
    if (!heap.arena) heapReset();
    std::size_t sum = 0;
    for (FreeBlock* b = heap.freeList; b; b = b->next) sum += b->size;
    return sum;
}

namespace {

// Far more than the deepest path of the program needs (a save with its buffers, a dialog
// over dialogs, hunspell's suggestions).
constexpr std::size_t stackReserve = 512 * 1024;

__attribute__((noinline)) void touchStack() {
    volatile char pages[stackReserve];
    for (std::size_t i = 0; i < stackReserve; i += 4096) pages[i] = 0;
    pages[stackReserve - 1] = pages[0];
}

}  // namespace

bool reserveStack() {
    // Stack pages need address space as a mapping does: a growth that would not fit ends
    // the program unasked, so the room is asked for first.
    void* room = ::mmap(nullptr, stackReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, stackReserve);
    touchStack();
    return true;
}
