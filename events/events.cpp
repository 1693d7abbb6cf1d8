/*
 * Holds the keyboard and mouse event rings and the hook table in one shared state.
 * createEventQueues must succeed before the queue accessors give anything but nullptr; from then
 * on producers append at a ring's tail and consumers take or peek at its head. Taking or peeking
 * at an empty ring gives the no-event record, so callers test its kind.
 */
#include "events/events.h"

#include <new>

#include "platform/heap.h"

// ==== State =============================================================================

namespace {

struct EventState {
    EventQueue* keyboardQueue = nullptr;  // filled by the keyboard capture
    EventQueue* mouseQueue = nullptr;     // filled by the mouse capture
    EventHook hooks[hookSlots];           // slot n is hooks[n - 1]
};

EventState& events() {
    static EventState state;
    return state;
}

EventQueue* newQueue() {
    void* block = heapAllocate(sizeof(EventQueue));
    if (block == nullptr) return nullptr;
    EventQueue* q = new (block) EventQueue;
    // Default construction leaves head and tail indeterminate, so both are set here; equal values
    // mean empty.
    q->head = 1;
    q->tail = 1;
    return q;
}

// Takes the pointer by reference to clear the caller's copy, which makes a second release do
// nothing.
void releaseQueue(EventQueue*& q) {
    if (q == nullptr) return;
    q->~EventQueue();
    heapRelease(q, sizeof(EventQueue));
    q = nullptr;
}

}  // namespace

// ==== Queues ============================================================================

EventRecord noEvent() {
    EventRecord e;
    e.kind = kindNone;
    e.time = noEventTime;
    return e;
}

void queuePut(EventQueue& queue, const EventRecord& event) {
    queue.slots[queue.tail - 1] = event;
    // Slot 100 wraps to 1. With head 1 and tail 100, next equals head, so tail stays put and slots
    // 1 to 99 remain queued.
    std::int16_t next = static_cast<std::int16_t>(queue.tail == queueSlots ? 1 : queue.tail + 1);
    // When full the event stays in the free slot and the next put overwrites it.
    if (next != queue.head) queue.tail = next;
}

EventRecord queueTake(EventQueue& queue) {
    if (queue.head == queue.tail) return noEvent();
    EventRecord e = queue.slots[queue.head - 1];
    queue.head = static_cast<std::int16_t>(queue.head == queueSlots ? 1 : queue.head + 1);
    return e;
}

EventRecord queuePeek(const EventQueue& queue) {
    if (queue.head == queue.tail) return noEvent();
    return queue.slots[queue.head - 1];
}

int queueCount(const EventQueue& queue) {
    int n = queue.tail - queue.head;
    // After a wrap the difference is negative: head 98 and tail 3 give -95 + 100 = 5.
    return n < 0 ? n + queueSlots : n;
}

EventQueue* keyboardQueue() { return events().keyboardQueue; }
EventQueue* mouseQueue() { return events().mouseQueue; }

bool createEventQueues() {
    EventState& s = events();
    // Frees queues left from an earlier start, which would otherwise leak; pointers obtained
    // before this call become invalid.
    releaseEventQueues();
    s.keyboardQueue = newQueue();
    s.mouseQueue = newQueue();
    if (s.keyboardQueue == nullptr || s.mouseQueue == nullptr) {
        releaseEventQueues();
        return false;
    }
    for (EventHook& h : s.hooks) h = EventHook{};
    return true;
}

void releaseEventQueues() {
    EventState& s = events();
    releaseQueue(s.keyboardQueue);
    releaseQueue(s.mouseQueue);
}

EventHook& eventHooks(int slot) {
    // Out-of-range slots are clamped, so 0 gives slot 1 and 17 gives slot 16.
    if (slot < 1) slot = 1;
    if (slot > hookSlots) slot = hookSlots;
    return events().hooks[slot - 1];
}

// Kind 0 also gives slot 1, the same as kind 1.
std::uint8_t kindSlot(std::uint16_t kind) {
    std::uint8_t shifts = 0;
    while (kind > 1) {
        kind = static_cast<std::uint16_t>(kind >> 1);
        ++shifts;
    }
    return static_cast<std::uint8_t>(shifts + 1);
}
