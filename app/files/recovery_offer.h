// At start-up, a recovery file newer than the library named on the command line is offered
// in a box once the main screen is up: "Unsaved changes of GERMAN.VLT were kept in
// GERMAN.VLT.save (date and time)." with "Recover" (the default) and "Not now". Recover
// takes the file's strings and language as unsaved changes of the library (the status line
// shows "*" and the library's name; a save writes the library, and removes the recovery
// file, which the program keeps up to date from then on). Not now leaves both as they are.
#pragma once

#include "library/recovery.h"
#include "platform/short_string.h"

// Looks for the file now, while the start-up lines are written; unreadable: the library
// named did not load (damaged, cut short, empty), and a newer recovery file is offered
// as "GERMAN.VLT could not be read; unsaved changes were kept in GERMAN.VLT.save (...)";
// Recover then makes it the library edited under that name. For a recovery file older
// than the library, the sentence that names it, to be shown once ("An older recovery file
// GERMAN.VLT.save (...) was left as it is."); empty when there is none.
ShortString noteRecoveryOffer(const ShortString& libraryPath, bool unreadable);
// Whether a file is to be offered.
bool recoveryOfferNoted();
// Shows the box, if there is a file to offer, and forgets it. Another user's file (its
// owner is named: "The file is kept by USER, not by you.") has Not now as the current
// button, so that neither Enter nor Esc takes it.
void offerRecovery();
// The sentence of the box.
ShortString recoveryOfferText(const ShortString& libraryPath, const FoundRecovery& found, bool unreadable);
// Test hook (README, "Test hooks"): no offer pending.
void recoveryOfferReset();
