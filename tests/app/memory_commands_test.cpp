// The translation memory and the glossary on the command line: --export-memory read by
// tools that are no part of the project (xmllint, translate-toolkit's TMX reader), a TMX
// that translate-toolkit's po2tmx made read back, the glossary's notice in --check, and
// the options' bad uses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/reference.h"
#include "memory/tmx_file.h"
#include "platform/heap.h"
#include "tests/app/command_run.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

// The translator's own memory in the scratch directory, never the user's.
class MemoryCommands : public CommandRun {
protected:
    // The path is quoted for the shell, and the blank at the end keeps the assignment apart from
    // what follows it.
    MemoryCommands() { extraEnvironment = "XDG_DATA_HOME=" + shellQuoted(dir.file(".data")) + " "; }
};

// String numbers with their translations. Byte 0x81 is the DOS code for ü, which the tests expect
// as C3 BC in UTF-8 output and as 0x81 again after reading. The glossary test depends on string
// 132 lacking "Datei" and string 1 having it.
const std::vector<std::pair<int, std::string>> germanTexts = {
    {1, "Datei nicht gefunden"},
    {7, "Nicht gen\x81gend Speicher"},
    {106, "Es klingelt . . .$G"},
    {132, "Fehler."},
};

// translate-toolkit's reader, one "source<TAB>target" line a unit.
const char* readWithTranslateToolkit =
    "import sys\n"
    "from translate.storage import tmx\n"
    "for unit in tmx.tmxfile.parsefile(sys.argv[1]).units:\n"
    "    print(unit.source + '\\t' + unit.target)\n";

TEST_F(MemoryCommands, ExportedMemoryIsReadByToolsOfOthers) {
    writeLibrary("GERMAN.VLT", germanTexts);
    // The library is named in lower case and without its extension, and GERMAN.VLT must still be
    // found.
    const Outcome exported = vltedit({"--export-memory", "de.tmx", "german"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "de.tmx: 4 pairs written\n");
    const std::string tmx = readText(dir.file("de.tmx"));
    EXPECT_NE(tmx.find("<tmx version=\"1.4\">"), std::string::npos);
    EXPECT_NE(tmx.find("srclang=\"en\""), std::string::npos);

    const Outcome lint = run("xmllint", {"--noout", "de.tmx"});
    EXPECT_EQ(lint.status, 0) << lint.err << "\n(libxml2-utils is installed by scripts/packages.sh test)";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely on disk before Python starts.
    std::ofstream(dir.file("read.py")) << readWithTranslateToolkit;
    const Outcome units = run("/usr/bin/python3", {"read.py", "de.tmx"});
    ASSERT_EQ(units.status, 0) << units.err << "\n(translate-toolkit is installed by scripts/packages.sh test)";
    EXPECT_EQ(units.out,
              "File not found\tDatei nicht gefunden\n"
              "Not enough memory\tNicht gen\xC3\xBCgend Speicher\n"
              "Ring Ring Ring . . .$G\tEs klingelt . . .$G\n"
              "File not found.\tFehler.\n");
}

TEST_F(MemoryCommands, ATmxThatPo2tmxMadeIsRead) {
    writeLibrary("GERMAN.VLT", germanTexts);
    ASSERT_EQ(vltedit({"--export", "GERMAN.VLT", "-o", "de.po"}).status, 0);
    const Outcome made = run("po2tmx", {"-l", "de", "de.po", "-o", "tool.tmx"});
    ASSERT_EQ(made.status, 0) << made.err << "\n(translate-toolkit is installed by scripts/packages.sh test)";
    std::vector<TextPair> pairs;
    TmxReading reading;
    // The file was made for "de" but is asked for "de-DE", so the reader has to accept the plain
    // language for the regional one. The lambda captures nothing, which lets it serve as a plain
    // function pointer; the vector reaches it through the context argument.
    ASSERT_TRUE(readTmxFile(dir.file("tool.tmx"), "de-DE",
                            [](void* context, const TextPair& p) { static_cast<std::vector<TextPair>*>(context)->push_back(p); },
                            &pairs, reading))
        << reading.problem;
    // Strings without a translation must not come back as pairs, so only the four German texts
    // count.
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].original, "File not found");
    EXPECT_EQ(pairs[1].translation, "Nicht gen\x81gend Speicher");
}

TEST_F(MemoryCommands, CheckTellsATranslationWithoutTheGlossarysTerm) {
    writeLibrary("GERMAN.VLT", germanTexts);
    std::ofstream(dir.file("terms.csv")) << "file,Datei\n";
    std::ofstream(dir.file("broken.tbx")) << "<?xml version=\"1.0\"?>\n<martif>\n<text>\n";
    // Gives the option twice, once with a separate value and once with "=", so both spellings and
    // more than one glossary are covered. Neither the notice nor the damaged glossary changes the
    // exit status from 0.
    const Outcome r = vltedit({"--check", "--glossary", "terms.csv", "--glossary=broken.tbx", "GERMAN.VLT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("GERMAN.VLT:132: notice: The glossary translates \"file\" as \"Datei\"; this "
                         "translation has none of it\n"),
              std::string::npos)
        << r.out;
    // String 1 also has "file" in its original, but its translation contains "Datei", so it must
    // get no notice.
    EXPECT_EQ(r.out.find("GERMAN.VLT:1: notice: The glossary"), std::string::npos);
    // The damaged glossary in one line with its line; the check runs without it.
    EXPECT_EQ(r.err.rfind("vltedit: broken.tbx:4: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// The cases fall into options without their value, --export-memory with no library or with two,
// and options combined with a command that does not take them.
TEST_F(MemoryCommands, BadUsesOfTheOptionsEndWithStatus2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--memory"},
        {"--glossary"},
        {"--export-memory"},
        {"--export-memory", "x.tmx"},
        {"--export-memory", "x.tmx", "a", "b"},
        {"--check", "a", "--memory", "b.tmx"},
        {"--check", "a", "--no-memory"},
        {"--export", "a", "--glossary", "g.csv"},
        {"--export", "a", "--export-memory", "x.tmx"},
    };
    for (const std::vector<std::string>& args : bad) {
        const Outcome r = vltedit(args);
        // The argument count tells apart the cases that begin with the same option.
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.size();
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // program's name.
        EXPECT_EQ(r.err.rfind("vltedit: ", 0), 0u) << r.err;
    }
    const Outcome help = vltedit({"--help"});
    for (const char* option : {"--memory FILE", "--no-memory", "--export-memory FILE", "--glossary FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
