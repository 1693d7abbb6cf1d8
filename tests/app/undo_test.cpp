// Undo and redo from the main screen across a save: the "*" follows the state the file on
// disk holds, and a new language given in the Save dialog is a step of its own.
#include "app/main/undo.h"

#include "dialog_session.h"

namespace dialog_test {
namespace {

using UndoTest = DialogSession;

TEST_F(UndoTest, TheStarFollowsTheStateLastSavedAndTheLanguageIsAStep) {
    pushKey(keyEnter);
    pushText("Eins");
    pushKey(keyEnter);
    mainLoopStep();
    pushKey(keyAltS);
    pushText("test");
    pushKey(keyTab);
    pushKey(keyCtrlHome);
    pushText("deutsch");
    pushKey(keyEnter);
    mainLoopStep();
    ASSERT_TRUE(std::filesystem::exists(workDir / "TEST.VLT"));
    EXPECT_EQ(libraryLanguage(), "DEUTSCH");
    EXPECT_FALSE(libraryModified());
    lineDown();
    pushKey(keyEnter);
    pushText("Zwei");
    pushKey(keyEnter);
    mainLoopStep();
    EXPECT_TRUE(libraryModified());

    struct Step {
        uint16_t key;
        int selected;
        const char* zero;
        const char* one;
        const char* language;
        bool modified;
    } steps[] = {
        {keyAltU, 1, "Eins", "", "DEUTSCH", false},     {keyAltBackspace, 1, "Eins", "", "UNKNOWN", true},
        {keyAltU, 0, "", "", "UNKNOWN", true},          {keyAltY, 0, "Eins", "", "UNKNOWN", true},
        {keyAltY, 0, "Eins", "", "DEUTSCH", false},     {keyAltY, 1, "Eins", "Zwei", "DEUTSCH", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.zero) + "/" + s.one + "/" + s.language);
        pushKey(s.key);
        mainLoopStep();
        EXPECT_EQ(listState().selectedIndex, s.selected);
        EXPECT_EQ(libraryString(0).str(), s.zero);
        EXPECT_EQ(libraryString(1).str(), s.one);
        EXPECT_EQ(libraryLanguage().str(), s.language);
        EXPECT_EQ(libraryModified(), s.modified);
        EXPECT_EQ(screenText(24, 41, 41), s.modified ? "*" : " ");
        EXPECT_NE(screenText(24, 0, 79).find(s.language), std::string::npos) << "the status line names it";
    }
}

}  // namespace
}  // namespace dialog_test
