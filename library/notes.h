// The translators' notes and review marks of the loaded library's strings, and the notes
// file that keeps them beside the library file (GERMAN.VLT.notes): plain UTF-8 text, one
// line a string that has either, in the order of the numbers, so that it reads and diffs
// like any text and VL, which reads only the library, never sees it.
//
//   # VLT-Edit notes of GERMAN.VLT: number, "review" when marked, note
//   115 review: too long for the status line?
//   120: the usual word in packet radio
//
// Only the store and the file are here; a change that undo can take back goes through the
// library (setStringNote in library.h), which records it.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "platform/short_string.h"

// A note is one line of code page 437 characters; the mark and the note share one record
// of the history, so a note has one character less than a string.
constexpr int noteMaxLength = 254;
constexpr int noteSlots = 768;  // one a string of the largest library

struct StringNote {
    bool review = false;  // "needs review"
    ShortString note;     // one line, at most noteMaxLength characters
    bool operator==(const StringNote& o) const { return review == o.review && note == o.note; }
};

// The record the history keeps of a note: the mark as its first character, then the note.
ShortString noteRecord(const StringNote& note);
StringNote noteFromRecord(const ShortString& record);

StringNote storedNote(int index);           // none for an index out of range
bool storeNote(int index, const StringNote& note);  // false when the heap has no room
int reviewMarkCount();
bool anyStoredNote();
void releaseNotes();                        // every note and mark gone

// The notes file of a library file: its path with ".notes" appended; empty when too long.
FilePath notesPathOf(std::string_view libraryPath);

// Reads a notes file into a table of records (heap blocks of noteRecord, nullptr for
// none); a missing file is an empty one. Lines it cannot read (a merge's conflict markers)
// are passed over. Status 0 or 5 (then the table is empty).
uint8_t readNotesTable(std::string_view path, uint8_t* (&records)[noteSlots]);
// The table's records take the place of the store's (the table is emptied).
void installNoteTable(uint8_t* (&records)[noteSlots]);
void releaseNoteTable(uint8_t* (&records)[noteSlots]);
// The store's records into the (empty) table, the store left empty.
void takeNoteTable(uint8_t* (&records)[noteSlots]);

// Writes the store through the safe save. Nothing is written while the store is empty and
// there is no file yet. False when the write failed (errno tells why).
bool writeNotesFile(std::string_view path, const ShortString& libraryName, SaveOptions options);
