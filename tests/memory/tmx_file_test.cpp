// TMX written and read back, the language chosen by xml:lang, texts code page 437 lacks,
// and files that are no TMX; the translator's own memory merged and kept when damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "memory/tmx_file.h"
#include "memory/user_memory.h"
#include "../library/test_files.h"

namespace {

// Binary mode and the raw bytes matter: the tests below store \xF6 and count lines by "\n". The
// temporary stream closes at the end of the statement, so the file is complete before it is read.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string readText(const std::string& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The callback readTmxFile runs for a pair it delivers. The context is the address of the vector
// in read(), and push_back copies the pair, so nothing depends on how long the reference lives.
void collect(void* context, const TextPair& pair) { static_cast<std::vector<TextPair>*>(context)->push_back(pair); }

// The result of readTmxFile is dropped on purpose of brevity here: callers judge a read by the
// pairs and by the problem, problemLine and leftOut of the reading.
std::vector<TextPair> read(const std::string& path, const char* tag, TmxReading& reading) {
    std::vector<TextPair> pairs;
    readTmxFile(path, tag, collect, &pairs, reading);
    return pairs;
}

TEST(TmxFile, LanguageTags) {
    EXPECT_EQ(languageTagOf("DEUTSCH"), "de-DE");
    // A name without a known language becomes a private tag: x- in front, lower case, the space
    // turned into a hyphen.
    EXPECT_EQ(languageTagOf("KLINGON 2"), "x-klingon-2");
    // Only the language part counts, in either case and with - or _ behind it, so de-DE and DE_at
    // match although their regions differ.
    EXPECT_TRUE(sameLanguageTag("de-DE", "DE_at"));
    EXPECT_TRUE(sameLanguageTag("de", "de-DE"));
    EXPECT_FALSE(sameLanguageTag("de", "nl-NL"));
    // Private tags share the first part "x", so comparing that part alone would make these two
    // languages one.
    EXPECT_FALSE(sameLanguageTag("x-klingon", "x-vulcan"));
    EXPECT_TRUE(sameLanguageTag("x-klingon", "X-Klingon"));
}

TEST(TmxFile, WrittenAndReadBack) {
    ScratchDir dir;
    // "Datei gelöscht" in code page 437; "<&>" must come back as written.
    const std::vector<TextPair> pairs = {{"File deleted", "Datei gel\x94scht"}, {"<&> $G", "<&> $G"}};
    int error = 0;
    ASSERT_TRUE(writeTmxFile(dir.file("out.tmx"), pairs, "de-DE", true, error)) << error;
    const std::string text = readText(dir.file("out.tmx"));
    EXPECT_NE(text.find("<tuv xml:lang=\"de-DE\">"), std::string::npos);
    // The byte 0x94 is ö in code page 437, which is U+00F6 and so C3 B6 in UTF-8.
    EXPECT_NE(text.find("gel\xC3\xB6scht"), std::string::npos);  // UTF-8 in the file
    TmxReading reading;
    // Asked for as "de" though written as "de-DE": the region need not be given to find the pairs.
    const std::vector<TextPair> back = read(dir.file("out.tmx"), "de", reading);
    EXPECT_TRUE(reading.problem.empty()) << reading.problem;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].translation, pairs[0].translation);
    EXPECT_EQ(back[1].original, pairs[1].original);
    // A language the file does not hold gives no pairs.
    EXPECT_TRUE(read(dir.file("out.tmx"), "nl", reading).empty());
}

TEST(TmxFile, OtherToolsFilesAndTheirFaults) {
    ScratchDir dir;
    // Three units: one with the plain lang attribute, capital tags and inline codes, one whose
    // German text has a euro sign, and one with no German at all.
    write(dir.file("omegat.tmx"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.1\"><header srclang=\"EN-US\"/><body>\n"
          "<tu><tuv lang=\"EN-US\"><seg>Save <bpt i=\"1\">&lt;b&gt;</bpt>file<ept i=\"1\">&lt;/b&gt;</ept></seg></tuv>"
          "<tuv lang=\"DE-DE\"><seg>Datei speichern</seg></tuv></tu>\n"
          "<tu><tuv xml:lang=\"en\"><seg>Price</seg></tuv><tuv xml:lang=\"de\"><seg>Preis in \xE2\x82\xAC</seg></tuv></tu>\n"
          "<tu><tuv xml:lang=\"en\"><seg>Yes</seg></tuv><tuv xml:lang=\"fr\"><seg>Oui</seg></tuv></tu>\n"
          "</body></tmx>\n");
    TmxReading reading;
    std::vector<TextPair> pairs = read(dir.file("omegat.tmx"), "de-DE", reading);
    // Of the three units only the first arrives. The second is counted in leftOut, the French one
    // is merely not asked for and is not counted.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].original, "Save file");  // the inline codes' markup left out
    EXPECT_EQ(reading.leftOut, 1);             // the euro sign: no code in code page 437

    write(dir.file("cut.tmx"), "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\">\n<body>\n<tu>\n</body>\n");
    read(dir.file("cut.tmx"), "de", reading);
    EXPECT_FALSE(reading.problem.empty());
    EXPECT_EQ(reading.problemLine, 5);
    write(dir.file("latin1.tmx"), "<?xml version=\"1.0\"?>\n<tmx>\n<body><tu><tuv xml:lang=\"de\"><seg>gel\xF6scht</seg>"
                                  "</tuv></tu></body></tmx>\n");
    read(dir.file("latin1.tmx"), "de", reading);
    EXPECT_EQ(reading.problemLine, 3);
    // Well-formed XML, so the parser has nothing to object to; the root element has to give it
    // away.
    write(dir.file("page.tmx"), "<html><body/></html>");
    read(dir.file("page.tmx"), "de", reading);
    EXPECT_NE(reading.problem.find("not a TMX file"), std::string::npos);
    // Too large: refused before a byte is parsed (a sparse file costs no disk).
    write(dir.file("huge.tmx"), "<tmx>");
    // One byte past the limit: 64 * 1024 * 1024 + 1 = 67108865.
    std::filesystem::resize_file(dir.file("huge.tmx"), 64ull * 1024 * 1024 + 1);
    read(dir.file("huge.tmx"), "de", reading);
    EXPECT_EQ(reading.problem, "too large (more than 64 MB)");
    // The reading has served the files before, so 0 also shows that no earlier line number is left
    // in it.
    EXPECT_EQ(reading.problemLine, 0);
    // An encoding expat does not read.
    write(dir.file("ebcdic.tmx"), "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>\n<tmx/>\n");
    read(dir.file("ebcdic.tmx"), "de", reading);
    EXPECT_FALSE(reading.problem.empty());
    EXPECT_EQ(reading.problemLine, 1);
}

TEST(OwnMemory, MergedWithWhatAnotherEditorAddedAndKeptWhenDamaged) {
    ScratchDir dir;
    // The memory's path starts from this variable, so the test writes into the scratch directory
    // and not into the memory of whoever runs it.
    ScopedVariable data("XDG_DATA_HOME", dir.path.c_str());
    EXPECT_EQ(ownMemoryPath("DEUTSCH"), dir.path + "/vltedit/memory/DEUTSCH.tmx");
    std::string note;
    ASSERT_TRUE(addToOwnMemory("DEUTSCH", {{"Yes", "Ja"}}, note)) << note;
    // A second editor saves its own pair; the first saves again with another one.
    ASSERT_TRUE(addToOwnMemory("DEUTSCH", {{"No", "Nein"}}, note)) << note;
    // "Yes" is given a second time, as by an editor that saves all its pairs again and knows
    // nothing of "No".
    ASSERT_TRUE(addToOwnMemory("DEUTSCH", {{"Yes", "Ja"}, {"Abort", "Abbruch"}}, note)) << note;
    std::vector<TextPair> pairs;
    ASSERT_TRUE(readOwnMemory("DEUTSCH", pairs, note));
    // Four pairs were handed over in three calls; the repeated one is stored once, which leaves
    // Yes, No and Abort.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].translation, "Nein");

    const std::string path = ownMemoryPath("DEUTSCH");
    write(path, "<?xml version=\"1.0\"?>\n<tmx><body><tu>\n");
    // Reading the damaged file fails and also moves it aside, with the new name told in the note.
    EXPECT_FALSE(readOwnMemory("DEUTSCH", pairs, note));
    EXPECT_NE(note.find("kept as " + path + ".damaged"), std::string::npos) << note;
    EXPECT_EQ(readText(path + ".damaged"), "<?xml version=\"1.0\"?>\n<tmx><body><tu>\n");
    // With the damaged file out of the way, the next addition starts a new memory instead of
    // failing on the old one.
    ASSERT_TRUE(addToOwnMemory("DEUTSCH", {{"Yes", "Ja"}}, note));
    ASSERT_TRUE(readOwnMemory("DEUTSCH", pairs, note));
    // The vector was filled with three pairs further up, so a size of 1 also needs those gone from
    // it.
    EXPECT_EQ(pairs.size(), 1u);
}

}  // namespace
