#include "library/colours.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "library/library.h"
#include "platform/files/own_path.h"
#include "tests/library/test_files.h"

namespace {

Bytes schemeBytes() {
    Bytes b;
    for (int i = 0; i < colourEntryCount; ++i) b.push_back(colourEntry(i));
    return b;
}

const Bytes defaults = {0x1F, 0x1F, 0x70, 0x1F, 0x30, 0x1E, 0x3E, 0x1B};

class Colours : public ::testing::Test {
protected:
    void SetUp() override {
        colourSchemeReset();
        useOwnPath(dir.file("vltedit"));
        // As from its build directory, which keeps a colour file beside the program.
        writeBytes(dir.file("CMakeCache.txt"), Bytes{});
        // The user's own colour file in a directory of the test, not yet made.
        ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    }
    void TearDown() override {
        colourSchemeReset();
        setOwnPath(nullptr);
    }
    std::string userFile() const { return dir.file("config/vltedit/ZADIZAR.COL"); }
    void writeUserFile(const Bytes& bytes) const {
        std::filesystem::create_directories(dir.file("config/vltedit"));
        writeBytes(userFile(), bytes);
    }
    ScratchDir dir;
    ScopedVariable configHome{"XDG_CONFIG_HOME", nullptr};
};

}  // namespace

TEST_F(Colours, DefaultsNamesAndPath) {
    EXPECT_EQ(schemeBytes(), defaults);
    const ColourScheme& s = colourScheme();
    EXPECT_EQ(s.headLine, 0x1F);
    EXPECT_EQ(s.selectbar, 0x30);
    EXPECT_EQ(s.menuhighlight, 0x1B);
    EXPECT_STREQ(colourEntryName(0), "HeadLine");
    EXPECT_STREQ(colourEntryName(7), "Menuhighlight");
    EXPECT_STREQ(colourNames[0], "Black");
    EXPECT_STREQ(colourNames[7], "LightGray");
    EXPECT_STREQ(colourNames[8], "DarkGray");
    EXPECT_STREQ(colourNames[15], "White");
    EXPECT_EQ(colourFilePath(), dir.file("ZADIZAR.COL"));
    useOwnPath("vltedit");  // no directory known: the current one
    EXPECT_EQ(colourFilePath(), "ZADIZAR.COL");
}

TEST_F(Colours, LoadCases) {
    struct Case {
        const char* what;
        bool exists;
        Bytes file;
        uint8_t status;
        Bytes scheme;
    } cases[] = {
        {"missing", false, {}, statusNotFound, defaults},
        {"7 bytes", true, Bytes(7, 0x07), statusCorrupt, defaults},
        {"9 bytes", true, Bytes(9, 0x07), statusCorrupt, defaults},
        {"empty", true, {}, statusCorrupt, defaults},
        {"any byte values", true, {0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x70, 0x8F}, statusDone,
         {0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x70, 0x8F}},
    };
    for (const Case& c : cases) {
        colourSchemeReset();
        std::filesystem::remove(colourFilePath());
        if (c.exists) writeBytes(colourFilePath(), c.file);
        EXPECT_EQ(loadColourFile(), c.status) << c.what;
        EXPECT_EQ(statusCode(), c.status) << c.what;
        EXPECT_EQ(schemeBytes(), c.scheme) << c.what;
    }
    // A name differing only in case is found, as for library files.
    std::filesystem::remove(colourFilePath());
    writeBytes(dir.file("zadizar.col"), Bytes(8, 0x42));
    EXPECT_EQ(loadColourFile(), statusDone);
    EXPECT_EQ(schemeBytes(), Bytes(8, 0x42));
}

TEST_F(Colours, SaveThenLoadGivesTheSameBytes) {
    for (int i = 0; i < colourEntryCount; ++i) setColourEntry(i, static_cast<uint8_t>(0x11 * i + 0x80));
    Bytes chosen = schemeBytes();
    ASSERT_EQ(saveColourFile(), statusDone);
    EXPECT_EQ(readBytes(dir.file("ZADIZAR.COL")), chosen);
    colourSchemeReset();
    ASSERT_EQ(loadColourFile(), statusDone);
    EXPECT_EQ(schemeBytes(), chosen);
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CMakeCache.txt", "ZADIZAR.COL"}));

    // Neither beside the program nor in the user's directory: nobody, not even root,
    // creates files or directories in /proc.
    useOwnPath("/proc/vltedit");
    ::setenv("XDG_CONFIG_HOME", "/proc/no-config", 1);
    EXPECT_EQ(saveColourFile(), statusWriteError);
    EXPECT_EQ(statusCode(), statusWriteError);
    EXPECT_EQ(schemeBytes(), chosen);
}

TEST_F(Colours, TheUsersOwnFileIsReadFirst) {
    const Bytes beside(8, 0x11), own(8, 0x22);
    struct Case {
        const char* what;
        bool withBeside, withOwn;
        Bytes ownBytes;
        uint8_t status;
        Bytes scheme;
    } cases[] = {
        {"only beside the program", true, false, {}, statusDone, beside},
        {"only the user's own", false, true, own, statusDone, own},
        {"both: the user's own", true, true, own, statusDone, own},
        {"the user's own damaged", true, true, Bytes(9, 0x22), statusCorrupt, defaults},
        {"neither", false, false, {}, statusNotFound, defaults},
    };
    for (const Case& c : cases) {
        colourSchemeReset();
        std::filesystem::remove_all(dir.file("config"));
        std::filesystem::remove(colourFilePath());
        if (c.withBeside) writeBytes(colourFilePath(), beside);
        if (c.withOwn) writeUserFile(c.ownBytes);
        EXPECT_EQ(loadColourFile(), c.status) << c.what;
        EXPECT_EQ(schemeBytes(), c.scheme) << c.what;
    }
}

TEST_F(Colours, ConfigHomeAndItsDefault) {
    EXPECT_EQ(userColourFilePath(), userFile());
    ScopedVariable home("HOME", dir.file("home").c_str());
    for (const char* unusable : {"", "relative/config"}) {
        ::setenv("XDG_CONFIG_HOME", unusable, 1);
        EXPECT_EQ(userColourFilePath(), dir.file("home/.config/vltedit/ZADIZAR.COL")) << unusable;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userColourFilePath(), dir.file("home/.config/vltedit/ZADIZAR.COL"));
}

// A program directory that takes no file sends the save to the user's own directory,
// made with mode 0700; the next load finds it there.
TEST_F(Colours, SaveWhereTheProgramsDirectoryTakesNoFile) {
    useOwnPath("/proc/vltedit");
    for (int i = 0; i < colourEntryCount; ++i) setColourEntry(i, static_cast<uint8_t>(0x40 + i));
    const Bytes chosen = schemeBytes();
    ASSERT_EQ(saveColourFile(), statusDone);
    EXPECT_EQ(readBytes(userFile()), chosen);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("config/vltedit").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(dir.file("config").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    colourSchemeReset();
    ASSERT_EQ(loadColourFile(), statusDone);
    EXPECT_EQ(schemeBytes(), chosen);
}

// Where the user already has an own file, a save beside the program would be hidden by it
// at the next start: it goes to the user's own.
TEST_F(Colours, SaveKeepsToTheUsersOwnFileWhenThereIsOne) {
    writeUserFile(Bytes(8, 0x22));
    setColourEntry(0, 0x4A);
    const Bytes chosen = schemeBytes();
    ASSERT_EQ(saveColourFile(), statusDone);
    EXPECT_EQ(readBytes(userFile()), chosen);
    EXPECT_FALSE(std::filesystem::exists(colourFilePath()));
}

// An installed program (no build directory around it) reads the system's default from
// PREFIX/etc/vltedit/, /etc/vltedit/ for PREFIX/usr/bin, when the user has no own file,
// and saves only to the user's own: nothing beside it, nothing into etc/.
TEST_F(Colours, AnInstalledProgramWritesNothingBesideItself) {
    struct Case {
        const char* program;
        const char* systemFile;  // "" where there is none
    } cases[] = {
        {"root/usr/bin/vltedit", "root/etc/vltedit/ZADIZAR.COL"},
        {"root/usr/local/bin/vltedit", "root/usr/local/etc/vltedit/ZADIZAR.COL"},
        {"root/opt/vlt/bin/vltedit", "root/opt/vlt/etc/vltedit/ZADIZAR.COL"},
        {"root/tools/vltedit", ""},
    };
    const Bytes system(8, 0x33);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::filesystem::remove_all(dir.file("root"));
        std::filesystem::remove_all(dir.file("config"));
        const std::string program = dir.file(c.program);
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
        useOwnPath(program);
        if (*c.systemFile) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(c.systemFile)).parent_path());
            writeBytes(dir.file(c.systemFile), system);
        }
        colourSchemeReset();
        EXPECT_EQ(loadColourFile(), *c.systemFile ? statusDone : statusNotFound);
        EXPECT_EQ(schemeBytes(), *c.systemFile ? system : defaults);

        setColourEntry(0, 0x4A);
        const Bytes chosen = schemeBytes();
        ASSERT_EQ(saveColourFile(), statusDone);
        EXPECT_EQ(readBytes(userFile()), chosen);
        EXPECT_FALSE(std::filesystem::exists(colourFilePath()));
        if (*c.systemFile) {
            EXPECT_EQ(readBytes(dir.file(c.systemFile)), system);
        }
        colourSchemeReset();
        ASSERT_EQ(loadColourFile(), statusDone);  // the user's own now hides the system's
        EXPECT_EQ(schemeBytes(), chosen);
    }
}

TEST_F(Colours, FifoAsTheColourFileIsNotReadAndKeepsTheDefaults) {
    ASSERT_EQ(::mkfifo(dir.file("ZADIZAR.COL").c_str(), 0600), 0);
    EXPECT_EQ(loadColourFile(), statusNotFound);
    EXPECT_EQ(schemeBytes(), defaults);
}
