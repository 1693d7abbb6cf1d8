/*
 * Puts the editor's module state back to its start for tests, in two stages around heapReset:
 * whatever holds heap blocks lets go first, then the screen, colours, list and dialogs start over.
 */
#include "app/start/test_hook.h"

#include "app/main/keyboard_notices.h"
#include "app/main/main_screen.h"
#include "app/list/list_view.h"
#include "app/list/status_line.h"
#include "app/boxes/memory_reserve.h"
#include "app/translate/navigation.h"
#include "app/files/overwrite_questions.h"
#include "app/main/startup_messages.h"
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
    setLibraryFileName(ShortString());
    forgetLibraryOnDisk();
    keepingSaveReset();
    statusLineReset();
}

void resetForTest(std::size_t heapSize) {
    releaseEventQueues();
    libraryReset();
    referenceReset();
    startupReset();
    // The start-up notes and the memory reserve must be gone by now, or a later release would hand
    // the new heap a block of the old one.
    heapReset(heapSize);
    resetScreen();
    colourSchemeReset();
    resetListState();
    resetAppState();
    resetKeyboardNotices();
    resetNavigationState();
    resetDialogState();
}
