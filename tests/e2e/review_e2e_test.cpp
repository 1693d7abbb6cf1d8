// Review work as a translator does it in a terminal: a mark and a note that survive a
// save, the end and a new start, and go through the PO export, msgattrib and the import;
// the keys to the next empty string, error and mark; "OK, go on" and VL's original taken
// into the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;
const std::string enterKey = "\r", escKey = "\x1b", altG = "\x1bg", altM = "\x1bm", altK = "\x1bk", altN = "\x1bn",
                  altS = "\x1bs", ctrlB = "\x02", f8Key = "\x1b[19~", shiftF8 = "\x1b[19;2~", f9Key = "\x1b[20~",
                  ctrlHome = "\x1b[1;5H";

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReviewE2E : public ::testing::Test {
protected:
    EditorCopy copy;
    PtySession s;

    void TearDown() override { ptyClose(s); }

    void start() {
        ASSERT_TRUE(ptyStart(s, {copy.binary.string(), "GERMAN.VLT"}, trueColourEnv, copy.dir.string()));
        ASSERT_TRUE(ptyWaitText(s, "DEUTSCH (GERMAN.VLT)", waitMs)) << ptyScreenText(s);
    }
    bool waitFor(const std::function<bool()>& done) { return ptyWaitUntil(s, done, waitMs); }
    bool rowHas(int row, const std::string& text) { return ptyRowText(s, row).find(text) != std::string::npos; }
    std::string selectedReference() {
        const int row = selectedListRow(s);
        return row < 0 ? std::string() : trimmed(cellText(s, 0, row, 39));
    }
    void goTo(int number) {
        ptySend(s, altG);
        ASSERT_TRUE(ptyWaitText(s, " Go to ", waitMs)) << ptyScreenText(s);
        ptySend(s, std::to_string(number) + enterKey);
        ASSERT_TRUE(waitFor([&] { return rowHas(24, " " + std::to_string(number) + " "); })) << ptyScreenText(s);
    }
    void quit() {
        ptySend(s, escKey);
        ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
        ptySend(s, enterKey);
        ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    }
    int run(const std::string& command) {
        return std::system(("cd '" + copy.dir.string() + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    // Every one of VL's strings with its original as translation (through the program's
    // export and gettext's msgen), but the given ones; the originals are kept for the test.
    std::vector<std::string> originals;
    void writeGerman(const std::vector<std::pair<int, std::string>>& changes) {
        writeLibraryFile((copy.dir / "EMPTY.VLT").string(), "DEUTSCH", {});
        const std::string vltedit = "'" + copy.binary.string() + "'";
        ASSERT_EQ(run(vltedit + " --export EMPTY.VLT | msgen -o full.po -"), 0);
        ASSERT_EQ(run(vltedit + " --import full.po -o GERMAN.VLT"), 0);
        libraryReset();
        const ShortString path((copy.dir / "GERMAN.VLT").string());
        ASSERT_EQ(loadLibrary(path), statusDone);
        for (int i = 0; i < libraryStringCount(); ++i) originals.push_back(libraryString(i).str());
        for (const auto& [index, text] : changes) ASSERT_TRUE(replaceLibraryString(index, ShortString(text)));
        ASSERT_EQ(saveLibrary(path, "DEUTSCH"), statusDone);
        libraryReset();
    }
};

}  // namespace

TEST_F(ReviewE2E, MarkAndNoteSurviveTheSaveTheEndAndTheGettextRoundTrip) {
    writeLibraryFile((copy.dir / "GERMAN.VLT").string(), "DEUTSCH", {{115, "Alt"}, {120, "Zwanzig"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(goTo(115));
    ptySend(s, altM);
    ASSERT_TRUE(waitFor([&] { return rowHas(24, "1 to review"); })) << ptyRowText(s, 24);
    const int row = selectedListRow(s);
    EXPECT_EQ(ptyCell(s, 39, row).ch, U'?');
    ptySend(s, altK);
    ASSERT_TRUE(ptyWaitText(s, " Note 115 ", waitMs)) << ptyScreenText(s);
    ptySend(s, "zu lang?" + enterKey);
    ASSERT_TRUE(waitFor([&] { return !rowHas(10, "Note:"); })) << ptyScreenText(s);
    EXPECT_EQ(ptyCell(s, 41, 24).ch, U'*') << "a note is an unsaved change";
    ASSERT_NO_FATAL_FAILURE(goTo(120));
    ptySend(s, altM);
    ASSERT_TRUE(waitFor([&] { return rowHas(24, "2 to review"); })) << ptyRowText(s, 24);
    ptySend(s, altS);
    ASSERT_TRUE(ptyWaitText(s, " Save ", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor([&] { return ptyCell(s, 41, 24).ch == U' '; })) << ptyScreenText(s);
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_EQ(fileText(copy.dir / "GERMAN.VLT.notes"),
              "# VLT-Edit notes of GERMAN.VLT: a string's number, \"review\" when it is marked, then its note\n"
              "115 review: zu lang?\n120 review\n");

    // Started again: the marks in the list and the status line, the note in the edit dialog.
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(rowHas(24, "2 to review")) << ptyRowText(s, 24);
    ASSERT_NO_FATAL_FAILURE(goTo(115));
    EXPECT_EQ(ptyCell(s, 39, selectedListRow(s)).ch, U'?');
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitText(s, " Edit 115 ", waitMs)) << ptyScreenText(s);
    EXPECT_TRUE(rowHas(9, "To review: zu lang?")) << ptyScreenText(s);
    ptySend(s, escKey);
    ASSERT_TRUE(waitFor([&] { return !rowHas(9, "To review"); })) << ptyScreenText(s);
    ASSERT_NO_FATAL_FAILURE(quit());

    // The export; the reviewer clears 115's mark with msgattrib; the import takes it back.
    const std::string vltedit = "'" + copy.binary.string() + "'";
    ASSERT_EQ(run(vltedit + " --export GERMAN.VLT -o de.po"), 0);
    const std::string po = fileText(copy.dir / "de.po");
    EXPECT_NE(po.find("# zu lang?\n#. length 0 to 180\n#, fuzzy\nmsgctxt \"115\"\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#, fuzzy\nmsgctxt \"120\"\n"), std::string::npos);
    // msgattrib on the one entry: a PO of just it names what --only-file touches.
    const std::size_t at = po.find("#, fuzzy\nmsgctxt \"115\"");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(copy.dir / "only.po") << po.substr(at + 9, po.find("\n\n", at) - at - 9) << "\n";
    ASSERT_EQ(run("msgattrib --clear-fuzzy --only-file=only.po -o reviewed.po de.po"), 0);
    ASSERT_EQ(run(vltedit + " --import reviewed.po -o GERMAN.VLT"), 0);
    EXPECT_EQ(fileText(copy.dir / "GERMAN.VLT.notes"),
              "# VLT-Edit notes of GERMAN.VLT: a string's number, \"review\" when it is marked, then its note\n"
              "115: zu lang?\n120 review\n");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(rowHas(24, "1 to review")) << ptyRowText(s, 24);
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(ReviewE2E, NextEmptyNextErrorNextToReviewAndOkGoOn) {
    // Among empty strings (10, 12) one error (11: a hot-key marker the original lacks).
    writeGerman({{10, ""}, {11, "Falsch~"}, {12, ""}});
    std::ofstream(copy.dir / "GERMAN.VLT.notes") << "30 review\n";
    ASSERT_NO_FATAL_FAILURE(start());
    auto reference = [&](int i) { return originals[static_cast<std::size_t>(i)]; };
    const struct {
        const std::string& key;
        int selected;
    } steps[] = {{altN, 10}, {altN, 12}, {f8Key, 11}, {f9Key, 30}, {shiftF8, 11}, {altN, 12}};
    for (const auto& step : steps) {
        ptySend(s, step.key);
        ASSERT_TRUE(waitFor([&] { return selectedReference() == reference(step.selected); }))
            << step.selected << "\n" << ptyScreenText(s);
    }

    // On 10: a text, then "OK, go on": stored, and the dialog of 11, the next to do.
    ASSERT_NO_FATAL_FAILURE(goTo(10));
    ptySend(s, enterKey);
    ASSERT_TRUE(ptyWaitText(s, " Edit 10 ", waitMs)) << ptyScreenText(s);
    ptySend(s, "Zehn");
    ptySend(s, altG);
    ASSERT_TRUE(ptyWaitText(s, " Edit 11 ", waitMs)) << ptyScreenText(s);
    // Ctrl-B puts VL's original into the field, in place of the wrong text; OK stores it.
    ptySend(s, ctrlB);
    ASSERT_TRUE(waitFor([&] { return !rowHas(13, "Error"); })) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor([&] { return !rowHas(6, " Edit "); })) << ptyScreenText(s);
    EXPECT_EQ(selectedReference(), reference(11));
    ptySend(s, f8Key);
    ASSERT_TRUE(ptyWaitText(s, "No string has an error.", waitMs)) << ptyScreenText(s);
    ptySend(s, enterKey);
    ASSERT_TRUE(waitFor([&] { return ptyScreenText(s).find("No string has an error.") == std::string::npos; }));
    // Both changes undo one by one, as every edit, each selecting its string.
    ptySend(s, "\x1bu");
    ASSERT_TRUE(waitFor([&] { return trimmed(cellText(s, 40, selectedListRow(s), 39)) == "Falsch~"; }))
        << ptyScreenText(s);
    ptySend(s, "\x1bu");
    ASSERT_TRUE(waitFor([&] { return selectedReference() == reference(10); })) << ptyScreenText(s);
    EXPECT_EQ(trimmed(cellText(s, 40, selectedListRow(s), 39)), "");
}
