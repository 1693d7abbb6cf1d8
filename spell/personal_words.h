// The translator's own words for a dictionary: words.NAME (words.de_DE) in
// $XDG_CONFIG_HOME/vltedit, by default ~/.config/vltedit; one word a line, in UTF-8.
#pragma once
#include <string_view>

#include "platform/files/file_paths.h"
#include "platform/short_string.h"

// The file's path for the dictionary's name. False when no home directory is known.
bool personalWordsPath(std::string_view dictionaryName, FilePath& path);

// Every word of the file, known to the open dictionary from now on; 0 when there is no file.
int loadPersonalWords(std::string_view dictionaryName);

// Known to the open dictionary and written to the end of the file, which keeps its earlier
// words through any failure (it is written beside and renamed over). False when the file
// could not be written; the word is known for this session all the same.
bool addPersonalWord(std::string_view dictionaryName, const ShortString& word);
