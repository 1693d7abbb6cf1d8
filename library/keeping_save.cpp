#include "library/keeping_save.h"

#include <cerrno>

#include "library/library.h"
#include "library/notes.h"
#include "library/recovery.h"
#include "platform/files/files.h"

namespace {

// The complete copy of a library whose write in place failed half way: it stays until a
// save of that file succeeds, and is offered at the next start until then.
struct KeepingState {
    ShortString damagedFile;
    ShortString completeCopy;
    bool lastDamaged = false;  // the last save was such a write
};

KeepingState keeping;

// A failure keeps its reason; a success has none.
SaveOutcome finishWith(SaveOutcome outcome) {
    if (outcome.status == statusDone) outcome.error = 0;
    keeping.lastDamaged = outcome.status != statusDone && outcome.damaged;
    return outcome;
}

// A copy and the notes that went beside it, as beside any library written.
void removeCopy(std::string_view copy) {
    fileRemove(copy);
    const FilePath notes = notesPathOf(copy);
    if (!notes.empty()) fileRemove(notes.view());
}

// The file is whole again: the copy kept for it has done its work.
void fileWhole(const ShortString& fileName) {
    if (keeping.completeCopy.empty() || !(keeping.damagedFile == fileName)) return;
    removeCopy(keeping.completeCopy.view());
    keeping = KeepingState{};
}

// After a write in place: the copy goes unless the file was left damaged. A newer complete
// copy of the same file replaces the one before; that of another damaged file stays where
// it is, still the only whole form of that one.
void settleCopy(const ShortString& fileName, const ShortString& copy, const SaveOutcome& inPlace) {
    if (inPlace.status == statusDone) fileWhole(fileName);
    if (inPlace.status == statusDone || !inPlace.damaged) {
        removeCopy(copy.view());
        return;
    }
    if (keeping.damagedFile == fileName && !(keeping.completeCopy == copy)) removeCopy(keeping.completeCopy.view());
    keeping.damagedFile = fileName;
    keeping.completeCopy = copy;
}

}  // namespace

ShortString keepingSaveCompleteCopy() { return keeping.lastDamaged ? keeping.completeCopy : ShortString(); }

void keepingSaveReset() { keeping = KeepingState{}; }

SaveOutcome saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly) {
    FoundPath target;
    findPath(fileName.view(), target);  // a ShortString always fits
    return saveLibraryKeeping(fileName, target, language, overwriteReadOnly);
}

SaveOutcome saveLibraryKeeping(const ShortString& fileName, const FoundPath& target, const ShortString& language,
                               bool overwriteReadOnly) {
    SaveOptions options;
    options.overwriteReadOnly = overwriteReadOnly;
    options.exactName = true;  // found already
    const ShortString found(target.path.view());
    const SaveOutcome first = saveLibraryWith(found, language, options);
    if (first.status == statusDone) fileWhole(fileName);
    if (first.status != statusWriteError || !first.needsInPlace) return finishWith(first);

    // A write in place cut off leaves a file that does not load, newer than the copy: the
    // next start offers the newest recovery file of such a library whatever its age. One
    // left behind by a save that did finish is older than the library, and is not offered.
    const ShortString copy = writeRecoveryFile(fileName, language);
    if (copy.empty()) return finishWith(first);
    options.inPlaceAllowed = true;
    const SaveOutcome inPlace = saveLibraryWith(found, language, options);
    // One that found no room wrote nothing, and needs no copy.
    settleCopy(fileName, copy, inPlace);
    return finishWith(inPlace);
}
