// The Save and Load dialogs driven by queued keys, against the files they leave on disk
// and the screen they leave behind.
#include "app/files/file_dialogs.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "app/boxes/boxes.h"
#include "dialog_session.h"
#include "tests/library/lying_fallocate.h"
#include "tests/library/test_files.h"

namespace dialog_test {
namespace {

using FileDialogsTest = DialogSession;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
// The library's half of the status line, from column 42.
// The language and the display name, without the string number and the progress after them.
std::string statusRight() {
    std::string s = screenText(24, 42, 79);
    for (int part = 0; part < 2; ++part) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        while (!s.empty() && s.back() != ' ') s.pop_back();
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST_F(FileDialogsTest, NamesBecomePathsWithTheFileNameUpperCased) {
    struct Case {
        const char* typed;
        const char* saved;
        std::string loaded;
    } cases[] = {
        {"test", "TEST.VLT", workDir.string() + "/TEST.VLT"},
        {"a.b", "A.B", workDir.string() + "/A.B"},
        {"Sub/test", "Sub/TEST.VLT", "Sub/TEST.VLT"},
        {"sub.d/x", "sub.d/X.VLT", "sub.d/X.VLT"},
        {"/Abs/Dir/german.vlt", "/Abs/Dir/GERMAN.VLT", "/Abs/Dir/GERMAN.VLT"},
        {"Sub/", "Sub/", "Sub/"},  // a directory names no file
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(saveFileName(c.typed).str(), c.saved);
        EXPECT_EQ(loadFilePath(c.typed).str(), c.loaded);
    }
}

TEST_F(FileDialogsTest, CurrentDirectoryIsCutTo24CharactersWithItsSlash) {
    EXPECT_EQ(currentDirectoryText().str(), (workDir.string() + "/").substr(0, 24));
    std::filesystem::create_directory(workDir / "Gro\xC3\x9F");  // UTF-8 on disk, one cell on screen
    std::filesystem::current_path(workDir / "Gro\xC3\x9F");
    EXPECT_EQ(currentDirectoryText().str(), (workDir.string() + "/Gro\xE1/").substr(0, 24));
    std::filesystem::current_path("/");
    EXPECT_EQ(currentDirectoryText().str(), "/");
}

TEST_F(FileDialogsTest, SaveWritesTheTypedNameInTheCurrentDirectory) {
    setLibraryText(0, "Eins");
    makeUnsavedChanges();
    pushText("test");
    pushKey(keyTab);
    pushKey(keyCtrlHome);
    pushText("deutsch");
    pushKey(keyEnter);
    saveDialog();
    ASSERT_TRUE(std::filesystem::exists(workDir / "TEST.VLT"));
    EXPECT_EQ(libraryFileName().str(), "TEST.VLT");
    EXPECT_EQ(library().libraryLanguage.str(), "DEUTSCH");
    EXPECT_EQ(library().libraryDisplayName.str(), "TEST.VLT");
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(statusRight(), "DEUTSCH (TEST.VLT)");
    // What the dialog showed: the directory line, the fields, the title.
    const Shot& s = shots().front();
    EXPECT_EQ(s.text(4, 37, 42), " Save ");
    EXPECT_EQ(s.text(6, 22, 34), "Current Dir: ");
    EXPECT_EQ(s.text(6, 35, 35 + 23), (workDir.string() + "/").substr(0, 24));
    EXPECT_EQ(s.text(7, 22, 32), "Filename: [");
    EXPECT_EQ(s.text(9, 22, 34), "Speechname: [");
    EXPECT_EQ(s.text(9, 35, 41), "UNKNOWN");
    EXPECT_TRUE(s.rowHas(11, "< OK >"));
    EXPECT_TRUE(s.rowHas(11, "< Abort >"));
    // The file loads again with the new language.
    ASSERT_EQ(loadLibrary("TEST.VLT"), statusDone);
    EXPECT_EQ(library().libraryLanguage.str(), "DEUTSCH");
    EXPECT_EQ(libraryString(0).str(), "Eins");
}

TEST_F(FileDialogsTest, NameWithADotGetsNoExtension) {
    pushText("a.b");
    pushKey(keyEnter);
    saveDialog();
    EXPECT_TRUE(std::filesystem::exists(workDir / "A.B"));
    EXPECT_EQ(statusRight(), "UNKNOWN (A.B)");
}

TEST_F(FileDialogsTest, SaveFieldStartsWithTheLibraryPath) {
    setLibraryFileName("Sub/GERMAN.VLT");
    std::filesystem::create_directory(workDir / "Sub");
    pushKey(keyEnter);
    saveDialog();
    EXPECT_TRUE(std::filesystem::exists(workDir / "Sub" / "GERMAN.VLT"));
    EXPECT_EQ(shots().front().text(7, 33, 46), "Sub/GERMAN.VLT");
}

TEST_F(FileDialogsTest, EmptyNameReportsAWriteErrorAndTheDialogStays) {
    makeUnsavedChanges();
    pushKey(keyEnter);  // OK with nothing typed
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyEsc);    // the Save dialog is still there
    saveDialog();
    ASSERT_EQ(shots().size(), 3u);
    EXPECT_EQ(shots()[1].text(9, 11, 69).find("Error writing file  !"), 19u);
    EXPECT_TRUE(shots()[1].rowHas(10, "No file name was given."));
    EXPECT_TRUE(shots()[1].rowHas(7, " Error "));
    EXPECT_TRUE(shots()[2].rowHas(4, " Save "));
    EXPECT_FALSE(shots()[2].rowHas(7, " Error "));
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(statusCode(), statusDone);
    EXPECT_TRUE(std::filesystem::is_empty(workDir));
}

TEST_F(FileDialogsTest, DirectoryWithoutAFileNameReportsAWriteError) {
    std::filesystem::create_directory(workDir / "Sub");
    pushText("Sub/");
    pushKey(keyEnter);  // OK: nothing can be written
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyEsc);
    saveDialog();
    EXPECT_NE(shotWith(9, "Error writing file Sub/ !"), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(workDir / "Sub"));
    EXPECT_EQ(libraryFileName().str(), "");
}

// Names typed in characters that code page 437 has no codes for arrive without them; what
// is left of "日本.vlt" names no file, only a hidden one.
TEST_F(FileDialogsTest, NameWithoutANamePartReportsAWriteError) {
    for (const char* typed : {".vlt", ".VLT", "sub/.x"}) {
        SCOPED_TRACE(typed);
        shots().clear();
        pushText(typed);
        pushKey(keyEnter);  // OK: refused
        pushKey(keyEnter);  // OK of the error box
        pushKey(keyEsc);    // the Save dialog is still there
        saveDialog();
        const std::string shown = libraryPathFromName(ShortString(typed)).str();
        EXPECT_NE(shotWith(9, "Error writing file " + shown + " !"), nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(workDir));
        EXPECT_EQ(libraryFileName().str(), "");
    }
}

// "x😀y.vlt": the emoji has no code and is dropped as it is typed. What is left, XY.VLT, is
// not the name the user meant and is refused, until the field has been emptied.
TEST_F(FileDialogsTest, NameThatLostACharacterIsNotSavedUnderWhatIsLeft) {
    makeUnsavedChanges();
    pushText("x");
    pushKey(keyForeignChar);
    pushText("y.vlt");
    pushKey(keyEnter);  // OK: refused
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyTab);    // the language field loses nothing of its own
    pushKey(keyAltF);
    pushKey(keyEnter);  // still the same name: refused again
    pushKey(keyEnter);
    pushKey(keyCtrlHome);
    pushText("xy.vlt");
    pushKey(keyEnter);  // typed anew, it is written
    saveDialog();
    EXPECT_NE(shotWith(9, "Error writing file XY.VLT !"), nullptr);
    int errorBoxes = 0;
    for (const Shot& shot : shots()) errorBoxes += shot.rowHas(9, "Error writing file XY.VLT !") ? 1 : 0;
    EXPECT_EQ(errorBoxes, 2);
    EXPECT_TRUE(std::filesystem::exists(workDir / "XY.VLT"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir), {}), 1);
    EXPECT_EQ(libraryFileName().str(), "XY.VLT");
    EXPECT_FALSE(libraryModified());
}

// The Load dialog does not open the file that happens to match what is left either.
TEST_F(FileDialogsTest, NameThatLostACharacterIsNotLoadedUnderWhatIsLeft) {
    setLibraryText(0, "Andere");
    ASSERT_EQ(saveLibrary("XY.VLT", "ANDERE"), statusDone);
    setLibraryText(0, "Eigene");
    makeUnsavedChanges();
    pushText("x");
    pushKey(keyForeignChar);
    pushText("y");
    pushKey(keyAltO);   // OK (its own key: Enter would save first): not found
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyEsc);
    loadDialog();
    const std::string path = workDir.string() + "/XY.VLT";
    EXPECT_NE(shotWith(9, boxMessage("File ", nameForScreen(path), " not found!").view()), nullptr);
    EXPECT_EQ(libraryString(0).str(), "Eigene");
    EXPECT_EQ(libraryFileName().str(), "");
    EXPECT_TRUE(libraryModified());
}

// A file-size limit stands for a full disk: the write fails part-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileDialogsTest, AFailedWriteKeepsThePreviousFileAndTheDialog) {
    ASSERT_EQ(saveLibrary("OLD.VLT", "ALT"), statusDone);
    const std::string previous = fileBytes(workDir / "OLD.VLT");
    for (int i = 0; i < 314; ++i) setLibraryText(i, "Ein Text, der die Datei gross genug macht");
    makeUnsavedChanges();
    drawStatusLine();
    setLibraryFileName("OLD.VLT");
    pushKey(keyEnter);  // OK: the write fails
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyEsc);
    {
        FileSizeLimit limit(previous.size() + 100);
        saveDialog();
    }
    const Shot* box = shotWith(9, "Error writing file OLD.VLT !");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(fileBytes(workDir / "OLD.VLT"), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir), {}), 1);  // no temporary left
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(cellChar(41, 24), '*');
}

// A write in place that fails half way: the box says that the file is damaged, and where
// the complete library is.
TEST_F(FileDialogsTest, AWriteInPlaceCutOffSaysTheFileIsDamagedAndWhereTheCopyIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::filesystem::path full = workDir / "full";
    std::filesystem::create_directory(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{full.string()};
    ScopedVariable home("HOME", workDir.c_str()), state("XDG_STATE_HOME", nullptr);
    ASSERT_EQ(saveLibrary(ShortString((full / "LIB.VLT").string()), "ALT"), statusDone);
    ASSERT_EQ(::link((full / "LIB.VLT").c_str(), (full / "OTHER.VLT").c_str()), 0);
    writeBytes(full / "FILL", std::string(16384 - 4096 - 1024, 'x'));
    const std::string longText(200, 'b');
    for (int i = 0; i < 60; ++i) setLibraryText(i, longText.c_str());
    makeUnsavedChanges();
    setLibraryFileName(ShortString((full / "LIB.VLT").string()));
    pushKey(keyEnter);  // OK: the write is cut off
    pushKey(keyEnter);  // OK of the error box
    pushKey(keyEsc);
    fallocateLies = true;
    saveDialog();
    fallocateLies = false;
    const Shot* box = shotWith(9, "LIB.VLT is damaged: No space left on device");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rowHas(10, "The whole library is in ")) << "the copy is named";
    EXPECT_TRUE(libraryModified());
}

TEST_F(FileDialogsTest, LoadWithAnEmptyNameChangesNothing) {
    setLibraryText(5, "Bearbeitet");
    makeUnsavedChanges();
    drawStatusLine();
    const std::string before = screenBytes();
    pushKey(keyAltO);  // OK: Enter would save first
    loadDialog();
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_EQ(libraryString(5).str(), "Bearbeitet");
    EXPECT_TRUE(libraryModified());
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(FileDialogsTest, LoadBoxIsTallerWithTheWarningWhenModified) {
    struct Case {
        bool modified;
        int bottom;
        int buttonRow;
    } cases[] = {{false, 10, 9}, {true, 12, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modified);
        shots().clear();
        if (c.modified) makeUnsavedChanges();
        else markLibrarySaved();
        pushKey(keyEsc);
        loadDialog();
        ASSERT_EQ(shots().size(), 1u);
        const Shot& s = shots()[0];
        EXPECT_EQ(s.text(4, 37, 42), " Load ");
        EXPECT_EQ(s.ch(20, c.bottom), 0xC0);  // bottom-left corner of the frame
        EXPECT_EQ(s.ch(60, c.bottom), 0xD9);
        EXPECT_EQ(s.text(c.buttonRow, 23, 28), "< OK >");
        EXPECT_EQ(s.text(c.buttonRow, 49, 57), "< Abort >");
        EXPECT_EQ(s.rowHas(c.buttonRow, "< Save first >"), c.modified);
        EXPECT_EQ(s.rowHas(9, "WARNING: File has been modified!"), c.modified);
        if (c.modified) {
            EXPECT_EQ(s.text(9, 24, 55), "WARNING: File has been modified!");
            EXPECT_EQ(s.attr(24, 9), colourScheme().menuhighlight);
        }
    }
}

TEST_F(FileDialogsTest, SuccessfulLoadShowsTheNewLibraryFromTheTop) {
    for (int i = 0; i < 314; ++i) setLibraryText(i, ("Englisch " + std::to_string(i)).c_str());
    ASSERT_EQ(saveLibrary("OTHER.VLT", "ENGLISH"), statusDone);
    std::filesystem::rename(workDir / "OTHER.VLT", workDir / "other.vlt");  // found whatever its case
    for (int i = 0; i < 314; ++i) setLibraryText(i, "vorher");
    makeUnsavedChanges();
    drawListPage(0);
    for (int i = 0; i < 30; ++i) lineDown();
    ASSERT_EQ(listState().selectedIndex, 30);
    pushText("other");
    pushKey(keyAltO);  // OK: Enter would save first
    loadDialog();
    EXPECT_EQ(libraryString(0).str(), "Englisch 0");
    EXPECT_EQ(libraryString(313).str(), "Englisch 313");
    EXPECT_EQ(libraryFileName().str(), workDir.string() + "/OTHER.VLT");
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(listState().selectedIndex, 0);
    EXPECT_EQ(listState().topIndex, 0);
    EXPECT_EQ(statusRight(), "ENGLISH (OTHER.VLT)");
    EXPECT_EQ(cellChar(41, 24), ' ');
    EXPECT_EQ(screenText(1, 40, 50), "Englisch 0 ");
    EXPECT_EQ(screenText(23, 40, 51), "Englisch 22 ");
    EXPECT_EQ(cellAttr(0, 1), colourScheme().selectbar);
    EXPECT_EQ(cellAttr(0, 2), colourScheme().strings);
    EXPECT_EQ(cellChar(79, 2), 219);  // thumb back at the top
}

// The file system spells names in UTF-8, the fields and the screen in code page 437: an
// accented name typed in the dialog is the same name that ls shows, and back.
TEST_F(FileDialogsTest, AccentedNamesAreUtf8OnDiskAndCodePage437OnTheScreen) {
    const std::string utf8Name = "GR\xC3\xBC\xC3\x9F" "E.VLT";  // GRüßE.VLT
    const std::string shownName = "GR\x81\xE1" "E.VLT";
    setLibraryText(0, "Eins");
    pushText("gr\x81\xE1" "e");
    pushKey(keyEnter);
    saveDialog();
    ASSERT_TRUE(std::filesystem::exists(workDir / utf8Name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir), {}), 1);
    EXPECT_EQ(libraryFileName().str(), utf8Name);
    EXPECT_EQ(statusRight(), "UNKNOWN (" + shownName + ")");

    // Saved again as shown: the field reads in code page 437 and the same file is written.
    shots().clear();
    pushKey(keyEnter);
    saveDialog();
    EXPECT_EQ(shots().front().text(7, 33, 33 + shownName.size() - 1), shownName);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir), {}), 1);

    // Loaded by its name typed in lower case, found in its UTF-8 spelling.
    std::filesystem::rename(workDir / utf8Name, workDir / "\xC3\xBC" "ber.vlt");
    setLibraryText(0, "vorher");
    pushText("\x81" "ber");
    pushKey(keyEnter);
    loadDialog();
    EXPECT_EQ(libraryString(0).str(), "Eins");
    EXPECT_EQ(libraryFileName().str(), workDir.string() + "/\xC3\xBC" "BER.VLT");
    EXPECT_EQ(statusRight(), "UNKNOWN (\x81" "BER.VLT)");

    // A missing one is named in the error box as it was typed.
    shots().clear();
    pushText("\x84" "x");
    pushKey(keyEnter);
    pushKey(keyEnter);
    pushKey(keyEsc);
    loadDialog();
    EXPECT_NE(shotWith(9, "/\x84" "X.VLT not found!"), nullptr);
}

class FailedLoadTest : public DialogSession {
protected:
    // Loads the typed name over a library with every string edited; the load must fail
    // with the message and leave strings, names, flag and screen as they were.
    void expectFailedLoad(const char* typed, const std::string& message, bool withFullHeap) {
        for (int i = 0; i < 314; ++i) setLibraryText(i, ("Arbeit " + std::to_string(i)).c_str());
        setLibraryFileName("OLD.VLT");
        makeUnsavedChanges();
        drawStatusLine();
        drawListPage(listState().topIndex);
        paintSelection(colourScheme().selectbar);
        const std::string before = screenBytes();
        retakeMemoryReserve();
        pushText(typed);
        pushKey(keyAltO);   // OK (Enter would save first): the load fails
        pushKey(keyEnter);  // OK of the error box
        pushKey(keyEsc);    // the Load dialog is still there
        // The heap is filled as OK is pressed, after the dialog's own window and nodes.
        if (withFullHeap)
            onEventTaken() = [](EventRecord& event) {
                if (event.kind != kindKey || event.keyCode != keyAltO) return;
                fillHeap();
                onEventTaken() = nullptr;
            };
        loadDialog();
        ASSERT_NE(shotWith(9, message), nullptr) << message;
        EXPECT_TRUE(shots().back().rowHas(4, " Load "));
        for (int i = 0; i < 314; ++i) ASSERT_EQ(libraryString(i).str(), "Arbeit " + std::to_string(i));
        EXPECT_EQ(library().stringCount, 314);
        EXPECT_EQ(libraryFileName().str(), "OLD.VLT");
        EXPECT_TRUE(libraryModified());
        EXPECT_EQ(screenBytes(), before);
    }
    std::string path(const char* name) const { return workDir.string() + "/" + name; }
};

TEST_F(FailedLoadTest, MissingFile) {
    expectFailedLoad("missing", "File " + path("MISSING.VLT") + " not found!", false);
}

TEST_F(FailedLoadTest, DamagedFile) {
    ASSERT_EQ(saveLibrary("GOOD.VLT", "GUT"), statusDone);
    std::string damaged = fileBytes(workDir / "GOOD.VLT");
    damaged[200] ^= 0x55;
    writeBytes(workDir / "BAD.VLT", damaged);
    expectFailedLoad("bad", "File " + path("BAD.VLT") + " is not a VLT-file!", false);
}

TEST_F(FailedLoadTest, NoMemoryForTheNewStrings) {
    ASSERT_EQ(saveLibrary("GOOD.VLT", "GUT"), statusDone);
    // The path is too long for the box: its middle gives way.
    const std::string full = path("GOOD.VLT");
    const std::string shown = full.substr(0, 6) + "..." + full.substr(full.size() - 12);
    expectFailedLoad("good", "Not enough free memory to load file " + shown + " !", true);
}

TEST(BoxMessage, LongPathsAreShortenedInTheMiddleToFitTheBox) {
    struct Case {
        const char* before;
        std::string path;
        const char* after;
        std::string text;
    } cases[] = {
        {"File ", "/tmp/GERMAN.VLT", " not found!", "File /tmp/GERMAN.VLT not found!"},
        {"Error writing file ", "", " !", "Error writing file  !"},
        // 19 + 38 + 2 = 59 characters: just fits
        {"Error writing file ", "/home/translator/vl/2024/sprache/D.VLT", " !",
         "Error writing file /home/translator/vl/2024/sprache/D.VLT !"},
        {"Error writing file ", "/home/translator/vl/2024/sprachen/DE.VLT", " !",
         "Error writing file /home/trans.../vl/2024/sprachen/DE.VLT !"},
        {"Not enough free memory to save file ", std::string(128, 'x') + "/GERMAN.VLT", " !",
         "Not enough free memory to save file xxxxxx...x/GERMAN.VLT !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ShortString text = boxMessage(c.before, ShortString(c.path), c.after);
        EXPECT_EQ(text.str(), c.text);
        EXPECT_LE(text.length(), 59);
    }
}

TEST_F(FileDialogsTest, SaveFirstSavesOverTheLoadDialogAndReturnsToIt) {
    setLibraryText(0, "Ungesichert");
    makeUnsavedChanges();
    drawStatusLine();
    pushKey(keyAltS);   // selects "Save first"
    pushKey(keyEnter);  // presses it
    pushText("first");  // the Save dialog's Filename field
    pushKey(keyEnter);
    pushKey(keyEsc);    // back in the Load dialog
    loadDialog();
    EXPECT_TRUE(std::filesystem::exists(workDir / "FIRST.VLT"));
    EXPECT_FALSE(libraryModified());
    EXPECT_EQ(cellChar(41, 24), ' ');
    EXPECT_EQ(libraryString(0).str(), "Ungesichert");
    const Shot& inSave = shots()[2];
    EXPECT_TRUE(inSave.rowHas(4, " Save "));
    const Shot& backInLoad = shots().back();
    EXPECT_TRUE(backInLoad.rowHas(4, " Load "));
    EXPECT_TRUE(backInLoad.rowHas(9, "WARNING: File has been modified!"));  // as it was built
    EXPECT_TRUE(backInLoad.rowHas(11, "< Save first >"));
}

TEST_F(FileDialogsTest, AbortingTheLoadLeavesListSelectionAndStatusLine) {
    for (int i = 0; i < 5; ++i) lineDown();
    makeUnsavedChanges();
    drawStatusLine();
    const std::string before = screenBytes();
    pushText("irgendwas");
    pushKey(keyEsc);
    loadDialog();
    EXPECT_EQ(listState().selectedIndex, 5);
    EXPECT_EQ(screenBytes(), before);
    EXPECT_TRUE(libraryModified());
}

}  // namespace
}  // namespace dialog_test
