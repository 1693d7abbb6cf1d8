// The test hook that resets everything. Each subsystem keeps its state in one record,
// reachable only through the functions of its module, and offers a reset of it for tests
// beside them (libraryReset, referenceReset, colourSchemeReset, resetScreen,
// resetListState, resetAppState, resetNavigationState, resetDialogState, heapReset).
// resetForTest runs them in the one order that lets go of every heap block before the heap
// starts anew. The program itself calls none of them. Every test hook, these and the
// others marked "Test hook", is listed in the README's "Test hooks".
#pragma once
#include <cstddef>

// Everything back as a fresh process has it: no event queues, no library or reference
// strings, no start-up notes, no memory reserve, no library file name, a new heap of
// heapSize bytes (0: the default), a blank screen without a terminal, the default colours,
// and the list, application, navigation and dialog state at their start. The archive
// stays open.
void resetForTest(std::size_t heapSize = 0);

// The start-up's share of it: no start-up notes, no memory reserve, no library file name,
// nothing known of the library's file on disk.
void startupReset();
