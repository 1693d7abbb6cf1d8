// At start-up, a recovery file newer than the library named on the command line is offered
// in a box once the main screen is up: "Unsaved changes of GERMAN.VLT were kept in
// GERMAN.VLT.save (date and time)." with "Recover" (the default) and "Not now". Recover
// takes the file's strings and language as unsaved changes of the library (the status line
// shows "*" and the library's name; a save writes the library, and removes the recovery
// file, which the program keeps up to date from then on). Not now leaves both as they are.
#pragma once

#include "platform/short_string.h"

// Looks for the file now, while the start-up lines are written.
void noteRecoveryOffer(const ShortString& libraryPath);
// Shows the box, if there is a file to offer, and forgets it.
void offerRecovery();
// The sentence of the box, for a recovery file of that time (nanoseconds since the epoch).
ShortString recoveryOfferText(const ShortString& libraryPath, std::string_view recoveryPath, int64_t modifiedTime);
void recoveryOfferReset();  // test support
