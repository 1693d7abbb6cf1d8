// The program as git's merge and diff driver, in a real repository: two branches change
// different strings and one string differently; --check --quiet read by a script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/library/test_files.h"

namespace {

class GitDrivers : public ::testing::Test {
protected:
    // A shell script in the scratch directory; its standard output and status.
    int sh(const std::string& script, std::string* out = nullptr) {
        writeText(dir.file(".script"), "set -e\ncd '" + dir.path + "'\nVLT='" + VLT_BINARY + "'\n" + script);
        const std::string command = "env -u VLTEDIT_DICT GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 "
                                    "XDG_CONFIG_HOME='" + dir.file(".config") + "' sh '" + dir.file(".script") +
                                    "' >'" + dir.file(".out") + "' 2>&1";
        const int raw = std::system(command.c_str());
        if (out) *out = readText(dir.file(".out"));
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // A library with the given texts for strings 0 to 2, made by the program's import.
    std::string library(const char* a, const char* b, const char* c) {
        std::string po = "msgid \"\"\nmsgstr \"Language: de\\n\"\n";
        const char* originals[3] = {"Invalid function", "File not found", "Path not found"};
        const char* texts[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            po += "\nmsgctxt \"" + std::to_string(i) + "\"\nmsgid \"" + originals[i] + "\"\nmsgstr \"" + texts[i] + "\"\n";
        writeText(dir.file(".lib.po"), po);
        return "\"$VLT\" --import .lib.po -o GERMAN.VLT >/dev/null\n";
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(GitDrivers, MergeTakesEachSidesChangesAndMarksTheConflict) {
    std::string out;
    ASSERT_EQ(sh("git init -q -b main repo\n"), 0);
    dir.path += "/repo";
    const std::string setup =
        "git config user.name T && git config user.email t@example.org\n"
        "printf '.script\\n.out\\n.lib.po\\n.config\\n' >> .git/info/exclude\n"
        "printf '*.VLT merge=vlt diff=vlt\\n' > .gitattributes\n"
        "git config merge.vlt.driver \"'$VLT' --merge %O %A %B %P\"\n"
        "git config diff.vlt.textconv \"'$VLT' --export\"\n";
    ASSERT_EQ(sh(setup + library("Falsche Funktion", "Datei fehlt", "Pfad fehlt") +
                 "git add -A && git commit -qm base && git checkout -qb theirs\n"),
              0);
    ASSERT_EQ(sh(library("Falsche Funktion", "Datei nicht gefunden", "Pfad nicht da") +
                 "git commit -qam theirs && git checkout -q main\n"),
              0);
    ASSERT_EQ(sh(library("Ung\xC3\xBCltige Funktion", "Datei fehlt", "Pfad weg") + "git commit -qam ours\n"), 0);
    // git diff through the textconv shows the string that changed, as PO text.
    ASSERT_EQ(sh("git diff HEAD~1 -- GERMAN.VLT\n", &out), 0);
    EXPECT_NE(out.find("-msgstr \"Falsche Funktion\"\n+msgstr \"Ung\xC3\xBCltige Funktion\"\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Binary files"), std::string::npos) << out;

    // The merge: string 0 ours, 1 theirs, 2 changed on both sides is a conflict.
    EXPECT_NE(sh("git merge theirs\n", &out), 0);
    EXPECT_NE(out.find("CONFLICT (content): Merge conflict in GERMAN.VLT"), std::string::npos) << out;
    EXPECT_NE(out.find("GERMAN.VLT: 1 conflict (2): ours kept, both texts in GERMAN.VLT.notes, marked for review"),
              std::string::npos) << out;
    ASSERT_EQ(sh("\"$VLT\" --export GERMAN.VLT | grep -A3 '^msgctxt \"[012]\"' | grep '^msgstr'\n", &out), 0);
    EXPECT_EQ(out, "msgstr \"Ung\xC3\xBCltige Funktion\"\nmsgstr \"Datei nicht gefunden\"\nmsgstr \"Pfad weg\"\n");
    EXPECT_EQ(readText(dir.file("GERMAN.VLT.notes")),
              "# VLT-Edit notes of GERMAN.VLT: a string's number, \"review\" when it is marked, then its note\n"
              "2 review: merge: ours \"Pfad weg\" theirs \"Pfad nicht da\"\n");
    // The mark goes with the export, as every review mark.
    ASSERT_EQ(sh("\"$VLT\" --export GERMAN.VLT | grep -B1 -A1 '^msgctxt \"2\"'\n", &out), 0);
    EXPECT_NE(out.find("#, fuzzy\nmsgctxt \"2\"\n"), std::string::npos) << out;

    // Without a string changed on both sides, git merges by itself.
    // (The notes file that the driver wrote is the work tree's: an abort leaves it.)
    ASSERT_EQ(sh("git merge --abort && rm GERMAN.VLT.notes && git checkout -q -b other HEAD~1\n" +
                 library("Falsche Funktion", "Datei weg", "Pfad fehlt") + "git commit -qam other\n" +
                 "git checkout -q main && git merge -q -m merged other\n", &out),
              0) << out;
    ASSERT_EQ(sh("\"$VLT\" --export GERMAN.VLT | grep -A3 '^msgctxt \"[012]\"' | grep '^msgstr'\n", &out), 0);
    EXPECT_EQ(out, "msgstr \"Ung\xC3\xBCltige Funktion\"\nmsgstr \"Datei weg\"\nmsgstr \"Pfad weg\"\n");
}

// --check --quiet: errors only, then the summary, each error in the GNU form that a
// script (here awk) takes apart at "file:number:".
TEST_F(GitDrivers, QuietCheckInTheGnuFormForScripts) {
    std::string out;
    ASSERT_EQ(sh(library("Falsche Funktion", "Datei fehlt", "Pfad fehlt")), 0);
    EXPECT_EQ(sh("\"$VLT\" --check --quiet GERMAN.VLT\n", &out), 0);
    EXPECT_EQ(out, "GERMAN.VLT: 3 of 314 strings translated, 0 errors, 311 notices, checksum correct, spelling by de_DE\n");
    // String 106 loses its bell, 181 and 184 share a hot key.
    std::string po = "msgid \"\"\nmsgstr \"Language: de\\n\"\n";
    po += "\nmsgctxt \"106\"\nmsgid \"Ringing . . .$G\"\nmsgstr \"Es klingelt\"\n";
    writeText(dir.file("bad.po"), po);
    ASSERT_EQ(sh("\"$VLT\" --import bad.po -o BAD.VLT >/dev/null || true\n"), 0);
    const int status = sh("\"$VLT\" --check --quiet BAD.VLT > check.txt || echo \"status $?\"\n"
                          "awk -F: '/: error: / { print \"string \" $2 \" of \" $1 \":\" $4 }' check.txt\n"
                          "tail -n 1 check.txt\n",
                          &out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "status 1\n"
              "string 106 of BAD.VLT: Control character $G of the original is missing\n"
              "BAD.VLT: 1 of 314 strings translated, 1 error, 314 notices, checksum correct, spelling by de_DE\n");
    EXPECT_EQ(readText(dir.file("check.txt")).find(": notice: "), std::string::npos);
}
