// The glossary from TBX and from CSV and TSV: which terms an original holds (whole words,
// letter case ignored, a plural "s"), and the notice for a translation without them.
#include <gtest/gtest.h>

#include <fstream>

#include "library/library.h"
#include "library/reference.h"
#include "memory/glossary.h"
#include "../library/test_files.h"

namespace {

// Before each test a small TBX file and a small table of terms go into the shared glossary, and
// the tests then check lookup, notices and refusals. Loading takes two steps: readGlossaryFile
// fills a GlossaryReading, and addGlossaryTerms puts its terms where glossaryTermsIn and
// addGlossaryFindings look for them. A refused file is judged by the reading alone, which carries
// the problem and its line. The glossary outlives a test, so it is reset before and after each
// one.
const char* tbx = R"(<?xml version="1.0" encoding="UTF-8"?>
<martif type="TBX" xml:lang="en"><text><body>
  <termEntry id="1">
    <langSet xml:lang="en"><tig><term>file</term></tig></langSet>
    <langSet xml:lang="de-DE"><tig><term>Datei</term></tig></langSet>
    <langSet xml:lang="fr"><tig><term>fichier</term></tig></langSet>
  </termEntry>
  <termEntry id="2">
    <langSet xml:lang="en"><ntig><termGrp><term>hot key</term></termGrp></ntig></langSet>
    <langSet xml:lang="de"><ntig><termGrp><term>Kurztaste</term></termGrp></ntig></langSet>
  </termEntry>
  <termEntry id="3">
    <langSet xml:lang="en"><tig><term>station</term></tig></langSet>
    <langSet xml:lang="nl"><tig><term>station</term></tig></langSet>
  </termEntry>
</body></text></martif>
)";

// Mixes the forms a table may take: comma, tab with a CR LF ending, quoted fields that hold a
// comma, and an empty line. The "#" line and the empty line count neither as terms nor as left
// out, so three terms and one left-out line remain.
const char* table = "# term, translation\n"
                    "directory,Verzeichnis\n"
                    "disk\tLaufwerk\r\n"
                    "\"path, full\",\"Pfad, ganz\"\n"
                    "\n"
                    "lonely\n";

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct GlossaryTest : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        glossaryReset();
        write(dir.file("terms.tbx"), tbx);
        write(dir.file("terms.csv"), table);
        GlossaryReading reading;
        // Asked for "de-DE", the reader also takes the entry marked plain "de": "file" and "hot
        // key" make the two terms.
        ASSERT_TRUE(readGlossaryFile(dir.file("terms.tbx"), "de-DE", reading)) << reading.problem;
        EXPECT_EQ(reading.terms.size(), 2u);  // station has no German
        addGlossaryTerms(reading);
        // The same reading is used again, so the earlier terms must be gone after this call: three
        // are expected, not 2 + 3 = 5.
        ASSERT_TRUE(readGlossaryFile(dir.file("terms.csv"), "de-DE", reading)) << reading.problem;
        EXPECT_EQ(reading.terms.size(), 3u);
        EXPECT_EQ(reading.leftOut, 1);  // "lonely" has no translation
        addGlossaryTerms(reading);
    }
    // The notice test also writes to the reference strings and the length table, so more than the
    // glossary is reset here.
    void TearDown() override {
        glossaryReset();
        libraryReset();
        referenceReset();
    }
};

// Joins the hits in the order the lookup gives them, as "term=translation" with "|" between two;
// no hit gives an empty string. "file to disk file" gives two parts, since a repeated term is
// reported once.
std::string found(const char* original) {
    const GlossaryHits hits = glossaryTermsIn(ShortString(original));
    std::string out;
    for (int k = 0; k < hits.count; ++k) out += (k ? "|" : "") + hits.hits[k].term.str() + "=" + hits.hits[k].translation.str();
    return out;
}

TEST_F(GlossaryTest, TermsOfTheOriginal) {
    struct Case {
        const char* original;
        const char* terms;
    } cases[] = {
        {"File not found", "file=Datei"},                 // letter case ignored
        {"3 files copied", "file=Datei"},                 // the plural
        {"Profile saved", ""},                            // only whole words
        {"Filesystem full", ""},
        {"~File", "file=Datei"},                          // a hot-key marker is no part of the word
        {"Directory not found", "directory=Verzeichnis"}, // CSV
        {"Two DISKS", "disk=Laufwerk"},                   // TSV, capitals and plural
        {"Press the hot key", "hot key=Kurztaste"},       // two words
        {"Press the hot keys", "hot key=Kurztaste"},
        {"hot, key", "hot key=Kurztaste"},                // a mark between them is no word
        {"Path, full", "path, full=Pfad, ganz"},          // quoted CSV
        {"Station ready", ""},                            // no German in the TBX
        {"file to disk file", "file=Datei|disk=Laufwerk"},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.original), c.terms) << c.original;
}

TEST_F(GlossaryTest, NoticeForATranslationWithoutTheTerm) {
    // addGlossaryFindings gets only the number 5 and the translation, so the original has to stand
    // in the reference under that number before the call.
    reference().referenceStrings[5] = newHeapString("File not found");
    lengthTable()[5] = {0, 40};
    // The translated term has to begin a word but need not end it: "DATEIEN" and "Dateiname" pass,
    // while "Adatei" has it in the middle and earns the notice. An empty translation earns none.
    struct Case {
        const char* text;
        bool notice;
    } cases[] = {{"Fehler beim Lesen", true}, {"Datei fehlt", false}, {"DATEIEN fehlen", false},
                 {"Dateiname fehlt", false},  {"Die Adatei", true},  {"", false}};
    for (const Case& c : cases) {
        // A fresh result for each case, so that the count is 0 or 1 and no finding carries over
        // from the case before.
        CheckResult result;
        addGlossaryFindings(5, ShortString(c.text), result);
        ASSERT_EQ(result.count, c.notice ? 1 : 0) << c.text;
        if (!c.notice) continue;
        EXPECT_EQ(result.findings[0].kind, findingGlossary);
        EXPECT_EQ(result.findings[0].severity, severityNotice);
        // The message quotes the term as the glossary writes it, "file", not as the original does,
        // "File".
        EXPECT_STREQ(result.findings[0].message,
                     "The glossary translates \"file\" as \"Datei\"; this translation has none of it");
    }
}

TEST_F(GlossaryTest, BadFilesAreRefusedWithTheirLine) {
    write(dir.file("broken.tbx"), "<?xml version=\"1.0\"?>\n<martif>\n<text>\n</martif>\n");
    write(dir.file("latin1.csv"), "file,Datei\nkey,Schl\xFC" "ssel\n");
    // Well-formed XML with another root element, so the refusal has to come from the check for TBX
    // and not from the XML parser.
    write(dir.file("other.tbx"), "<?xml version=\"1.0\"?>\n<html/>\n");
    GlossaryReading reading;
    EXPECT_FALSE(readGlossaryFile(dir.file("broken.tbx"), "de", reading));
    EXPECT_EQ(reading.problemLine, 4);
    EXPECT_TRUE(reading.terms.empty());
    EXPECT_FALSE(readGlossaryFile(dir.file("latin1.csv"), "de", reading));
    EXPECT_EQ(reading.problemLine, 2);
    EXPECT_TRUE(reading.terms.empty());
    EXPECT_FALSE(readGlossaryFile(dir.file("other.tbx"), "de", reading));
    EXPECT_NE(reading.problem.find("not a TBX file"), std::string::npos);
    EXPECT_FALSE(readGlossaryFile(dir.file("missing.csv"), "de", reading));
}

}  // namespace
