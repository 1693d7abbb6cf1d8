#include "library/keeping_save.h"

#include <cerrno>
#include <ctime>

#include "library/library.h"
#include "library/notes.h"
#include "library/recovery.h"
#include "platform/files.h"

namespace {

// The copy is dated this far ahead: a write in place that is killed leaves the file it
// was writing older than the copy, so the copy is offered at the next start.
constexpr int64_t copyAhead = int64_t{60} * 1000000000;

int64_t nowNanoseconds() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A failure keeps its reason; a success has none.
SaveOutcome finishWith(SaveOutcome outcome) {
    if (outcome.status == statusDone) outcome.error = 0;
    return outcome;
}

}  // namespace

SaveOutcome saveLibraryKeeping(const ShortString& fileName, const ShortString& language, bool overwriteReadOnly) {
    SaveOptions options;
    options.overwriteReadOnly = overwriteReadOnly;
    const SaveOutcome first = saveLibraryWith(fileName, language, options);
    if (first.status != statusWriteError || !first.needsInPlace) return finishWith(first);

    const ShortString copy = writeRecoveryFile(fileName, language);
    if (copy.empty()) return finishWith(first);
    setFileModifiedTime(copy.view(), nowNanoseconds() + copyAhead);
    options.inPlaceAllowed = true;
    const SaveOutcome inPlace = saveLibraryWith(fileName, language, options);
    // A failed write in place may have left the file half written: the copy then holds
    // the library, and stays.
    if (inPlace.status == statusDone) {
        removeFile(copy.view());
        // The notes went beside the copy as beside any library written.
        const FilePath notes = notesPathOf(copy.view());
        if (!notes.empty()) removeFile(notes.view());
    }
    return finishWith(inPlace);
}
