// Whose a file is. Recovery files and locks lie in directories that others may write too
// (a shared or group-writable directory): they are believed only when they are the user's
// own regular files, never a link that someone put in their place.
#pragma once
#include <string_view>

struct FileOwner {
    bool present = false;  // the name is there (as itself: a link is not followed)
    bool regular = false;  // a regular file, not a link, directory or device
    bool own = false;      // owned by the user this program runs as
    char user[64] = {};    // the owner's login name, or the number where none is known
};

// Of the name itself, the way lstat sees it. Without the standard library's allocator.
FileOwner fileOwnerOf(std::string_view path);
// The user's own regular file.
inline bool trustedFile(const FileOwner& owner) { return owner.present && owner.regular && owner.own; }
