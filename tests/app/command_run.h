// The built program, or another tool, run in a scratch directory without a terminal, with
// both outputs and the exit status collected; and a library of VL's strings written there
// as the editor writes it. Shared by the tests of the command-line modes.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class CommandRun : public ::testing::Test {
protected:
    void TearDown() override {
        libraryReset();
        referenceReset();
        heapReset(defaultHeapSize);
    }

    // Spelling as a fresh user has it: the installed dictionaries, no word list of one's
    // own; extraEnvironment ("NAME=value ...", quoted) goes before the program.
    Outcome run(const std::string& program, const std::vector<std::string>& args) {
        std::string command = "cd " + shellQuoted(dir.path) + " && env -u VLTEDIT_DICT XDG_CONFIG_HOME=" +
                              shellQuoted(dir.file(".config")) + " " + extraEnvironment + shellQuoted(program);
        for (const std::string& a : args) command += " " + shellQuoted(a);
        command += " </dev/null >" + shellQuoted(dir.file(".out")) + " 2>" + shellQuoted(dir.file(".err"));
        Outcome r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readText(dir.file(".out"));
        r.err = readText(dir.file(".err"));
        return r;
    }
    Outcome vltedit(const std::vector<std::string>& args) { return run(VLT_BINARY, args); }

    // A library of VL's strings with the given translations (code page 437, escape
    // notation), saved as the editor saves it.
    void writeLibrary(const std::string& name, const std::vector<std::pair<int, std::string>>& texts) {
        heapReset(defaultHeapSize);
        libraryReset();
        std::vector<ShortString> references;
        std::vector<LengthEntry> limits;
        std::string error;
        ASSERT_TRUE(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", references, error));
        ASSERT_TRUE(readLengthTable(std::string(VLT_SOURCE_DIR) + "/data/length_table.txt", limits, error));
        for (std::size_t i = 0; i < limits.size(); ++i) lengthTable()[i] = limits[i];
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        for (const auto& [index, text] : texts) ASSERT_TRUE(replaceLibraryString(index, ShortString(text)));
        ASSERT_EQ(saveLibrary(ShortString(dir.file(name)), ShortString("DEUTSCH")), statusDone);
        libraryReset();
    }

    ScratchDir dir;
    std::string extraEnvironment;
};
