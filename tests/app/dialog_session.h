// An editor in the test process for driving its dialogs: a heap, a blank screen without a
// terminal, the main screen built over a library made in code, event queues filled as the
// captures would fill them. Every event a dialog waits for is also a moment to look at:
// a hook takes a copy of the screen whenever an event is taken, so a test can see a box
// that is already closed again when the call returns.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/list/list_view.h"
#include "app/list/status_line.h"
#include "app/main/main_screen.h"
#include "app/boxes/memory_reserve.h"
#include "app/files/recovery_offer.h"
#include "app/files/recovery_keeping.h"
#include "app/start/startup.h"
#include "app/start/test_hook.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/history.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace dialog_test {

// Unsaved changes that show nowhere on the screen: string 0 changed and changed back, two
// steps away from the saved state.
inline void makeUnsavedChanges() {
    const ShortString text = libraryString(0);
    ASSERT_TRUE(replaceLibraryString(0, text + ShortString("+")));
    ASSERT_TRUE(replaceLibraryString(0, text));
}


// The screen as it was when one event was taken by a wait.
struct Shot {
    uint16_t kind = 0;
    uint16_t keyCode = 0;
    std::string cells;  // the cell buffer, 2 bytes a cell

    uint8_t ch(int x, int y) const { return static_cast<uint8_t>(cells[(y * 80 + x) * 2]); }
    uint8_t attr(int x, int y) const { return static_cast<uint8_t>(cells[(y * 80 + x) * 2 + 1]); }
    std::string text(int y, int x1 = 0, int x2 = 79) const {
        std::string s;
        for (int x = x1; x <= x2; ++x) s += static_cast<char>(ch(x, y));
        return s;
    }
    bool rowHas(int y, std::string_view what) const { return text(y).find(what) != std::string::npos; }
};

inline std::vector<Shot>& shots() {
    static std::vector<Shot> taken;
    return taken;
}
// Runs inside waitEvent with the event just taken; may be replaced per test for one moment
// (the heap filled while a dialog is open, for example).
inline void (*&onEventTaken())(EventRecord&) {
    static void (*extra)(EventRecord&) = nullptr;
    return extra;
}

inline void takeShot(EventRecord& event) {
    Shot shot;
    shot.kind = event.kind;
    shot.keyCode = event.keyCode;
    shot.cells.assign(reinterpret_cast<const char*>(displayBase()), displayBytes);
    shots().push_back(std::move(shot));
    if (onEventTaken()) onEventTaken()(event);
}

// Takes every free byte of the heap.
inline void fillHeap() {
    for (std::size_t size = 1u << 20; size > 0; size /= 2)
        while (largestFreeBlock() >= size && heapAllocate(size) != nullptr) {
        }
}

// For onEventTaken: fills the heap when the next Enter is taken, so that whatever OK does
// next finds no memory. The dialog's own window and nodes are in place by then.
inline void fillHeapOnEnter(EventRecord& event) {
    if (event.kind != kindKey || event.keyCode != keyEnter) return;
    fillHeap();
    onEventTaken() = nullptr;
}

inline int32_t& eventClock() {
    static int32_t now = 1000;
    return now;
}

inline void pushKey(uint16_t code) {
    EventRecord e;
    e.kind = kindKey;
    e.time = ++eventClock();
    e.keyCode = code;
    queuePut(*keyboardQueue(), e);
}
// Typed text, one key per code page 437 character.
inline void pushText(std::string_view cp437) {
    for (char c : cp437) pushKey(static_cast<uint8_t>(c));
}
inline void pushMouse(uint16_t kind, uint8_t x, uint8_t y, uint8_t buttons) {
    EventRecord e;
    e.kind = kind;
    e.time = ++eventClock();
    e.mouseX = e.relX = x;
    e.mouseY = e.relY = y;
    e.owner = ownerNone;
    e.buttons = buttons;
    queuePut(*mouseQueue(), e);
}
inline void pushClick(uint8_t x, uint8_t y) {
    pushMouse(kindLeftDown, x, y, 1);
    pushMouse(kindLeftUp, x, y, 0);
}
inline void pushRightPress(uint8_t x, uint8_t y) { pushMouse(kindRightDown, x, y, 2); }
inline int pendingEvents() { return queueCount(*keyboardQueue()) + queueCount(*mouseQueue()); }

inline std::string screenText(int y, int x1 = 0, int x2 = 79) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(cellChar(static_cast<uint8_t>(x), static_cast<uint8_t>(y)));
    return s;
}
inline std::string screenBytes() { return std::string(reinterpret_cast<const char*>(displayBase()), displayBytes); }

// Reference text "Reference <i>" and the given length limits for every string; the
// library is a new empty one unless a test loads or fills it.
class DialogSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (int slot = 1; slot <= hookSlots; ++slot) eventHooks(slot) = EventHook{};
        resetForTest();
        ASSERT_TRUE(createEventQueues());
        for (int slot = 1; slot <= hookSlots; ++slot) eventHooks(slot) = EventHook{true, takeShot};
        shots().clear();
        onEventTaken() = nullptr;
        ReferenceModel& ref = reference();
        ref.referenceLanguage = "ORIGINAL";
        ref.referenceGroupCounts[0] = 95;
        ref.referenceGroupCounts[1] = 64;
        ref.referenceGroupCounts[2] = 155;
        for (int i = 0; i < 314; ++i) {
            ref.referenceStrings[i] = newHeapString(ShortString("Reference " + std::to_string(i)));
            lengthTable()[i] = LengthEntry{0, 50};
        }
        ASSERT_EQ(loadLibrary(""), statusNewLibrary);
        buildMainScreen();
        // A directory of its own, so that saves and loads by bare names stay inside it.
        char pattern[] = "/tmp/vlt-dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        workDir = pattern;
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(workDir);
    }

    void TearDown() override {
        EXPECT_EQ(pendingEvents(), 0) << "events left over: the dialog ended early";
        std::filesystem::current_path(previousDir);
        std::error_code ignored;
        std::filesystem::permissions(workDir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(workDir, ignored);
        onEventTaken() = nullptr;
        releaseAll();
    }

    static void releaseAll() {
        for (int slot = 1; slot <= hookSlots; ++slot) eventHooks(slot) = EventHook{};
        releaseEventQueues();
        libraryReset();
        referenceReset();
        startupReset();
        unsavedWorkReset();
        recoveryOfferReset();
        recoveryReset();
    }

    // The last shot taken while the given row showed the text.
    const Shot* shotWith(int y, std::string_view what) const {
        for (auto it = shots().rbegin(); it != shots().rend(); ++it)
            if (it->rowHas(y, what)) return &*it;
        return nullptr;
    }

    // The library as a file held it: nothing to undo.
    void setLibraryText(int index, const char* text) {
        ASSERT_TRUE(replaceLibraryString(index, text));
        historyClear();
    }

    std::filesystem::path workDir;
    std::filesystem::path previousDir;
};

}  // namespace dialog_test
