// PO files of the library model: the wrapping against msgcat itself for every character of
// code page 437, and what the import takes, leaves out and refuses, line by line.
#include "po/po_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/escapes.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"
#include "tests/po/po_fixture.h"


// Texts of every code page 437 character in lengths that wrap, at break opportunities of
// every kind (blanks, hyphens, slashes, the no-break space, symbols): msgcat keeps the
// export exactly as it is.
TEST_F(PoFile, WrappingIsMsgcatsForEveryCharacter) {
    // A fixed seed gives the same texts in every run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition, and bits 16 to 30 are handed out because the low
    // bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // The blank stands here three times, so 3 of 16 picks from this table give one. 255 is the
    // no-break space of code page 437.
    const uint8_t common[] = {' ', ' ', ' ', '-', '/', '.', ',', '(', ')', '"', '\\', 255, '?', '!', '%', '#'};
    for (int i = 95; i <= 158; ++i) {
        ShortString raw;
        // Lengths run from 60 to 169 characters, so the longer texts need more than one PO line.
        int length = 60 + static_cast<int>(next() % 110);
        while (raw.length() < length) {
            int pick = static_cast<int>(next() % 4);
            // Half of the picks (2 and 3) take a code from 1 to 255. Code 0 cannot come up: the
            // import refuses a NUL character, and the way back further down would fail.
            uint8_t code = pick == 0 ? common[next() % sizeof common]
                         : pick == 1 ? static_cast<uint8_t>('a' + next() % 26)
                                     : static_cast<uint8_t>(1 + next() % 255);
            raw.append(code);
        }
        // The cut comes after the encoding because the limit applies to the escape notation, which
        // can be longer than the raw text.
        ShortString notation = encodeEscapes(raw);
        notation.cutTo(180);
        // The cut can fall between a '$' and the character that belongs to it, so a '$' left at
        // the end is dropped.
        if (notation.length() > 0 && notation.at(notation.length() - 1) == '$') notation.cutTo(notation.length() - 1);
        ASSERT_TRUE(replaceLibraryString(i, notation));
    }
    std::string po = exportText();
    // The command reads the out.po that the export has left in the test's directory. What msgcat
    // complains about goes to cat.err, so that the assertion can show it.
    std::string command = "msgcat '" + dir.file("out.po") + "' -o '" + dir.file("cat.po") + "' 2>'" +
                          dir.file("cat.err") + "'";
    // std::system gives a wait status and not the exit code, hence the two macros. A shell that
    // does not find msgcat exits with 127, which fails here too.
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readText(dir.file("cat.err"))
                                                         << "(gettext is installed by scripts/packages.sh test)";
    // msgcat lays out the lines anew as it writes, so equal bytes mean that the export breaks its
    // lines at the same places.
    EXPECT_EQ(readText(dir.file("cat.po")), po);

    // And it all comes back.
    std::vector<ShortString> before;
    // The texts are copied first, because the import replaces the strings of the model they are
    // compared with.
    for (int i = 0; i < library().stringCount; ++i) before.push_back(libraryString(i));
    EXPECT_EQ(import(readText(dir.file("cat.po"))), std::vector<Problem>{});
    for (int i = 0; i < library().stringCount; ++i) EXPECT_EQ(libraryString(i), before[static_cast<std::size_t>(i)]) << i;
}

// Calls appendWrapped directly, without a library or a file, to pin down when a value stays beside
// its keyword. The limit is 79 columns: msgstr, a blank and the quote take 8, the text 70 and the
// closing quote 1. One character more makes 80, and the value moves below an empty first string.
TEST_F(PoFile, ValuesOnOneLineOrWrapped) {
    struct Case {
        const char* keyword;
        std::string value;
        std::string written;
    };
    const std::string long70 = "Textpuffer zu klein. Text nicht speichern, sonst gehen Daten verloren!";
    // A line end inside the value forces the wrapped form however short the text is, with one
    // quoted string for each line. The 90 letters give a line of 98 columns, which stays whole
    // because a word is not split.
    const Case cases[] = {
        {"msgid", "", "msgid \"\"\n"},
        {"msgstr", "a \"quoted\" \\ text", "msgstr \"a \\\"quoted\\\" \\\\ text\"\n"},
        {"msgstr", long70, "msgstr \"" + long70 + "\"\n"},  // 79 columns exactly
        {"msgstr", long70 + "!", "msgstr \"\"\n\"" + long70 + "!\"\n"},
        {"msgstr", "one\ntwo\n", "msgstr \"\"\n\"one\\n\"\n\"two\\n\"\n"},
        {"msgid", std::string(90, 'x'), "msgid \"" + std::string(90, 'x') + "\"\n"},  // nowhere to break
    };
    for (const Case& c : cases) {
        char buffer[1024];
        // The text starts at size 0 with the whole buffer as its room. The result is read by its
        // size further down, so the check does not count on a closing NUL.
        PoText text{buffer, 0, sizeof buffer};
        appendWrapped(text, c.keyword, c.value);
        EXPECT_FALSE(text.overflow);
        EXPECT_EQ(std::string(buffer, text.size), c.written) << c.value;
    }
}

// Imports twice into the same library: first a file with its own header and mixed layout, then one
// that also holds fuzzy and obsolete entries. The second import replaces what the first one left.
TEST_F(PoFile, ImportTakesEntriesByNumber) {
    // Neither file has an entry for string 5, so this text shows what becomes of a string the file
    // does not mention.
    ASSERT_TRUE(replaceLibraryString(5, ShortString("old text")));
    PoImport result;
    std::vector<Problem> problems = import(
        "# a translator's note\n"
        "msgid \"\"\n"
        "msgstr \"\"\r\n"  // lines may end the Windows way
        "\"Language: Deutsch\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#. length 0 to 50\n"
        "msgctxt \"1\"\n"
        "msgid \"File not found\"\n"
        "msgstr \"\"\n"
        "\"Datei nicht \"\n"
        "\"gef\\303\\274nden\"\n"  // octal escapes of UTF-8 bytes
        "\n"
        "msgctxt \"106\" msgid \"Ring Ring Ring . . .$G\"\n"
        "msgstr \"Es klingelt$G\"\n"
        "msgctxt \"141\"\n"
        "msgid \"x\"\n"
        "msgstr \"Zeile$_Zeile \\\"zwei\\\" mit \\\\\"\n",
        result);
    // msgctxt and msgid on one line are PO syntax like any other.
    EXPECT_EQ(problems, std::vector<Problem>{});
    // Only the PO escapes are undone on import. The library's own escapes, such as $G and $_, stay
    // in the text as they are.
    EXPECT_EQ(libraryString(106), ShortString("Es klingelt$G"));
    EXPECT_EQ(libraryString(141), ShortString("Zeile$_Zeile \"zwei\" mit \\"));
    EXPECT_EQ(library().libraryLanguage, ShortString("DEUTSCH"));  // not a code: the name itself

    // The fuzzy entry holds a euro sign, which code page 437 lacks. No problem is expected all the
    // same, so the text of an entry that is left out must not be checked for characters that
    // cannot be stored.
    problems = import(header +
                          "msgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"\"\n\"Datei nicht \"\n\"gef\\303\\274nden\"\n"
                          "msgctxt \"106\"\nmsgid \"x\"\nmsgstr \"Es klingelt$G\"\n"
                          "msgctxt \"141\"\nmsgid \"x\"\nmsgstr \"Zeile$_Zeile \\\"zwei\\\" mit \\\\\"\n"
                          "\n"
                          "#, fuzzy\nmsgctxt \"2\"\nmsgid \"Path not found\"\nmsgstr \"Pfad \xE2\x82\xAC\"\n"
                          "\n"
                          "#~ msgctxt \"3\"\n#~ msgid \"Too many open files\"\n#~ msgstr \"Zu viele\"\n",
                      result);
    EXPECT_EQ(problems, std::vector<Problem>{});
    // The octal bytes 303 274 are C3 BC in hexadecimal, the UTF-8 form of U+00FC, which code page
    // 437 has at 81.
    EXPECT_EQ(libraryString(1), ShortString("Datei nicht gef\x81nden"));
    EXPECT_EQ(libraryString(106), ShortString("Es klingelt$G"));
    EXPECT_EQ(libraryString(141), ShortString("Zeile$_Zeile \"zwei\" mit \\"));
    EXPECT_EQ(libraryString(2), ShortString());  // fuzzy: left out
    EXPECT_EQ(libraryString(3), ShortString());  // obsolete: left out
    EXPECT_EQ(libraryString(5), ShortString());  // missing: empty
    // The highest number in the file is 141, so the count does not come from the entries.
    EXPECT_EQ(library().stringCount, 314);
    EXPECT_EQ(library().libraryLanguage, ShortString("UNKNOWN"));  // the header named none
    EXPECT_EQ(result.lineOf[1], 6);
    EXPECT_EQ(result.lineOf[106], 11);
    EXPECT_EQ(result.lineOf[2], 0);
}

TEST_F(PoFile, FuzzyEntriesWhenAskedForAndTheHeader) {
    PoImport result;
    // Has to be set before the import, which reads it to decide on fuzzy entries. The flag below
    // stands behind another one, so the whole flag list must be searched.
    result.useFuzzy = true;
    // The literals are split after a hexadecimal escape because the letters that follow, such as
    // the a of "ais", would otherwise count as further digits.
    EXPECT_EQ(import("msgid \"\"\nmsgstr \"Language: fran\xC3\xA7" "ais du Qu\xC3\xA9" "bec\\nX-VLT-Groups: 2 1 1\\n\"\n\n"
                     "#, c-format, fuzzy\nmsgctxt \"3\"\nmsgid \"x\"\nmsgstr \"Trop\"\n",
                     result),
              std::vector<Problem>{});
    EXPECT_EQ(libraryString(3), ShortString("Trop"));
    // The groups 2, 1 and 1 make four strings, 0 to 3, so string 3 is the last one that fits.
    EXPECT_EQ(library().stringCount, 4);
    EXPECT_EQ(library().groupCounts[0], 2);
    // Upper case where a to z, and not cut: a name that is too long is the caller's to refuse.
    EXPECT_EQ(result.language, ShortString("FRAN\x87" "AIS DU QU\x82" "BEC"));
    // The full name has 18 characters, and the model holds the first 12 of them.
    EXPECT_EQ(library().libraryLanguage, ShortString("FRAN\x87" "AIS DU "));
}

// An import is all or nothing: each case must give exactly its list of problems, in order, and
// change neither a string nor the language name.
TEST_F(PoFile, ImportProblemsLeaveTheModelAlone) {
    struct Case {
        const char* what;
        std::string po;
        std::vector<Problem> problems;
    };
    const std::string entry1 = "msgctxt \"1\"\nmsgid \"File not found\"\n";
    // The line expected depends on the problem: a character that cannot be stored is reported
    // where its quoted string stands, a wrong length at the msgstr, a bad number or a repeated
    // entry at the msgctxt. Lengths count the escape notation, so AUS$G has 5 characters. The
    // group sizes are tested on both sides of the range: 500 + 269 is 769, one too many, and three
    // zeros are one too few.
    const Case cases[] = {
        {"no code page 437 character", header + entry1 + "msgstr \"Datei\"\n\"\xE2\x82\xAC\"\n",
         {{7, "string 1: \"\xE2\x82\xAC\" (U+20AC) cannot be stored: code page 437 has no such character"}}},
        {"not UTF-8", header + entry1 + "msgstr \"Datei \xC3\"\n",
         {{6, "string 1: the text is not valid UTF-8"}}},
        {"longer than the maximum", header + "msgctxt \"74\"\nmsgid \" OFF\"\nmsgstr \" AUS!\"\n",
         {{6, "string 74: 5 characters in escape notation, the most it may have is 4"}}},
        {"the escapes count in the length", header + "msgctxt \"74\"\nmsgid \" OFF\"\nmsgstr \"AUS$G\"\n",
         {{6, "string 74: 5 characters in escape notation, the most it may have is 4"}}},
        {"twice", header + entry1 + "msgstr \"a\"\n\n" + entry1 + "msgstr \"b\"\n",
         {{8, "string 1 occurs a second time (the first is on line 6)"}}},
        {"no number", header + "msgctxt \"one\"\nmsgid \"x\"\nmsgstr \"a\"\n",
         {{4, "msgctxt must be the string's number, from 0 to 767"}}},
        {"no msgctxt", header + "msgid \"File not found\"\nmsgstr \"a\"\n",
         {{4, "msgctxt must be the string's number, from 0 to 767"}}},
        {"past the library's end", header + "msgctxt \"400\"\nmsgid \"x\"\nmsgstr \"a\"\n",
         {{6, "string 400: the library has only strings 0 to 313"}}},
        // The bounds: the library's last string is 313, the last number any library has 767.
        {"the first past the library's end", header + "msgctxt \"314\"\nmsgid \"x\"\nmsgstr \"a\"\n",
         {{6, "string 314: the library has only strings 0 to 313"}}},
        {"the last number of any library", header + "msgctxt \"767\"\nmsgid \"x\"\nmsgstr \"a\"\n",
         {{6, "string 767: the library has only strings 0 to 313"}}},
        {"the first number past any library", header + "msgctxt \"768\"\nmsgid \"x\"\nmsgstr \"a\"\n",
         {{4, "msgctxt must be the string's number, from 0 to 767"}}},
        {"a first line of only a byte-order mark", "\xEF\xBB\xBF\n" + header + entry1 + "msgstr \"Datei\\q\"\n",
         {{7, "an unknown escape sequence"}}},
        {"plural forms", header + entry1 + "msgid_plural \"Files\"\nmsgstr[0] \"a\"\n",
         {{4, "string 1: plural forms are not used in a string library"}}},
        {"no closing quote", header + entry1 + "msgstr \"Datei\n", {{6, "the string has no closing quote"}}},
        {"unknown escape", header + entry1 + "msgstr \"Datei\\q\"\n", {{6, "an unknown escape sequence"}}},
        {"not a keyword", header + entry1 + "msgstring \"a\"\n",
         {{6, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}}},
        {"no msgstr", header + entry1, {{4, "string 1: an entry without msgstr"}}},
        {"another character set", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
         {{2, "the file is in the character set ISO-8859-1; only UTF-8 is read"}}},
        {"groups that do not fit", "msgid \"\"\nmsgstr \"X-VLT-Groups: 500 500 0\\n\"\n",
         {{2, "X-VLT-Groups must give three group sizes that add up to 1 to 768"}}},
        {"groups one past the most", "msgid \"\"\nmsgstr \"X-VLT-Groups: 500 269 0\\n\"\n",
         {{2, "X-VLT-Groups must give three group sizes that add up to 1 to 768"}}},
        {"no groups at all", "msgid \"\"\nmsgstr \"X-VLT-Groups: 0 0 0\\n\"\n",
         {{2, "X-VLT-Groups must give three group sizes that add up to 1 to 768"}}},
        {"two problems", header + entry1 + "msgstr \"\xE2\x82\xAC\"\n\nmsgctxt \"74\"\nmsgid \"x\"\nmsgstr \"12345\"\n",
         {{6, "string 1: \"\xE2\x82\xAC\" (U+20AC) cannot be stored: code page 437 has no such character"},
          {10, "string 74: 5 characters in escape notation, the most it may have is 4"}}},
    };
    // A marker that no case contains. All cases run on the same model, so a change made by one of
    // them would show at once.
    ASSERT_TRUE(replaceLibraryString(1, ShortString("kept")));
    for (const Case& c : cases) {
        EXPECT_EQ(import(c.po), c.problems) << c.what;
        EXPECT_EQ(libraryString(1), ShortString("kept")) << c.what;
        EXPECT_EQ(library().libraryLanguage, ShortString("UNKNOWN")) << c.what;
    }
    // Some of VL's own texts are longer than their maximum: they may stay, a translation of
    // that length may not.
    EXPECT_EQ(import(header + "msgctxt \"191\"\nmsgid \"x\"\nmsgstr \"R~X-Click................  \"\n"),
              std::vector<Problem>{});
    // Both texts have 27 characters, one above the limit of 26, and differ in a single letter. The
    // one before passes because it equals the original, so the comparison has to be with the whole
    // text and not with its length.
    EXPECT_EQ(import(header + "msgctxt \"191\"\nmsgid \"x\"\nmsgstr \"R~X-Klick................  \"\n"),
              (std::vector<Problem>{{6, "string 191: 27 characters in escape notation, the most it may have is 26"}}));
    // The library's last string is taken, as is a file whose first line is the byte-order mark alone.
    PoImport last;
    // Number 313 is the highest that a library of 314 strings takes; the case with 314 above is
    // refused.
    EXPECT_EQ(import("\xEF\xBB\xBF\n" + header + "msgctxt \"313\"\nmsgid \"Word wrapping:\"\nmsgstr \"Umbruch:\"\n", last),
              std::vector<Problem>{});
    EXPECT_EQ(libraryString(313), ShortString("Umbruch:"));
    EXPECT_EQ(last.lineOf[313], 7);
    // The message gives the full 300, so the length must be counted before anything is cut.
    EXPECT_EQ(import(header + "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"" + std::string(300, 'a') + "\"\n"),
              (std::vector<Problem>{{6, "string 1: 300 characters in escape notation, the most it may have is 50"}}));
    // Groups that add up to the most a library holds, and to one string.
    EXPECT_EQ(import("msgid \"\"\nmsgstr \"X-VLT-Groups: 500 0 268\\n\"\n\nmsgctxt \"767\"\nmsgid \"x\"\nmsgstr \"Ende\"\n"),
              std::vector<Problem>{});
    // 500 + 0 + 268 is 768, which makes 767 the last number. A single group may be empty as long
    // as the sum is at least 1.
    EXPECT_EQ(library().stringCount, 768);
    EXPECT_EQ(libraryString(767), ShortString("Ende"));
    EXPECT_EQ(import("msgid \"\"\nmsgstr \"X-VLT-Groups: 0 1 0\\n\"\n"), std::vector<Problem>{});
    EXPECT_EQ(library().stringCount, 1);
    PoImport result;
    std::vector<Problem> missing;
    EXPECT_FALSE(importPo(dir.file("none.po"), result, collect, &missing));
    EXPECT_EQ(missing, (std::vector<Problem>{{0, "cannot be opened"}}));
}

namespace {

// Stores the line as a negative number, so that a notice cannot be taken for a problem. The
// context must point to a vector of Problem.
void collectNotice(void* context, int line, const char* message) {
    static_cast<std::vector<Problem>*>(context)->push_back({-line, message});
}

}  // namespace

// A Language code names the language through the table; a msgid that is not VL's original
// of its number gets a notice; a file in another character set is one problem, not one a line.
TEST_F(PoFile, LanguageCodesNoticesAndOtherCharacterSets) {
    // A region behind an underscore or a hyphen does not keep the code from being found. What the
    // table does not know, such as xx_YY, becomes the name itself in capitals.
    const struct {
        const char* language;
        const char* name;
    } languages[] = {{"de", "DEUTSCH"}, {"de_AT", "DEUTSCH"}, {"nl_NL", "NEDERLANDS"}, {"pt-BR", "PORTUGUES"},
                     {"Deutsch", "DEUTSCH"}, {"xx_YY", "XX_YY"}, {"", ""}};
    for (const auto& l : languages) {
        PoImport result;
        EXPECT_EQ(import("msgid \"\"\nmsgstr \"Language: " + std::string(l.language) +
                             "\\n\"\n\nmsgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"Datei\"\n",
                         result),
                  std::vector<Problem>{});
        // Compares the name in the result, which is not cut, and not the one in the library.
        EXPECT_EQ(result.language, ShortString(l.name)) << l.language;
    }

    // A library's language name goes out as the header's Language and comes back the same,
    // even one that looks like a code in capitals.
    for (const char* name : {"NL", "DEUTSCH", "X"}) {
        // Each name starts from a new library, so nothing from the round before can make the
        // comparison succeed.
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        setLibraryLanguage(ShortString(name));
        PoImport back;
        EXPECT_EQ(import(exportText(), back), std::vector<Problem>{}) << name;
        EXPECT_EQ(back.language, ShortString(name));
    }

    PoImport result;
    std::vector<Problem> notices;
    // The notice function gets the same context as the problem function, so both write to the one
    // vector passed to importPo.
    result.notice = collectNotice;
    writeText(dir.file("in.po"), header + "msgctxt \"0\"\nmsgid \"Invalid function\"\nmsgstr \"Falsch\"\n\n"
                                          "msgctxt \"1\"\nmsgid \"File not found\"\nmsgstr \"Datei\"\n");
    ASSERT_TRUE(importPo(dir.file("in.po"), result, collectNotice, &notices));
    EXPECT_EQ(notices, (std::vector<Problem>{
                           {-5, "the original of string 0 differs: this PO file may be from another version"}}));
    EXPECT_EQ(result.notices, 1);
    EXPECT_EQ(libraryString(0), ShortString("Falsch"));  // taken all the same

    // The byte FC in the entries is not valid UTF-8, so each of them would be a problem of its own
    // if reading went on after the header.
    std::string latin1 = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n";
    for (int i = 1; i <= 5; ++i)
        latin1 += "\nmsgctxt \"" + std::to_string(i) + "\"\nmsgid \"x\"\nmsgstr \"gef\xFCllt\"\n";
    EXPECT_EQ(import(latin1), (std::vector<Problem>{{2, "the file is in the character set ISO-8859-1; only UTF-8 is read"}}));
}
