// The running program's own executable: from /proc/self/exe where the system has it,
// else resolved from argv[0] (directly or through PATH), else argv[0] as given.
#pragma once
#include <string_view>

void setOwnPath(const char* argv0);      // once at start
void useOwnPath(std::string_view path);  // tests: as if the program lived at path
std::string_view ownPath();              // "" before setOwnPath
std::string_view ownDirectory();         // ownPath up to and including its last "/", or ""
