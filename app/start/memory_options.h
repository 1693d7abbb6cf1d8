// The command line's options of the translation memory and the glossary, and reading
// their files at the start for the language of the library opened, with a start-up note
// for each file that could not be read.
#pragma once
#include <string_view>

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
// Reads them for the language of the library now loaded.
void prepareMemoryAtStart();
