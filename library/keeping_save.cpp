#include "library/keeping_save.h"

#include <cerrno>
#include <ctime>

#include "library/library.h"
#include "library/recovery.h"
#include "platform/files/file_stamps.h"
#include "platform/files/files.h"
#include "platform/files/safe_save.h"

namespace {

// The copy is dated this far ahead: a write in place that is killed leaves the file it
// was writing older than the copy, so the copy is offered at the next start.
constexpr int64_t copyAhead = int64_t{60} * 1000000000;

int64_t nowNanoseconds() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The library under its new language in a recovery file; empty when no place took it.
ShortString writeSafeCopy(const ShortString& fileName, const ShortString& language) {
    const ShortString kept = libraryLanguage();
    setLibraryLanguage(language);
    const ShortString copy = writeRecoveryFile(fileName);
    setLibraryLanguage(kept);
    return copy;
}

int lastError = 0;  // why the last save failed

uint8_t finishWith(uint8_t status, int error) {
    lastError = status == statusDone ? 0 : error;
    return status;
}

}  // namespace

int keepingSaveError() { return lastError; }

uint8_t saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly) {
    FoundPath target;
    findPath(fileName.view(), target);  // a ShortString always fits
    return saveLibraryKeeping(fileName, target, language, overwriteReadOnly);
}

uint8_t saveLibraryKeeping(const ShortString& fileName, const FoundPath& target, const ShortString& language,
                           bool overwriteReadOnly) {
    SaveOptions options;
    options.overwriteReadOnly = overwriteReadOnly;
    options.exactName = true;  // found already
    const ShortString found(target.path.view());
    const uint8_t status = saveLibraryWith(found, language, options);
    const SaveOutcome first = lastSaveOutcome();
    if (status != statusWriteError || !first.needsInPlace) return finishWith(status, first.error);

    const ShortString copy = writeSafeCopy(fileName, language);
    if (copy.empty()) return finishWith(statusWriteError, first.error);
    setFileModifiedTime(copy.view(), nowNanoseconds() + copyAhead);
    options.inPlaceAllowed = true;
    const uint8_t inPlace = saveLibraryWith(found, language, options);
    // A failed write in place may have left the file half written: the copy then holds
    // the library, and stays.
    if (inPlace == statusDone) fileRemove(copy.view());
    return finishWith(inPlace, lastSaveOutcome().error);
}
