// The translator's own memory: every translation saved goes with its original into
// $XDG_DATA_HOME/vltedit/memory/LANGUAGE.tmx (~/.local/share/... without it), one file a
// language, written when the library is saved. The file on disk is read again before each
// write, so that what another editor added since is kept. A file that cannot be read as
// TMX is kept aside under another name, and a fresh one is started.
#pragma once
#include <string>
#include <vector>

#include "memory/tmx_file.h"
#include "platform/short_string.h"

// The file of the language; "" when no data directory is known.
std::string ownMemoryPath(const ShortString& language);
// Its pairs. A damaged file is moved aside: `note` then says where, in one line. False
// when the file is not there or was damaged.
bool readOwnMemory(const ShortString& language, std::vector<TextPair>& pairs, std::string& note);
// The pairs join the file's (those already in it are not written twice). False when the
// file could not be written; `note` then says why, and tells a damaged file moved aside
// whether or not the write succeeded.
bool addToOwnMemory(const ShortString& language, const std::vector<TextPair>& pairs, std::string& note);
