#include "app/files/lock_question.h"

#include "app/boxes/boxes.h"
#include "library/file_names.h"
#include "library/library_lock.h"

bool mayOpenLibrary(const ShortString& path) {
    LockHolder holder;
    if (path.empty() || !libraryLockedElsewhere(path, holder)) return true;
    ShortString first, second;
    lockHolderLines(displayNameOf(path), holder, first, second);
    return askChoice("Library in use", first, second, "#Open anyway", "#Abort");
}

void lockEditedLibrary(const ShortString& path) {
    LockHolder holder;
    // Held by another editor (opened anyway), or no lock file possible: the library left
    // behind keeps no lock of ours either.
    if (path.empty() || lockLibrary(path, holder) != lockTaken) unlockLibrary();
}

void keepLockOnlyFor(const ShortString& path) {
    if (!libraryLockHeldFor(path)) unlockLibrary();
}
