#include "library/recovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/library.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        hadHome = home != nullptr;
        setenv("HOME", homeDir.path.c_str(), 1);
        here = std::filesystem::current_path().string();
    }
    void TearDown() override {
        if (hadHome) setenv("HOME", savedHome.c_str(), 1);
        else unsetenv("HOME");
        EXPECT_EQ(chdir(here.c_str()), 0);
        libraryReset();
    }

    // The library in memory: a new one with an edited first string and a language.
    void editedLibrary(const char* text) {
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        ASSERT_TRUE(replaceLibraryString(0, ShortString(text)));
        library().libraryLanguage = "DEUTSCH";
    }

    // What a load of the file gives as the first string and the language.
    std::string loadedText(const std::string& path) {
        EXPECT_EQ(loadLibrary(ShortString(path)), statusDone) << path;
        return libraryString(0).str() + "|" + library().libraryLanguage.str();
    }

    ScratchDir dir, homeDir;
    std::string savedHome, here;
    bool hadHome = false;
};

}  // namespace

TEST_F(Recovery, BesideTheLibraryThenNumbered) {
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("first");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    const char* texts[] = {"edit one", "edit two", "edit three"};
    const char* names[] = {"GERMAN.VLT.save", "GERMAN.VLT.save.1", "GERMAN.VLT.save.2"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(replaceLibraryString(0, ShortString(texts[i])));
        EXPECT_EQ(writeRecoveryFile(ShortString(library)).str(), dir.file(names[i]));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loadedText(dir.file(names[i])), std::string(texts[i]) + "|DEUTSCH");
    EXPECT_EQ(loadedText(library), "first|DEUTSCH");
    EXPECT_TRUE(homeDir.names().empty());
}

// The numbers in use are read from the directory: a name differing only in letter case
// takes its number, a gap is filled, and names that only look alike take none.
TEST_F(Recovery, NumbersInUseWhateverTheCaseOfTheirNames) {
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("first");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    for (const char* name : {"german.vlt.SAVE", "German.Vlt.Save.2", "GERMAN.VLT.save.01", "GERMAN.VLT.save.x",
                             "GERMAN.VLT.saved", "GERMAN.VLT.save.100", "OTHER.VLT.save.1"})
        writeBytes(dir.file(name), Bytes{1});
    EXPECT_EQ(writeRecoveryFile(ShortString(library)).str(), dir.file("GERMAN.VLT.save.1"));
    EXPECT_EQ(writeRecoveryFile(ShortString(library)).str(), dir.file("GERMAN.VLT.save.3"));
    // A newer one under a name of another case is found as well.
    namespace fs = std::filesystem;
    fs::remove(dir.file("GERMAN.VLT.save.1"));
    fs::remove(dir.file("GERMAN.VLT.save.3"));
    fs::last_write_time(dir.file("German.Vlt.Save.2"), fs::last_write_time(library) + std::chrono::seconds(5));
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).str(), dir.file("German.Vlt.Save.2"));
}

TEST_F(Recovery, NewLibraryInTheWorkingDirectory) {
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    editedLibrary("typed");
    EXPECT_EQ(writeRecoveryFile(ShortString()).str(), "UNKNOWN.VLT.save");
    EXPECT_EQ(loadedText(dir.file("UNKNOWN.VLT.save")), "typed|DEUTSCH");
}

// A directory that takes no file (here one that has gone since the library was loaded;
// root writes into read-only ones).
TEST_F(Recovery, HomeDirectoryWhenTheLibrarysCannotBeWritten) {
    editedLibrary("kept");
    const std::string gone = dir.file("gone/GERMAN.VLT");
    EXPECT_EQ(writeRecoveryFile(ShortString(gone)).str(), homeDir.file("GERMAN.VLT.save"));
    EXPECT_EQ(loadedText(homeDir.file("GERMAN.VLT.save")), "kept|DEUTSCH");
    unsetenv("HOME");
    setenv("HOME", "/nonexistent-home-of-nobody", 1);
    EXPECT_EQ(writeRecoveryFile(ShortString(gone)).str(), "");
}

TEST_F(Recovery, NewerRecoveryFileIsFound) {
    namespace fs = std::filesystem;
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("x");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).str(), "");
    const auto base = fs::last_write_time(library);
    const auto at = [&](const std::string& path, int seconds) {
        writeBytes(path, Bytes{1});
        fs::last_write_time(path, base + std::chrono::seconds(seconds));
    };
    at(dir.file("GERMAN.VLT.save"), -10);  // older than the library: its changes were saved since
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).str(), "");
    at(dir.file("GERMAN.VLT.save.1"), 5);
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).str(), dir.file("GERMAN.VLT.save.1"));
    at(homeDir.file("GERMAN.VLT.save"), 8);
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).str(), homeDir.file("GERMAN.VLT.save"));
    // Found however the library's name was typed.
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("german.vlt"))).str(), homeDir.file("GERMAN.VLT.save"));
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("FRENCH.VLT"))).str(), "");
    EXPECT_EQ(newerRecoveryFile(ShortString()).str(), "");
}

namespace {

// The path of what newerRecoveryFile found, whichever form it gives it in.
std::string foundPath(const ShortString& path) { return path.str(); }
template <class Found>
std::string foundPath(const Found& found) {
    return std::string(found.path.view());
}

}  // namespace

// Only a recovery file newer than its library is offered: one exactly as old was written
// no later than the library was saved, so the library holds its changes.
TEST_F(Recovery, ARecoveryFileExactlyAsOldAsItsLibraryIsNotOffered) {
    namespace fs = std::filesystem;
    const std::string library = dir.file("GERMAN.VLT");
    const std::string kept = dir.file("GERMAN.VLT.save");
    editedLibrary("x");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    const auto base = fs::last_write_time(library);
    writeBytes(kept, Bytes{1});
    fs::last_write_time(kept, base);
    EXPECT_EQ(foundPath(newerRecoveryFile(ShortString(library))), "");
    fs::last_write_time(kept, base + std::chrono::microseconds(1));
    EXPECT_EQ(foundPath(newerRecoveryFile(ShortString(library))), kept);
}
