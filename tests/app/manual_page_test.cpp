// The manual page vltedit(1): man renders it without a warning, it names every option,
// key, file, variable and exit status, and the install puts it where man finds it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "library/language_codes.h"
#include "tests/library/test_files.h"

namespace {

// Runs man, the install and gzip through the system shell and compares the files they leave in a
// scratch directory. The helper returns a command's exit status, or -1 if it did not exit
// normally, so a killed command cannot pass for success. Output that a test needs is redirected to
// files and read back afterwards.
int shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const std::string page = std::string(VLT_SOURCE_DIR) + "/doc/vltedit.1";

// The options a text names where it lists them ("-o", "--output", "--"), read from the
// start of each line that lists one.
std::set<std::string> optionsNamed(const std::vector<std::string>& lines) {
    static const std::regex option(R"((^|[\s,"])(--?[A-Za-z][A-Za-z-]*|--)(?=[=\s,"]|$))");
    std::set<std::string> found;
    for (const std::string& line : lines)
        for (auto m = std::sregex_iterator(line.begin(), line.end(), option); m != std::sregex_iterator(); ++m)
            found.insert((*m)[2]);
    return found;
}

// The option lines of --help: those that begin with blanks and "-", up to the description.
std::vector<std::string> helpOptionLines(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        std::size_t start = line.find_first_not_of(' ');
        if (start == 0 || start == std::string::npos || line[start] != '-') continue;
        std::size_t end = line.find("  ", start);  // the description begins after two blanks
        lines.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return lines;
}

// The tags of the page's OPTIONS section (the line after each .TP), without roff's escapes.
std::vector<std::string> pageOptionTags(const std::string& source) {
    std::vector<std::string> tags;
    std::istringstream in(source);
    bool inOptions = false, tagNext = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (tagNext) {
            line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), " ");
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            line = std::regex_replace(line, std::regex(R"(^\.B[IR]* )"), "");
            tags.push_back(line);
        }
        tagNext = line.rfind(".TP", 0) == 0;
    }
    return tags;
}

std::string helpText() {
    std::string text;
    if (FILE* out = ::popen((std::string("'") + VLT_BINARY + "' --help").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        ::pclose(out);
    }
    return text;
}

}  // namespace

// Whatever options the program gains, --help and the manual page list the same ones.
TEST(ManualPage, ListsTheOptionsOfTheHelpAndNoOther) {
    const std::set<std::string> help = optionsNamed(helpOptionLines(helpText()));
    const std::set<std::string> manual = optionsNamed(pageOptionTags(readText(page)));
    for (const char* expected : {"--help", "--version", "-o", "--output", "--"})
        EXPECT_TRUE(help.count(expected)) << expected << " is not in --help";
    for (const std::string& option : help) EXPECT_TRUE(manual.count(option)) << option << " is not in the manual page";
    for (const std::string& option : manual) EXPECT_TRUE(help.count(option)) << option << " is not in --help";
}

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
    // The program's table is the reference: a language added there fails here until both documents
    // have its row. The separators must match exactly, a tab in the manual's source and a bar with
    // single blanks in the README.
    for (const LanguageCode& c : languageCodes()) {
        EXPECT_NE(source.find(std::string(c.name) + "\t" + c.locale), std::string::npos) << c.name;
        EXPECT_NE(readme.find(std::string("| ") + c.name + " | " + c.locale + " |"), std::string::npos) << c.name;
    }
}

TEST(ManualPage, InstalledBesideTheProgram) {
    ScratchDir dir;
    // The prefix keeps the install inside the scratch directory. A failure ends the test here,
    // since the checks below need the installed files.
    ASSERT_EQ(shell("cmake --install '" + std::string(VLT_BUILD_DIR) + "' --prefix '" + dir.path + "' >/dev/null"), 0);
    // Compressed, as Debian wants manual pages.
    ASSERT_EQ(shell("gzip -dc '" + dir.file("share/man/man1/vltedit.1.gz") + "' >'" + dir.file("page") + "'"), 0);
    // Unpacked, the installed page must equal the source page exactly.
    EXPECT_EQ(readText(dir.file("page")), readText(page));
    EXPECT_TRUE(std::filesystem::exists(dir.file("bin/vltedit")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/bash-completion/completions/vltedit")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/doc/vltedit/copyright")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("share/doc/vltedit/changelog.gz")));
}
