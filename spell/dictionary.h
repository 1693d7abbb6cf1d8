// A hunspell dictionary: found by its name (de_DE) in the directories where Debian's
// hunspell-* packages and the user put them, opened, and asked in its own encoding (the
// SET line of its .aff file), while this program speaks code page 437.
#pragma once
#include <string_view>

#include "platform/files/file_paths.h"
#include "platform/short_string.h"

// Letters, digits, "_", "-", "@" and ".", at most 63, not starting with "." nor holding a
// "/": a name, never a path.
bool validDictionaryName(std::string_view name);

// The NAME.aff and NAME.dic of the first directory that holds both: those of DICPATH
// (":" between them), $XDG_DATA_HOME/hunspell (~/.local/share/hunspell),
// /usr/local/share/hunspell, /usr/share/hunspell, /usr/share/myspell and
// /usr/share/myspell/dicts.
struct DictionaryFiles {
    FilePath aff, dic;
};
bool findDictionary(std::string_view name, DictionaryFiles& files);
// Those places in a few words, for the messages that say none was found.
constexpr const char* dictionaryPlaces = "DICPATH, ~/.local/share/hunspell, /usr/share/hunspell, /usr/share/myspell";

// Closes the open dictionary first. False, with none open, when the name is not valid,
// not found, or its encoding is one this system cannot convert to.
bool openDictionary(std::string_view name);
void closeDictionary();
bool dictionaryIsOpen();
// hunspell ran out of memory (outside the program's heap): the dictionary was closed, and
// none opens again until the program ends. The calls then answer as without a dictionary.
bool dictionaryOutOfMemory();
void dictionaryReset();  // test support: closed, and allowed to open again
const char* openDictionaryName();  // "" when none is open

// The words in code page 437. A word the dictionary's encoding cannot write is known:
// the dictionary could not hold it, and cannot say it is wrong.
bool dictionaryKnows(const ShortString& word);
// Up to max suggestions, best first; those that code page 437 cannot write are left out.
int dictionarySuggestions(const ShortString& word, ShortString* out, int max);
// Known from now on, until the dictionary is closed.
bool dictionaryAdd(const ShortString& word);

// A word as UTF-8 and back: the personal word list is kept in UTF-8 whatever the
// dictionary's encoding. From UTF-8, false when code page 437 cannot write it.
ShortString wordToUtf8(const ShortString& word);
bool wordFromUtf8(std::string_view utf8, ShortString& word);
