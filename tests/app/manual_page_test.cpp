// The manual page vltedit(1): man renders it without a warning, it names every option,
// key, file, variable and exit status, and the install puts it where man finds it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/language_codes.h"
#include "tests/library/test_files.h"

namespace {

int shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const std::string page = std::string(VLT_SOURCE_DIR) + "/doc/vltedit.1";

}  // namespace

TEST(ManualPage, RendersWithoutWarnings) {
    ScratchDir dir;
    // man-db and groff come with scripts/packages.sh test.
    int status = shell("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l '" + page + "' >'" +
                       dir.file("page") + "' 2>'" + dir.file("warnings") + "'");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readText(dir.file("warnings")), "");
    std::string text = readText(dir.file("page"));
    for (const char* part : {"SYNOPSIS", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS", "--check",
                             "--export", "--import", "--language", "--use-fuzzy", "--force", "--help", "--version", "Alt-N",
                             "Alt-P", "Alt-F", "F3", "Alt-G", "Home, End", "F1", "F10", "Alt-S", "Alt-I",
                             "ZADIZAR.COL", "XDG_CONFIG_HOME", ".save", "UNKNOWN.VLT.save", "TERM", "COLORTERM", "NO_COLOR", "LC_ALL",
                             "--dict", "F7", "SPELLING", "VLTEDIT_DICT", "DICPATH", "words.de_DE",
                             "--also", "Alt-U", "Alt-Y", "Alt-R", "F6", "Alt-1", "80 by 20"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(ManualPage, TheTableOfLanguagesIsTheProgramsOwn) {
    const std::string source = readText(page);
    const std::string readme = readText(std::string(VLT_SOURCE_DIR) + "/README.md");
    for (const LanguageCode& c : languageCodes()) {
        EXPECT_NE(source.find(std::string(c.name) + "\t" + c.locale), std::string::npos) << c.name;
        EXPECT_NE(readme.find(std::string("| ") + c.name + " | " + c.locale + " |"), std::string::npos) << c.name;
    }
}

TEST(ManualPage, InstalledBesideTheProgram) {
    ScratchDir dir;
    ASSERT_EQ(shell("cmake --install '" + std::string(VLT_BUILD_DIR) + "' --prefix '" + dir.path + "' >/dev/null"), 0);
    // Compressed, as Debian wants manual pages.
    ASSERT_EQ(shell("gzip -dc '" + dir.file("share/man/man1/vltedit.1.gz") + "' >'" + dir.file("page") + "'"), 0);
    EXPECT_EQ(readText(dir.file("page")), readText(page));
    EXPECT_TRUE(std::filesystem::exists(dir.file("bin/vltedit")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/bash-completion/completions/vltedit")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/doc/vltedit/copyright")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/doc/vltedit/changelog.gz")));
}
