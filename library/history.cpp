#include "library/history.h"

#include <cstdint>
#include <cstring>

#include "platform/heap.h"

// The texts before and after follow the record in its block.
struct HistoryChange {
    HistoryChange* older;
    HistoryChange* newer;
    uint32_t step;  // changes of one step share the number; later steps have higher ones
    int16_t index;  // the string, or historyLanguage
    uint8_t beforeLength;
    uint8_t afterLength;
};

namespace {

struct HistoryState {
    HistoryChange* oldest = nullptr;   // the changes kept, oldest to newest
    HistoryChange* newest = nullptr;
    HistoryChange* applied = nullptr;  // the newest change in force; those after it can be redone
    uint32_t nextStep = 1;             // the number the next step gets
    uint32_t baseStep = 0;             // the state before the oldest change kept
    uint32_t savedStep = 0;            // the state last loaded or written
    bool savedLost = false;            // that state can no longer be reached
    int depth = 0;                     // begin/end nesting
    uint32_t openStep = 0;             // the step being recorded between begin and end
    bool openRefused = false;          // it could not be kept: the rest of it is not noted
    std::size_t bytes = 0;             // heap bytes held
    unsigned generation = 0;           // the arena the blocks came from
};

HistoryState state;

std::size_t blockSize(const HistoryChange* c) { return sizeof(HistoryChange) + c->beforeLength + c->afterLength; }
const uint8_t* textsOf(const HistoryChange* c) { return reinterpret_cast<const uint8_t*>(c + 1); }

uint32_t position() { return state.applied ? state.applied->step : state.baseStep; }

void release(HistoryChange* c) {
    state.bytes -= blockSize(c);
    heapRelease(c, blockSize(c));
}

// Blocks of an arena that has since been replaced are gone with it and are not walked.
bool blocksValid() { return state.generation == heapGeneration(); }

void unlinkOldest() {
    HistoryChange* c = state.oldest;
    state.oldest = c->newer;
    if (state.oldest) state.oldest->older = nullptr;
    else state.newest = nullptr;
    if (state.applied == c) state.applied = nullptr;
    release(c);
}

// Steps that were undone cannot be redone once something else has changed.
void discardRedo() {
    HistoryChange* keep = state.applied;
    while (state.newest && state.newest != keep) {
        HistoryChange* c = state.newest;
        state.newest = c->older;
        if (state.newest) state.newest->newer = nullptr;
        else state.oldest = nullptr;
        release(c);
    }
    if (state.savedStep > position()) state.savedLost = true;
}

void forgetAll() {
    if (blocksValid())
        while (state.oldest) unlinkOldest();
    state.oldest = state.newest = state.applied = nullptr;
    state.bytes = 0;
    state.generation = heapGeneration();
}

// Not even this step fits: the model has moved on to a state that nothing leads back from.
void refuse(uint32_t step) {
    forgetAll();
    state.baseStep = step;
    if (state.savedStep < step) state.savedLost = true;
    if (state.depth > 0) state.openRefused = true;
}

std::size_t share() { return heapSize() / 8; }

HistoryChange* allocateFor(uint32_t step, std::size_t size) {
    for (;;) {
        void* block = state.bytes + size <= share() ? heapAllocate(size) : nullptr;
        if (block) return static_cast<HistoryChange*>(block);
        if (!state.oldest || state.oldest->step == step || !historyDropOldest()) return nullptr;
    }
}

}  // namespace

void historyBeginStep() {
    if (state.depth++ == 0) {
        state.openStep = state.nextStep++;
        state.openRefused = false;
    }
}

void historyEndStep() {
    if (state.depth > 0 && --state.depth == 0) state.openRefused = false;
}

void historyRecord(int index, const ShortString& before, const ShortString& after) {
    if (before == after) return;
    if (!blocksValid()) forgetAll();
    discardRedo();
    if (state.depth > 0 && state.openRefused) return;
    const uint32_t step = state.depth > 0 ? state.openStep : state.nextStep++;
    const std::size_t size = sizeof(HistoryChange) + before.length() + after.length();
    HistoryChange* c = allocateFor(step, size);
    if (!c) {
        refuse(step);
        return;
    }
    *c = HistoryChange{state.newest, nullptr, step, static_cast<int16_t>(index), before.length(), after.length()};
    auto* texts = reinterpret_cast<uint8_t*>(c + 1);
    std::memcpy(texts, before.chars(), before.length());
    std::memcpy(texts + before.length(), after.chars(), after.length());
    if (state.newest) state.newest->newer = c;
    else state.oldest = c;
    // The first block may have been the one that made the arena.
    if (c == state.oldest) state.generation = heapGeneration();
    state.newest = state.applied = c;
    state.bytes += size;
}

// A step that was undone goes first: nothing could be redone on top of an older gap. Then
// the oldest one, after which the state before it can no longer be reached.
bool historyDropOldest() {
    if (!blocksValid()) forgetAll();
    if (!state.oldest) return false;
    if (!state.applied) {
        discardRedo();
        return true;
    }
    if (state.depth > 0 && state.oldest->step == state.openStep) {
        refuse(state.openStep);
        return true;
    }
    const uint32_t step = state.oldest->step;
    while (state.oldest && state.oldest->step == step) unlinkOldest();
    state.baseStep = step;
    if (state.savedStep < step) state.savedLost = true;
    return true;
}

void historyClear() {
    forgetAll();
    state.baseStep = state.savedStep = position();
    state.savedLost = false;
    state.openRefused = false;
}

void historyMarkSaved() {
    state.savedStep = position();
    state.savedLost = false;
}

bool historyAtSaved() { return !state.savedLost && state.savedStep == position(); }

void historyLeaveSaved() {
    if (state.savedStep == position()) state.savedLost = true;
}

const HistoryChange* historyUndoStep() {
    if (state.depth > 0 || !blocksValid()) return nullptr;
    return state.applied;
}

const HistoryChange* historyRedoStep() {
    if (state.depth > 0 || !blocksValid()) return nullptr;
    return state.applied ? state.applied->newer : state.oldest;
}

const HistoryChange* historyOlderInStep(const HistoryChange* change) {
    return change->older && change->older->step == change->step ? change->older : nullptr;
}

const HistoryChange* historyNewerInStep(const HistoryChange* change) {
    return change->newer && change->newer->step == change->step ? change->newer : nullptr;
}

int historyChangeIndex(const HistoryChange* change) { return change->index; }

ShortString historyChangeBefore(const HistoryChange* change) {
    return ShortString(std::string_view(reinterpret_cast<const char*>(textsOf(change)), change->beforeLength));
}

ShortString historyChangeAfter(const HistoryChange* change) {
    return ShortString(
        std::string_view(reinterpret_cast<const char*>(textsOf(change)) + change->beforeLength, change->afterLength));
}

void historyStepUndone() {
    const HistoryChange* c = historyUndoStep();
    if (!c) return;
    while (const HistoryChange* older = historyOlderInStep(c)) c = older;
    state.applied = c->older;
}

void historyStepRedone() {
    const HistoryChange* c = historyRedoStep();
    if (!c) return;
    while (const HistoryChange* newer = historyNewerInStep(c)) c = newer;
    state.applied = const_cast<HistoryChange*>(c);
}

std::size_t historyBytes() { return blocksValid() ? state.bytes : 0; }
