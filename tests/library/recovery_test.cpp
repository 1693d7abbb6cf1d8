#include "library/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "library/library.h"
#include "platform/files/file_stamps.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"

namespace {

namespace fs = std::filesystem;

// The environment of one test, put back afterwards.
struct SavedVariable {
    const char* name;
    bool had = false;
    std::string value;
    explicit SavedVariable(const char* n) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) value = v;
    }
    ~SavedVariable() {
        if (had) setenv(name, value.c_str(), 1);
        else unsetenv(name);
    }
};

class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset(defaultHeapSize);
        libraryReset();
        recoveryReset();
        setenv("HOME", homeDir.path.c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        setenv("TMPDIR", tempDir.path.c_str(), 1);
        here = std::filesystem::current_path().string();
    }
    void TearDown() override {
        EXPECT_EQ(chdir(here.c_str()), 0);
        recoveryReset();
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

    // Keeps the library as a program would; the file it now owns, "" when none took it.
    std::string kept(const std::string& library, const OpenText& open = {}) {
        return keepRecoveryFile(ShortString(library), open) ? std::string(ownedRecoveryFile()) : std::string();
    }

    SavedVariable home{"HOME"}, state{"XDG_STATE_HOME"}, temp{"TMPDIR"};
    ScratchDir dir, homeDir, tempDir;
    std::string here;
};

// The name under which a library's recovery file stands in the state and temporary directories.
std::string spelled(const std::string& whole) {
    std::string name;
    for (char c : whole) name += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
    return name;
}

std::string modeOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "(none)";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", st.st_mode & 07777);
    return text;
}

// Runs the body as an ordinary user, for whom permissions hold (root passes every one);
// its result comes back through a pipe.
std::string asOrdinaryUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return body();
    int out[2];
    if (::pipe(out) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const std::string result = dropped ? body() : "(not dropped)";
        (void)!::write(out[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

}  // namespace

// One program keeps one file up to date; another program beside it takes the next number.
TEST_F(Recovery, OneFileAProgramThenNumbered) {
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("first");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    const char* names[] = {"GERMAN.VLT.save", "GERMAN.VLT.save.1", "GERMAN.VLT.save.2"};
    for (int program = 0; program < 3; ++program) {
        recoveryReset();
        for (const char* text : {"edit one", "edit two"}) {
            ASSERT_TRUE(replaceLibraryString(0, ShortString(std::string(text) + " " + std::to_string(program))));
            EXPECT_EQ(kept(library), dir.file(names[program]));
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loadedText(dir.file(names[i])), "edit two " + std::to_string(i) + "|DEUTSCH");
    EXPECT_EQ(loadedText(library), "first|DEUTSCH");
    EXPECT_TRUE(homeDir.names().empty());
    // The open text goes in as its string's; the library in memory stays as it was.
    editedLibrary("in memory");
    recoveryReset();
    adoptRecoveryFile(dir.file(names[0]));
    EXPECT_EQ(kept(library, OpenText{0, "typed"}), dir.file(names[0]));
    EXPECT_EQ(libraryString(0).str(), "in memory");
    EXPECT_EQ(loadedText(dir.file(names[0])), "typed|DEUTSCH");
    removeRecoveryFile();
    EXPECT_FALSE(fs::exists(dir.file(names[0])));
    EXPECT_TRUE(fs::exists(dir.file(names[1])));
    EXPECT_EQ(ownedRecoveryFile(), "");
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
    EXPECT_EQ(kept(library), dir.file("GERMAN.VLT.save.1"));
    recoveryReset();
    EXPECT_EQ(kept(library), dir.file("GERMAN.VLT.save.3"));
    // A newer one under a name of another case is found as well.
    fs::remove(dir.file("GERMAN.VLT.save.1"));
    fs::remove(dir.file("GERMAN.VLT.save.3"));
    fs::last_write_time(dir.file("German.Vlt.Save.2"), fs::last_write_time(library) + std::chrono::seconds(5));
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), dir.file("German.Vlt.Save.2"));
}

TEST_F(Recovery, NewLibraryInTheWorkingDirectory) {
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    editedLibrary("typed");
    EXPECT_EQ(kept(""), "UNKNOWN.VLT.save");
    EXPECT_EQ(loadedText(dir.file("UNKNOWN.VLT.save")), "typed|DEUTSCH");
}

// Where the library's directory takes no file: the state directory under a name that spells
// the library's whole path, else a private directory under the temporary one.
TEST_F(Recovery, FallbacksWhenTheLibrarysDirectoryTakesNoFile) {
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* how;
        std::function<void()> arrange;
        std::string directory;  // where the file goes, "" for nowhere
    } cases[] = {
        {"XDG_STATE_HOME", [&] { setenv("XDG_STATE_HOME", (homeDir.path + "/state").c_str(), 1); },
         homeDir.path + "/state/vltedit/"},
        {"HOME", [] {}, homeDir.path + "/.local/state/vltedit/"},
        {"HOME unset", [] { unsetenv("HOME"); }, tempDir.path + "/vltedit-" + uid + "/"},
        {"HOME not there", [&] { setenv("HOME", (homeDir.path + "/gone").c_str(), 1); },
         tempDir.path + "/vltedit-" + uid + "/"},
        {"a relative XDG_STATE_HOME is ignored", [] { setenv("XDG_STATE_HOME", "state", 1); },
         homeDir.path + "/.local/state/vltedit/"},
        {"another's directory under the temporary one is refused",
         [&] {
             unsetenv("HOME");
             fs::create_directory(tempDir.path + "/vltedit-" + uid);
             fs::permissions(tempDir.path + "/vltedit-" + uid, fs::perms(0755));
         },
         ""},
        {"so is a link", [&] {
             unsetenv("HOME");
             fs::create_directory(tempDir.path + "/elsewhere");
             fs::create_directory_symlink(tempDir.path + "/elsewhere", tempDir.path + "/vltedit-" + uid);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        setenv("HOME", homeDir.path.c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        fs::remove_all(homeDir.path + "/.local");
        fs::remove_all(homeDir.path + "/state");
        fs::remove_all(tempDir.path + "/vltedit-" + uid);
        c.arrange();
        recoveryReset();
        editedLibrary("kept");
        const std::string gone = dir.file("gone/GERMAN.VLT");
        const std::string path = kept(gone);
        if (c.directory.empty()) {
            EXPECT_EQ(path, "");
            continue;
        }
        EXPECT_EQ(path, c.directory + spelled(gone) + ".save");
        EXPECT_EQ(loadedText(path), "kept|DEUTSCH");
        EXPECT_EQ(modeOf(c.directory), "0700");
    }
}

// Library B is never shown library A's file: the same name in another directory is another
// file; and the library's own directory is found again however its path was written.
TEST_F(Recovery, EachLibraryItsOwnFileInTheStateDirectory) {
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    editedLibrary("library a");
    ASSERT_EQ(saveLibrary(ShortString(dir.file("a/GERMAN.VLT")), "DEUTSCH"), statusDone);
    ASSERT_EQ(saveLibrary(ShortString(dir.file("b/GERMAN.VLT")), "DEUTSCH"), statusDone);
    const auto base = fs::last_write_time(dir.file("a/GERMAN.VLT"));
    const std::string stateDir = homeDir.path + "/.local/state/vltedit/";
    fs::create_directories(stateDir);
    const std::string fileOfA = stateDir + spelled(dir.file("a/GERMAN.VLT")) + ".save";
    writeBytes(fileOfA, Bytes{1});
    fs::last_write_time(fileOfA, base + std::chrono::seconds(5));
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("a/GERMAN.VLT"))).path.view(), fileOfA);
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("a/../a/GERMAN.VLT"))).path.view(), fileOfA);
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("b/GERMAN.VLT"))).path.view(), "");
    // Nor a name that differs from it only in letter case.
    const std::string fileOfOther = stateDir + spelled(dir.file("B/GERMAN.VLT")) + ".save";
    writeBytes(fileOfOther, Bytes{1});
    fs::last_write_time(fileOfOther, base + std::chrono::seconds(5));
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("b/GERMAN.VLT"))).path.view(), "");
}

// As a user for whom permissions hold: a read-only library directory sends the file to the
// state directory; a read-only home, to the temporary one.
TEST_F(Recovery, ReadOnlyDirectoriesAsAnOrdinaryUser) {
    fs::permissions(dir.path, fs::perms(0777));
    fs::permissions(homeDir.path, fs::perms(0777));
    fs::permissions(tempDir.path, fs::perms(0777));
    const std::string library = dir.file("lib/GERMAN.VLT");
    fs::create_directories(dir.file("lib"));
    editedLibrary("kept");
    ASSERT_EQ(saveLibrary(ShortString(library), "DEUTSCH"), statusDone);
    fs::permissions(library, fs::perms(0644));
    fs::permissions(dir.file("lib"), fs::perms(0555));
    const std::string result = asOrdinaryUser([&] {
        std::string where;
        for (bool homeWritable : {true, false}) {
            recoveryReset();
            const std::string userHome = homeDir.path + (homeWritable ? "/writable" : "/readonly");
            fs::create_directories(userHome);
            if (!homeWritable) fs::permissions(userHome, fs::perms(0555));
            setenv("HOME", userHome.c_str(), 1);
            where += keepRecoveryFile(ShortString(library), OpenText{}) ? std::string(ownedRecoveryFile()) : "none";
            where += "\n";
        }
        return where;
    });
    const std::string uid = ::geteuid() == 0 ? "65534" : std::to_string(::geteuid());
    EXPECT_EQ(result, homeDir.path + "/writable/.local/state/vltedit/" + spelled(library) + ".save\n" +
                          tempDir.path + "/vltedit-" + uid + "/" + spelled(library) + ".save\n");
}

// A recovery file gets the library's permission bits, with read and write for its owner;
// a new library's gets what the umask leaves.
TEST_F(Recovery, PermissionBitsOfTheLibrary) {
    const mode_t oldMask = ::umask(022);
    struct Case {
        fs::perms library;
        const char* recovery;
    } cases[] = {{fs::perms(0600), "0600"}, {fs::perms(0640), "0640"}, {fs::perms(0664), "0664"},
                 {fs::perms(0444), "0644"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.library)));
        recoveryReset();
        const std::string library = dir.file("GERMAN.VLT");
        editedLibrary("x");
        fs::remove(library);
        ASSERT_EQ(saveLibrary(ShortString(library), "DEUTSCH"), statusDone);
        fs::permissions(library, c.library);
        const std::string path = kept(library);
        EXPECT_EQ(modeOf(path), c.recovery);
        // Kept again over the first copy, the bits stay.
        EXPECT_EQ(kept(library), path);
        EXPECT_EQ(modeOf(path), c.recovery);
        removeRecoveryFile();
    }
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    recoveryReset();
    EXPECT_EQ(modeOf(kept("")), "0644");
    ::umask(oldMask);
}

TEST_F(Recovery, NewerRecoveryFileIsFound) {
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("x");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), "");
    const auto base = fs::last_write_time(library);
    const auto at = [&](const std::string& path, int seconds) {
        writeBytes(path, Bytes{1});
        fs::last_write_time(path, base + std::chrono::seconds(seconds));
    };
    at(dir.file("GERMAN.VLT.save"), -10);  // older than the library: its changes were saved since
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), "");
    at(dir.file("GERMAN.VLT.save.1"), 5);
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), dir.file("GERMAN.VLT.save.1"));
    const std::string stateDir = homeDir.path + "/.local/state/vltedit/";
    fs::create_directories(stateDir);
    at(stateDir + spelled(library) + ".save.4", 8);
    const FoundRecovery found = newerRecoveryFile(ShortString(library));
    EXPECT_EQ(found.path.view(), stateDir + spelled(library) + ".save.4");
    EXPECT_EQ(found.modifiedTime, fileModifiedTime(found.path.view()));
    // Found however the library's name was typed.
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("german.vlt"))).path.view(), found.path.view());
    EXPECT_EQ(newerRecoveryFile(ShortString(dir.file("FRENCH.VLT"))).path.view(), "");
    EXPECT_EQ(newerRecoveryFile(ShortString()).path.view(), "");
    // Looking makes no directory.
    fs::remove_all(homeDir.path + "/.local");
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), dir.file("GERMAN.VLT.save.1"));
    EXPECT_TRUE(homeDir.names().empty());
    EXPECT_TRUE(tempDir.names().empty());
}

namespace {

// The path of what newerRecoveryFile found.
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

// Past ".save.9" the numbers take two digits: every number in use is skipped, the newest
// of them is the one found, and after ".save.99" the library's directory takes no more.
TEST_F(Recovery, NumbersPastNineAreReadAndWrittenWithTwoDigits) {
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("first");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    const auto base = fs::last_write_time(library);
    writeBytes(dir.file("GERMAN.VLT.save"), Bytes{1});
    for (int n = 1; n <= 10; ++n) writeBytes(dir.file("GERMAN.VLT.save." + std::to_string(n)), Bytes{1});
    fs::last_write_time(dir.file("GERMAN.VLT.save.10"), base + std::chrono::seconds(5));
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), dir.file("GERMAN.VLT.save.10"));
    EXPECT_EQ(kept(library), dir.file("GERMAN.VLT.save.11"));
    recoveryReset();
    for (int n = 12; n <= 98; ++n) writeBytes(dir.file("GERMAN.VLT.save." + std::to_string(n)), Bytes{1});
    EXPECT_EQ(kept(library), dir.file("GERMAN.VLT.save.99"));
    recoveryReset();
    const std::string elsewhere = kept(library);
    EXPECT_NE(elsewhere.substr(0, dir.path.size() + 1), dir.path + "/") << elsewhere;
}

// Only the user's own regular files are recovery files: a link in the place of one is
// never found, another user's only when the user has none, and marked with its owner.
TEST_F(Recovery, OnlyOwnRegularFilesAreOfferedAndAnotherUsersIsMarked) {
    namespace fs = std::filesystem;
    const std::string library = dir.file("GERMAN.VLT");
    editedLibrary("x");
    ASSERT_EQ(saveLibrary(ShortString(library), ShortString("DEUTSCH")), statusDone);
    const auto base = fs::last_write_time(library);
    writeBytes(dir.file("ELSEWHERE"), Bytes{1});
    fs::last_write_time(dir.file("ELSEWHERE"), base + std::chrono::seconds(60));
    fs::create_symlink("ELSEWHERE", dir.file("GERMAN.VLT.save"));
    EXPECT_EQ(newerRecoveryFile(ShortString(library)).path.view(), "");
    if (geteuid() != 0) return;
    const std::string theirs = dir.file("GERMAN.VLT.save.1"), mine = dir.file("GERMAN.VLT.save.2");
    writeBytes(theirs, Bytes{1});
    fs::last_write_time(theirs, base + std::chrono::seconds(60));
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    FoundRecovery found = newerRecoveryFile(ShortString(library));
    EXPECT_EQ(found.path.view(), theirs);
    EXPECT_TRUE(found.foreign);
    EXPECT_STRNE(found.owner, "");
    writeBytes(mine, Bytes{1});
    fs::last_write_time(mine, base + std::chrono::seconds(30));
    found = newerRecoveryFile(ShortString(library));
    EXPECT_EQ(found.path.view(), mine) << "the user's own comes first, though older";
    EXPECT_FALSE(found.foreign);
    // Older than the library: passed over, and named as such.
    fs::last_write_time(mine, base - std::chrono::seconds(30));
    found = newerRecoveryFile(ShortString(library));
    EXPECT_EQ(found.path.view(), theirs);
    EXPECT_EQ(found.passedOver.view(), mine);
}
