// Directories of the program's own, for files that the directory they belong beside does
// not take: the user's state directory and a private directory under the temporary one.
#pragma once
#include "platform/files/file_paths.h"

// $XDG_STATE_HOME/vltedit/ (an absolute XDG_STATE_HOME only), else $HOME/.local/state/vltedit/,
// with its "/". With make, the missing directories are made (mode 0700). False when HOME is
// unset or empty (and no XDG_STATE_HOME), when the directory is not there (and not made), or
// when it cannot be written.
bool stateDirectory(FilePath& directory, bool make);

// $TMPDIR/vltedit-UID/ (an absolute TMPDIR only, else /tmp), with its "/". With make it is
// made (mode 0700) when missing. Refused (false) unless it is a directory, not a symbolic
// link, owned by the user, with no permission for anyone else, and writable.
bool privateTempDirectory(FilePath& directory, bool make);

// The path from the root: a file that is there with its links followed, else its directory
// so and its name, else the working directory and the path as given. False when it does not fit.
bool wholePath(std::string_view path, FilePath& whole);
