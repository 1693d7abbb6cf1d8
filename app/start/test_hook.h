// The one test hook. Each subsystem keeps its state in one record, reachable only through
// the functions of its module, and offers a reset of it for tests beside them
// (libraryReset, referenceReset, colourSchemeReset, archiveReset, resetScreen,
// resetListState, resetAppState, resetNavigationState, resetDialogState, heapReset).
// resetForTest runs them in the one order that lets go of every heap block before the heap
// starts anew. The program itself calls none of them.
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
