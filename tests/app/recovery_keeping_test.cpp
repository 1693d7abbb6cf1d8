// The end hook while an edit dialog runs: what is typed in its field goes into the
// recovery file as the string's text; without room for the copy nothing is written, the
// library stays as it was, and the line says so.
#include "app/files/recovery_keeping.h"

#include <signal.h>

#include <filesystem>
#include <string>

#include "app/edit/edit_dialog.h"
#include "dialog_session.h"

namespace dialog_test {
namespace {

using UnsavedWorkTest = DialogSession;

struct EndHookRun {
    bool heapFull = false;  // the heap is filled just before the hook runs
    bool ran = false;
    std::string line;  // the console line it gave
};
EndHookRun endHookRun;

// For onEventTaken: Esc ends the program from outside, as an end signal makes the wait
// for input run the end hook wherever the program waits. The dialog then goes on to its
// Abort, which the real program never reaches.
void endOnEsc(EventRecord& event) {
    if (event.kind != kindKey || event.keyCode != keyEsc) return;
    if (endHookRun.heapFull) fillHeap();
    endHookRun.line = keepUnsavedWork(SIGHUP).str();
    endHookRun.ran = true;
    onEventTaken() = nullptr;
}

TEST_F(UnsavedWorkTest, TextTypedInTheOpenEditDialogIsKept) {
    struct Case {
        const char* how;
        bool heapFull;
        const char* line;  // the console line, empty when nothing was kept
        const char* kept;  // string 0 of the recovery file
    } cases[] = {
        {"room for the text", false, "Unsaved changes of UNKNOWN.VLT were kept in UNKNOWN.VLT.save",
         "Ein neuer, viel laengerer Text"},
        {"no room for it", true, "Unsaved changes of UNKNOWN.VLT could not be kept: no recovery file could be written!",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(loadLibrary(""), statusNewLibrary);
        setLibraryText(0, "Alt");
        markLibrarySaved();
        pushKey(keyCtrlHome);  // the field emptied
        pushText("Ein neuer, viel laengerer Text");  // more than the old block holds
        pushKey(keyEsc);
        endHookRun = EndHookRun{};
        endHookRun.heapFull = c.heapFull;
        onEventTaken() = endOnEsc;
        editDialog(0);
        ASSERT_TRUE(endHookRun.ran);
        EXPECT_EQ(endHookRun.line, c.line);
        if (c.kept) {
            ASSERT_EQ(loadLibrary("UNKNOWN.VLT.save"), statusDone);
            EXPECT_EQ(libraryString(0).str(), c.kept);
            std::filesystem::remove("UNKNOWN.VLT.save");
        } else {
            EXPECT_EQ(libraryString(0).str(), "Alt") << "the library as it was";
            EXPECT_TRUE(std::filesystem::is_empty(workDir));
        }
    }
}

}  // namespace
}  // namespace dialog_test
