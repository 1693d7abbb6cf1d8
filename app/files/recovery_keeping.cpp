#include "app/files/recovery_keeping.h"

#include <cstring>

#include "app/edit/open_edit.h"
#include "app/boxes/memory_reserve.h"
#include "app/list/status_line.h"
#include "library/file_names.h"
#include "library/library.h"
#include "platform/terminal/term_crash.h"
#include "platform/terminal/term_session.h"

namespace {

// Short enough that a write delayed by a busy machine still ends within the second.
constexpr int64_t confirmedDelay = 100;  // ms from a confirmed change to its write
constexpr int64_t restDelay = 300;       // ms a typed text rests before it is written

// What the recovery file holds and what is still to be written.
struct Upkeep {
    uint32_t seenChanges = 0;    // the library's change count when last looked at
    bool seenModified = false;   // and whether it had unsaved changes then
    OpenText seenOpen;           // the open text when last looked at
    int64_t confirmedDue = -1;   // a confirmed change is to be kept by then; -1 none
    int64_t typedDue = -1;       // the typed text will have rested then; -1 none
    bool upToDate = false;       // the recovery file holds everything seen
};

Upkeep upkeep;

bool sameOpenText(const OpenText& a, const OpenText& b) { return a.index == b.index && a.text == b.text; }

int64_t earlier(int64_t a, int64_t b) { return a < 0 ? b : b < 0 ? a : a < b ? a : b; }

// The line that a crash writes, prepared now, since the crash can do nothing but write it.
void prepareCrashLine(bool kept) { terminalSetCrashLine(keptLine(kept).view()); }

// The status line tells at once when unsaved work has nowhere to go, and why: a kill would
// lose it, and only a save can keep it then.
void showWhetherKept(bool kept) {
    ShortString reason;
    if (!kept) {
        reason = ShortString("Not kept: ");
        reason.append(nameForScreen(std::strerror(recoveryFailure())));
    }
    setStatusWarning(reason);
}

void keepNow(const OpenText& open) {
    const bool kept = keepRecoveryFile(libraryFileName(), open);
    upkeep.confirmedDue = upkeep.typedDue = -1;
    upkeep.upToDate = kept;
    prepareCrashLine(kept);
    showWhetherKept(kept);
}

void dropRecoveryFile() {
    if (!ownedRecoveryFile().empty()) removeRecoveryFile();
    upkeep.confirmedDue = upkeep.typedDue = -1;
    upkeep.upToDate = false;
    terminalSetCrashLine("");
    showWhetherKept(true);
}

// Notes what changed since the last look, and when it is due to be kept.
void lookForChanges(int64_t now, const OpenText& open) {
    const bool modified = libraryModified();
    if (libraryChangeCount() != upkeep.seenChanges || modified != upkeep.seenModified) {
        upkeep.seenChanges = libraryChangeCount();
        upkeep.seenModified = modified;
        upkeep.confirmedDue = earlier(upkeep.confirmedDue, now + confirmedDelay);
        upkeep.upToDate = false;
    }
    if (!sameOpenText(open, upkeep.seenOpen)) {
        upkeep.seenOpen = open;
        upkeep.typedDue = now + restDelay;
        upkeep.upToDate = false;
    }
}

}  // namespace

int64_t keepUnsavedWorkUpToDate(int64_t now) {
    const OpenText open = openEditText();
    lookForChanges(now, open);
    if (!libraryModified() && open.index < 0) {
        if (!ownedRecoveryFile().empty() || upkeep.confirmedDue >= 0 || upkeep.typedDue >= 0) dropRecoveryFile();
        return -1;
    }
    const int64_t due = earlier(upkeep.confirmedDue, upkeep.typedDue);
    if (due < 0 || now < due) return due;
    keepNow(open);
    return -1;
}

ShortString keepUnsavedWork(int) {
    const OpenText open = openEditText();
    forgetOpenEdit();
    if (!libraryModified() && open.index < 0) return {};
    // The reserve is there for the message boxes; none will be shown any more, and the
    // save's copies may need the room.
    releaseMemoryReserve();
    lookForChanges(0, open);
    if (!upkeep.upToDate) keepNow(open);
    return keptLine(upkeep.upToDate);
}

void keepUnsavedWorkBeforeStop() {
    const OpenText open = openEditText();
    lookForChanges(0, open);
    if (!libraryModified() && open.index < 0) return;
    if (!upkeep.upToDate) keepNow(open);
}

void leaveUnsavedWork(bool givenUp) {
    const OpenText none;
    lookForChanges(0, none);
    if (givenUp || !libraryModified()) dropRecoveryFile();
    else if (!upkeep.upToDate) keepNow(none);
}

ShortString keptLine(bool kept) {
    const ShortString name = nameForScreen(recoveryBaseName(libraryFileName()).view());
    ShortString line("Unsaved changes of ");
    line.append(name);
    if (!kept) {
        line.append(" could not be kept: no recovery file could be written!");
        return line;
    }
    line.append(" were kept in ");
    line.append(nameForScreen(ownedRecoveryFile()));
    return line;
}

void unsavedWorkReset() {
    forgetOpenEdit();
    upkeep = Upkeep{};
}
