#include "library/keeping_save.h"

#include <cerrno>

#include "library/library.h"
#include "library/recovery.h"
#include "platform/files.h"

namespace {

// The library under its new language in a recovery file; empty when no place took it.
ShortString writeSafeCopy(const ShortString& fileName, const ShortString& language) {
    const ShortString kept = libraryLanguage();
    setLibraryLanguage(language);
    const ShortString copy = writeRecoveryFile(fileName);
    setLibraryLanguage(kept);
    return copy;
}

struct KeepingState {
    int lastError = 0;  // why the last save failed
    // The complete copy of a library whose write in place failed half way: it stays until
    // a save of that file succeeds, and is offered at the next start until then.
    ShortString damagedFile;
    ShortString completeCopy;
};

KeepingState keeping;

uint8_t finishWith(uint8_t status, int error) {
    keeping.lastError = status == statusDone ? 0 : error;
    return status;
}

// The file is whole again: the copy kept for it has done its work.
void fileWhole(const ShortString& fileName) {
    if (keeping.completeCopy.empty() || !(keeping.damagedFile == fileName)) return;
    removeFile(keeping.completeCopy.view());
    keeping = KeepingState{};
}

}  // namespace

int keepingSaveError() { return keeping.lastError; }

ShortString keepingSaveCompleteCopy() { return keeping.lastError != 0 ? keeping.completeCopy : ShortString(); }

void keepingSaveReset() { keeping = KeepingState{}; }

uint8_t saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly) {
    SaveOptions options;
    options.overwriteReadOnly = overwriteReadOnly;
    const uint8_t status = saveLibraryWith(fileName, language, options);
    const SaveOutcome first = lastSaveOutcome();
    if (status == statusDone) fileWhole(fileName);
    if (status != statusWriteError || !first.needsInPlace) return finishWith(status, first.error);

    const ShortString copy = writeSafeCopy(fileName, language);
    // A write in place cut off leaves a file that does not load, newer than the copy: the
    // next start offers the newest recovery file of such a library whatever its age. One
    // left behind by a save that did finish is older than the library, and is not offered.
    if (copy.empty()) return finishWith(statusWriteError, first.error);
    options.inPlaceAllowed = true;
    const uint8_t inPlace = saveLibraryWith(fileName, language, options);
    // A write in place that failed half way left the file damaged: the copy then holds the
    // library, and stays. One that found no room wrote nothing, and needs no copy.
    if (inPlace == statusDone) fileWhole(fileName);
    if (inPlace != statusDone && lastSaveOutcome().damaged) {
        // A newer complete copy of the same file replaces the one before; that of another
        // damaged file stays where it is, still the only whole form of that one.
        if (keeping.damagedFile == fileName && !(keeping.completeCopy == copy)) removeFile(keeping.completeCopy.view());
        keeping.damagedFile = fileName;
        keeping.completeCopy = copy;
    } else {
        removeFile(copy.view());
    }
    return finishWith(inPlace, lastSaveOutcome().error);
}
