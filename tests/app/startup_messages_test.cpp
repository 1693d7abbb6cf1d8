// Notes from the start-up: queued in order, shown in message boxes over the main screen
// once it stands, each closed by its own key press.
#include "app/main/startup_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

using StartupMessagesTest = OverMainScreenTest;

TEST_F(StartupMessagesTest, NotesAreShownInTheirOrderOneBoxAfterTheOther) {
    noteStartupMessage("File MISSING.VLT not found!");
    noteStartupMessage("Second note");
    EXPECT_EQ(startupMessageCount(), 2);
    pushKey(keyEnter);
    pushKey(keyEsc);
    showStartupMessages();
    ASSERT_EQ(shots().size(), 2u);
    EXPECT_EQ(shots()[0].text(7, 35, 44), " Start-up ");
    EXPECT_NE(shots()[0].text(9).find("File MISSING.VLT not found!"), std::string::npos);
    EXPECT_NE(shots()[1].text(9).find("Second note"), std::string::npos);
    EXPECT_EQ(shots()[1].text(9).find("File MISSING"), std::string::npos) << "the first box had closed";
    EXPECT_EQ(screenBytes(), mainScreen);
    EXPECT_EQ(startupMessageCount(), 0);
    EXPECT_TRUE(memoryReserveHeld());
}

TEST_F(StartupMessagesTest, ALongNoteIsCutToTheBoxAndTheQueueHasItsLimit) {
    const std::string longNote(80, 'x');
    noteStartupMessage(ShortString(longNote));
    for (int i = 1; i < startupMessageSlots + 3; ++i) noteStartupMessage(ShortString("note " + std::to_string(i)));
    EXPECT_EQ(startupMessageCount(), startupMessageSlots);
    for (int i = 0; i < startupMessageSlots; ++i) pushKey(keyEnter);
    showStartupMessages();
    ASSERT_EQ(shots().size(), static_cast<size_t>(startupMessageSlots));
    EXPECT_EQ(shots()[0].text(9, 11, 69), std::string(59, 'x'));
    EXPECT_EQ(shots()[0].ch(70, 9), 0xB3) << "the frame stays whole";
    EXPECT_NE(shots().back().text(9).find("note 7"), std::string::npos);
    EXPECT_EQ(screenBytes(), mainScreen);
}

// A note wider than the box: two lines of one box, each centred, broken at the last blank
// that lets the first line fit; the box is one row taller, the button under the second line.
TEST_F(StartupMessagesTest, AWideNoteGoesOnTwoLinesOfOneBox) {
    const std::string a40(40, 'a'), b30(30, 'b'), c70(70, 'c'), d50(50, 'd'), e80(80, 'e');
    const std::string fits = std::string(29, 'f') + " " + std::string(29, 'f');
    struct Case {
        std::string note, first, second;  // second empty: the one-line box
    } cases[] = {
        {"Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save: load it with Alt-L",
         "Unsaved changes of GERMAN.VLT were kept in GERMAN.VLT.save:", "load it with Alt-L"},
        {a40 + " " + b30, a40, b30},
        {std::string(59, 'g') + " " + b30, std::string(59, 'g'), b30},  // the blank just past the line
        {c70, std::string(59, 'c'), std::string(11, 'c')},              // no blank to break at
        {d50 + " " + e80, d50, std::string(59, 'e')},                   // the second line is cut
        {fits, fits, ""},
    };
    Shot before;
    before.cells = mainScreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        shots().clear();
        noteStartupMessage(ShortString(c.note));
        pushKey(keyEnter);
        showStartupMessages();
        ASSERT_EQ(shots().size(), 1u);
        const Shot& box = shots()[0];
        const int lines = c.second.empty() ? 1 : 2;
        const auto centred = [](const std::string& line) {
            const int x = (81 - static_cast<int>(line.size())) / 2;
            return std::string(static_cast<size_t>(x - 11), ' ') + line +
                   std::string(static_cast<size_t>(69 - x - static_cast<int>(line.size()) + 1), ' ');
        };
        EXPECT_EQ(box.text(7, 35, 44), " Start-up ");
        EXPECT_EQ(box.text(9, 11, 69), centred(c.first));
        if (lines == 2) {
            EXPECT_EQ(box.text(10, 11, 69), centred(c.second));
        }
        EXPECT_EQ(box.text(9 + lines, 11, 69), std::string(59, ' '));
        EXPECT_EQ(box.text(10 + lines, 11, 69), std::string(26, ' ') + "< OK >" + std::string(27, ' '));
        EXPECT_EQ(box.ch(10, 11 + lines), 0xC0);
        EXPECT_EQ(box.ch(70, 11 + lines), 0xD9);
        EXPECT_EQ(box.text(12 + lines), before.text(12 + lines)) << "nothing below the frame";
        EXPECT_EQ(screenBytes(), mainScreen);
    }
}

TEST_F(StartupMessagesTest, DiscardedNotesGiveTheirMemoryBack) {
    const std::size_t before = totalFree();
    noteStartupMessage("one");
    noteStartupMessage("two");
    EXPECT_LT(totalFree(), before);
    discardStartupMessages();
    EXPECT_EQ(totalFree(), before);
    showStartupMessages();
    EXPECT_TRUE(shots().empty());
}

}  // namespace
