/*
 * Returns the editor to its starting state between tests; startupReset clears what the start-up
 * itself set, and resetForTest runs it as one step of the full reset.
 */
#include "app/test_hook.h"

#include "app/editor_common.h"
#include "app/list_view.h"
#include "app/memory_reserve.h"
#include "app/navigation.h"
#include "app/overwrite_questions.h"
#include "app/startup_messages.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/keeping_save.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "screen/screen_start.h"

void startupReset() {
    discardStartupMessages();
    releaseMemoryReserve();
    libraryFileName().clear();
    forgetLibraryOnDisk();
    keepingSaveReset();
}

void resetForTest(std::size_t heapSize) {
    releaseEventQueues();
    libraryReset();
    referenceReset();
    startupReset();
    // Has to follow startupReset, which still frees its notes and the reserve in the old heap.
    heapReset(heapSize);
    resetScreen();
    colourSchemeReset();
    resetListState();
    resetAppState();
    resetNavigationState();
    resetDialogState();
}
