/*
 * Looks a name up with lstat and reports its type, whether the effective user owns it, and the
 * owner's name; a failed lookup returns with present still false.
 */
#include "platform/files/file_trust.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files/file_paths.h"

FileOwner fileOwnerOf(std::string_view path) {
    FileOwner owner;
    FilePath name;
    struct stat st;
    if (path.empty() || !name.assign(path) || ::lstat(name.c_str(), &st) != 0) return owner;
    owner.present = true;
    owner.regular = S_ISREG(st.st_mode);
    owner.own = st.st_uid == ::geteuid();
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    // getpwuid_r returns 0 with found null when no entry matches, so both are tested before the
    // name is read.
    if (::getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name[0])
        std::snprintf(owner.user, sizeof owner.user, "%s", found->pw_name);
    else
        std::snprintf(owner.user, sizeof owner.user, "%u", static_cast<unsigned>(st.st_uid));
    return owner;
}
