// A whole session (edit, save, menu, Info, colours, load, exit) with a heap that runs out
// at a different allocation each time: a few bytes more are left free from one run to the
// next, so every allocation of the session is in turn the one that finds no room. The
// editor shows its "Not enough free memory to" box or refuses quietly, goes on to the
// end, and every block is given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "tests/library/test_files.h"

using namespace editor_test;

namespace {

// No control and no loop acts on it: it keeps the queue from running dry, and the driver
// looks at the screen each time it is taken.
constexpr uint16_t idleKey = keyF12;

struct Driver {
    std::vector<std::vector<uint16_t>> steps;  // the session, one action each
    std::size_t next = 0;
    int idles = 0;
    std::map<std::string, int> messages;  // each box text seen, with how often
    bool finished = false;
    bool lacked = false;  // a box said that memory ran out
};

Driver& driver() {
    static Driver d;
    return d;
}

bool screenHas(const std::string& text) {
    for (int y = 0; y < 25; ++y)
        if (screenText(y).find(text) != std::string::npos) return true;
    return false;
}

// The first line of text inside the error box's frame.
std::string boxText() {
    int title = 0;
    while (title < 25 && screenText(title).find(" Error ") == std::string::npos) ++title;
    for (int y = title + 1; y < 25; ++y) {
        std::string row = screenText(y, 11, 69);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        const std::size_t start = row.find_first_not_of(' ');
        if (start != std::string::npos) return row.substr(start);
    }
    return {};
}

// The key hook: between the steps the screen is still, so whatever box stands is closed
// first, then the next step is typed, and every dialog it left open is aborted.
void drive(EventRecord& event) {
    Driver& d = driver();
    if (event.kind != kindKey || event.keyCode != idleKey || d.finished) return;
    if (++d.idles > 400) {
        ADD_FAILURE() << "the session does not come to an end";
        d.finished = true;
        appState().quitRequested = true;
        return;
    }
    if (screenHas(" Error ")) {
        const std::string text = boxText();
        ++d.messages[text];
        if (text.rfind("Not enough free memory to", 0) == 0) d.lacked = true;
        pushKey(keyEnter);
    } else if (windowCount() > 1) {
        pushKey(keyEsc);
    } else if (d.next < d.steps.size()) {
        for (uint16_t key : d.steps[d.next++]) pushKey(key);
    } else if (!appState().quitRequested) {
        d.finished = true;  // the exit box could not be had: the test leaves the loop itself
        appState().quitRequested = true;
        return;
    }
    pushKey(idleKey);
}

std::vector<uint16_t> typed(const std::string& text) {
    std::vector<uint16_t> keys;
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
    return keys;
}

std::vector<uint16_t> join(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class MemoryExhaustion : public ::testing::Test {
protected:
    void TearDown() override {
        eventHooks(kindSlot(kindKey)) = EventHook{};
        stopEditor();
        libraryReset();
        referenceReset();
        startupReset();
        releaseEventQueues();
        heapReset();
    }
    ScratchDir dir;
};

TEST_F(MemoryExhaustion, EveryAllocationOfASessionMayFindTheHeapFull) {
    const std::string saved = dir.file("S");
    const uint16_t groups[3] = {95, 64, 155};  // as a loaded library has them
    int runs = 0, quit = 0, leftByTheTest = 0;
    std::map<std::string, int> allMessages;
    // A library to load from the first session on.
    startEditor();
    std::copy(groups, groups + 3, library().groupCounts);
    ASSERT_EQ(saveLibrary(ShortString(saved + ".VLT"), "OLD"), statusDone);
    std::size_t lastLack = 0;
    for (std::size_t leave = 0; leave <= 32000; leave += 16) {
        SCOPED_TRACE(leave);
        startEditor();
        std::copy(groups, groups + 3, library().groupCounts);
        retakeMemoryReserve();
        ASSERT_TRUE(buildMainScreen());
        Driver& d = driver();
        d = Driver{};
        d.steps = {
            join({keyEnter, keyEnd}, join(typed(" and a longer end"), {keyEnter})),  // edit the first string
            join({keyAltS}, join(typed(saved), {keyEnter})),                  // save, the checksum included
            {keyF10, keyEsc},                                                 // the menu's window
            {keyAltI, keyEnter},                                              // the Info box
            {keyAltC, keyEsc},                                                // the colour dialog's nodes
            join({keyAltL}, join(typed(saved), {keyEnter})),                  // load what was saved
            {keyEsc, keyEnter},                                               // exit
        };
        eventHooks(kindSlot(kindKey)) = EventHook{true, drive};
        {
            ::HeapFiller filler(leave);
            pushKey(idleKey);
            while (pendingEvents() > 0 && !appState().quitRequested) mainLoopStep();
        }
        eventHooks(kindSlot(kindKey)) = EventHook{};
        ++runs;
        if (d.lacked) lastLack = leave;
        if (d.finished) ++leftByTheTest;
        else ++quit;
        for (const auto& [text, n] : d.messages) allMessages[text] += n;
        takeDownMainScreen();
        EXPECT_EQ(windowCount(), 0u);
        releaseEventQueues();
        libraryReset();
        referenceReset();
        startupReset();
        EXPECT_EQ(totalFree(), heapSize()) << "a block was not given back";
        EXPECT_EQ(largestFreeBlock(), heapSize());
        // Whatever failed, the file on disk is a whole library.
        if (std::filesystem::exists(saved + ".VLT")) {
            heapReset();
            EXPECT_EQ(loadLibrary(ShortString(saved + ".VLT")), statusDone);
            libraryReset();
        }
    }
    std::printf("%d sessions: %d ended through the exit box, %d could not show it; memory last ran out with %zu bytes left\n",
                runs, quit, leftByTheTest, lastLack);
    for (const auto& [text, n] : allMessages) std::printf("  %4d x \"%s\"\n", n, text.c_str());
    EXPECT_GT(quit, 0);
    for (const char* text : {"Not enough free memory to store that string!", "Not enough free memory to save file",
                             "Not enough free memory to load file"}) {
        bool seen = false;
        for (const auto& [shown, n] : allMessages) seen = seen || shown.rfind(text, 0) == 0;
        EXPECT_TRUE(seen) << text;
    }
}

}  // namespace
