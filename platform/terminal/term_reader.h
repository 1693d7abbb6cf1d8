// The reader: the bytes from the terminal's input descriptor, decoded, into a FIFO of
// items stamped with the tick count of their arrival; the wait for them in ppoll() with
// the signals that end it, the frame shown before any wait, Ctrl-Z and the small-terminal
// notice acted on; and the millisecond pause, which keeps taking input while it waits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/term_input.h"

// Takes in what the terminal sent: waits up to timeoutMs (0 = only what is there, -1 =
// until something comes) in poll() on the terminal's input, shortened to the decoder's
// deadline, then reads and decodes. The pending frame is shown before any wait. Acts on
// signals that arrived (resize, continue, end) and on Ctrl-Z. Returns true when the
// FIFO holds items afterwards.
bool readTerminalInput(int timeoutMs);
// Test hook (README, "Test hooks"): decodes bytes as if the terminal had sent them at time now.
void feedTerminalInput(const std::uint8_t* bytes, std::size_t length, std::int64_t now);
bool peekInputItem(InputItem& item);
bool takeInputItem(InputItem& item);
// The character set typed text comes in, as for decoderSetByteMap (the locale's, when it
// is not UTF-8). Kept across termInputReset.
void termInputSetByteMap(const std::uint8_t* cp437OfByte, const bool* unreadable = nullptr);
// Empty FIFO, decoder in its ground state, input descriptor taken afresh from the terminal.
void termInputReset();

// ---- The pause ----
// Pauses for ms milliseconds. The pending screen frame is shown first, and terminal input
// that arrives meanwhile is taken in (so a key pressed during the pause is not lost and
// a lone Esc is still recognised in time). Asleep in poll(), never spinning.
void pauseMilliseconds(int ms);

// Test hook (README, "Test hooks"): while set, a pause calls the handler with its length instead of waiting, so that
// what happens "during" a pause (input arriving) can be staged exactly. nullptr to end.
void setPauseHandler(void (*handler)(int ms));
