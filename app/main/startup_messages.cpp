#include "app/main/startup_messages.h"

#include "app/boxes/boxes.h"

namespace {

struct StartupMessages {
    uint8_t* texts[startupMessageSlots] = {};  // heap strings, oldest first
    int count = 0;                             // slots in use
};

StartupMessages state;

// The note on one line, or on two when it is wider than the box.
void showNote(const ShortString& note) {
    const std::string_view text = note.view();
    const std::size_t width = startupMessageWidth;
    if (text.size() <= width) {
        showMessageBox("Start-up", note);
        return;
    }
    const std::size_t blank = text.rfind(' ', width);
    const bool atBlank = blank != std::string_view::npos && blank > 0;
    const std::size_t end = atBlank ? blank : width;
    ShortString second(text.substr(atBlank ? blank + 1 : width));
    second.cutTo(width);
    showMessageBox("Start-up", ShortString(text.substr(0, end)), second);
}

}  // namespace

void noteStartupMessage(const ShortString& text) {
    if (state.count == startupMessageSlots) return;
    ShortString note = text;
    note.cutTo(2 * startupMessageWidth + 1);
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
        showNote(text);
    }
}

void discardStartupMessages() {
    for (int i = 0; i < state.count; ++i) freeHeapString(state.texts[i]);
    state = StartupMessages{};
}

int startupMessageCount() { return state.count; }
