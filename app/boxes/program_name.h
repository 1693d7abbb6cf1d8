// The program's name and version as the head line, the About box, the console and
// --version show them.
#pragma once

#include "platform/short_string.h"

// "VL-Text-Library-Editor VLT-Edit v1.01", the release date and the author credit.
constexpr const char* titleText = "VL-Text-Library-Editor VLT-Edit v1.01";
ShortString releaseDate();   // the date of this version, YYYY-MM-DD, never the build day
ShortString authorCredit();  // who wrote it
ShortString titleLine();     // all three on one line, for the console and the head line
// --version in the GNU form: name and version, copyright, licence and warranty lines.
const char* versionText();
