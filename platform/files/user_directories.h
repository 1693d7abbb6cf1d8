// The user's own directories after the XDG base directory rules, and making one of them.
// Built in fixed buffers: the colour save uses them when memory may be short.
#pragma once
#include <string_view>

#include "platform/files/file_paths.h"

// $variable when it holds an absolute path (a relative one counts as unset, as the rules
// say), else the home directory followed by "/" and underHome. No "/" at the end. False
// when neither is known or the result does not fit.
bool userBaseDirectory(FilePath& directory, const char* variable, std::string_view underHome);

// Creates the directory and every missing one above it, each with mode 0700, the mode the
// rules ask for a directory made on the user's behalf. True when it is a directory afterwards.
bool makeDirectories(std::string_view path);
