// Event queues and the calls that take, peek and wait for events.
#include "events/event_source.h"
#include "events/events.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "events/capture.h"
#include "platform/heap.h"
#include "platform/terminal/term_input.h"
#include "platform/terminal/term_session.h"
#include "tests/events/events_running.h"

namespace {

EventRecord keyEvent(std::int32_t time, std::uint16_t code) {
    EventRecord e;
    e.kind = kindKey;
    e.time = time;
    e.keyCode = code;
    return e;
}

// The relative position repeats the absolute one and the owner is 255, just as the capture reports
// a cell nobody claimed.
EventRecord mouseAt(std::uint16_t kind, std::int32_t time, std::uint8_t x = 0, std::uint8_t y = 0) {
    EventRecord e;
    e.kind = kind;
    e.time = time;
    e.mouseX = e.relX = x;
    e.mouseY = e.relY = y;
    e.owner = 255;
    return e;
}

// Slots count from 1 to 100, and equal indexes mean an empty queue. Zeroed memory alone would
// leave both indexes at 0, which is no slot.
EventQueue freshQueue() {
    EventQueue q{};
    q.head = 1;
    q.tail = 1;
    return q;
}

class Events : public EventsRunning {
protected:
    // The reference is valid only while the input layer runs, because stopEvents gives the queues
    // up. A test that restarts must call this again.
    EventQueue& keys() { return *keyboardQueue(); }
    EventQueue& mice() { return *mouseQueue(); }
};

}  // namespace

TEST(EventQueue, HoldsNinetyNineAndDropsWhileFull) {
    EventQueue q = freshQueue();
    // Of the 100 slots one always stays free. If it were filled, head and tail would be equal and
    // a full queue would look like an empty one.
    for (int i = 1; i <= 99; ++i) queuePut(q, keyEvent(i, static_cast<std::uint16_t>(i)));
    EXPECT_EQ(queueCount(q), 99);
    queuePut(q, keyEvent(100, 100));  // lost: the queue is full
    EXPECT_EQ(queueCount(q), 99);
    EXPECT_EQ(queueTake(q).keyCode, 1);
    queuePut(q, keyEvent(101, 101));  // room again
    EXPECT_EQ(queueCount(q), 99);
    std::vector<int> codes;
    for (EventRecord e = queueTake(q); e.kind != kindNone; e = queueTake(q)) codes.push_back(e.keyCode);
    ASSERT_EQ(codes.size(), 99u);
    EXPECT_EQ(codes.front(), 2);
    // Event 1 was taken, so 2 to 99 fill places 0 to 97. Number 100 was dropped, and 101 follows
    // directly in the last place.
    EXPECT_EQ(codes[97], 99);
    EXPECT_EQ(codes.back(), 101);
}

TEST(EventQueue, IndexesWrapFromHundredToOne) {
    struct Step {
        int puts, takes;
        int head, tail;  // after the step
    };
    // Tail is the slot the next put fills, head the one the next take empties. In the seventh step
    // 30 puts go into slot 100 and then 1 to 29, leaving tail at 30 with 49 + 30 = 79 events held.
    // Taking those 79 moves head from 51 past 100 to 30 as well.
    const Step steps[] = {
        {99, 0, 1, 100},  // full with tail at the last slot
        {0, 99, 100, 100},
        {1, 0, 100, 1},   // the put into slot 100 wraps the tail to 1
        {0, 1, 1, 1},     // the take from slot 100 wraps the head to 1
        {150, 0, 1, 100}, // 51 of them were dropped
        {0, 50, 51, 100},
        {30, 0, 51, 30},
        {0, 79, 30, 30},
    };
    EventQueue q = freshQueue();
    std::deque<int> model;  // what the queue must hold: new events dropped at 99
    int next = 0;
    for (const Step& s : steps) {
        // The number rises for dropped events too, so each event has its own code and a wrongly
        // kept or lost one shows up against the model.
        for (int i = 0; i < s.puts; ++i, ++next) {
            queuePut(q, keyEvent(next, static_cast<std::uint16_t>(next)));
            if (model.size() < 99) model.push_back(next);
        }
        for (int i = 0; i < s.takes; ++i) {
            EventRecord e = queueTake(q);
            ASSERT_EQ(e.kind, kindKey);
            EXPECT_EQ(e.keyCode, model.front());
            model.pop_front();
        }
        EXPECT_EQ(q.head, s.head) << s.puts << "/" << s.takes;
        EXPECT_EQ(q.tail, s.tail) << s.puts << "/" << s.takes;
        EXPECT_EQ(queueCount(q), static_cast<int>(model.size()));
    }
    EXPECT_EQ(queueTake(q).kind, kindNone);
}

TEST(EventQueue, EmptyTakeAndPeekGiveNoEvent) {
    EventQueue q = freshQueue();
    for (EventRecord e : {queueTake(q), queuePeek(q)}) {
        EXPECT_EQ(e.kind, kindNone);
        EXPECT_EQ(e.time, 0x7FFFFFFF);
    }
    // Taking from an empty queue must leave head alone. At head 2 and tail 1 the queue would seem
    // to hold 99 events.
    EXPECT_EQ(q.head, 1);
    EXPECT_EQ(q.tail, 1);
}

TEST(EventKinds, SlotOfEachKind) {
    const struct {
        std::uint16_t kind;
        int slot;
    } cases[] = {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {16, 5}, {256, 9}, {512, 10}, {1024, 11}, {32768, 16}};
    // The slot is the position of the kind's single bit, counted from 1: 256 is bit 8 and gives
    // slot 9.
    for (const auto& c : cases) EXPECT_EQ(kindSlot(c.kind), c.slot) << c.kind;
}

TEST_F(Events, TakeMergesTheQueuesByTime) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> keyTimes, mouseTimes;
        const char* order;  // k = key event, m = mouse event
    };
    // Across the wrap the mouse stamp -0x7FFFFFF0 is 32 ticks after 0x7FFFFFF0, although it is
    // smaller as a number. The last two cases use the very time that the no-event record carries.
    // With the keyboard empty, comparing times alone would be a tie, which goes to the keyboard
    // and would return no event.
    const Case cases[] = {
        {"same tick: key first", {500}, {500}, "km"},
        {"mouse at 500 before key at 501", {501}, {500}, "mk"},
        {"key at 500 before mouse at 501", {500}, {501}, "km"},
        {"only mouse", {}, {7, 8}, "mm"},
        {"only keys", {7, 8}, {}, "kk"},
        {"interleaved", {1, 4, 6}, {2, 3, 6, 9}, "kmmkkmm"},
        {"negative stamps", {-5}, {3}, "km"},
        // Stamps are compared by their difference: the count wrapping keeps the order.
        {"across the wrap", {0x7FFFFFF0}, {-0x7FFFFFF0}, "km"},
        {"across the wrap, mouse first", {-0x7FFFFFF0}, {0x7FFFFFF0}, "mk"},
        // Whatever the stamp, an empty queue's no-event record never wins.
        {"largest stamp with the keyboard empty", {}, {0x7FFFFFFF}, "m"},
        {"largest stamp with the mouse empty", {0x7FFFFFFF}, {}, "k"},
    };
    for (const Case& c : cases) {
        for (std::int32_t t : c.keyTimes) queuePut(keys(), keyEvent(t, 13));
        for (std::int32_t t : c.mouseTimes) queuePut(mice(), mouseAt(kindLeftDown, t));
        std::string order;
        for (std::size_t i = 0; i < c.keyTimes.size() + c.mouseTimes.size(); ++i)
            order += takeEvent().kind == kindKey ? 'k' : 'm';
        EXPECT_EQ(order, c.order) << c.name;
        // The cases share the same queues, so an event left here would spoil the order of the next
        // one.
        EXPECT_EQ(queueCount(keys()) + queueCount(mice()), 0) << c.name;
    }
}

TEST_F(Events, PeekShowsWhatTakeReturnsAndChangesNothing) {
    EventRecord empty = peekEvent();
    EXPECT_EQ(empty.kind, kindNone);
    EXPECT_EQ(empty.time, 0x7FFFFFFF);
    EXPECT_EQ(keys().head, keys().tail);
    EXPECT_EQ(mice().head, mice().tail);

    // The key is queued first but stamped later, so peek has to choose by time and not by the
    // order of the puts.
    queuePut(keys(), keyEvent(20, 'x'));
    queuePut(mice(), mouseAt(kindMouseMove, 10, 5, 6));
    EventRecord first = peekEvent();
    EventRecord second = peekEvent();
    EXPECT_EQ(first.kind, kindMouseMove);
    EXPECT_EQ(second.kind, kindMouseMove);
    EXPECT_EQ(second.time, 10);
    EXPECT_EQ(queueCount(keys()), 1);
    EXPECT_EQ(queueCount(mice()), 1);
    EXPECT_EQ(takeEvent().kind, kindMouseMove);
    EXPECT_EQ(peekEvent().keyCode, 'x');
}

TEST_F(Events, WaitDiscardsKindsNotAskedFor) {
    const struct {
        const char* name;
        std::uint16_t mask;
        std::uint16_t expectedKind;
        int mouseLeft;  // mouse events still queued afterwards
    } cases[] = {
        {"main loop mask drops the moves", kindCommand, kindKey, 0},
        {"every kind returns the first move", kindAll, kindMouseMove, 2},
        {"moves only", kindMouseMove, kindMouseMove, 2},
    };
    for (const auto& c : cases) {
        // Three moves at times 1 to 3 come before the key at 4. A mask without moves has to
        // discard all three to reach the key; a mask with them returns the first and leaves two.
        for (int t = 1; t <= 3; ++t) queuePut(mice(), mouseAt(kindMouseMove, t, static_cast<std::uint8_t>(t), 1));
        queuePut(keys(), keyEvent(4, keyEnter));
        EventRecord e = waitEvent(c.mask);
        EXPECT_EQ(e.kind, c.expectedKind) << c.name;
        if (c.expectedKind == kindKey) {
            EXPECT_EQ(e.keyCode, keyEnter) << c.name;
        }
        EXPECT_EQ(queueCount(mice()), c.mouseLeft) << c.name;
        while (queueCount(keys()) + queueCount(mice()) > 0) takeEvent();
    }
}

TEST_F(Events, ActiveHookMayChangeTheEvent) {
    for (int slot = 1; slot <= hookSlots; ++slot) EXPECT_FALSE(eventHooks(slot).active);
    eventHooks(kindSlot(kindRightDown)).active = true;
    // The handler gets the event by reference, and it runs before the mask is tested. The right
    // click becomes F10 and so passes a wait for keys only; tested first, it would have been
    // discarded.
    eventHooks(kindSlot(kindRightDown)).handler = [](EventRecord& e) {
        e.kind = kindKey;
        e.keyCode = keyF10;
    };
    queuePut(mice(), mouseAt(kindRightDown, 1));
    EventRecord e = waitEvent(kindKey);
    EXPECT_EQ(e.kind, kindKey);
    EXPECT_EQ(e.keyCode, keyF10);
    // Hooks are cleared by the next start.
    stopEvents();
    ASSERT_TRUE(startEvents(80, 25));
    EXPECT_FALSE(eventHooks(kindSlot(kindRightDown)).active);
}

TEST(EventsStopped, TakeAndWaitDoNotHangWithoutInputLayer) {
    stopEvents();
    EXPECT_EQ(takeEvent().kind, kindNone);
    EXPECT_EQ(peekEvent().kind, kindNone);
    // Nothing can arrive while the input layer is stopped, so the wait must give up with the
    // no-event record instead of looping until a kind matches.
    EXPECT_EQ(waitEvent(kindAll).kind, kindNone);
}
