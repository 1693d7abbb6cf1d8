// A small editor in the test process: a heap, a blank screen without a terminal, empty
// event queues, a library and reference texts made in code, the default colours. Events
// go into the queues as the captures would put them; cells are read back from the buffer.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/boxes/editor_dialog.h"
#include "app/list/list_view.h"
#include "app/list/status_line.h"
#include "app/main/main_screen.h"
#include "app/boxes/memory_reserve.h"
#include "app/translate/navigation.h"
#include "app/boxes/program_name.h"
#include "app/start/startup.h"
#include "app/start/test_hook.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/clock.h"
#include "platform/terminal/term_reader.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"
#include "dialog_session.h"

namespace editor_test {

// Events go in and screens are pictured as the dialogs' own tests do it.
using dialog_test::makeUnsavedChanges;
using dialog_test::pendingEvents;
using dialog_test::pushKey;
using dialog_test::pushMouse;
using dialog_test::pushRightPress;
using dialog_test::screenBytes;
using dialog_test::screenText;
using dialog_test::Shot;
using dialog_test::shots;
using dialog_test::takeShot;

// Reference text "Reference <i>", library text "Text <i>", each editable up to 50 characters.
inline void makeLibraries(int count) {
    LibraryModel& lib = library();
    lib.stringCount = static_cast<uint16_t>(count);
    lib.libraryLanguage = "UNKNOWN";
    lib.libraryDisplayName = "UNKNOWN.VLT";
    ReferenceModel& ref = reference();
    ref.referenceLanguage = "ORIGINAL";
    for (int i = 0; i < count; ++i) {
        lengthTable()[i] = LengthEntry{0, 50};
        ref.referenceStrings[i] = newHeapString(ShortString("Reference " + std::to_string(i)));
        lib.libraryStrings[i] = newHeapString(ShortString("Text " + std::to_string(i)));
    }
}

// Pauses do not wait in these tests: each is recorded, and the script may put events into
// the queues "during" pause number n (counted from 1).
struct PauseScript {
    std::vector<int> lengths;
    std::function<void(int n)> during;
};
inline PauseScript& pauseScript() {
    static PauseScript script;
    return script;
}
inline void pushLeftRelease(uint8_t x, uint8_t y);
inline void scriptedPause(int ms) {
    PauseScript& script = pauseScript();
    script.lengths.push_back(ms);
    const int n = static_cast<int>(script.lengths.size());
    if (script.during) script.during(n);
    if (n == 5000) {  // a repeat that never ends would hang the test run: end it plainly
        ADD_FAILURE() << "still pausing after 5000 pauses";
        while (queueCount(*keyboardQueue()) > 0) queueTake(*keyboardQueue());
        while (queueCount(*mouseQueue()) > 0) queueTake(*mouseQueue());
        pushLeftRelease(79, 0);
    }
}

// Everything that holds heap blocks lets go of them before the arena is made anew.
inline void startEditor(int count = 314) {
    resetForTest();
    ASSERT_TRUE(createEventQueues());
    pauseScript() = PauseScript{};
    setPauseHandler(scriptedPause);
    makeLibraries(count);
}

// Takes every byte the heap has left, and gives it back at the end of the test.
struct HeapFiller {
    std::vector<std::pair<void*, std::size_t>> blocks;
    HeapFiller() {
        for (std::size_t size = 1 << 20; size > 0; size /= 2)
            while (void* block = heapAllocate(size)) blocks.push_back({block, size});
    }
    ~HeapFiller() {
        for (auto& [block, size] : blocks) heapRelease(block, size);
    }
};

// Leaves nothing behind for other tests: no window, real pauses again.
inline void stopEditor() {
    while (windowCount() > 0) closeWindow(false);
    setPauseHandler(nullptr);
}

inline void pushLeftPress(uint8_t x, uint8_t y) { pushMouse(kindLeftDown, x, y, 1); }
inline void pushLeftRelease(uint8_t x, uint8_t y) { pushMouse(kindLeftUp, x, y, 0); }

inline std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// True when every cell of the rectangle has the attribute.
inline bool allAttr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (cellAttr(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) != attr) return false;
    return true;
}

// The main screen built over 314 strings, the reserve held, and a picture of the screen
// taken whenever a key is taken, for tests of what opens over the main screen.
class OverMainScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        startEditor();
        shots().clear();
        eventHooks(kindSlot(kindKey)) = EventHook{true, takeShot};
        retakeMemoryReserve();
        buildMainScreen();
        mainScreen = screenBytes();
    }
    void TearDown() override {
        eventHooks(kindSlot(kindKey)) = EventHook{};
        stopEditor();
    }
    std::string mainScreen;  // the screen right after it was built
};

}  // namespace editor_test
