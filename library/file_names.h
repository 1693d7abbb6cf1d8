// The names of library files: how a typed or given name becomes a library path, what the
// status line shows of it, and how paths pass between the file system (UTF-8) and the
// screen (code page 437). Also the path of the library being edited.
#pragma once
#include <string_view>

#include "platform/short_string.h"

constexpr std::size_t maxFileNameLength = 128;

// Path of the current library file (at most 128 characters), empty for a new library.
const ShortString& libraryFileName();
void setLibraryFileName(const ShortString& path);  // cut to 128 characters

// Directory up to and including the last "/", "\" or ":"; name up to the first "."; the
// extension from that "." on. Unix directories are kept whole.
struct PathParts {
    ShortString directory;
    ShortString name;
    ShortString extension;
};
PathParts splitPath(const ShortString& path);

// A typed or given file name made into a library path: the file-name part upper-cased
// (the directory keeps its case), ".VLT" added when the file-name part is there and has
// no ".", cut to 128 characters.
ShortString libraryPathFromName(const ShortString& name);
// upcaseText of name and extension of the path, cut to 12: what the status line shows.
ShortString displayNameOf(const ShortString& path);

// Paths are kept as the file system spells them, in UTF-8; the screen, the console and the
// fields show and take code page 437. A character the screen cannot show becomes "?".
ShortString nameForScreen(std::string_view path);
// A typed name for the file system; cut at a whole character when it would pass 255 bytes.
ShortString nameForSystem(const ShortString& typed);
