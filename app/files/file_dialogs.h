// The Save and Load dialogs: a library is written under a file name and a language name,
// or another library file replaces the one in memory. Failures show an error box and the
// dialog stays open; nothing in memory is lost by a failed load.
#pragma once

#include <string_view>

#include "platform/short_string.h"

// True when the library was written; false when the dialog was aborted or could not run.
bool saveDialog();
void loadDialog();
// The status line, the list from its first string and the selection, after another
// library has come into memory.
void showLoadedLibrary();

// "Current Dir: " shows the working directory with a "/" at its end, cut to 24 characters.
ShortString currentDirectoryText();
// The name the Save dialog writes to: the file-name part upper-cased, ".VLT" added when it
// has no ".", the directory as typed. Empty stays empty.
ShortString saveFileName(const ShortString& typed);
// The path the Load dialog reads: as for saving, and a name without a directory is taken
// from the working directory, so the library's path stays valid wherever it was typed.
ShortString loadFilePath(const ShortString& typed);
// The text of an error box about a file: before, the path, after. A path that would make
// the text wider than the box is shortened in its middle to "...", keeping its end.
ShortString boxMessage(std::string_view before, const ShortString& path, std::string_view after);
