// The element list and the colour picker driven by queued keys and clicks: the attribute
// they give, the scheme they change and the cells of the main screen they repaint.
#include "app/files/colour_dialog.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/boxes/boxes.h"
#include "platform/files/own_path.h"
#include "tests/library/test_files.h"
#include "dialog_session.h"

namespace dialog_test {
namespace {

using ColourDialogTest = DialogSession;

constexpr int foregroundMark = 23;  // column of the bullet between "(" and ")"
constexpr int backgroundMark = 43;
constexpr int firstItemRow = 4;
constexpr uint8_t bullet = 7;

bool rectHasAttr(int x1, int y1, int x2, int y2, uint8_t attr) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (cellAttr(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) != attr) return false;
    return true;
}
std::string screenChars() {
    std::string s;
    for (int y = 0; y < 25; ++y) s += screenText(y);
    return s;
}
std::string schemeBytes() {
    std::string s;
    for (int i = 0; i < colourEntryCount; ++i) s += static_cast<char>(colourEntry(i));
    return s;
}

TEST_F(ColourDialogTest, PickerOpensOnTheAttributesColours) {
    pushKey(keyEnter);
    EXPECT_EQ(colourPicker(0x1E), 0x1E);
    ASSERT_EQ(shots().size(), 1u);
    const Shot& s = shots()[0];
    EXPECT_EQ(s.text(1, 36, 43), " Colors ");
    EXPECT_EQ(s.text(3, 22, 32), "Foreground:");
    EXPECT_EQ(s.text(3, 42, 52), "Background:");
    EXPECT_EQ(s.attr(22, 3), colourScheme().menuhighlight);
    EXPECT_EQ(s.text(firstItemRow, 22, 30), "( ) Black");
    EXPECT_EQ(s.text(firstItemRow + 15, 22, 30), "( ) White");
    EXPECT_EQ(s.text(firstItemRow + 7, 42, 54), "( ) LightGray");
    EXPECT_EQ(s.text(firstItemRow + 8, 42, 46), "     ");  // eight backgrounds only
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.ch(foregroundMark, firstItemRow + i) == bullet, i == 14) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.ch(backgroundMark, firstItemRow + i) == bullet, i == 1) << i;
    EXPECT_TRUE(s.rowHas(21, "< OK >"));
    EXPECT_TRUE(s.rowHas(21, "< Abort >"));
}

TEST_F(ColourDialogTest, ChoosingLightGreenOnRedGives4A) {
    // By keys from light grey on black: three down, over to the backgrounds, four down.
    for (int i = 0; i < 3; ++i) pushKey(keyDown);
    pushKey(keyTab);
    for (int i = 0; i < 4; ++i) pushKey(keyDown);
    pushKey(keyEnter);
    EXPECT_EQ(colourPicker(0x07), 0x4A);
    // By the mouse: the two items, then OK.
    pushClick(25, firstItemRow + 10);
    pushClick(45, firstItemRow + 4);
    pushClick(24, 21);
    EXPECT_EQ(colourPicker(0x1E), 0x4A);
}

TEST_F(ColourDialogTest, AbortReturnsTheAttributeUnchanged) {
    struct Case {
        uint8_t attribute;
        uint16_t leave;
    } cases[] = {{0x1E, keyEsc}, {0x8F, keyEsc}, {0x70, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        pushKey(keyDown);
        pushKey(keyTab);
        pushKey(keyDown);
        if (c.leave) {
            pushKey(c.leave);
        } else {
            pushClick(51, 21);  // "< Abort >"
        }
        EXPECT_EQ(colourPicker(c.attribute), c.attribute);
    }
}

TEST_F(ColourDialogTest, BlinkingAttributeOpensOnItsColourWithoutTheBlink) {
    pushKey(keyEnter);
    EXPECT_EQ(colourPicker(0x8F), 0x0F);  // OK gives what the lists show
    const Shot& s = shots()[0];
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.ch(foregroundMark, firstItemRow + i) == bullet, i == 15) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.ch(backgroundMark, firstItemRow + i) == bullet, i == 0) << i;
    // Below the eight items nothing is drawn or marked.
    for (int y = firstItemRow + 8; y < 21; ++y) EXPECT_EQ(s.text(y, 42, 58), std::string(17, ' ')) << y;
    pushKey(keyTab);
    pushKey(keyUp);  // from Black up to the last background
    pushKey(keyEnter);
    EXPECT_EQ(colourPicker(0x8E), 0x7E);
}

TEST_F(ColourDialogTest, ElementListClosesWithoutAChoice) {
    const std::string scheme = schemeBytes();
    const std::string screen = screenBytes();
    pushKey(keyEsc);
    colourDialog();
    pushKey(keyDown);
    pushKey(keyF10);
    colourDialog();
    pushRightPress(50, 20);
    colourDialog();
    pushClick(10, 8);  // the list's frame: nothing
    pushClick(50, 8);  // outside the list: nothing
    pushKey('x');
    pushKey(keyEsc);
    colourDialog();
    EXPECT_EQ(schemeBytes(), scheme);
    EXPECT_EQ(screenBytes(), screen);
    const Shot& list = shots()[0];
    const char* labels[] = {"HeadLine",  "Statusline", "Strings",       "Scrollbar", "Selectbar",
                            "Menues",    "Menuselectbar", "Menuhighlight", "Save!"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(list.text(6 + i, 12, 12 + static_cast<int>(std::string(labels[i]).size()) - 1), labels[i]);
    EXPECT_EQ(list.ch(10, 5), 0xDA);
    EXPECT_EQ(list.ch(30, 15), 0xD9);
    EXPECT_EQ(list.attr(11, 6), colourScheme().menuselectbar);
    EXPECT_EQ(list.attr(29, 6), colourScheme().menuselectbar);
    EXPECT_EQ(list.attr(11, 7), colourScheme().menues);
}

TEST_F(ColourDialogTest, UpAndDownWrapAroundTheList) {
    pushKey(keyUp);    // from HeadLine to Save!
    pushKey(keyDown);  // from Save! to HeadLine
    pushKey(keyDown);
    pushKey(keyEsc);
    colourDialog();
    ASSERT_EQ(shots().size(), 4u);
    const uint8_t bar = colourScheme().menuselectbar, plain = colourScheme().menues;
    EXPECT_EQ(shots()[1].attr(11, 14), bar);
    EXPECT_EQ(shots()[1].attr(11, 6), plain);
    EXPECT_EQ(shots()[2].attr(11, 6), bar);
    EXPECT_EQ(shots()[2].attr(11, 14), plain);
    EXPECT_EQ(shots()[3].attr(29, 7), bar);
}

TEST_F(ColourDialogTest, ClickOnAnElementOpensItsPickerAtOnce) {
    pushClick(15, 8);  // "Strings"
    pushKey(keyEsc);   // leaves the picker
    colourDialog();
    ASSERT_EQ(shots().size(), 3u);  // the press, its release (ignored by the picker), Esc
    const Shot& picker = shots().back();
    EXPECT_TRUE(picker.rowHas(1, " Colors "));
    EXPECT_EQ(picker.ch(foregroundMark, firstItemRow + 0), bullet);      // Black
    EXPECT_EQ(picker.ch(backgroundMark, firstItemRow + 7), bullet);      // on LightGray
    EXPECT_EQ(colourScheme().strings, 0x70);
}

TEST_F(ColourDialogTest, NewStringsColourCoversRowsOneTo23WithTheScrollbar) {
    const std::string chars = screenChars();
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyEnter);  // Strings
    pushKey(keyDown);   // Black -> Blue
    pushKey(keyTab);
    pushKey(keyUp);     // LightGray -> Brown
    pushKey(keyEnter);
    colourDialog();
    EXPECT_EQ(colourScheme().strings, 0x61);
    EXPECT_TRUE(rectHasAttr(0, 2, 79, 23, 0x61));
    EXPECT_EQ(cellAttr(79, 1), 0x61);
    EXPECT_TRUE(rectHasAttr(0, 1, 78, 1, colourScheme().selectbar));
    EXPECT_TRUE(rectHasAttr(0, 0, 79, 0, colourScheme().headLine));
    EXPECT_TRUE(rectHasAttr(0, 24, 79, 24, colourScheme().statusline));
    EXPECT_EQ(screenChars(), chars);
}

TEST_F(ColourDialogTest, EachElementRepaintsItsPartOfTheScreen) {
    struct Case {
        int entry;
        int x1, y1, x2, y2;  // what takes the new colour; nothing for the menu colours
    } cases[] = {
        {0, 0, 0, 79, 0},   {1, 0, 24, 79, 24}, {3, 79, 1, 79, 23}, {4, 0, 1, 78, 1},
        {5, -1, 0, 0, 0},   {6, -1, 0, 0, 0},   {7, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string chars = screenChars();
        const std::string before = screenBytes();
        const uint8_t old = colourEntry(c.entry);
        const uint8_t expected = static_cast<uint8_t>((old & 0x70) | ((old + 1) & 0x0F));
        for (int i = 0; i < c.entry; ++i) pushKey(keyDown);
        pushKey(keyEnter);
        pushKey(keyDown);  // the next foreground
        pushKey(keyEnter);
        colourDialog();
        EXPECT_EQ(colourEntry(c.entry), expected);
        if (c.x1 >= 0) {
            EXPECT_TRUE(rectHasAttr(c.x1, c.y1, c.x2, c.y2, expected));
        } else {
            EXPECT_EQ(screenBytes(), before);
        }
        EXPECT_EQ(screenChars(), chars);
    }
}

TEST_F(ColourDialogTest, TheNewMenuColourFramesTheNextDialog) {
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyDown);
    pushKey(keyEnter);  // Menues
    pushKey(keyTab);
    pushKey(keyDown);   // Blue -> Green background
    pushKey(keyEnter);
    colourDialog();
    EXPECT_EQ(colourScheme().menues, 0x2E);
    pushKey(keyEsc);
    colourDialog();
    const Shot& list = shots().back();
    EXPECT_EQ(list.attr(10, 5), 0x2E);
    EXPECT_EQ(list.attr(12, 8), 0x2E);
}

// The colour file lives beside the executable, or in the user's configuration directory;
// the test moves the program and that directory into its own, and back afterwards.
class ColourSaveTest : public DialogSession {
protected:
    void SetUp() override {
        DialogSession::SetUp();
        savedOwnPath = ownPath();
        ::setenv("XDG_CONFIG_HOME", (workDir / "config").c_str(), 1);
        // As from its build directory, which keeps the colour file beside the program.
        std::ofstream(workDir / "CMakeCache.txt").flush();
    }
    void TearDown() override {
        useOwnPath(savedOwnPath);
        DialogSession::TearDown();
    }
    std::string savedOwnPath;
    ScopedVariable configHome{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(ColourSaveTest, SaveWritesTheEightBytesBesideTheProgram) {
    useOwnPath((workDir / "vltedit").string());
    setColourEntry(2, 0x61);
    setColourEntry(7, 0x8F);
    pushKey(keyUp);     // from HeadLine round to "Save!"
    pushKey(keyEnter);
    pushKey(keyEnter);  // OK of the message box
    colourDialog();
    std::ifstream in(workDir / "ZADIZAR.COL", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string("\x1F\x1F\x61\x1F\x30\x1E\x3E\x8F", 8));
    const Shot* box = shotWith(9, "Colorfile written!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(7, 34, 45), " Color-save ");
}

TEST_F(ColourSaveTest, ADirectoryThatCannotBeWrittenShowsTheErrorBox) {
    // Nobody, not even root, creates files or directories in /proc.
    useOwnPath("/proc/vltedit");
    ::setenv("XDG_CONFIG_HOME", "/proc/no-config", 1);
    const std::string scheme = schemeBytes();
    pushKey(keyUp);
    pushKey(keyEnter);
    pushKey(keyEnter);
    colourDialog();
    const Shot* box = shotWith(9, "Error writing the colorfile!");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rowHas(7, " Error "));
    EXPECT_EQ(schemeBytes(), scheme);
    EXPECT_EQ(statusCode(), statusDone);
}

}  // namespace
}  // namespace dialog_test
