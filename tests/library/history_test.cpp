// Undo and redo of the library model: single stores, steps of many changes, the language,
// a whole set installed, the saved state, and what the history does when the heap is short.
#include "library/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

// Gives each test a new library on a fresh heap, with an empty history whose starting point counts
// as the saved state.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is reset before the heap because its strings live in blocks of the arena
        // that heapReset replaces.
        libraryReset();
        heapReset(defaultHeapSize);
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    }
    void TearDown() override { libraryReset(); }

    static std::vector<std::string> texts(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(libraryString(i).str());
        return out;
    }
    // Folds the result and the out parameter into one number: the index of the string the step
    // changed first, -1 when only the language changed, -2 when nothing was taken back. A loop on
    // undo() >= 0 therefore also stops at a step that changed only the language.
    static int undo() {
        int changed = -2;
        return undoLibraryChange(changed) ? changed : -2;
    }
    static int redo() {
        int changed = -2;
        return redoLibraryChange(changed) ? changed : -2;
    }
};

TEST_F(History, ThreeStoresAreTakenBackOneByOneAndMadeAgain) {
    ASSERT_TRUE(replaceLibraryString(3, "drei"));
    markLibrarySaved();
    ASSERT_TRUE(replaceLibraryString(7, "sieben"));
    ASSERT_TRUE(replaceLibraryString(9, "neun"));
    ASSERT_TRUE(replaceLibraryString(7, "SIEBEN"));
    EXPECT_FALSE(libraryAtSavedState());

    // The saved state is a place in the history and not a flag that the next change clears for
    // good. The mark was set after string 3, so the third undo arrives at it, the fourth passes
    // it, and the first redo comes back to it.
    struct Step {
        bool undo;
        int changed;
        const char* seven;
        const char* nine;
        bool saved;
    } steps[] = {
        {true, 7, "sieben", "neun", false}, {true, 9, "sieben", "", false}, {true, 7, "", "", true},
        {true, 3, "", "", false},           {false, 3, "", "", true},      {false, 7, "sieben", "", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.undo ? "undo to " : "redo to ") + s.seven + "/" + s.nine);
        EXPECT_EQ(s.undo ? undo() : redo(), s.changed);
        EXPECT_EQ(libraryString(7), s.seven);
        EXPECT_EQ(libraryString(9), s.nine);
        EXPECT_EQ(libraryAtSavedState(), s.saved);
    }
    EXPECT_EQ(libraryString(3), "drei");
}

TEST_F(History, NothingToUndoOrRedoChangesNothing) {
    EXPECT_EQ(undo(), -2);
    EXPECT_EQ(redo(), -2);
    EXPECT_TRUE(libraryAtSavedState());
    ASSERT_TRUE(replaceLibraryString(0, "x"));
    EXPECT_EQ(redo(), -2) << "nothing was taken back";
    // The same text again must record no step, otherwise the second undo below would return 0
    // instead of -2.
    ASSERT_TRUE(replaceLibraryString(0, "x"));
    EXPECT_EQ(undo(), 0);
    EXPECT_EQ(undo(), -2) << "storing the same text again is no change";
}

TEST_F(History, AStepIsTakenBackWholeEvenWhenItChangedAStringTwice) {
    ASSERT_TRUE(replaceLibraryString(5, "vorher"));
    beginLibraryStep();
    ASSERT_TRUE(replaceLibraryString(5, "eins"));
    beginLibraryStep();  // brackets nest: still the same step
    ASSERT_TRUE(replaceLibraryString(12, "zwei"));
    // Closes the inner bracket only, so the store of "drei" still joins the step that the outer
    // one opened.
    endLibraryStep();
    ASSERT_TRUE(replaceLibraryString(5, "drei"));
    EXPECT_FALSE(canUndoLibraryChange()) << "not while the step is open";
    endLibraryStep();

    EXPECT_EQ(undo(), 5) << "the string the step changed first";
    EXPECT_EQ(libraryString(5), "vorher");
    EXPECT_EQ(libraryString(12), "");
    EXPECT_EQ(redo(), 5);
    // The step keeps the two ends of string 5: undo gives "vorher" and redo gives "drei", while
    // the "eins" in between does not come back.
    EXPECT_EQ(libraryString(5), "drei");
    EXPECT_EQ(libraryString(12), "zwei");
}

TEST_F(History, ANewChangeAfterUndoEndsRedoAndTheSavedStateBeyondIt) {
    ASSERT_TRUE(replaceLibraryString(1, "a"));
    ASSERT_TRUE(replaceLibraryString(1, "b"));
    markLibrarySaved();
    EXPECT_EQ(undo(), 1);
    // Storing "c" discards the redo step that led to "b". As "b" was the saved text, neither undo
    // nor redo can reach the saved state from here on.
    ASSERT_TRUE(replaceLibraryString(1, "c"));
    EXPECT_FALSE(canRedoLibraryChange());
    EXPECT_EQ(undo(), 1);
    EXPECT_EQ(libraryString(1), "a");
    EXPECT_FALSE(libraryAtSavedState()) << "the saved text b is gone from the history";
}

TEST_F(History, TheLanguageAndAWholeSetAreStepsLikeAString) {
    ASSERT_TRUE(replaceLibraryString(0, "alt"));
    setLibraryLanguage("DEUTSCH");
    uint8_t* set[maxStrings] = {};
    // The set gets its own heap copies of the strings, differing from the library in number 2
    // alone. That is why the undo of the whole installation reports 2 and not 0. The three group
    // sizes, 95, 64 and 155, add up to the 314 strings; the slots after them stay null.
    for (int i = 0; i < 314; ++i) set[i] = newHeapString(i == 2 ? ShortString("neu") : libraryString(i));
    const uint16_t groups[3] = {95, 64, 155};
    installLibrary(set, groups, "NEDERLANDS");
    EXPECT_EQ(libraryLanguage(), "NEDERLANDS");
    EXPECT_EQ(libraryString(2), "neu");

    EXPECT_EQ(undo(), 2);
    // One undo takes back the strings and the language together, as installLibrary recorded them
    // as a single step.
    EXPECT_EQ(libraryLanguage(), "DEUTSCH");
    EXPECT_EQ(libraryString(2), "");
    EXPECT_EQ(libraryString(0), "alt");
    EXPECT_EQ(undo(), -1) << "only the language changed";
    EXPECT_EQ(libraryLanguage(), "UNKNOWN");
    EXPECT_EQ(undo(), 0);
    EXPECT_TRUE(libraryAtSavedState());
}

TEST_F(History, LoadingALibraryBeginsANewHistory) {
    ASSERT_TRUE(replaceLibraryString(0, "a"));
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    EXPECT_FALSE(canUndoLibraryChange());
    EXPECT_TRUE(libraryAtSavedState());
    EXPECT_EQ(historyBytes(), 0u);
}

TEST_F(History, ReleasingTheStringsGivesTheHistorysBlocksBackToo) {
    // Lets go of the library made in SetUp, so that the free total below is taken without any
    // strings. Reaching the same total at the end shows that neither the strings nor the history
    // kept a block.
    releaseLibraryStrings();
    const std::size_t empty = totalFree();
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    ASSERT_TRUE(replaceLibraryString(0, "a"));
    ASSERT_TRUE(replaceLibraryString(0, "b"));
    releaseLibraryStrings();
    EXPECT_EQ(historyBytes(), 0u);
    EXPECT_FALSE(canUndoLibraryChange());
    EXPECT_EQ(totalFree(), empty);
}

TEST_F(History, TheHistoryKeepsToAnEighthOfTheHeapDroppingTheOldestSteps) {
    libraryReset();
    // A small heap brings the limit within reach of 300 stores: an eighth of 128 KB is 16 KB.
    heapReset(128 * 1024);
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    const std::string longText(200, 'x');
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(replaceLibraryString(i, ShortString(longText + std::to_string(i))));
        EXPECT_LE(historyBytes(), heapSize() / 8);
    }
    int undone = 0;
    while (undo() >= 0) ++undone;
    EXPECT_GT(undone, 10);
    EXPECT_LT(undone, 300);
    // The stores went into strings 0 to 299 in order, and undo takes them back from the end. After
    // 60 undone steps, for instance, strings 240 to 299 would be empty again and 239 would be the
    // newest that still has its text.
    EXPECT_EQ(libraryString(299 - undone).str(), longText + std::to_string(299 - undone)) << "the oldest stay as they are";
    EXPECT_FALSE(libraryAtSavedState()) << "the loaded state was dropped with the oldest steps";
}

TEST_F(History, AFullHeapCostsTheHistoryNeverTheChange) {
    ASSERT_TRUE(replaceLibraryString(0, ShortString(std::string(100, 'a'))));
    ASSERT_TRUE(replaceLibraryString(1, ShortString(std::string(100, 'b'))));
    {
        HeapFiller filler(0);
        // The history gives its blocks for a text longer than the one it replaces.
        EXPECT_TRUE(replaceLibraryString(2, ShortString(std::string(60, 'c'))));
        EXPECT_EQ(libraryString(2).length(), 60);
        EXPECT_FALSE(libraryAtSavedState()) << "the oldest step gave its room";
    }
    // The filler ended with the block above, so this store no longer runs under its shortage and
    // its step can be undone.
    EXPECT_TRUE(replaceLibraryString(3, "d"));
    EXPECT_EQ(undo(), 3);
    // What was kept of the steps before still leads back to the texts they replaced.
    const int next = undo();
    // Either outcome is allowed, depending on whether the step for string 2 found room. If it was
    // recorded, undo returns 2 and the string is empty again; if not, undo returns -2 and the 60
    // characters stay.
    EXPECT_TRUE(next == -2 || next == 2) << next;
    EXPECT_EQ(libraryString(2).length(), next == 2 ? 0 : 60);
}

TEST_F(History, UndoWithoutRoomForTheOldTextsChangesNothing) {
    ASSERT_TRUE(replaceLibraryString(0, ShortString(std::string(200, 'a'))));
    ASSERT_TRUE(replaceLibraryString(0, "b"));
    HeapFiller filler(0);
    // Going back needs room for the 200 characters that "b" replaced. The helper gives -2 for this
    // refusal as well as for an empty history, so canUndoLibraryChange tells the two apart: the
    // step is still there for a later try.
    EXPECT_EQ(undo(), -2);
    EXPECT_EQ(libraryString(0), "b");
    EXPECT_TRUE(canUndoLibraryChange());
}

TEST_F(History, ANewArenaLeavesTheOldHistoryUnwalked) {
    ASSERT_TRUE(replaceLibraryString(0, "a"));
    heapReset(defaultHeapSize);  // the blocks went with the old arena
    EXPECT_EQ(historyBytes(), 0u);
    EXPECT_FALSE(canUndoLibraryChange());
    // The model is overwritten before libraryReset, which would otherwise meet pointers into the
    // arena that is gone. TearDown resets the library once more and needs the same clean model.
    library() = LibraryModel{};  // so are the strings' blocks
    libraryReset();
}

}  // namespace

// A replace over many strings is one step: when the history reaches its share of the heap,
// that step goes whole or stays whole, and the state last saved stays reachable as long as
// the steps that lead back to it are kept.
TEST_F(History, AtItsShareTheOldestManyStringStepGoesWholeAndTheSavedStateStays) {
    libraryReset();
    heapReset(128 * 1024);
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    beginLibraryStep();
    // Each of its changes as large as a later step, so that one of them alone would make room.
    const std::string all(240, 'a');
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(all + std::to_string(i))));
    endLibraryStep();
    const std::string longText(200, 'y');
    int single = 0;
    auto oneMore = [&] {
        // Uses strings 20 to 269 in turn, so these stores never touch strings 0 to 9, which the
        // replace changed and which are counted at the end.
        ASSERT_TRUE(replaceLibraryString(20 + single % 250, ShortString(longText + std::to_string(single))));
        ++single;
    };
    // Up to the share: the replace is still there to be taken back.
    while (historyBytes() + 300 < heapSize() / 8) oneMore();
    // The history is now within 300 bytes of its share, so the few stores that follow must push
    // out old steps.
    markLibrarySaved();
    const int savedAt = single;
    // Past it: the oldest steps give way, the replace first.
    for (int i = 0; i < 5; ++i) oneMore();
    EXPECT_LE(historyBytes(), heapSize() / 8);
    // Takes back exactly the steps made since the mark, five of them. Dropping steps at the old
    // end must not shift the saved place.
    for (int i = single; i > savedAt; --i) ASSERT_GE(undo(), 0);
    EXPECT_TRUE(libraryAtSavedState()) << "five steps after the save, back to it";
    while (undo() >= 0) {
    }
    int replaced = 0;
    // Everything that can be undone has been. A count of 10 means the replace was dropped and its
    // texts stay, 0 would mean it was kept and taken back, and a number between would mean it was
    // split.
    for (int i = 0; i < 10; ++i) replaced += libraryString(i).str() == all + std::to_string(i);
    EXPECT_TRUE(replaced == 0 || replaced == 10) << replaced << " of the replace's 10 strings left";
    EXPECT_EQ(replaced, 10) << "the replace, the oldest step, gave way";
    EXPECT_FALSE(libraryAtSavedState());
    while (redo() >= 0) {
    }
    // Redo runs to the newest state. As single counts the stores, the last one carried the number
    // single - 1 in its text and in its choice of string.
    EXPECT_TRUE(libraryString(20 + (single - 1) % 250).str() == longText + std::to_string(single - 1));
}
