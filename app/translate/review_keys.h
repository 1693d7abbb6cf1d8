// The keys of review work on the main screen and in the edit dialog: a string's review
// mark and note, and the next or previous string with an error or a mark. Each change is
// one step for undo, as an edit is.
#pragma once
#include <cstdint>

#include "app/translate/string_search.h"
#include "library/notes.h"

// Alt-M: the mark of the string on or off. False when the heap had no room (said in a box).
bool toggleReviewMark(uint16_t index);
// Alt-K: a one-line dialog with the string's note; OK stores what it holds (empty: none).
void noteDialog(uint16_t index);
// The same dialog alone: true after OK, with the typed note in note.note.
bool askNote(uint16_t index, StringNote& note);
// The edit dialog's row of the mark and the note: "To review: ..." or "Note: ...".
ShortString noteLineText(const StringNote& note, int width);
// F8, Shift-F8: errors; F9, Shift-F9: marks. A box says when there is none.
void selectNextWanted(Wanted wanted, int direction);
