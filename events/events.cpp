#include "events/events.h"

#include <new>

#include "events/capture.h"
#include "platform/clock.h"
#include "platform/heap.h"
#include "platform/term_input.h"

// ==== State =============================================================================

namespace {

struct EventState {
    EventQueue* keyboardQueue = nullptr;  // filled by the keyboard capture
    EventQueue* mouseQueue = nullptr;     // filled by the mouse capture
    EventHook hooks[hookSlots];           // slot n is hooks[n - 1]
    WaitHook waitHook = nullptr;          // the program's work between events
};

EventState& events() {
    static EventState state;
    return state;
}

EventQueue* newQueue() {
    void* block = heapAllocate(sizeof(EventQueue));
    if (block == nullptr) return nullptr;
    EventQueue* q = new (block) EventQueue;
    q->head = 1;
    q->tail = 1;
    return q;
}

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
    return n < 0 ? n + queueSlots : n;
}

EventQueue* keyboardQueue() { return events().keyboardQueue; }
EventQueue* mouseQueue() { return events().mouseQueue; }

bool createEventQueues() {
    EventState& s = events();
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
    if (slot < 1) slot = 1;
    if (slot > hookSlots) slot = hookSlots;
    return events().hooks[slot - 1];
}

std::uint8_t kindSlot(std::uint16_t kind) {
    std::uint8_t shifts = 0;
    while (kind > 1) {
        kind = static_cast<std::uint16_t>(kind >> 1);
        ++shifts;
    }
    return static_cast<std::uint8_t>(shifts + 1);
}

// ==== Taking events =====================================================================

namespace {

// k's stamp is not later than m's. Compared as a difference, so that events queued across
// the moment the 32-bit count wraps keep their order.
bool notLater(const EventRecord& k, const EventRecord& m) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(k.time) - static_cast<std::uint32_t>(m.time)) <= 0;
}

bool bothEmpty(const EventState& s) {
    return s.keyboardQueue->head == s.keyboardQueue->tail && s.mouseQueue->head == s.mouseQueue->tail;
}

// The wait hook's work; how long the wait may then sleep (-1 without end).
int runWaitHook(const EventState& s) {
    if (s.waitHook == nullptr) return -1;
    const std::int64_t now = monotonicMilliseconds();
    const std::int64_t due = s.waitHook(now);
    if (due < 0) return -1;
    const std::int64_t left = due - monotonicMilliseconds();
    return left <= 0 ? 0 : left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

}  // namespace

EventRecord takeEvent() {
    EventState& s = events();
    if (s.keyboardQueue == nullptr || s.mouseQueue == nullptr) return noEvent();
    takeInInput(false);
    int sleep = runWaitHook(s);
    while (bothEmpty(s)) {
        // Asleep until the terminal sends something, a pending Esc is due, the wait hook
        // wants to run, or a signal.
        readTerminalInput(sleep);
        takeInInput(false);
        sleep = runWaitHook(s);
    }
    EventRecord m = queuePeek(*s.mouseQueue);
    EventRecord k = queuePeek(*s.keyboardQueue);
    // An empty queue never wins, whatever time stamp the other head carries.
    if (k.kind != kindNone && (m.kind == kindNone || notLater(k, m))) return queueTake(*s.keyboardQueue);
    return queueTake(*s.mouseQueue);
}

EventRecord peekEvent() {
    EventState& s = events();
    if (s.keyboardQueue == nullptr || s.mouseQueue == nullptr) return noEvent();
    takeInInput(true);
    EventRecord m = queuePeek(*s.mouseQueue);
    EventRecord k = queuePeek(*s.keyboardQueue);
    if (m.kind == kindNone) return k;
    return k.kind != kindNone && notLater(k, m) ? k : m;
}

void setWaitHook(WaitHook hook) { events().waitHook = hook; }

EventRecord waitEvent(std::uint16_t mask) {
    for (;;) {
        EventRecord e = takeEvent();
        if (e.kind == kindNone) return e;  // the input layer is not running
        EventHook& hook = eventHooks(kindSlot(e.kind));
        if (hook.active && hook.handler != nullptr) hook.handler(e);
        if ((e.kind & mask) != 0) return e;
    }
}
