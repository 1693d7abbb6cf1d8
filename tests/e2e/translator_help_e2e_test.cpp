// The translator's helps as seen in a terminal: what the start-up has to say shown again
// over the main screen, the progress count, the live length and finding line of the edit
// dialog, moving to problem strings, finding and going to strings, and the help box.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

bool rowHas(const PtySession& s, int row, const std::string& text) {
    return ptyRowText(s, row).find(text) != std::string::npos;
}

TEST(StartupNoteE2E, AMissingLibraryIsReportedAgainOverTheMainScreen) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "missing"}, trueColourEnv, copy.dir.string()));
    ASSERT_TRUE(ptyWaitUntil(
        s, [&] { return mainScreenComplete(s) && rowHas(s, 9, "File MISSING.VLT not found!"); }, waitMs))
        << ptyScreenText(s);
    EXPECT_TRUE(rowHas(s, 7, " Start-up "));
    EXPECT_TRUE(rowHas(s, 11, "OK"));
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return !rowHas(s, 9, "not found"); }, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(cellText(s, 0, 9, 28), "Invalid memory block address") << "the list is back under the box";
}

}  // namespace
