// The program's entry: the console start-up, the main screen, the shutdown. Also the path
// of the current library file, the memory reserve and the text helpers for file names.
#pragma once
#include <string_view>

#include "platform/short_string.h"

// Whole run; returns the exit code: 0 for the editor, that of a command (command_line.h).
int runEditor(int argc, char** argv);

// Path of the current library file (at most 128 characters), empty for a new library.
ShortString& libraryFileName();

// "VL-Text-Library-Editor VLT-Edit v1.01", the build date and the author credit.
constexpr const char* titleText = "VL-Text-Library-Editor VLT-Edit v1.01";
ShortString buildDate();     // the date this program was built, as YYYY-MM-DD
ShortString authorCredit();  // who wrote it
ShortString titleLine();     // all three on one line, for the console and the head line

// "a" to "z" become "A" to "Z"; everything else stays.
ShortString upcaseText(const ShortString& text);

// Directory up to and including the last "/", "\" or ":"; name up to the first "."; the
// extension from that "." on. Unix directories are kept whole.
struct PathParts {
    ShortString directory;
    ShortString name;
    ShortString extension;
};
PathParts splitPath(const ShortString& path);

// A typed or given file name made into a library path: the file-name part upper-cased
// (the directory keeps its case), ".VLT" added when the file-name part is there and has
// no ".", cut to 128 characters.
ShortString libraryPathFromName(const ShortString& name);
// upcaseText of name and extension of the path, cut to 12: what the status line shows.
ShortString displayNameOf(const ShortString& path);

// Paths are kept as the file system spells them, in UTF-8; the screen, the console and the
// fields show and take code page 437. A character the screen cannot show becomes "?".
ShortString nameForScreen(std::string_view path);
// A typed name for the file system; cut at a whole character when it would pass 255 bytes.
ShortString nameForSystem(const ShortString& typed);

// The 4096-byte block the message boxes give back so they can still be shown when the
// strings have filled the heap. Retaking may fail; releasing then gives nothing back.
void releaseMemoryReserve();
void retakeMemoryReserve();
bool memoryReserveHeld();

void startupReset();  // test support: empty file name, no reserve, no start-up notes
