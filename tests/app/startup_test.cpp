/*
 * Checks the text and path helpers of the start-up and the memory reserve without running the
 * editor. The path tests are tables of input and expected output. The reserve test works on the
 * heap shared by the whole process: it sets a small one, follows the steps through totalFree(),
 * and restores the default size at its end.
 */
#include "app/start/startup.h"
#include "app/start/test_hook.h"

#include <gtest/gtest.h>

#include "app/boxes/memory_reserve.h"
#include "app/boxes/program_name.h"
#include "library/file_names.h"
#include "platform/heap.h"

TEST(Startup, UpcaseTextTouchesOnlyAtoZ) {
    EXPECT_EQ(upcaseText(ShortString("c:\\work\\a.vlt")), "C:\\WORK\\A.VLT");
    EXPECT_EQ(upcaseText(ShortString("deutsch 1-2_3.vlt")), "DEUTSCH 1-2_3.VLT");
    // The backquote and the opening brace stand directly before a and after z in the character
    // set, so a range that is one too wide shows up here.
    ShortString accented("\x81\x84\x94\xe1z{`");  // u, a, o umlauts, sharp s
    EXPECT_EQ(upcaseText(accented), ShortString("\x81\x84\x94\xe1Z{`"));
}

// The directory reaches up to the last slash, backslash or colon, and the extension starts at the
// first dot after it: name.tar.gz gives .tar.gz, and .hidden has no name at all. The three parts
// joined give the path again.
TEST(Startup, SplitPath) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\WORK\\LANGUAGE.VLT", "C:\\WORK\\", "LANGUAGE", ".VLT"},
        {"README", "", "README", ""},
        {"A:TEST.VLT", "A:", "TEST", ".VLT"},
        {"/home/me/german.vlt", "/home/me/", "german", ".vlt"},
        {"/home/me.d/german", "/home/me.d/", "german", ""},
        {"name.tar.gz", "", "name", ".tar.gz"},
        {"dir/", "dir/", "", ""},
        {".hidden", "", "", ".hidden"},
        {"", "", "", ""},
        {"/a/very/long/directory/that/a/unix/path/may/well/need/when/it/lives/deep/in/home/x.vlt",
         "/a/very/long/directory/that/a/unix/path/may/well/need/when/it/lives/deep/in/home/", "x", ".vlt"},
        {"translation_for_vl.vlt", "", "translation_for_vl", ".vlt"},
    };
    for (const Case& c : cases) {
        PathParts p = splitPath(ShortString(c.path));
        EXPECT_EQ(p.directory, c.directory) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.extension, c.extension) << c.path;
    }
}

TEST(Startup, LibraryPathsAndDisplayNames) {
    // The display name drops the directory and is cut to 12 characters, so TRANSLATION.VLT ends at
    // its dot. A path without a file name gets no extension.
    struct Case {
        const char* given;
        const char* path;
        const char* display;
    } cases[] = {
        {"test", "TEST.VLT", "TEST.VLT"},
        {"a.b", "A.B", "A.B"},
        {"german.vlt", "GERMAN.VLT", "GERMAN.VLT"},
        {"/home/me/german", "/home/me/GERMAN.VLT", "GERMAN.VLT"},
        {"Dir.v2/lang", "Dir.v2/LANG.VLT", "LANG.VLT"},
        {"c:\\work\\lang", "c:\\work\\LANG.VLT", "LANG.VLT"},
        {"translation.vlt", "TRANSLATION.VLT", "TRANSLATION."},
        {"/home/me/", "/home/me/", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(libraryPathFromName(ShortString(c.given)), c.path) << c.given;
        EXPECT_EQ(displayNameOf(libraryPathFromName(ShortString(c.given))), c.display) << c.given;
    }
    // Cut to 128 characters, before and after ".VLT" is added.
    std::string longName(130, 'n');
    EXPECT_EQ(libraryPathFromName(ShortString(longName)), ShortString(std::string(128, 'N')));
    // 126 letters and the four characters of .VLT make 130; the cut to 128 leaves .V of them.
    std::string almost(126, 'n');
    EXPECT_EQ(libraryPathFromName(ShortString(almost)), ShortString(std::string(126, 'N') + ".V"));
}

TEST(Startup, MemoryReserveIsGivenBackOnlyWhenHeld) {
    heapReset(8192);
    startupReset();
    EXPECT_FALSE(memoryReserveHeld());
    releaseMemoryReserve();  // nothing to give back
    EXPECT_EQ(totalFree(), 8192u);
    retakeMemoryReserve();
    EXPECT_TRUE(memoryReserveHeld());
    EXPECT_EQ(totalFree(), 8192u - 4096u);
    retakeMemoryReserve();  // already held: no second block
    EXPECT_EQ(totalFree(), 8192u - 4096u);
    releaseMemoryReserve();
    EXPECT_EQ(totalFree(), 8192u);

    // A reserve that cannot be taken again is not given back later.
    void* filler = heapAllocate(6000);
    // With 6000 of 8192 bytes taken, at most 2192 are left, too few for the 4096 of the reserve.
    retakeMemoryReserve();
    EXPECT_FALSE(memoryReserveHeld());
    std::size_t freeNow = totalFree();
    releaseMemoryReserve();
    EXPECT_EQ(totalFree(), freeNow);
    heapRelease(filler, 6000);
    retakeMemoryReserve();
    EXPECT_TRUE(memoryReserveHeld());
    // The reserve is held at this point, so the full 8192 bytes below show that the reset gives it
    // back.
    startupReset();
    EXPECT_EQ(totalFree(), 8192u);
    EXPECT_TRUE(libraryFileName().empty());
    heapReset(defaultHeapSize);
}
