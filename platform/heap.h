// The program's one allocator: a fixed arena, first fit, neighbours merged on release.
// Every block is given back with the exact size it was asked for. A request that cannot
// be met yields nullptr; nothing here throws or ends the program.
#pragma once
#include <cstddef>

// Default arena: 4 MiB. The largest library (768 strings of 255 characters, 197 KB)
// fits twice over with the reference library, the save copies, the checksum buffer and
// a full window stack (256 windows of a whole screen, 1 MB) to spare.
constexpr std::size_t defaultHeapSize = 4u * 1024u * 1024u;

void* heapAllocate(std::size_t size);
void heapRelease(void* block, std::size_t size);
std::size_t largestFreeBlock();
std::size_t totalFree();

// Replace the arena by a fresh one of `size` bytes (0 picks the default, or VLTEDIT_HEAP
// from the environment when set: a test hook, see the README's "Test hooks"). Everything
// allocated before is gone. Tests use it to reach the out-of-memory paths; the program
// calls it once at start.
void heapReset(std::size_t size = 0);
std::size_t heapSize();

// The stack grows into fresh pages as it deepens; under an address-space limit that
// another library (hunspell) has used up, a save or a dialog deeper than any call before
// would then die of SIGSEGV. Its pages are taken once at start and stay the program's.
// False, with nothing touched, when the address space has no room for them.
bool reserveStack();
// Counts the arenas made so far: a holder of linked blocks can tell that its blocks went
// with an earlier arena and must not be walked.
unsigned heapGeneration();
