// Notes and review marks: changed as strings are (undo, redo, the saved state), kept in
// the notes file beside the library through its save and its recovery copy, read back
// with its load, and a file that a person or a merge edited read as far as it makes sense.
#include "library/notes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "library/library.h"
#include "library/keeping_save.h"
#include "library/recovery.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

// Library, notes and recovery state outlive a single test, so the fixture clears them on both
// sides of each one and gives every test its own scratch directory.
class Notes : public ::testing::Test {
protected:
    void SetUp() override {
        libraryReset();
        recoveryReset();
        heapReset(defaultHeapSize);
        // An empty path makes a new library instead of reading a file. A fatal failure here in
        // SetUp keeps the test body from running.
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    }
    void TearDown() override {
        libraryReset();
        recoveryReset();
    }
    // Expected notes are compared whole, so a wrong mark fails a test just as a wrong text does.
    static StringNote note(bool review, const char* text) {
        StringNote n;
        n.review = review;
        n.note = ShortString(text);
        return n;
    }
    ScratchDir dir;
};

// The heading names the library without its directory, so this constant fits GERMAN.VLT only;
// tests with other file names spell out their own.
const std::string firstLine = "# VLT-Edit notes of GERMAN.VLT: a string's number, \"review\" when it is marked, then its note\n";

}  // namespace

TEST_F(Notes, ChangedAsStringsAreUndoneAndSaved) {
    const ShortString path(dir.file("GERMAN.VLT"));
    ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
    // Saving and marking as saved are separate calls here; the mark sets the state that
    // libraryAtSavedState compares with below.
    markLibrarySaved();
    EXPECT_FALSE(std::filesystem::exists(dir.file("GERMAN.VLT.notes"))) << "no notes, no file";

    // 115 is set before 3 on purpose: undo must take back 3, the latest change, while the file
    // must list 3 first, in order of number.
    ASSERT_TRUE(setStringNote(115, note(true, "zu lang? \x84")));  // ä in code page 437
    ASSERT_TRUE(setStringNote(3, note(false, "Fachwort")));
    EXPECT_FALSE(libraryAtSavedState());
    EXPECT_EQ(reviewMarkCount(), 1);
    int changed = -1;
    ASSERT_TRUE(undoLibraryChange(changed));
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(storedNote(3), StringNote{});
    ASSERT_TRUE(redoLibraryChange(changed));
    EXPECT_EQ(storedNote(3), note(false, "Fachwort"));

    ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
    markLibrarySaved();
    EXPECT_EQ(readText(dir.file("GERMAN.VLT.notes")), firstLine + "3: Fachwort\n115 review: zu lang? \xC3\xA4\n");
    // The library file itself is what VL reads: the same bytes with notes or without.
    const Bytes withNotes = readBytes(dir.file("GERMAN.VLT"));
    // Emptying memory first proves that the notes checked below came from the file beside the
    // library.
    libraryReset();
    ASSERT_EQ(loadLibrary(path), statusDone);
    EXPECT_EQ(storedNote(115), note(true, "zu lang? \x84"));
    EXPECT_TRUE(libraryAtSavedState());
    // Storing an empty note with no mark takes the entry away, so after both calls only the
    // heading line is left to write.
    ASSERT_TRUE(setStringNote(115, StringNote{}));
    ASSERT_TRUE(setStringNote(3, StringNote{}));
    ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
    EXPECT_EQ(readText(dir.file("GERMAN.VLT.notes")), firstLine) << "a file once there stays, empty";
    EXPECT_EQ(readBytes(dir.file("GERMAN.VLT")), withNotes);
}

TEST_F(Notes, TheRecoveryCopyCarriesThemAndTheyGoWithIt) {
    const ShortString path(dir.file("GERMAN.VLT"));
    ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
    // A mark without text is written as the number and the word alone, with no colon.
    ASSERT_TRUE(setStringNote(7, note(true, "")));
    ASSERT_TRUE(keepRecoveryFile(path, OpenText{}));
    const std::string recovery(ownedRecoveryFile());
    EXPECT_EQ(recovery, dir.file("GERMAN.VLT.save"));
    EXPECT_EQ(readText(recovery + ".notes"),
              "# VLT-Edit notes of GERMAN.VLT.save: a string's number, \"review\" when it is marked, then its note\n"
              "7 review\n");
    // Keeping a recovery copy is not a save, so the library's own notes file must not appear yet.
    EXPECT_FALSE(std::filesystem::exists(dir.file("GERMAN.VLT.notes")));
    removeRecoveryFile();
    EXPECT_FALSE(std::filesystem::exists(recovery));
    EXPECT_FALSE(std::filesystem::exists(recovery + ".notes"));
}

TEST_F(Notes, AFileEditedByHandOrByAMergeIsReadAsFarAsItMakesSense) {
    // Each line stands alone: merge markers are skipped, 15 has neither a colon nor the review
    // word, 999 is no valid number, and 16 shows that the blank after the colon may be missing.
    writeText(dir.file("n.notes"),
              "# comment\n\n12 review: eins\n<<<<<<< HEAD\n13: zwei\n=======\n13: drei\n>>>>>>> other\n"
              "14 review\n15 done\n999: out of range\n16:ohne Blank \xE2\x82\xAC\n");
    uint8_t* records[noteSlots] = {};
    // Lines that make no sense do not make the read fail: the result is still 0.
    ASSERT_EQ(readNotesTable(dir.file("n.notes"), records), 0);
    installNoteTable(records);
    EXPECT_EQ(storedNote(12), note(true, "eins"));
    EXPECT_EQ(storedNote(13), note(false, "drei")) << "the later line wins";
    EXPECT_EQ(storedNote(14), note(true, ""));
    EXPECT_EQ(storedNote(15), StringNote{});
    EXPECT_EQ(storedNote(16), note(false, "ohne Blank ?")) << "the euro sign is not in code page 437";
    // Only 12 and 14 carry the mark; 13 and 16 have a note without it.
    EXPECT_EQ(reviewMarkCount(), 2);
}

TEST_F(Notes, ARecoveryTakenBringsItsNotesAsOneStepToUndo) {
    // Note 5 is missing from the recovery's notes, so taking them must clear it: the whole table
    // is replaced, not merged.
    ASSERT_TRUE(setStringNote(5, note(false, "vorher")));
    writeText(dir.file("R.VLT.save.notes"), "7 review: aus der Sicherung\n");
    // Marked with note 5 in place, so that a single undo has to land exactly on the saved state
    // again.
    markLibrarySaved();
    ASSERT_EQ(takeNotesFile(dir.file("R.VLT.save.notes")), 0);
    EXPECT_EQ(storedNote(5), StringNote{});
    EXPECT_EQ(storedNote(7), note(true, "aus der Sicherung"));
    EXPECT_FALSE(libraryAtSavedState());
    int changed = -1;
    ASSERT_TRUE(undoLibraryChange(changed));
    EXPECT_EQ(storedNote(5), note(false, "vorher"));
    EXPECT_EQ(storedNote(7), StringNote{});
    EXPECT_TRUE(libraryAtSavedState());
}

// A save that must write its file in place keeps a copy first; the copy's notes go with it.
TEST_F(Notes, AWriteInPlaceLeavesNoCopyOfTheNotesBehind) {
    const ShortString path(dir.file("LIB.VLT"));
    ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
    // A second hard link forces the write in place: putting a new file under LIB.VLT would leave
    // OTHER.VLT with the old contents.
    ASSERT_EQ(::link(dir.file("LIB.VLT").c_str(), dir.file("OTHER.VLT").c_str()), 0);
    ASSERT_TRUE(setStringNote(3, note(true, "drei")));
    ASSERT_EQ(saveLibraryKeeping(path, "DEUTSCH", false).status, statusDone);
    EXPECT_EQ(readText(dir.file("LIB.VLT.notes")),
              "# VLT-Edit notes of LIB.VLT: a string's number, \"review\" when it is marked, then its note\n"
              "3 review: drei\n");
    // Checking every name in the directory catches a leftover copy whatever it is called.
    for (const std::string& name : dir.names())
        EXPECT_TRUE(name == "LIB.VLT" || name == "OTHER.VLT" || name == "LIB.VLT.notes") << name << " was left";
}
