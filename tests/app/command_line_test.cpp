// The commands of the built program that run without a terminal: --check, --export,
// --import, --help and bad command lines, against files on disk, gettext's own tools and
// the exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "tests/app/command_run.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// Line number (from 1) of the first line that equals text, 0 when there is none.
int lineNumberOf(const std::string& file, const std::string& text) {
    std::vector<std::string> lines = linesOf(file);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i + 1);
    return 0;
}

class CommandLine : public CommandRun {};

// Umlauts (code page 437), a bell, a carriage return, quotes for the PO escapes, the
// no-break space 255, one of VL's texts that is longer than its maximum, texts long enough to wrap,
// and untranslated fixed-width strings that the save pads with blanks.
const std::vector<std::pair<int, std::string>> germanTexts = {
    {1, "Datei nicht gefunden"},
    {2, "Pfad nicht gefunden\xFF"},
    {7, "Nicht gen\x81gend Speicher"},
    {73, "TT.MM.JJJJ"},
    {101, "Datei \"#\" fehlt. Keine Hilfe verf\x81gbar."},
    {106, "Es klingelt . . .$G"},
    {141, "      Hostmode-Terminal mit grafischer Oberfl\x84" "che$_      f\x81r IBM PC mit EGA/VGA."},
    {149, "CRC-FEHLER!! erwartet: #1, berechnet: #2"},
    {181, "~Hintergrund"},
    {182, "~Vordergrund"},
    {183, "~Invers"},
    {184, "~Farben \x81" "bernehmen und Ende"},
    {168, "Synchronization interrupted"},  // VL's own text, longer than its maximum
    {191, "R~X-Klick...............  "},
    {204, "Textpuffer zu klein. Text nicht speichern, sonst gehen Daten verloren!"},
    {247, "Textpuffer werden gesichert, bitte warten . . . Gro\xE1" "e Puffer brauchen l\x84nger."},
};

}  // namespace

TEST_F(CommandLine, ExportPassesGettextAndImportsBackToTheSameBytes) {
    writeLibrary("GERMAN.VLT", germanTexts);
    Outcome exported = vltedit({"--export", "german", "-o", "german.po"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(exported.err, "");
    const std::string po = readText(dir.file("german.po"));
    // The texts in UTF-8 and escape notation, the header fields that tools look for.
    EXPECT_NE(po.find("msgstr \"Nicht gen\xC3\xBCgend Speicher\"\n"), std::string::npos);
    EXPECT_NE(po.find("msgstr \"Es klingelt . . .$G\"\n"), std::string::npos);
    EXPECT_NE(po.find("msgstr \"Datei \\\"#\\\" fehlt. Keine Hilfe verf\xC3\xBCgbar.\"\n"), std::string::npos);
    EXPECT_NE(po.find("msgstr \"Pfad nicht gefunden\xC2\xA0\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"Language: de\\n\"\n\"X-VL-Language: DEUTSCH\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"X-Accelerator-Marker: ~\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("#. length 0 to 18\n#. keep: ~ (hot-key marker)\nmsgctxt \"181\"\nmsgid \"~Background\"\n"
                      "msgstr \"~Hintergrund\"\n"),
              std::string::npos);
    EXPECT_NE(po.find("#. length 0 to 180\n#. keep: #1, #2\nmsgctxt \"149\"\n"), std::string::npos);
    EXPECT_NE(po.find("#. keep: $G (bell)\n"), std::string::npos);
    // An untranslated fixed-width string is saved as blanks; here it is untranslated.
    EXPECT_NE(po.find("msgctxt \"192\"\nmsgid \"Softsc~roll............    \"\nmsgstr \"\"\n"), std::string::npos);

    Outcome check = run("msgfmt", {"-c", "--check-accelerators=~", "-o", "/dev/null", "german.po"});
    EXPECT_EQ(check.status, 0) << check.err << "\n(gettext is installed by scripts/packages.sh test)";
    EXPECT_EQ(check.err, "");
    Outcome cat = run("msgcat", {"german.po", "-o", "again.po"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(readText(dir.file("again.po")), po);
    // Some lines had to wrap, or the wrapping would not have been tried.
    EXPECT_NE(po.find("msgstr \"\"\n\"      Hostmode-Terminal"), std::string::npos);

    Outcome imported = vltedit({"--import", "again.po", "-o", "BACK.VLT"});
    ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(readBytes(dir.file("BACK.VLT")), readBytes(dir.file("GERMAN.VLT")));
    EXPECT_NE(imported.out.find("BACK.VLT: written, 16 of 314 strings translated, 0 errors,"), std::string::npos)
        << imported.out;
}

TEST_F(CommandLine, ImportRefusesACharacterOutsideTheCodePage) {
    writeLibrary("GERMAN.VLT", germanTexts);
    ASSERT_EQ(vltedit({"--export", "GERMAN.VLT", "-o", "german.po"}).status, 0);
    std::string po = readText(dir.file("german.po"));
    const std::string line = "msgstr \"Datei nicht gefunden\"";
    int number = lineNumberOf(po, line);
    ASSERT_GT(number, 0);
    po.replace(po.find(line), line.size(), "msgstr \"Datei nicht gefunden \xE2\x82\xAC\"");
    writeText(dir.file("german.po"), po);
    writeBytes(dir.file("OLD.VLT"), readBytes(dir.file("GERMAN.VLT")));

    for (const char* target : {"NEW.VLT", "OLD.VLT"}) {
        Outcome r = vltedit({"--import", "german.po", "-o", target});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_EQ(r.err, "german.po:" + std::to_string(number) +
                             ": string 1: \"\xE2\x82\xAC\" (U+20AC) cannot be stored: code page 437 has no such "
                             "character\nvltedit: " + target + ": nothing written, 1 problem in german.po\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.VLT")));
    EXPECT_EQ(readBytes(dir.file("OLD.VLT")), readBytes(dir.file("GERMAN.VLT")));
}

// Imports that would destroy a file are refused, and leave it byte for byte as it was;
// --force takes a PO file that lacks translated strings of the library it replaces.
TEST_F(CommandLine, ImportsThatWouldDestroyAreRefused) {
    // Every string translated, with VL's own texts: no check error muddles the outcomes.
    std::vector<ShortString> references;
    std::string error;
    ASSERT_TRUE(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", references, error));
    std::vector<std::pair<int, std::string>> every;
    for (int i = 0; i < 314; ++i) every.push_back({i, references[static_cast<std::size_t>(i)].str()});
    writeLibrary("FULL.VLT", every);
    ASSERT_EQ(vltedit({"--export", "FULL.VLT", "-o", "full.po"}).status, 0);
    const std::string po = readText(dir.file("full.po"));
    const std::size_t header = po.find("\n\n#. ") + 2;
    const std::size_t entry100 = po.find("msgctxt \"100\"");
    const std::size_t cut = po.rfind("\n\n", entry100) + 2;  // between entries 99 and 100
    std::string crOnly = po;
    for (char& c : crOnly) c = c == '\n' ? '\r' : c;
    writeText(dir.file("empty.po"), "");
    writeText(dir.file("header.po"), po.substr(0, header));
    writeText(dir.file("mac.po"), crOnly);
    writeText(dir.file("cut.po"), po.substr(0, cut));
    ASSERT_EQ(::symlink("full.po", dir.file("link.po").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string file;   // what stays as it was
        std::string error;  // the one line on standard error
    };
    const Case cases[] = {
        {{"--import", "full.po", "-o", "full.po"}, "full.po", "vltedit: full.po: -o names the file that is read; nothing written"},
        {{"--import", "full.po", "-o", "link.po"}, "full.po", "vltedit: link.po: -o names the file that is read; nothing written"},
        {{"--import", "FULL.PO", "-o", "full.po"}, "full.po", "vltedit: full.po: -o names the file that is read; nothing written"},
        {{"--export", "full", "-o", "FULL.VLT"}, "FULL.VLT", "vltedit: FULL.VLT: -o names the file that is read; nothing written"},
        {{"--import", "empty.po", "-o", "FULL.VLT"}, "FULL.VLT", "vltedit: empty.po: not one entry of a string; nothing written"},
        {{"--import", "header.po", "-o", "FULL.VLT"}, "FULL.VLT", "vltedit: header.po: not one entry of a string; nothing written"},
        {{"--import", "mac.po", "-o", "FULL.VLT"}, "FULL.VLT", "vltedit: mac.po: not one entry of a string; nothing written"},
        {{"--import", "cut.po", "-o", "FULL.VLT"}, "FULL.VLT",
         "vltedit: FULL.VLT: nothing written: the PO file has no entry for 214 translated strings of it (100, 101, "
         "102, 103, 104, ...); --force writes it all the same"},
        {{"--import", "cut.po", "-o", "FULL.VLT", "--language", ""}, "FULL.VLT",
         "vltedit: --language : a language name has 1 to 12 characters; nothing written"},
        {{"--import", "cut.po", "-o", "FULL.VLT", "--language", "PLATTDUETSCH1"}, "FULL.VLT",
         "vltedit: --language PLATTDUETSCH1: a language name has 1 to 12 characters; nothing written"},
    };
    for (const Case& c : cases) {
        const Bytes before = readBytes(dir.file(c.file));
        Outcome r = vltedit(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_EQ(r.err, c.error + "\n") << c.args[1];
        EXPECT_EQ(readBytes(dir.file(c.file)), before) << c.args[1];
    }
    // -o exactly as written: a file differing in case is another file.
    Outcome r = vltedit({"--import", "cut.po", "-o", "full.vlt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("full.vlt")));
    // With --force the cut file replaces the library, its strings 100 to 313 empty.
    r = vltedit({"--import", "cut.po", "-o", "FULL.VLT", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(dir.file("FULL.VLT")), readBytes(dir.file("full.vlt")));
    EXPECT_NE(r.out.find("FULL.VLT: written, 100 of 314 strings translated"), std::string::npos) << r.out;
    // An entry with an empty msgstr is an intended empty translation: no --force needed.
    std::string emptied = po;
    const std::string entry5 = "msgctxt \"5\"\nmsgid \"Invalid file handle\"\nmsgstr \"Invalid file handle\"";
    ASSERT_NE(emptied.find(entry5), std::string::npos);
    emptied.replace(emptied.find(entry5), entry5.size(), "msgctxt \"5\"\nmsgid \"Invalid file handle\"\nmsgstr \"\"");
    writeText(dir.file("emptied.po"), emptied);
    writeLibrary("FULL.VLT", every);
    r = vltedit({"--import", "emptied.po", "-o", "FULL.VLT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("FULL.VLT: written, 313 of 314 strings translated"), std::string::npos) << r.out;
}

// The PO file's Language gives the name, through the table for a code; a name too long is
// refused, not cut; a msgid that is not VL's original gets a notice.
TEST_F(CommandLine, ImportLanguageAndOriginals) {
    const std::string entries = "\nmsgctxt \"0\"\nmsgid \"Invalid function\"\nmsgstr \"Falsche Funktion\"\n";
    writeText(dir.file("de.po"), "msgid \"\"\nmsgstr \"Language: de_AT\\n\"\n" + entries);
    writeText(dir.file("long.po"), "msgid \"\"\nmsgstr \"Language: Nedersassisch\\n\"\n" + entries);
    Outcome r = vltedit({"--import", "de.po", "-o", "DE.VLT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("de.po:5: notice: the original of string 0 differs: this PO file may be from another version\n"),
              std::string::npos) << r.out;
    Bytes file = readBytes(dir.file("DE.VLT"));
    ASSERT_GT(file.size(), 149u);
    EXPECT_EQ(std::string(file.begin() + 136, file.begin() + 144), std::string("\x07" "DEUTSCH"));
    r = vltedit({"--import", "long.po", "-o", "LONG.VLT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "long.po:2: the language name \"NEDERSASSISCH\" has more than 12 characters; nothing written "
                     "(--language gives another)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LONG.VLT")));
    EXPECT_EQ(vltedit({"--import", "long.po", "-o", "LONG.VLT", "--language", "Platt"}).status, 0);
    writeText(dir.file("none.po"), "msgid \"\"\nmsgstr \"Language: \\n\"\n" + entries);
    r = vltedit({"--import", "none.po", "-o", "NONE.VLT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "none.po:2: the language name is empty; nothing written (--language gives one)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.VLT")));
}

// The standard output is part of the result: a listing or an export that cannot be written
// there ends with status 1 and the reason; -o - names it for --export.
TEST_F(CommandLine, StandardOutputThatCannotBeWritten) {
    writeLibrary("GERMAN.VLT", germanTexts);
    for (const char* command : {"--check GERMAN.VLT", "--export GERMAN.VLT", "--export GERMAN.VLT -o -"}) {
        std::string line = "cd '" + dir.path + "' && '" + VLT_BINARY + "' " + command + " >/dev/full 2>err.txt";
        int raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << command;
        std::vector<std::string> err = linesOf(readText(dir.file("err.txt")));
        ASSERT_EQ(err.size(), 1u) << command;
        EXPECT_NE(err[0].find("No space left on device"), std::string::npos) << err[0];
    }
    EXPECT_EQ(vltedit({"--export", "GERMAN.VLT", "-o", "-"}).out, vltedit({"--export", "GERMAN.VLT"}).out);
}

TEST_F(CommandLine, ImportReportsEveryEntryThatCannotBeStored) {
    writeText(dir.file("bad.po"),
              "msgid \"\"\nmsgstr \"Language: fran\xC3\xA7" "ais\\n\"\n"
              "\n"
              "msgctxt \"36\"\nmsgid \"Abort\"\nmsgstr \"Abbrechen\"\n"          // 9 of at most 8
              "\n"
              "msgctxt \"37\"\nmsgid \"Yes\"\nmsgstr \"\"\n\"O\xE2\x80\x9Cui\"\n"  // a typographic quote
              "\n"
              "msgctxt \"38\"\nmsgid \"No\"\nmsgstr \"Non\"\n");
    Outcome r = vltedit({"--import", "bad.po", "-o", "FR.VLT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "bad.po:6: string 36: 9 characters in escape notation, the most it may have is 8\n"
              "bad.po:11: string 37: \"\xE2\x80\x9C\" (U+201C) cannot be stored: code page 437 has no such character\n"
              "vltedit: FR.VLT: nothing written, 2 problems in bad.po\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("FR.VLT")));
}

TEST_F(CommandLine, ImportTakesTheLanguageAndListsTheFindings) {
    writeText(dir.file("fr.po"),
              "msgid \"\"\nmsgstr \"Language: fran\xC3\xA7" "ais\\n\"\n"
              "\n"
              "msgctxt \"181\"\nmsgid \"~Background\"\nmsgstr \"~Fond\"\n"
              "\n"
              "#, fuzzy\nmsgctxt \"182\"\nmsgid \"~Foreground\"\nmsgstr \"~Fond\"\n"
              "\n"
              "#~ msgctxt \"183\"\n#~ msgid \"~Inverse\"\n#~ msgstr \"~Fond\"\n");
    Outcome r = vltedit({"--import", "fr.po", "-o", "FR.VLT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> out = linesOf(r.out);
    // A notice for each untranslated string, the summary, what was left out and kept.
    ASSERT_EQ(out.size(), 317u);
    EXPECT_EQ(out[0], "fr.po: string 0: notice: Not translated");
    EXPECT_EQ(r.out.find("string 181:"), std::string::npos);
    EXPECT_EQ(out[313], "FR.VLT: written, 1 of 314 strings translated, 0 errors, 313 notices");
    EXPECT_EQ(out[314], "fr.po: 1 fuzzy entry left out (182)");
    EXPECT_EQ(out[315], "fr.po: 1 obsolete entry left out");
    EXPECT_EQ(out[316], "fr.po: 0 translator comments and 1 review mark kept in FR.VLT.notes");
    Bytes file = readBytes(dir.file("FR.VLT"));
    ASSERT_GT(file.size(), 149u);
    EXPECT_EQ(std::string(file.begin() + 136, file.begin() + 145), std::string("\x08" "FRAN\x87" "AIS"));

    // With the fuzzy entry the two clash; a language given on the command line wins.
    r = vltedit({"--import", "fr.po", "-o", "fr2.vlt", "--use-fuzzy", "--language", "French"});
    EXPECT_EQ(r.status, 1) << "written with errors";
    EXPECT_NE(r.out.find("fr.po:6: string 181: error: Hot key F is also used by string 182\n"), std::string::npos);
    EXPECT_NE(r.out.find("fr.po:11: string 182: error: Hot key F is also used by string 181\n"), std::string::npos);
    EXPECT_NE(r.out.find("fr2.vlt: written, 2 of 314 strings translated, 2 errors,"), std::string::npos);
    EXPECT_EQ(r.err, "vltedit: fr2.vlt: written with 2 errors (listed above)\n");
    file = readBytes(dir.file("fr2.vlt"));
    ASSERT_GT(file.size(), 149u);
    EXPECT_EQ(std::string(file.begin() + 136, file.begin() + 143), std::string("\x06" "FRENCH"));
}

TEST_F(CommandLine, CheckListsFindingsAndSummaries) {
    writeLibrary("CLASH.VLT", {{181, "~Hintergrund"}, {182, "~Vordergrund"}, {184, "~Hintergrund behalten"},
                               {106, "Es klingelt"}});
    writeLibrary("GERMAN.VLT", germanTexts);
    writeBytes(dir.file("BROKEN.VLT"), Bytes(300, 'x'));

    Outcome r = vltedit({"--check", "clash"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> out = linesOf(r.out);
    EXPECT_NE(std::find(out.begin(), out.end(), "CLASH.VLT:106: error: Control character $G of the original is missing"),
              out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "CLASH.VLT:181: error: Hot key H is also used by string 184"),
              out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "CLASH.VLT:184: error: Hot key H is also used by string 181"),
              out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "CLASH.VLT:0: notice: Not translated"), out.end());
    // The library's language, DEUTSCH, gives the de_DE dictionary.
    EXPECT_EQ(out.back(),
              "CLASH.VLT: 4 of 314 strings translated, 3 errors, 311 notices, checksum correct, spelling by de_DE");

    r = vltedit({"--check", "GERMAN.VLT"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(linesOf(r.out).back(),
              "GERMAN.VLT: 16 of 314 strings translated, 0 errors, 301 notices, checksum correct, spelling by de_DE");

    // Every file is looked at; one that cannot be read makes the status 1.
    r = vltedit({"--check", "german", "missing", "broken.vlt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "vltedit: MISSING.VLT: not found or cannot be opened\n"
              "vltedit: BROKEN.VLT: not a valid VLT file (its checksum or layout does not match)\n");
    EXPECT_EQ(linesOf(r.out).back(),
              "GERMAN.VLT: 16 of 314 strings translated, 0 errors, 301 notices, checksum correct, spelling by de_DE");
}

TEST_F(CommandLine, CheckListsMisspeltWordsWithTheDictionaryGiven) {
    writeLibrary("GERMAN.VLT", germanTexts);
    Outcome r = vltedit({"--check", "--dict", "de_DE", "german"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = linesOf(r.out);
    std::vector<std::string> spelling;
    for (const std::string& line : out)
        if (line.find("dictionary") != std::string::npos) spelling.push_back(line);
    // The date's letters are no German words; "Hostmode", "CRC" and "EGA" stand in VL's originals.
    EXPECT_EQ(spelling, (std::vector<std::string>{"GERMAN.VLT:73: notice: Not in the dictionary: \"TT\"",
                                                  "GERMAN.VLT:73: notice: Not in the dictionary: \"JJJJ\""}));
    EXPECT_EQ(out.back(),
              "GERMAN.VLT: 16 of 314 strings translated, 0 errors, 301 notices, checksum correct, spelling by de_DE");

    // Another dictionary, by the option or the variable: the German words are not English.
    r = vltedit({"--check", "--dict=en_US", "german"});
    EXPECT_NE(r.out.find("GERMAN.VLT:1: notice: Not in the dictionary: \"Datei\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("GERMAN.VLT:7: notice: Not in the dictionary: \"gen\xC3\xBCgend\"\n"),
              std::string::npos)
        << "in UTF-8, as every message";
    EXPECT_NE(r.out.find("checksum correct, spelling by en_US\n"), std::string::npos);
    EXPECT_EQ(r.status, 0) << "misspelt words are notices";
    Outcome byVariable = run("/usr/bin/env", {"VLTEDIT_DICT=en_US", VLT_BINARY, "--check", "german"});
    EXPECT_EQ(byVariable.out, r.out);

    // A dictionary that is not installed: said once, the checks run without spelling.
    r = vltedit({"--check", "--dict", "xx_XX", "german"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("vltedit: no dictionary xx_XX is installed (", 0), 0u) << r.err;
    EXPECT_EQ(linesOf(r.out).back(), "GERMAN.VLT: 16 of 314 strings translated, 0 errors, 299 notices, checksum correct");

    // Only the editor and --check spell; a name is never a path.
    EXPECT_EQ(vltedit({"--export", "german", "--dict", "de_DE"}).status, 2);
    r = vltedit({"--check", "--dict", "/usr/share/hunspell/de_DE", "german"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vltedit: --dict takes a dictionary's name, such as de_DE (vltedit --help lists the options)\n");
}

TEST_F(CommandLine, ExportErrors) {
    writeBytes(dir.file("BROKEN.VLT"), Bytes(300, 'x'));
    writeLibrary("GERMAN.VLT", germanTexts);
    Outcome r = vltedit({"--export", "broken"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vltedit: BROKEN.VLT: not a valid VLT file (its checksum or layout does not match)\n");
    r = vltedit({"--export", "german", "-o", "no/such/dir/german.po"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vltedit: no/such/dir/german.po: could not be written: No such file or directory\n");
    // Without -o the PO file goes to the standard output.
    r = vltedit({"--export", "german"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(vltedit({"--export", "german", "-o", "german.po"}).status, 0);
    EXPECT_EQ(r.out, readText(dir.file("german.po")));
}

TEST_F(CommandLine, BadCommandLinesEndWithStatus2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"-x", "german"},
        {"--check"},
        {"--export"},
        {"--export", "a", "b"},
        {"--import", "a.po"},
        {"--import", "a.po", "-o"},
        {"--check", "--export", "a"},
        {"--language", "X", "a"},
        {"--use-fuzzy", "a"},
        {"-o", "x", "a"},
        {"german", "--also"},
        {"german", "--also", "a", "--also", "b", "--also=c"},
        {"--check", "german", "--also", "dutch"},
        {"--import", "a.po", "-o", "-"},
        {"--force", "a"},
        {"a.vlt", "b.vlt"},
    };
    for (const std::vector<std::string>& args : bad) {
        Outcome r = vltedit(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("vltedit: ", 0), 0u) << r.err;
    }
}

TEST_F(CommandLine, HelpListsEveryCommand) {
    Outcome r = vltedit({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--check", "--export", "--import", "-o, --output FILE", "--  ", "--language NAME", "--use-fuzzy", "--force",
                               "--help", "--version", "--also FILE", "Exit status"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// A fuzzy entry is left out unless --use-fuzzy, and never empties the library's text,
// --force or not; the summary names the strings and what else the PO held.
TEST_F(CommandLine, ImportsWithFuzzyEntries) {
    const std::string po =
        "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
        "msgctxt \"0\"\nmsgid \"Invalid function\"\nmsgstr \"Falsche Funktion\"\n\n"
        "# Bitte pr\xC3\xBC" "fen\n#. from the manual\n#, fuzzy, c-format\n"
        "msgctxt \"115\"\nmsgid \"" + std::string() + "\"\nmsgstr \"Neu\"\n\n"
        "#, fuzzy\nmsgctxt \"116\"\nmsgid \"\"\nmsgstr \"Auch neu\"\n\n"
        "#~ msgctxt \"117\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n";
    writeText(dir.file("de.po"), po);
    struct Case {
        std::vector<std::string> options;
        const char* text115;  // in the library written: over "Alt" (translated), string 116 being empty
        const char* text116;
        const char* fuzzyLine;
    };
    const Case cases[] = {
        {{}, "Alt", "", "de.po: 2 fuzzy entries left out (115, 116)"},
        {{"--force"}, "Alt", "", "de.po: 2 fuzzy entries left out (115, 116)"},
        {{"--use-fuzzy"}, "Neu", "Auch neu", nullptr},
        {{"--use-fuzzy", "--force"}, "Neu", "Auch neu", nullptr},
    };
    for (const Case& c : cases) {
        writeLibrary("DE.VLT", {{0, "Falsche Funktion"}, {115, "Alt"}});
        std::vector<std::string> args{"--import", "de.po", "-o", "DE.VLT"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome r = vltedit(args);
        const std::string what = c.options.empty() ? "plain" : c.options[0] + (c.options.size() > 1 ? " --force" : "");
        EXPECT_EQ(r.err.find("has no entry"), std::string::npos) << what << r.err;
        // The library's bytes: each string's record through the offset table.
        Bytes file = readBytes(dir.file("DE.VLT"));
        auto record = [&](int k) {
            const std::size_t entry = 149 + 2 * static_cast<std::size_t>(k);
            const std::size_t offset = file[entry] | (file[entry + 1] << 8);
            return std::string(file.begin() + static_cast<long>(offset) + 1,
                               file.begin() + static_cast<long>(offset) + 1 + file[offset]);
        };
        EXPECT_EQ(record(115), c.text115) << what;
        EXPECT_EQ(record(116), c.text116) << what;
        const std::vector<std::string> out = linesOf(r.out);
        auto has = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); };
        if (c.fuzzyLine) EXPECT_TRUE(has(c.fuzzyLine)) << what << "\n" << r.out;
        else EXPECT_EQ(r.out.find("fuzzy entr"), std::string::npos) << what;
        EXPECT_TRUE(has("de.po: 1 comment left out (#. #: #|)")) << what;
        EXPECT_TRUE(has("de.po: 1 flag other than fuzzy left out")) << what;
        EXPECT_TRUE(has("de.po: 1 obsolete entry left out")) << what;
        EXPECT_TRUE(has("de.po: 1 translator comment and 2 review marks kept in DE.VLT.notes")) << what;
        EXPECT_EQ(readText(dir.file("DE.VLT.notes")),
                  "# VLT-Edit notes of DE.VLT: a string's number, \"review\" when it is marked, then its note\n"
                  "115 review: Bitte pr\xC3\xBC" "fen\n116 review\n") << what;
    }
    // Without a library to keep from, a fuzzy string left out stays empty.
    std::filesystem::remove(dir.file("DE.VLT"));
    Outcome r = vltedit({"--import", "de.po", "-o", "DE.VLT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("DE.VLT: written, 1 of 314 strings translated"), std::string::npos) << r.out;
}

// The header names the language by its code and by the library's own name; a Language
// with a control character is refused with its line.
TEST_F(CommandLine, ImportLanguageNameAndCode) {
    writeLibrary("DE.VLT", {{0, "Falsche Funktion"}});
    ASSERT_EQ(vltedit({"--export", "DE.VLT", "-o", "de.po"}).status, 0);
    ASSERT_EQ(vltedit({"--import", "de.po", "-o", "DE2.VLT"}).status, 0);
    EXPECT_EQ(readBytes(dir.file("DE2.VLT")), readBytes(dir.file("DE.VLT")));
    writeText(dir.file("bad.po"), "msgid \"\"\nmsgstr \"\"\n\"Language: de\\033[2J\\n\"\n\n"
                                  "msgctxt \"0\"\nmsgid \"Invalid function\"\nmsgstr \"Falsche Funktion\"\n");
    Outcome r = vltedit({"--import", "bad.po", "-o", "BAD.VLT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.po:2: the language name holds the control character 27"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("BAD.VLT")));
}

// Review marks and notes through gettext's tools: the export writes them as "#, fuzzy" and
// translator comments, msgattrib clears one mark, the import reads the rest back; msgcat's
// rewrite of a file keeps the comments.
TEST_F(CommandLine, MarksAndNotesThroughGettextsTools) {
    writeText(dir.file("in.po"),
              "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
              "msgctxt \"0\"\nmsgid \"Invalid function\"\nmsgstr \"Falsche Funktion\"\n\n"
              "# zu lang?\n#, fuzzy\nmsgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"Datei nicht gefunden\"\n\n"
              "# Fachwort\nmsgctxt \"2\"\nmsgid \"Path not found\"\nmsgstr \"Pfad fehlt\"\n\n"
              "#, fuzzy\nmsgctxt \"3\"\nmsgid \"Too many open files\"\nmsgstr \"Zu viele offene Dateien\"\n");
    ASSERT_EQ(run("msgcat", {"-o", "cat.po", "in.po"}).status, 0);
    Outcome r = vltedit({"--import", "cat.po", "-o", "DE.VLT", "--use-fuzzy"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string notes = "# VLT-Edit notes of DE.VLT: a string's number, \"review\" when it is marked, then its note\n";
    EXPECT_EQ(readText(dir.file("DE.VLT.notes")), notes + "1 review: zu lang?\n2: Fachwort\n3 review\n");

    ASSERT_EQ(vltedit({"--export", "DE.VLT", "-o", "out.po"}).status, 0);
    const std::string po = readText(dir.file("out.po"));
    EXPECT_NE(po.find("# zu lang?\n#. length 0 to 50\n#, fuzzy\nmsgctxt \"1\"\n"), std::string::npos) << po;
    EXPECT_NE(po.find("# Fachwort\n#. length 0 to 50\nmsgctxt \"2\"\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#, fuzzy\nmsgctxt \"3\"\n"), std::string::npos);
    EXPECT_EQ(run("msgfmt", {"-c", "-o", "/dev/null", "out.po"}).status, 0);

    // The reviewer clears string 1's mark; the import over the library keeps string 3's
    // text (its entry is still fuzzy) and its mark.
    writeText(dir.file("one.po"), "msgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"\"\n");
    ASSERT_EQ(run("msgattrib", {"--clear-fuzzy", "--only-file=one.po", "-o", "cleared.po", "out.po"}).status, 0);
    r = vltedit({"--import", "cleared.po", "-o", "DE.VLT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("cleared.po: 1 fuzzy entry left out (3)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cleared.po: 2 translator comments and 1 review mark kept in DE.VLT.notes\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(readText(dir.file("DE.VLT.notes")), notes + "1: zu lang?\n2: Fachwort\n3 review\n");
    r = vltedit({"--export", "DE.VLT"});
    EXPECT_NE(r.out.find("msgctxt \"3\"\nmsgid \"Too many open files\"\nmsgstr \"Zu viele offene Dateien\"\n"),
              std::string::npos);
}
