#include "events/event_source.h"

#include "events/capture.h"
#include "platform/clock.h"
#include "platform/terminal/term_presenter.h"
#include "platform/terminal/term_reader.h"

namespace {

WaitHook waitHook = nullptr;  // the program's work between events
KeyNoticeHook keyNoticeHook = nullptr;  // the program's word on a key it cannot take

struct RefusedKeys {
    std::uint8_t lastPaste = 0;  // the paste of the key takeEvent last returned, 0 when typed
    std::uint8_t bellPaste = 0;  // the paste that has already rung the bell for a refused key
};
RefusedKeys refused;

// k's stamp is not later than m's. Compared as a difference, so that events queued across
// the moment the 32-bit count wraps keep their order.
bool notLater(const EventRecord& k, const EventRecord& m) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(k.time) - static_cast<std::uint32_t>(m.time)) <= 0;
}

bool bothEmpty(const EventQueue& keys, const EventQueue& mouse) {
    return keys.head == keys.tail && mouse.head == mouse.tail;
}

// The wait hook's work; how long the wait may then sleep (-1 without end).
int runWaitHook() {
    if (waitHook == nullptr) return -1;
    const std::int64_t due = waitHook(monotonicMilliseconds());
    if (due < 0) return -1;
    const std::int64_t left = due - monotonicMilliseconds();
    return left <= 0 ? 0 : left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

}  // namespace

void setWaitHook(WaitHook hook) { waitHook = hook; }
void setKeyNoticeHook(KeyNoticeHook hook) { keyNoticeHook = hook; }

EventRecord takeEvent() {
    EventQueue* keys = keyboardQueue();
    EventQueue* mouse = mouseQueue();
    if (keys == nullptr || mouse == nullptr) return noEvent();
    takeInInput(false);
    int sleep = runWaitHook();
    while (bothEmpty(*keys, *mouse)) {
        // Asleep until the terminal sends something, a pending Esc is due, the wait hook
        // wants to run, or a signal.
        readTerminalInput(sleep);
        takeInInput(false);
        sleep = runWaitHook();
    }
    EventRecord m = queuePeek(*mouse);
    EventRecord k = queuePeek(*keys);
    // An empty queue never wins, whatever time stamp the other head carries.
    if (k.kind != kindNone && (m.kind == kindNone || notLater(k, m))) {
        const EventRecord key = queueTake(*keys);
        if (key.kind == kindKey) refused.lastPaste = key.paste;
        return key;
    }
    return queueTake(*mouse);
}

void refuseKey() {
    if (refused.lastPaste != 0 && refused.lastPaste == refused.bellPaste) return;
    refused.bellPaste = refused.lastPaste;
    terminalBell();
}

EventRecord peekEvent() {
    EventQueue* keys = keyboardQueue();
    EventQueue* mouse = mouseQueue();
    if (keys == nullptr || mouse == nullptr) return noEvent();
    takeInInput(true);
    EventRecord m = queuePeek(*mouse);
    EventRecord k = queuePeek(*keys);
    if (m.kind == kindNone) return k;
    return k.kind != kindNone && notLater(k, m) ? k : m;
}

EventRecord waitEvent(std::uint16_t mask) {
    for (;;) {
        EventRecord e = takeEvent();
        if (e.kind == kindNone) return e;  // the input layer is not running
        EventHook& hook = eventHooks(kindSlot(e.kind));
        if (hook.active && hook.handler != nullptr) hook.handler(e);
        if (e.kind == kindKey && e.keyCode == keyUnreadableChar && keyNoticeHook != nullptr) keyNoticeHook(e.keyCode);
        if ((e.kind & mask) != 0) return e;
    }
}
