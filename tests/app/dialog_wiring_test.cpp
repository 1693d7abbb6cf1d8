// The main loop's keys and clicks, the pop-up menu's entries and the exit confirmation's
// "Save first" reach the editor's dialogs.
#include "app/boxes/boxes.h"
#include "dialog_session.h"

namespace dialog_test {
namespace {

using DialogWiringTest = DialogSession;

TEST_F(DialogWiringTest, EnterEditsTheSelectedString) {
    lineDown();
    lineDown();
    pushKey(keyEnter);
    pushText("Zwei");
    pushKey(keyEnter);
    mainLoopStep();
    EXPECT_EQ(libraryString(2).str(), "Zwei");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(screenText(3, 40, 43), "Zwei");
}

TEST_F(DialogWiringTest, ALeftClickOnARowSelectsAndEditsIt) {
    pushClick(20, 5);
    pushText("Vier");
    pushKey(keyEnter);
    mainLoopStep();
    EXPECT_EQ(listState().selectedIndex, 4);
    EXPECT_EQ(libraryString(4).str(), "Vier");
    EXPECT_EQ(cellAttr(0, 5), colourScheme().selectbar);
}

TEST_F(DialogWiringTest, AltKeysAndMenuEntriesOpenTheirDialogs) {
    struct Case {
        std::vector<uint16_t> keys;  // from the main loop into the dialog
        int row;
        const char* seen;
    } cases[] = {
        {{keyAltS}, 4, " Save "},
        {{keyAltL}, 4, " Load "},
        {{keyAltC}, 6, "HeadLine"},
        {{keyF10, keyEnter}, 4, " Save "},
        {{keyF10, keyDown, keyEnter}, 4, " Load "},
        {{keyF10, keyDown, keyDown, keyDown, keyEnter}, 6, "HeadLine"},
        {{keyF10, keyDown, keyDown, keyDown, keyDown, keyEnter}, 8, " Also load "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        shots().clear();
        for (uint16_t key : c.keys) pushKey(key);
        pushKey(keyEsc);  // leaves the dialog
        const std::string before = screenBytes();
        mainLoopStep();
        ASSERT_FALSE(shots().empty());
        EXPECT_TRUE(shots().back().rowHas(c.row, c.seen));
        EXPECT_EQ(screenBytes(), before);
        EXPECT_FALSE(appState().quitRequested);
    }
}

TEST_F(DialogWiringTest, SaveFirstInTheExitConfirmationSavesThenEnds) {
    setLibraryText(0, "Ungesichert");
    makeUnsavedChanges();
    pushKey(keyEsc);   // exit confirmation, with "Save first" since the library is modified
    pushKey(keyF2);    // "Save first"
    pushText("ende");  // the Save dialog
    pushKey(keyEnter);
    mainLoopStep();
    EXPECT_TRUE(std::filesystem::exists(workDir / "ENDE.VLT"));
    EXPECT_FALSE(libraryModified());
    EXPECT_TRUE(appState().quitRequested);
}

}  // namespace
}  // namespace dialog_test
