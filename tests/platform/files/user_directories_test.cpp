/*
 * Checks how a user's base directory is picked from an environment variable or the home directory,
 * and how a chain of directories is made. Scoped variables set up the first test; the second works
 * on real directories in a scratch directory and reads their modes back with stat.
 */
#include "platform/files/user_directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/library/test_files.h"

namespace {

// A refusal becomes "(none)", which no path equals, so it shows in a failure message.
std::string baseOf(const char* variable, const char* underHome) {
    FilePath d;
    return userBaseDirectory(d, variable, underHome) ? std::string(d.view()) : std::string("(none)");
}

}  // namespace

TEST(UserDirectories, VariableOrHome) {
    // HOME's own trailing slash must not be doubled in the result.
    ScopedVariable home("HOME", "/home/translator/");
    struct Case {
        const char* value;  // of XDG_CONFIG_HOME, nullptr for unset
        const char* base;
    } cases[] = {
        {"/srv/config", "/srv/config"},
        {"/srv/config//", "/srv/config"},
        {nullptr, "/home/translator/.config"},
        {"", "/home/translator/.config"},
        {"not/absolute", "/home/translator/.config"},
    };
    for (const Case& c : cases) {
        ScopedVariable config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(baseOf("XDG_CONFIG_HOME", ".config"), c.base) << (c.value ? c.value : "unset");
    }
}

TEST(UserDirectories, MakeDirectoriesMakesTheMissingOnesPrivate) {
    ScratchDir dir;
    ASSERT_TRUE(::mkdir(dir.file("there").c_str(), 0755) == 0);
    EXPECT_TRUE(makeDirectories(dir.file("there/a/b")));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("there").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);  // what was there is left as it was
    for (const char* made : {"there/a", "there/a/b"}) {
        ASSERT_EQ(::stat(dir.file(made).c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
    EXPECT_TRUE(makeDirectories(dir.file("there/a/b/")));  // already there
    writeText(dir.file("file"), "x");
    EXPECT_FALSE(makeDirectories(dir.file("file")));
    // Here the file stands where a parent directory is needed.
    EXPECT_FALSE(makeDirectories(dir.file("file/below")));
    // /proc takes no new directories, even from root.
    EXPECT_FALSE(makeDirectories("/proc/no/such"));
}
