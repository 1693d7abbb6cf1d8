// After a save, the library's translations go into the translator's own memory.
#pragma once
#include "platform/short_string.h"

// The library's pairs go into the own memory of the language it was saved under (unless
// --no-memory). A memory that cannot be written costs the library nothing and is not
// told; a damaged file moved aside is, in an error box.
void keepInOwnMemory(const ShortString& language);
