// The running program's own executable: from /proc/self/exe where the system has it,
// else resolved from argv[0] (directly or through PATH), else argv[0] as given.
#pragma once
#include <string>

void setOwnPath(const char* argv0);  // once at start
void useOwnPath(const std::string& path);  // tests: as if the program lived at path
const std::string& ownPath();        // "" before setOwnPath
std::string ownDirectory();          // ownPath up to and including its last "/", or ""
