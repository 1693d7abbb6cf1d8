#include "app/unsaved_work.h"

#include <string>

#include "app/editor_common.h"
#include "app/file_dialogs.h"
#include "app/startup.h"
#include "app/startup_messages.h"
#include "library/recovery.h"

ShortString keepUnsavedWork(int) {
    if (!appState().libraryModified) return {};
    // The reserve is there for the message boxes; none will be shown any more, and the
    // save's copies may need the room.
    releaseMemoryReserve();
    const ShortString& path = libraryFileName();
    const ShortString name = nameForScreen(recoveryBaseName(path).view());
    const std::string kept = writeRecoveryFile(path);
    ShortString line("Unsaved changes of ");
    line.append(name);
    if (kept.empty()) {
        line.append(" could not be kept: no recovery file could be written!");
    } else {
        line.append(" were kept in ");
        line.append(nameForScreen(kept));
    }
    return line;
}

void noteNewerRecoveryFile(const ShortString& libraryPath) {
    const std::string newer = newerRecoveryFile(libraryPath);
    if (newer.empty()) return;
    noteStartupMessage(boxMessage("Unsaved changes of ", nameForScreen(libraryPath.view()), " were kept in"));
    noteStartupMessage(boxMessage("", nameForScreen(newer), ": load it with Alt-L"));
}
