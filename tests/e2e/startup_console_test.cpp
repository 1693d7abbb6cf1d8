// Start-up and shutdown as the user sees them: the console lines, the main screen over
// them, and after an exit without changes the lines again with the cursor below them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

// Saves a new library as german.vlt beside a copy of the editor, then runs that copy in a
// pseudo-terminal with the argument "german". The library state is reset before and after the
// save. Esc and a confirmed exit must bring back the nine start-up lines.
TEST(StartupConsole, LinesReturnAfterTheMainScreen) {
    ScratchDir dir;
    std::string program = dir.file("vltedit");
    std::filesystem::copy_file(VLT_BINARY, program);
    heapReset(defaultHeapSize);
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    ASSERT_EQ(saveLibrary(ShortString(dir.file("german.vlt")), ShortString("GERMAN")), statusDone);
    libraryReset();

    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program, "german"}, {}, dir.path));
    ASSERT_TRUE(ptyWaitText(s, "GERMAN.VLT", 5000)) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 24).find("GERMAN"), std::string::npos) << ptyRowText(s, 24);
    EXPECT_GE(s.bells, 1);  // no colour file
    ptySend(s, "\x1b");
    ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", 5000)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);

    const char* lines[] = {
        "",
        "VL-Text-Library-Editor VLT-Edit v1.01",
        "",
        "Loading colorfile...file not found!",
        "",
        "Loading length of strings...done!",
        "",
        "Loading original VL-strings...done!",
        "",
    };
    for (int y = 0; y < 9; ++y) {
        std::string row = ptyRowText(s, y);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and equals "".
        row.erase(row.find_last_not_of(' ') + 1);
        // Cut to the expected length, so whatever follows the version on this row is not compared.
        if (y == 1) row = row.substr(0, std::string(lines[1]).size());
        EXPECT_EQ(row, lines[y]) << "row " << y << "\n" << ptyScreenText(s);
    }
    // The lines fill rows 0 to 8, so the cursor belongs at the start of row 9.
    EXPECT_EQ(ptyCursorY(s), 9);
    EXPECT_EQ(ptyCursorX(s), 0);
    EXPECT_FALSE(s.altScreen);
}
