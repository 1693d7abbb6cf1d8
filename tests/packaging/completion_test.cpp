// The bash completion file as the build writes it, sourced into bash with the
// bash-completion package's own functions, and asked for candidates the way bash asks
// when Tab is pressed after a command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/pty_harness.h"
#include "tests/library/test_files.h"

namespace {

const std::string completionFile = std::string(VLT_BUILD_DIR) + "/vltedit.bash-completion";
constexpr const char* bashCompletion = "/usr/share/bash-completion/bash_completion";

// Sets the variables bash sets for a completion function, calls the function that
// "complete -p vltedit" names and prints its candidates one a line, sorted.
constexpr const char* askForCandidates = R"(
source "$1" && source "$2" || exit 1
cd "$3" || exit 1
COMP_LINE=$4
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registered=$(complete -p vltedit) || exit 1
function=${registered#*-F }
function=${function%% *}
"$function" vltedit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
exit 0
)";

// Standard output of bash running the script with the arguments, each passed as one word.
std::string bash(const std::string& script, const std::vector<std::string>& args, const ScratchDir& dir,
                 const std::string& env = {}) {
    writeText(dir.file("script.sh"), script);
    std::string command = env + "bash --norc --noprofile '" + dir.file("script.sh") + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>'" + dir.file("errors") + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << command << "\n" << readText(dir.file("errors"));
    }
    return out;
}

// The names of the hunspell dictionaries installed where Debian's packages put them.
std::vector<std::string> installedDictionaries() {
    std::vector<std::string> names;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/hunspell", none)) {
        const std::filesystem::path aff = std::filesystem::path(entry.path()).replace_extension(".aff");
        if (entry.path().extension() == ".dic" && std::filesystem::exists(aff)) names.push_back(entry.path().stem().string());
    }
    return names;
}

// Candidates one a line, shown on one.
std::string oneLine(std::string lines) {
    std::replace(lines.begin(), lines.end(), '\n', ' ');
    return lines;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        // bash-completion comes with scripts/packages.sh test.
        ASSERT_TRUE(std::filesystem::exists(bashCompletion));
        ASSERT_TRUE(std::filesystem::exists(completionFile));
        std::filesystem::create_directories(dir.file("work/sub"));
        for (const char* name : {"GERMAN.VLT", "dutch.vlt", "de.po", "notes.txt"}) writeText(dir.file("work/") + name, "");
        // Dictionaries of the user's: in DICPATH and in $XDG_DATA_HOME/hunspell; one .dic
        // without its .aff, which the program would not take.
        std::filesystem::create_directories(dir.file("dicts"));
        std::filesystem::create_directories(dir.file("data/hunspell"));
        for (const char* file : {"dicts/xx_TEST.aff", "dicts/xx_TEST.dic", "data/hunspell/yy_HOME.aff",
                                 "data/hunspell/yy_HOME.dic", "dicts/zz_NOAFF.dic"})
            writeText(dir.file(file), "");
    }
    std::string candidates(const std::string& line) {
        return bash(askForCandidates, {bashCompletion, completionFile, dir.file("work"), line}, dir,
                    "DICPATH='" + dir.file("dicts") + "' XDG_DATA_HOME='" + dir.file("data") + "' ");
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(Completion, SourcedTheCommandIsCompletedByItsFunction) {
    EXPECT_EQ(bash("source \"$1\" && source \"$2\" && complete -p vltedit", {bashCompletion, completionFile}, dir),
              "complete -F _vltedit vltedit\n");
}

TEST_F(Completion, CandidatesAfterACommandLine) {
    const std::string libraries = "GERMAN.VLT\ndutch.vlt\nsub\n", poFiles = "de.po\nsub\n",
                      everything = "GERMAN.VLT\nde.po\ndutch.vlt\nnotes.txt\nsub\n";
    struct Case {
        const char* line;
        std::string expected;
    } cases[] = {
        {"vltedit --e", "--export\n--export-memory\n"},
        {"vltedit GERMAN.VLT --memory ", everything},
        {"vltedit GERMAN.VLT --glossary ", everything},
        {"vltedit --he", "--help\n"},
        {"vltedit --import x.po -o ", libraries},
        {"vltedit --export GERMAN.VLT -o ", poFiles},
        {"vltedit --export GERMAN.VLT --output ", poFiles},
        {"vltedit --import ", poFiles},
        {"vltedit --export ", libraries},
        {"vltedit --check GERMAN.VLT ", libraries},
        {"vltedit GERMAN.VLT --also ", libraries},
        {"vltedit ", libraries},
        {"vltedit G", "GERMAN.VLT\n"},
        {"vltedit -- --", ""},
        {"vltedit --import de.po -o GERMAN.VLT --language DE", "DEUTSCH\n"},
        {"vltedit --import de.po -o GERMAN.VLT --language s", "SLOVENSCINA\nSLOVENSKY\nSUOMI\nSVENSKA\n"},
        {"vltedit --import de.po -o GERMAN.VLT --language=FR", "FRANCAIS\n"},
        {"vltedit --version ", ""},
        {"vltedit --dict xx", "xx_TEST\n"},
        {"vltedit --dict yy", "yy_HOME\n"},
        {"vltedit --dict zz", ""},
    };
    for (const Case& c : cases) {
        const std::string offered = candidates(c.line);
        EXPECT_EQ(offered, c.expected) << c.line;
        std::printf("%s<Tab>: %s\n", c.line, oneLine(offered).c_str());
    }
}

TEST_F(Completion, TheDictionariesInstalled) {
    const std::string offered = candidates("vltedit --dict ");
    for (const std::string& name : installedDictionaries()) EXPECT_NE(offered.find(name + "\n"), std::string::npos) << name;
    EXPECT_NE(offered.find("xx_TEST\n"), std::string::npos) << offered;
    std::printf("vltedit --dict <Tab>: %s\n", oneLine(offered).c_str());
}

// The options of --help are offered: the file is written from that text.
TEST_F(Completion, TheOptionsOfTheHelpAreOffered) {
    const std::string offered = candidates("vltedit -");
    for (const char* option : {"--check", "--export", "--import", "-o", "--language", "--use-fuzzy", "--dict", "--also", "--help",
                               "--version"})
        EXPECT_NE(offered.find(std::string(option) + "\n"), std::string::npos) << option << " in\n" << offered;
}

// The same in an interactive bash in a pseudo-terminal, with readline doing the Tab: one
// candidate completes the word, several are listed by a second Tab.
TEST_F(Completion, TabInAnInteractiveBash) {
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ ", "HISTFILE=/dev/null"}, dir.file("work")));
    ptySend(s, "source " + std::string(bashCompletion) + "; source " + completionFile + "; clear\r");
    ASSERT_TRUE(ptyWaitUntil(s, [&] { return ptyRowText(s, 0).rfind("$ ", 0) == 0; }, 5000)) << ptyScreenText(s);
    ptySend(s, "vltedit --e\t");
    ASSERT_TRUE(ptyWaitText(s, "$ vltedit --export ", 5000)) << ptyScreenText(s);
    ptySend(s, "\x15vltedit --import x.po -o \t\t");
    ASSERT_TRUE(ptyWaitText(s, "dutch.vlt", 5000)) << ptyScreenText(s);
    ptyPump(s, 200, 50);
    const std::string screen = ptyScreenText(s);
    std::printf("%s", screen.c_str());
    for (const char* listed : {"GERMAN.VLT", "dutch.vlt", "sub/"}) EXPECT_NE(screen.find(listed), std::string::npos) << listed;
    for (const char* notListed : {"de.po", "notes.txt"}) EXPECT_EQ(screen.find(notListed), std::string::npos) << notListed;
    ptySend(s, "\x15" "exit\r");
    EXPECT_TRUE(ptyWaitExit(s, 5000));
}
