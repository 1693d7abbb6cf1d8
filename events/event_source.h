// Taking events: the two queues, filled from the terminal as the program asks for the
// next event, merged in the order of their time stamps.
#pragma once
#include <cstdint>

#include "events/events.h"

// Waits (asleep in poll()) until either queue holds an event, then removes and returns the
// earlier queue head; equal time stamps give the keyboard event first.
EventRecord takeEvent();
// What takeEvent would return next, without removing it; takes in input that is already
// pending but never waits. The no-event record when both queues are empty.
EventRecord peekEvent();
// Takes events until one whose kind is in mask comes, and returns it; the others are lost.
EventRecord waitEvent(std::uint16_t mask);

// The key last taken was not taken in: rings the bell, but only once for the keys of one
// paste, which may lose many at a time.
void refuseKey();

// Work the program does between events: called whenever takeEvent is about to return an
// event or to wait, with the clock's milliseconds (platform/clock.h), it returns when it
// wants to be called again, or -1 for not before the next event. A wait sleeps with a
// timeout only while such a time is set, so that an idle program makes no system call.
using WaitHook = std::int64_t (*)(std::int64_t now);
void setWaitHook(WaitHook hook);
// Called by waitEvent when it takes a key the program may want to explain, wherever it
// waits (keyUnreadableChar: only another locale mends it), before the event goes on.
using KeyNoticeHook = void (*)(std::uint16_t keyCode);
void setKeyNoticeHook(KeyNoticeHook hook);
