// What Replace in the spelling box makes of a text: the word in place of the misspelt one,
// a "~" inside it kept before the same letter.
#include "app/translate/spelling_box.h"

#include <gtest/gtest.h>

TEST(SpellingBox, ReplacementKeepsTheHotKeyMarkerWhereItStood) {
    struct Case {
        const char* text;
        uint8_t start, end;
        const char* word;
        const char* result;
    } cases[] = {
        {"Datei nicht gefundn", 12, 19, "gefunden", "Datei nicht gefunden"},
        {"Hinter~grnd", 0, 11, "Hintergrund", "Hinter~grund"},       // before the seventh letter
        {"~Hintergrnd", 1, 11, "Hintergrund", "~Hintergrund"},       // a marker before the word stays
        {"Fehlr~", 0, 5, "Fehler", "Fehler~"},                       // one after the word stays after it
        {"Ab~cdefg x", 0, 8, "Ab", "Ab~ x"},                          // a shorter word: at its end
        {"$GFehlr$G", 2, 7, "Fehler", "$GFehler$G"},
        {"Kosten in $$ Dolar", 13, 18, "Dollar", "Kosten in $$ Dollar"},
    };
    for (const Case& c : cases) {
        Misspelling m;
        m.start = c.start;
        m.end = c.end;
        EXPECT_EQ(replacedWord(ShortString(c.text), m, ShortString(c.word)).str(), c.result) << c.text;
    }
}

// The box itself, driven by queued keys and read back from the cell buffer, with Debian's
// de_DE dictionary.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/main/main_screen.h"
#include "app/list/list_view.h"
#include "dialog_session.h"
#include "library/colours.h"
#include "library/library.h"

namespace dialog_test {
namespace {

constexpr int boxTop = 5;

class SpellingBoxTest : public DialogSession {
protected:
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("vltedit-spelling-box-" + std::to_string(::getpid()));
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        DialogSession::SetUp();
        spellingReset();
        requestDictionary("de_DE");
    }
    void TearDown() override {
        spellingReset();
        DialogSession::TearDown();
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(config);
    }
    const Shot* shotWith(int row, const char* text) {
        for (const Shot& s : shots())
            if (s.rowHas(row, text)) return &s;
        return nullptr;
    }
};

TEST_F(SpellingBoxTest, AWordWithoutSuggestionsCanOnlyBeSkippedAddedOrLeft) {
    ASSERT_TRUE(replaceLibraryString(1, ShortString("Qxqxqxq Datei")));
    markLibrarySaved();  // the text as loaded
    pushKey(keyEnter);  // Skip, the default without a suggestion
    pushKey(keyEnter);  // the box at the end
    spellLibraryFromSelection();
    const Shot* box = shotWith(boxTop, " Spelling 1 ");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rowHas(boxTop + 5, "No suggestions."));
    EXPECT_FALSE(box->rowHas(boxTop + 12, "Replace"));
    EXPECT_TRUE(box->rowHas(boxTop + 12, "< Skip >"));
    // The word stands out in its text.
    EXPECT_EQ(box->text(boxTop + 3, 7, 19), "Qxqxqxq Datei");
    EXPECT_EQ(box->attr(7, boxTop + 3), colourScheme().menuhighlight);
    EXPECT_EQ(box->attr(15, boxTop + 3), colourScheme().menues);
    EXPECT_NE(shotWith(9, "No more misspelt words to the last string."), nullptr);
    EXPECT_EQ(libraryString(1).str(), "Qxqxqxq Datei");
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(listState().selectedIndex, 1);  // its string was selected
}

TEST_F(SpellingBoxTest, AReplacementThatWouldPassTheMaximumIsNotStored) {
    lengthTable()[2] = LengthEntry{0, 10};
    ASSERT_TRUE(replaceLibraryString(2, ShortString("Ab gefundn")));
    markLibrarySaved();  // the text as loaded
    pushKey(keyEnter);  // Replace with "gefunden": 11 characters
    pushKey(keyEnter);  // the box that says why not
    pushKey(keyEnter);  // the box at the end
    spellLibraryFromSelection();
    EXPECT_NE(shotWith(9, "With that word the text would be longer than its maximum."), nullptr);
    EXPECT_EQ(libraryString(2).str(), "Ab gefundn");
    EXPECT_FALSE(libraryModified());
}

TEST_F(SpellingBoxTest, AbortStopsAndAReplacementMarksTheLibrary) {
    ASSERT_TRUE(replaceLibraryString(0, ShortString("Datei nicht gefundn")));
    ASSERT_TRUE(replaceLibraryString(1, ShortString("Pfad nicht gefundn")));
    pushKey(keyEnter);  // Replace in string 0
    pushKey(keyEsc);    // Abort at string 1
    spellLibraryFromSelection();
    EXPECT_EQ(libraryString(0).str(), "Datei nicht gefunden");
    EXPECT_EQ(libraryString(1).str(), "Pfad nicht gefundn");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(shotWith(9, "No more misspelt"), nullptr);
    EXPECT_EQ(screenText(1, 40, 59), "Datei nicht gefunden");  // the row drawn again
    EXPECT_EQ(pendingEvents(), 0);
}

}  // namespace
}  // namespace dialog_test
