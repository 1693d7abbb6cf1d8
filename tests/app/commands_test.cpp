// The command table against what the user meets: every key of the table runs its
// command from the main loop and no key stands for two; every command with a menu row is
// in the menu with the same keys; every command is in the help box with the same keys.
#include "app/main/commands.h"
#include "app/main/keyboard_notices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

constexpr uint8_t menuBarAttr = 0x3E;

class CommandsTest : public OverMainScreenTest {
protected:
    void runLoop() {
        while (pendingEvents() > 0 && !appState().quitRequested) mainLoopStep();
    }
};

std::string keysOf(const Command& c) { return commandKeyText(c).str(); }

// The row the menu's bar is on, read back from the picture, or "".
std::string barRowText(const Shot& picture) {
    for (int y = 1; y < 24; ++y)
        if (picture.attr(11, y) == menuBarAttr && picture.attr(12, y) == menuBarAttr) return picture.text(y, 11, 79);
    return "";
}

TEST(CommandTable, EveryKeyRunsOneCommandAndHasAName) {
    std::set<uint16_t> seen;
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[i];
        SCOPED_TRACE(c.menuLabel != nullptr ? c.menuLabel : c.help != nullptr ? c.help : "joined row");
        EXPECT_NE(c.keys[0], 0) << "a command without a key";
        EXPECT_NE(c.run, nullptr);
        if (c.alias != 0) {
            EXPECT_TRUE(seen.insert(c.alias).second) << "key " << c.alias << " stands for two commands";
            EXPECT_EQ(commandForKey(c.alias), &c);
        }
        for (uint16_t k : c.keys) {
            if (k == 0) break;
            EXPECT_TRUE(seen.insert(k).second) << "key " << k << " stands for two commands";
            EXPECT_EQ(commandForKey(k), &c);
            EXPECT_FALSE(keyName(k).empty()) << "key " << k;
        }
    }
    EXPECT_EQ(commandForKey('x'), nullptr);
    EXPECT_EQ(commandForKey(0), nullptr);
    EXPECT_EQ(keyName(6).str(), "Ctrl-F");
    EXPECT_EQ(keyName(keyAlt0).str(), "Alt-0");
    EXPECT_EQ(keyName(keyAltS).str(), "Alt-S");
    EXPECT_EQ(keyName(keyF10).str(), "F10");
}

// The bar goes down the whole menu (which scrolls where it is taller than the screen):
// each row it lands on shows the command's label and all its keys.
TEST_F(CommandsTest, TheMenuHoldsEveryCommandWithItsKeys) {
    int menuRows = 0;
    for (int i = 0; i < commandCount; ++i) menuRows += commands[i].menuLabel != nullptr ? 1 : 0;
    pushKey(keyF10);
    for (int i = 1; i < menuRows; ++i) pushKey(keyDown);
    pushKey(keyEsc);
    runLoop();
    ASSERT_EQ(static_cast<int>(shots().size()), menuRows + 1);
    int row = 0;
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[i];
        if (c.menuLabel == nullptr) continue;
        SCOPED_TRACE(c.menuLabel);
        const std::string bar = barRowText(shots()[1 + row++]);
        EXPECT_EQ(bar.substr(1, std::string(c.menuLabel).size()), c.menuLabel) << bar;
        EXPECT_NE(bar.find(keysOf(c)), std::string::npos) << bar;
    }
    EXPECT_EQ(screenBytes(), mainScreen);
}

TEST_F(CommandsTest, TheHelpBoxHasEveryCommandWithItsKeys) {
    pushKey(keyF1);
    pushKey(keyEsc);
    runLoop();
    ASSERT_EQ(shots().size(), 2u);
    const Shot& box = shots()[1];
    std::string all;
    for (int y = 2; y < 22; ++y) all += box.text(y) + "\n";
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[i];
        SCOPED_TRACE(keysOf(c));
        // The line of the row it is joined to, or its own.
        int first = i;
        while (first > 0 && commands[first].help == nullptr) --first;
        const size_t at = all.find(helpKeyText(first).str());
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_NE(line.find(keysOf(c)), std::string::npos) << line;
        EXPECT_NE(line.find(commands[first].help), std::string::npos) << line;
    }
}

// The second keys: each opens what its Alt key opens.
TEST_F(CommandsTest, CtrlKeysAndAltZeroOpenWhatTheirAltKeysOpen) {
    struct Case {
        uint16_t key;
        int row;
        const char* seen;
    } cases[] = {
        {19, 4, " Save "},        // Ctrl-S
        {15, 4, " Load "},        // Ctrl-O
        {6, 8, " Find "},         // Ctrl-F
        {18, 6, " Replace "},     // Ctrl-R
        {keyAlt0, 6, "Save"},     // the menu
        {keyAltH, 1, " Help "},
        {17, 8, "Are you shure ?"},  // Ctrl-Q
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        shots().clear();
        pushKey(c.key);
        pushKey(keyEsc);
        runLoop();
        ASSERT_EQ(shots().size(), 2u);
        EXPECT_TRUE(shots()[1].rowHas(c.row, c.seen)) << shots()[1].text(c.row);
        EXPECT_EQ(screenBytes(), mainScreen);
        EXPECT_FALSE(appState().quitRequested);
    }
}

}  // namespace

namespace {

// An Alt key that arrives as an accented letter (or one code page 437 lacks) brings the
// hint the first time only, and runs nothing.
TEST_F(CommandsTest, AnEightBitLetterBringsTheAltHintOnce) {
    pushKey(162);  // "ó", what a stock xterm sends for Alt-S
    pushKey(keyEnter);
    pushKey(keyForeignChar);  // Alt-X: "ø" has no code
    pushKey('s');
    runLoop();
    ASSERT_EQ(shots().size(), 4u);
    EXPECT_TRUE(shots()[1].rowHas(9, "Alt keys reach the editor as letters here:")) << shots()[1].text(9);
    EXPECT_TRUE(shots()[1].rowHas(10, "use Esc then the letter, or set metaSendsEscape")) << shots()[1].text(10);
    EXPECT_EQ(shots()[3].cells, shots()[2].cells) << "no second hint";
    EXPECT_EQ(screenBytes(), mainScreen);
}

TEST(KeyboardNotices, TheLocaleIsNamedByTheVariableThatChoseIt) {
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        const char* named;
    } cases[] = {
        {nullptr, nullptr, "C", "LANG=C"},
        {nullptr, "POSIX", "de_DE.UTF-8", "LC_CTYPE=POSIX"},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "LC_ALL=C"},
        {"", nullptr, nullptr, "LANG=C"},
    };
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::string kept[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        kept[i] = v ? v : "";
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcCtype, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_STREQ(localeSetting(), c.named);
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], kept[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
