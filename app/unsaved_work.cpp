#include "app/unsaved_work.h"

#include <string>

#include "app/editor_common.h"
#include "app/startup.h"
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

ShortString recoveryFileNotice(const ShortString& libraryPath) {
    const std::string newer = newerRecoveryFile(libraryPath);
    if (newer.empty()) return {};
    ShortString text("Unsaved changes of ");
    text.append(nameForScreen(libraryPath.view()));
    text.append(" were kept in ");
    text.append(nameForScreen(newer));
    text.append(": load it with Alt-L");
    return text;
}
