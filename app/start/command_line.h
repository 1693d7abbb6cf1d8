// The commands that run without the full screen: --help, --version, --check, --export and
// --import, and the answer to an option the program does not know.
#pragma once
#include <string_view>

// True when the command line asks for one of them; it has then run, and exitCode is the
// program's: 0 done, 1 a file could not be read or written or holds errors, 2 a bad
// command line. False when the editor itself is to start.
bool runCommandLine(int argc, char** argv, int& exitCode);

// True for an option whose value is the next argument (--dict NAME): that is no file name.
bool optionTakesValue(std::string_view option);

// The text of --help.
const char* usageText();
