// The millisecond pause, which keeps taking terminal input while it waits.
#pragma once

// Pauses for ms milliseconds. The pending screen frame is shown first, and terminal input
// that arrives meanwhile is taken in (so a key pressed during the pause is not lost and
// a lone Esc is still recognised in time). Asleep in poll(), never spinning.
void pauseMilliseconds(int ms);

// Tests: while set, a pause calls the handler with its length instead of waiting, so that
// what happens "during" a pause (input arriving) can be staged exactly. nullptr to end.
void setPauseHandler(void (*handler)(int ms));
