// Notes from the start-up: queued in order, shown in message boxes over the main screen
// once it stands, each closed by its own key press.
#include "app/startup_messages.h"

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
