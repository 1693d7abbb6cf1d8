// Notes that the start-up wants the user to read on the main screen as well: the console
// lines of the start vanish behind it, and with them the reason why, for example, the
// named library did not load. Each note gets a message box of its own, in the order they
// were made, once the main screen is up.
#pragma once

#include "platform/short_string.h"

constexpr int startupMessageSlots = 8;
// The message box has 59 cells inside its frame. A longer note goes on two lines of one
// box, broken at the last blank that lets the first line fit (inside a word where none
// does); what the second line cannot hold is cut.
constexpr int startupMessageWidth = 59;

// Queues a note. Beyond the slots, or when the heap has no room for it, the note is
// dropped: it was on the console already.
void noteStartupMessage(const ShortString& text);
// Shows every queued note in a message box, one after the other, and forgets them.
void showStartupMessages();
// Forgets the queued notes without showing them.
void discardStartupMessages();
int startupMessageCount();
