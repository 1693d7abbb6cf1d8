// A string library from a gettext PO file: one entry a string, msgctxt its number, msgid VL's
// original, msgstr the translation, in escape notation and UTF-8. The file's syntax is read
// as msgfmt reads it (po_syntax); what a library cannot hold is refused with its line.
#pragma once
#include <string_view>

#include "library/library.h"
#include "platform/short_string.h"

// Problems and notices go to a reporter, one a call: the line of the PO file (0 for the whole
// file) and a one-line message in UTF-8.
using PoReporter = void (*)(void* context, int line, const char* message);

struct PoImport {
    bool useFuzzy = false;            // take fuzzy entries as translations (msgfmt leaves them out)
    PoReporter notice = nullptr;      // for notices (given the same context as the problems)
    // Filled by the import:
    ShortString language;             // the language name: from the header's Language code
                                      // through the table of languages, else its text in upper
                                      // case (code page 437, not cut, empty where the
                                      // header's is); "UNKNOWN" when the header has none
    int languageLine = 0;             // the line of the header's msgstr, 0 without a header
    int lineOf[maxStrings] = {};      // the msgstr line each string came from, 0 when none
    int entries = 0;                  // entries besides the header, obsolete ones left out
    int problems = 0;                 // the number of problems reported
    int notices = 0;                  // the number of notices
    // What the library does not take of the file (the caller keeps its own text for a
    // string whose fuzzy entry was left out):
    bool fuzzyLeftOut[maxStrings] = {};  // the string's entry is fuzzy and was left out
    int fuzzyEntries = 0;             // entries left out as fuzzy
    int otherComments = 0;            // extracted comments (#.) not of this program, references
                                      // (#:), previous texts (#|)
    int otherFlags = 0;               // flags other than fuzzy
    int obsoleteEntries = 0;          // #~ entries
    int notes = 0;                    // strings whose translator comments became their note
    int reviewMarks = 0;              // strings marked for review, their entries being fuzzy
};

// Reads a PO file into the library model: strings by their msgctxt number, missing ones
// empty, the group counts 95, 64 and 155 unless the header's X-VLT-Groups says otherwise.
// Every entry that is not UTF-8, has a character that code page 437 lacks, or is longer
// than its string allows is reported with its line, as are syntax errors; a file in another
// character set is reported once. An entry whose msgid is not VL's original of its number
// gets a notice. An entry's translator comments (# ...) become the string's note, and a
// fuzzy entry marks it for review (library/notes.h). True when there was no problem; the
// model then holds the imported library (its language cut to 12) and its notes. On false
// the model is as it was.
bool importPo(std::string_view path, PoImport& import, PoReporter report, void* context);
