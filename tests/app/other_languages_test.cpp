// The other languages in the edit dialog, driven through the main loop: Alt-1 and Alt-2
// from whichever control has the focus, Esc giving a copy up, and F6 without any other
// library.
#include "app/list/other_languages.h"

#include <tuple>
#include <vector>

#include "dialog_session.h"

namespace dialog_test {
namespace {

class OtherLanguagesTest : public DialogSession {
protected:
    void SetUp() override {
        DialogSession::SetUp();
        // The libraries are written with the model, which is then made new again.
        for (const auto& [name, language, text] : {std::tuple{"DUTCH.VLT", "NEDERLANDS", "Nul"},
                                                    std::tuple{"FRENCH.VLT", "FRANCAIS", "Zero"}}) {
            setLibraryText(0, text);
            ASSERT_EQ(saveLibrary(name, language), statusDone);
            ASSERT_EQ(addOtherLanguage(ShortString((workDir / name).string())), statusDone);
        }
        ASSERT_EQ(loadLibrary(""), statusNewLibrary);
        setLibraryText(0, "Null");
    }
    // Their blocks go before the fixture makes the heap anew.
    void TearDown() override {
        releaseOtherLanguages();
        DialogSession::TearDown();
    }
};

TEST_F(OtherLanguagesTest, AltKeysCopyIntoTheFieldFromAnyControl) {
    EXPECT_EQ(otherLanguageCount(), 2);
    EXPECT_EQ(addOtherLanguage(ShortString((workDir / "DUTCH.VLT").string())), statusNotFound) << "two at most";
    struct Case {
        const char* how;
        std::vector<uint16_t> keys;  // in the edit dialog
        const char* stored;
    } cases[] = {
        {"Alt-2 in the field", {keyAlt2, keyEnter}, "Zero"},
        {"Alt-1 with the focus on the buttons", {keyTab, keyAlt1, keyEnter}, "Nul"},
        {"Alt-1 in the original's field", {keyShiftTab, keyAlt1, keyEnter}, "Nul"},
        {"Esc gives the copy up", {keyAlt2, keyEsc}, "Null"},
        {"Alt-3 offers nothing here", {keyAlt3, keyEnter}, "Null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        setLibraryText(0, "Null");
        pushKey(keyEnter);
        for (uint16_t key : c.keys) pushKey(key);
        mainLoopStep();
        EXPECT_EQ(libraryString(0).str(), c.stored);
    }
}

TEST_F(OtherLanguagesTest, F6WithoutAnOtherLibrarySaysHowToLoadOne) {
    releaseOtherLanguages();
    pushKey(keyF6);
    pushKey(keyEnter);
    mainLoopStep();
    EXPECT_NE(shotWith(9, "No other library is loaded."), nullptr);
    EXPECT_FALSE(leftColumnShowsOther());
}

}  // namespace
}  // namespace dialog_test
