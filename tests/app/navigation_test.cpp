// Reaching strings from the main screen: Home and End, Alt-N and Alt-P to the strings that
// want work, Alt-F and F3 to find a text, Alt-G to a number, and F1 for the keys. Driven
// through the main loop with queued keys; boxes are read from the pictures taken as keys
// are taken.
#include "app/translate/navigation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/commands.h"
#include "editor_fixture.h"

using namespace editor_test;

namespace {

constexpr uint8_t selectAttr = 0x30;

class NavigationTest : public OverMainScreenTest {
protected:
    void press(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) pushKey(k);
        while (pendingEvents() > 0) mainLoopStep();
    }
    void type(const std::string& text) {
        for (char c : text) pushKey(static_cast<uint8_t>(c));
    }
    static void setText(int index, const char* text) { ASSERT_TRUE(replaceLibraryString(index, text)); }
    // The selected string, and whether the bar and the list show it.
    void expectSelected(int index) {
        const ListState& list = listState();
        ASSERT_EQ(list.selectedIndex, index);
        ASSERT_GE(index, list.topIndex);
        ASSERT_LE(index, list.topIndex + 22);
        const int row = index - list.topIndex + 1;
        EXPECT_TRUE(allAttr(0, static_cast<uint8_t>(row), 78, static_cast<uint8_t>(row), selectAttr));
        EXPECT_EQ(trimmed(screenText(row, 0, 38)), "Reference " + std::to_string(index));
    }
    // The message box's text in the last picture that showed one, or "".
    std::string lastBoxText() {
        for (auto it = shots().rbegin(); it != shots().rend(); ++it)
            if (it->ch(10, 7) == 0xDA && it->ch(70, 12) == 0xD9) return trimmed(it->text(9, 11, 69));
        return {};
    }
};

TEST_F(NavigationTest, HomeAndEndSelectTheFirstAndTheLastString) {
    press({keyEnd});
    expectSelected(313);
    EXPECT_EQ(listState().topIndex, 291);
    press({keyUp, keyHome});
    expectSelected(0);
    EXPECT_EQ(listState().topIndex, 0);
    press({keyDown, keyDown, keyHome});
    expectSelected(0);
}

// Alt-N and Alt-P go to the empty strings, F8 and Shift-F8 to the errors, F9 and Shift-F9
// to the marks: an error among empty strings is reached at once.
TEST_F(NavigationTest, EmptyStringsErrorsAndMarksHaveKeysOfTheirOwn) {
    setText(40, "");
    setText(41, "");
    setText(250, "Text ~250");  // a hot-key marker the original does not have
    StringNote marked;
    marked.review = true;
    ASSERT_TRUE(setStringNote(100, marked));
    ASSERT_TRUE(setStringNote(30, marked));
    struct Step {
        uint16_t key;
        int selected;
    } steps[] = {
        {keyAltN, 40}, {keyAltN, 41}, {keyAltN, 40}, {keyAltP, 41}, {keyF8, 250}, {keyF8, 250},
        {keyShiftF8, 250}, {keyF9, 30}, {keyF9, 100}, {keyShiftF9, 30}, {keyAltP, 41},
    };
    for (const Step& step : steps) {
        press({step.key});
        SCOPED_TRACE(step.key);
        expectSelected(step.selected);
    }
    EXPECT_TRUE(lastBoxText().empty());

    setText(40, "Text 40");
    setText(41, "Text 41");
    setText(250, "Text 250");
    ASSERT_TRUE(setStringNote(100, StringNote{}));
    ASSERT_TRUE(setStringNote(30, StringNote{}));
    const struct {
        uint16_t key;
        const char* box;
    } none[] = {
        {keyAltN, "No string is empty."}, {keyF8, "No string has an error."}, {keyF9, "No string is marked for review."},
    };
    for (const auto& n : none) {
        shots().clear();
        press({n.key, keyEnter});
        expectSelected(41);
        EXPECT_NE(lastBoxText().find(n.box), std::string::npos) << lastBoxText();
    }
}

TEST_F(NavigationTest, AltFFindsInEitherColumnAndF3FindsAgain) {
    setText(100, "Neue ~Datei");
    setText(200, "Alte Datei");
    pushKey(keyAltF);
    type("datei");
    press({keyEnter});
    expectSelected(100);
    const Shot* dialog = nullptr;
    for (const Shot& s : shots())
        if (s.text(8, 37, 42) == " Find ") dialog = &s;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(10, 16, 22), "Find: [");
    EXPECT_EQ(dialog->text(12, 17, 22), "< OK >");

    press({keyF3});
    expectSelected(200);
    press({keyF3});
    expectSelected(100);

    // The dialog opens with the last text; a new one replaces it.
    shots().clear();
    pushKey(keyAltF);
    pushKey(keyCtrlHome);  // empties the field
    type("reference 17");
    press({keyEnter});
    EXPECT_EQ(shots()[1].text(10, 16, 28), "Find: [datei\xFF") << "what Ctrl-Home met";
    expectSelected(170);

    shots().clear();
    pushKey(keyAltF);
    pushKey(keyCtrlHome);
    type("nowhere");
    press({keyEnter, keyEnter});
    expectSelected(170);
    EXPECT_NE(lastBoxText().find("\"nowhere\" was not found."), std::string::npos) << lastBoxText();

    // Abort leaves the selection and the remembered text.
    pushKey(keyAltF);
    type("x");
    press({keyEsc});
    expectSelected(170);
    press({keyF3, keyEnter});
    EXPECT_NE(lastBoxText().find("\"nowhere\""), std::string::npos);
}

TEST_F(NavigationTest, F3WithoutASearchOpensTheFindDialog) {
    pushKey(keyF3);
    type("Text 3");
    press({keyEnter});
    expectSelected(3);
}

TEST_F(NavigationTest, AltGSelectsTheStringWithThatNumber) {
    pushKey(keyAltG);
    type("2x5");  // the field takes digits only
    press({keyEnter});
    expectSelected(25);
    const Shot& dialog = shots()[1];  // as the first digit was taken
    EXPECT_EQ(dialog.text(8, 37, 43), " Go to ");
    EXPECT_EQ(dialog.text(10, 26, 49), "Number: [\xFF\xFF\xFF] (0 to 313)");  // cells not typed yet

    pushKey(keyAltG);
    type("300");
    press({keyEnter});
    expectSelected(300);
    EXPECT_EQ(listState().topIndex, 291);

    shots().clear();
    pushKey(keyAltG);
    type("999");
    press({keyEnter, keyEnter});
    expectSelected(300);
    EXPECT_NE(lastBoxText().find("The strings are numbered 0 to 313."), std::string::npos) << lastBoxText();

    pushKey(keyAltG);
    press({keyEnter});  // nothing typed: nothing happens
    pushKey(keyAltG);
    type("5");
    press({keyEsc});
    expectSelected(300);
}

TEST_F(NavigationTest, F1ShowsTheKeysOfTheMainScreen) {
    press({keyF1, keyEsc});
    ASSERT_EQ(shots().size(), 2u);
    const Shot& box = shots()[1];
    EXPECT_EQ(box.text(1, 37, 42), " Help ");
    int line = 0;
    for (int i = 0; i < commandCount; ++i) {
        if (commands[i].help == nullptr) continue;
        const std::string row = box.text(2 + line++);
        const std::string keys = helpKeyText(i).str();
        EXPECT_EQ(row.substr(5, keys.size()), keys);
        EXPECT_EQ(row.substr(35, std::string(commands[i].help).size()), commands[i].help);
    }
    EXPECT_EQ(box.text(22, 37, 42), "< OK >");
    EXPECT_EQ(screenBytes(), mainScreen);
    EXPECT_TRUE(memoryReserveHeld());
}

// The README's key table of the main screen names every key that the help box lists.
TEST(HelpBox, TheReadmeListsEveryKeyOfTheHelpBox) {
    std::ifstream readme(std::string(VLT_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme) << "README.md";
    std::vector<std::string> firstCells;
    for (std::string line; std::getline(readme, line);)
        if (line.rfind("| ", 0) == 0) firstCells.push_back(line.substr(2, line.find(" |", 2) - 2));
    for (int i = 0; i < commandCount; ++i) {
        for (uint16_t k : commands[i].keys) {
            if (k == 0) break;
            const std::string key = keyName(k).str();
            bool listed = false;
            for (const std::string& cell : firstCells) listed = listed || cell.find(key) != std::string::npos;
            EXPECT_TRUE(listed) << key;
        }
    }
}

}  // namespace
