// Where the translation memory and the glossary come from, read for the language of the
// library being edited: libraries (--memory OLD.VLT, matched by VL's original), PO files
// and compendia, TMX files, the translator's own memory, and the glossary files. They
// are read once for a language; a library of another language read later reads them
// again for that one. What cannot be read is told in one line each, and left out.
#pragma once
#include <string_view>

#include <vector>

#include "checks/checks.h"
#include "memory/memory_store.h"
#include "memory/tmx_file.h"
#include "platform/short_string.h"

void addMemoryFileName(std::string_view path);    // --memory
void addGlossaryFileName(std::string_view path);  // --glossary
void setOwnMemoryUsed(bool used);                 // --no-memory switches it off
bool ownMemoryUsed();

// One line for the user (UTF-8): the file, the line where there is one, what is wrong.
using MemoryReporter = void (*)(void* context, const char* line);
// Reads every source for the language unless that was done for it last.
void prepareMemory(const ShortString& language, MemoryReporter report, void* context);
// The glossary alone (for --check).
void prepareGlossary(const ShortString& language, MemoryReporter report, void* context);

// Whether the memory or the glossary of the language prepared last is off because the
// system had too little memory to read it; then the notice that says so goes last into
// the findings (the files are left as they are, and read again for another language).
bool memoryOutOfMemory();
void addMemoryOffFinding(CheckResult& result);

// The best suggestions for string index: from the memory's pairs and from the other
// strings of the library being edited (named as the library is), compared by VL's
// original. A string with the same original is left out: the dialog offers it already.
SuggestionList suggestionsFor(int index, const ShortString& libraryName);

// The loaded library's translated strings with VL's originals, in string order: what a
// save adds to the own memory and --export-memory writes.
std::vector<TextPair> libraryTextPairs();

void memorySourcesReset();  // every name and pair forgotten, the own memory used again
