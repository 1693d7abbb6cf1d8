#include "app/startup_messages.h"

#include "app/boxes.h"

namespace {

struct StartupMessages {
    uint8_t* texts[startupMessageSlots] = {};  // heap strings, oldest first
    int count = 0;                             // slots in use
};

StartupMessages state;

}  // namespace

void noteStartupMessage(const ShortString& text) {
    if (state.count == startupMessageSlots) return;
    ShortString note = text;
    note.cutTo(startupMessageWidth);
    uint8_t* block = newHeapString(note);
    if (!block) return;
    state.texts[state.count++] = block;
}

void showStartupMessages() {
    // Each note gives its block back before its box opens, which may need the room.
    while (state.count > 0) {
        const ShortString text = heapStringValue(state.texts[0]);
        freeHeapString(state.texts[0]);
        for (int i = 1; i < state.count; ++i) state.texts[i - 1] = state.texts[i];
        state.texts[--state.count] = nullptr;
        showMessageBox("Start-up", text);
    }
}

void discardStartupMessages() {
    for (int i = 0; i < state.count; ++i) freeHeapString(state.texts[i]);
    state = StartupMessages{};
}

int startupMessageCount() { return state.count; }
