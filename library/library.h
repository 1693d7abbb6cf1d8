// The loaded string library and the library file (.VLT): banner, checksum, group counts,
// language name, offset table and string records. Strings are held in escape notation,
// each in a heap block of exactly its length + 1 bytes.
#pragma once
#include <array>
#include <cstdint>

#include "library/notes.h"
#include "platform/files/file_stamps.h"
#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "platform/short_string.h"

constexpr int maxStrings = 768;

// The byte every file operation of the library, reference and colour code leaves behind.
enum : uint8_t {
    statusDone = 0,
    statusNotFound = 1,
    statusCorrupt = 2,
    statusReadError = 3,
    statusWriteError = 4,
    statusNoMemory = 5,
    statusNewLibrary = 6,
};
uint8_t& statusCode();  // read right after a call; callers may reset it to 0

// Entry k belongs to string k of both the edited and the reference library.
struct LengthEntry {
    uint8_t minLength = 0;  // the save pads a shorter raw string with blanks up to this
    uint8_t maxLength = 0;  // the most characters the edit dialog accepts (escape notation)
};
using LengthTable = std::array<LengthEntry, maxStrings>;
LengthTable& lengthTable();  // all (0, 0) until the archive's table is loaded

struct LibraryModel {
    uint16_t groupCounts[3] = {0, 0, 0};     // strings in groups 1, 2, 3, carried from file to file
    uint16_t stringCount = 0;                // their sum; strings 0 .. stringCount - 1 are in use
    ShortString libraryLanguage;             // language name from the file, at most 12 characters
    ShortString libraryDisplayName;          // name and extension shown in the status line, upper case
    uint8_t* libraryStrings[maxStrings] = {};  // heap strings in escape notation, or nullptr
    uint8_t languageField[13] = {};          // the writer's language field: bytes behind a shorter
                                             // name keep what a longer one left there
};
// Test hook: tests build and inspect models through it. The program reads and changes the
// library only through the functions below, so that every change passes one place.
LibraryModel& library();

// Releases every string, zeroes the model, the length table and the status code (test hook, app/test_hook.h).
void libraryReset();

// ---- the loaded library, read and changed ------------------------------------------------

int libraryStringCount();                     // strings 0 .. count - 1 are in use
uint16_t libraryGroupCount(int group);        // group 0, 1 or 2; 0 for any other
ShortString libraryString(int index);         // empty when the slot holds nothing
const uint8_t* const* libraryStringBlocks();  // every slot as it stands, for the checks' tables

// A string whose notation is longer than a text can hold (only files made elsewhere have
// one): the library holds its first 255 characters, and keeps the record as the file had
// it, which the save writes in its place byte for byte while the string is not changed.
// Any change of the string, the same text stored again included, drops the record.
bool libraryStringCut(int index);

// The one way a string changes. The old block goes back to the heap before the new one is
// taken, so a text no longer than the old one always finds room. When the new one does
// not, the old text goes back into the room it has just left, which cannot fail: false
// then, with the old text kept.
bool replaceLibraryString(int index, const ShortString& text);

// A string's note and review mark (library/notes.h reads them), changed as a string is:
// recorded for undo, and an unsaved change until the library is saved. False when the
// heap has no room (nothing changes then) or there is no such string.
bool setStringNote(int index, const StringNote& note);
// The notes file's notes and marks in place of the loaded ones, each one that differs
// changed as setStringNote changes it (a recovery taken brings them back). Status 0 or 5.
uint8_t takeNotesFile(std::string_view path);

const ShortString& libraryLanguage();
void setLibraryLanguage(const ShortString& language);  // cut to 12 characters

// A whole set in place of the loaded strings: the blocks are taken over (and the caller's
// slots emptied), the previous strings released; the count is the sum of the groups. It is
// one change to undo, like a string stored; a load is not, and begins a new history.
void installLibrary(uint8_t* (&strings)[maxStrings], const uint16_t groups[3], const ShortString& language);

// ---- undo and redo -----------------------------------------------------------------------
// Every string stored, language set and set installed is noted (library/history.h) until
// another library is loaded. The changes between begin and end are one step.
void beginLibraryStep();
void endLibraryStep();
// Takes back the newest step, or makes the step last taken back again. False when there is
// none, or when the heap has no room for the texts it brings (then nothing changes).
// changedIndex: the string the step changed first, or -1 when it changed only the language.
bool undoLibraryChange(int& changedIndex);
bool redoLibraryChange(int& changedIndex);
bool canUndoLibraryChange();
bool canRedoLibraryChange();
// The library as it stands was written; whether it stands so (after undo and redo).
void markLibrarySaved();
bool libraryAtSavedState();
// Whether the library has unsaved changes: the one answer to it, derived from the history's
// saved state (the "*" of the status line, the exit question, the recovery file).
bool libraryModified();

const ShortString& libraryDisplayName();
void setLibraryDisplayName(const ShortString& name);  // cut to 12 characters

// Reads the named file into the model, or makes a new empty library (314 empty strings,
// groups 95/64/155, "UNKNOWN", "UNKNOWN.VLT", status 6) when the name is empty.
// Status 0, 1, 2, 5 or 6. Nothing changes unless the whole file was read: the strings of
// the previous library are released only then, so on 1, 2 or 5 the model is as it was.
// A caller that released the strings itself must have used releaseLibraryStrings.
uint8_t loadLibrary(const ShortString& fileName);

// A library read beside the loaded one and owned by its reader: heap strings in escape
// notation, as the model holds them.
struct LibrarySet {
    uint8_t* strings[maxStrings] = {};
    uint16_t groups[3] = {0, 0, 0};
    ShortString language;
};
// Reads the named file as loadLibrary would, into the set instead of the model (whose
// strings and history stay as they are). Status 0, 1, 2 or 5; on all but 0 the set is empty.
uint8_t readLibraryFile(const ShortString& fileName, LibrarySet& set);
void releaseLibrarySet(LibrarySet& set);  // its strings back to the heap, the set emptied

// Writes the model under the given language name (upper case, cut to 12) to the named
// file through a temporary file beside it, so the previous file survives every failure.
// Status 0, 4 (empty name, cannot create or write) or 5 (no memory). The model is unchanged.
uint8_t saveLibrary(const ShortString& fileName, const ShortString& language);

// What a save came to: its status (0, 4 or 5), the system's reason for a failure (an
// errno value, 0 when none is known), whether only a write in place keeps the file,
// whether such a write failed half way, and the file as a successful save left it.
struct SaveOutcome {
    uint8_t status = statusDone;
    int error = 0;
    bool needsInPlace = false;
    bool damaged = false;  // a write in place failed after it had begun: the file is not whole
    FileStamp written;
};

// The same with the options of the safe save: a read-only file overwritten, a write in
// place allowed once the caller has put the new contents somewhere safe.
SaveOutcome saveLibraryWith(const ShortString& fileName, const ShortString& language, SaveOptions options);

// How a copy of the library is written (a recovery file): one string given another text
// (what an open edit dialog holds), and the options of the safe save (its permission bits,
// no file already under the name replaced).
struct LibraryCopy {
    int replacedIndex = -1;     // this string is written as replacedText; -1 for none
    ShortString replacedText;
    SaveOptions options;
    bool nameTaken = false;     // set when options.newFileOnly found a file there (status 4)
    int error = 0;              // the system's reason when it failed (an errno value)
};
// saveLibraryWith those differences. Status 0, 4 or 5; the model is unchanged.
uint8_t saveLibraryCopy(std::string_view fileName, const ShortString& language, LibraryCopy& copy);

// Counts every change of the library in memory: a string stored, the language changed, a
// library put in place. Whoever keeps a copy of it up to date compares the count with the
// one it last kept.
uint32_t libraryChangeCount();

// The file the last successful load read, as it was then.
const FileStamp& lastLoadStamp();

// The file's 16-bit checksum (CRC polynomial 0x1021, bytes 128 and 129 left out, read in
// 16384-byte blocks); 0 when the file cannot be opened.
uint16_t libraryChecksum(const ShortString& fileName);

// String k (counted from 1) of an open library file in raw form, through its offset table.
// A record that lies outside the file gives an empty string.
ShortString readLibraryString(FileHandle& file, int k);

void releaseLibraryStrings();  // frees every string and the undo history, and empties the slots
