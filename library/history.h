// The record of changes to the loaded library that undo and redo walk: steps of changes,
// each change one string's text (or the language name) before and after. Only the record
// is kept here; the library model applies what it reads from it. Every change lives in a
// heap block of its own. The history never holds more than an eighth of the heap and gives
// way, oldest steps first, whenever the library needs the room: a change is never refused
// for the sake of its history.
#pragma once
#include <cstddef>

#include "platform/short_string.h"

constexpr int historyLanguage = -1;  // the index under which a change of the language name goes

struct HistoryChange;  // one change, in a heap block of its own

// Every change outside a bracket is a step of its own; the changes between the outermost
// begin and its end form one step.
void historyBeginStep();
void historyEndStep();

// Notes a change that has just been made. Steps that were undone are dropped first. When
// the heap or the history's share of it has no room, older steps go; when not even this
// step can be kept, the whole history goes, and the rest of the step is not noted.
void historyRecord(int index, const ShortString& before, const ShortString& after);

// Gives the oldest step's blocks back to the heap; false when there is nothing to give.
bool historyDropOldest();

// Nothing to undo or redo, and the library as it stands is the one on disk.
void historyClear();
// The library as it stands has just been written.
void historyMarkSaved();
// Whether the library stands as it was when last loaded or written.
bool historyAtSaved();
// The library changed in a way that no step holds (a string's whole record let go by the
// same text stored again, a set put in place that equals the one before): if it stood as
// last loaded or written, it no longer does, and no undo leads back there.
void historyLeaveSaved();

// The step undo would take back, as its newest change (nullptr when there is none, or while
// a step is being recorded); historyOlderInStep leads to its older changes.
const HistoryChange* historyUndoStep();
// The step redo would make again, as its oldest change; historyNewerInStep leads on.
const HistoryChange* historyRedoStep();
const HistoryChange* historyOlderInStep(const HistoryChange* change);
const HistoryChange* historyNewerInStep(const HistoryChange* change);
int historyChangeIndex(const HistoryChange* change);
ShortString historyChangeBefore(const HistoryChange* change);
ShortString historyChangeAfter(const HistoryChange* change);
// The step that historyUndoStep or historyRedoStep gave has been applied.
void historyStepUndone();
void historyStepRedone();

std::size_t historyBytes();  // what the history holds of the heap
