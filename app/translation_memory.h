// The editor's side of the translation memory and the glossary: the options that name
// their files, reading them for the library's language (with a box for each file that
// could not be read), the library's pairs for the export and the translator's own memory.
#pragma once
#include <string_view>
#include <vector>

#include "memory/tmx_file.h"
#include "platform/short_string.h"

// --memory FILE, --glossary FILE (either also as --memory=FILE), --no-memory,
// --export-memory FILE.
struct MemoryArguments {
    int memoryFiles = 0;
    int glossaryFiles = 0;
    bool noMemory = false;
    const char* exportFile = nullptr;
};
bool isMemoryOption(std::string_view option);
bool memoryOptionTakesValue(std::string_view option);
// Takes the option at argv[i] (and its value, moving i past it). nullptr when it is
// understood, else the reason it is not.
const char* readMemoryOption(int argc, char** argv, int& i, MemoryArguments& arguments);
// The memory and glossary files of the command line, before a lone "--", handed to the
// memory's sources.
void takeMemoryOptions(int argc, char** argv);

// Reads the sources for the language of the library being edited, if that is not done;
// a file that cannot be read gets a start-up note.
void prepareMemoryForLibrary();
// The library's translated strings with VL's originals, in string order.
std::vector<TextPair> libraryPairs();
// After a save under that language: its pairs go into the translator's own memory
// (unless --no-memory). A damaged file moved aside is kept as a start-up note.
void keepInOwnMemory(const ShortString& language);
