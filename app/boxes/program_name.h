// The program's name and version as the head line, the About box, the console and
// --version show them.
#pragma once

#include "platform/short_string.h"

// "VL-Text-Library-Editor VLT-Edit v1.01", the build date and the author credit.
constexpr const char* titleText = "VL-Text-Library-Editor VLT-Edit v1.01";
ShortString buildDate();     // the date this program was built, as YYYY-MM-DD
ShortString authorCredit();  // who wrote it
ShortString titleLine();     // all three on one line, for the console and the head line
