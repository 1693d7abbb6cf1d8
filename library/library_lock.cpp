/*
 * Turns a library path into the path of its lock file and hands that to the lock-file layer, which
 * takes, queries and releases the lock. Taking, asking and comparing all go through lockPathOf, so
 * they agree on one lock for a file. Releasing needs no path, since the layer below knows which
 * lock is held.
 */
#include "library/library_lock.h"

#include <cstdio>
#include <ctime>

#include "library/file_names.h"
#include "platform/files/file_keeping.h"
#include "platform/files/file_paths.h"

namespace {

// The box holds 59 characters on a line.
constexpr std::size_t lineWidth = 59;

// The lock's path for a library path; false when the name does not fit.
bool lockPathOf(const ShortString& libraryPath, FilePath& lock) {
    FilePath named;
    if (libraryPath.empty() || !resolveFileName(libraryPath.view(), named)) return false;
    // Links are followed before ".lock" is appended; appended to a link's own name, it would give
    // one library two locks.
    if (!followLinks(named.c_str(), lock.text)) return false;
    // followLinks fills only the raw text, so the length has to be set before append can find the
    // end.
    lock.length = std::char_traits<char>::length(lock.text);
    return lock.append(".lock");
}

}  // namespace

LockResult lockLibrary(const ShortString& libraryPath, LockHolder& holder) {
    FilePath lock;
    if (!lockPathOf(libraryPath, lock)) return lockUnavailable;
    return takeLockFile(lock, holder);
}

bool libraryLockedElsewhere(const ShortString& libraryPath, LockHolder& holder) {
    FilePath lock;
    return lockPathOf(libraryPath, lock) && lockHeldElsewhere(lock, holder);
}

bool libraryLockHeldFor(const ShortString& libraryPath) {
    FilePath lock;
    // A path from lockPathOf ends in ".lock", so it never equals an empty held path.
    return lockPathOf(libraryPath, lock) && lock.view() == heldLockPath().view();
}

void unlockLibrary() { releaseLockFile(); }

void unlockLibraryNow() { releaseLockFileNow(); }

namespace {

// A lock that is not the user's own regular file: whose it is, and that it stays.
void untrustedLockLines(const ShortString& displayName, const LockHolder& holder, ShortString& first,
                        ShortString& second) {
    first = displayName;
    first.append(holder.notRegular ? " has a lock that is a link, kept by " : " has a lock kept by ");
    first.append(nameForScreen(holder.keptBy));
    first.cutTo(lineWidth);
    second = ShortString(holder.notRegular || holder.notOwn ? "not by you; it is never taken as stale." : "");
}

}  // namespace

void lockHolderLines(const ShortString& displayName, const LockHolder& holder, ShortString& first, ShortString& second) {
    if (holder.notOwn || holder.notRegular) {
        untrustedLockLines(displayName, holder, first, second);
        return;
    }
    first = displayName;
    first.append(" is being edited by ");
    first.append(nameForScreen(holder.user));
    first.append(" on ");
    first.append(nameForScreen(holder.host));
    // The cut takes the end of the line: a long library name costs the host first, then the user.
    first.cutTo(lineWidth);
    // The "?" stays in the text when localtime_r cannot convert the time.
    char time[32] = "?";
    const std::time_t since = static_cast<std::time_t>(holder.since);
    struct tm local;
    if (::localtime_r(&since, &local)) std::strftime(time, sizeof time, "%Y-%m-%d %H:%M", &local);
    char text[96];
    std::snprintf(text, sizeof text, "(process %ld) since %s.", holder.pid, time);
    second = ShortString(text);
}
