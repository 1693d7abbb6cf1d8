// The PO reader against msgfmt itself: every case of the table goes through the import and
// through `msgfmt --check-format`, and both must give the same verdict. The few rows where
// the import judges otherwise on purpose say so, and why.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/po/po_fixture.h"

namespace {

// Adds msgfmt to the fixture of the PO file tests, whose directory, file writer and import it
// uses. Both judges get the same bytes, each from a call of its own.
class PoSyntax : public PoFile {
protected:
    // msgfmt's verdict on the same bytes: true when it accepts them.
    bool msgfmtAccepts(const std::string& po) {
        writeText(dir.file("msgfmt.po"), po);
        // Only the exit status counts, so the compiled catalogue and the messages are thrown away.
        // Without -o, msgfmt would leave a messages.mo in the current directory.
        std::string command = "msgfmt --check-format -o /dev/null '" + dir.file("msgfmt.po") + "' 2>/dev/null";
        int raw = std::system(command.c_str());
        // msgfmt exits with 0 when it accepts a file and with 1 when it refuses it. Anything
        // higher, such as the shell's 127 for a command it cannot find, is no verdict and must not
        // pass for a refusal.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) <= 1) << "(gettext is installed by scripts/packages.sh test)";
        // EXPECT_TRUE does not leave the function, so the status is tested again; a run that went
        // wrong counts as not accepted.
        return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    }
};

enum Verdict { accepted, refused };

// One row of the table. The members with defaults come last, so that a row for an accepted file
// can stop after the verdict.
struct Case {
    const char* what;
    std::string body;       // after the header (3 lines), so the first line here is line 4
    Verdict verdict;        // the import's and msgfmt's
    // Only the first problem is held because one mistake can lead to others after it. It gives
    // both the line and the message, so a refusal for the wrong reason fails too.
    Problem first = {};          // the import's first problem when refused
    // A null pointer demands that both agree. With a text, the two must disagree, and the row
    // fails once they no longer do.
    const char* differs = nullptr;  // when msgfmt judges otherwise on purpose: why
};

const std::string entry = "msgctxt \"1\"\nmsgid \"File not found\"\n";  // lines 4 and 5

// Builds the table in three parts: what both accept, what both refuse, and what they judge
// differently. For accepted rows only the verdict is tested, not the text that ends up in the
// library; po_file_test.cpp compares texts.
std::vector<Case> cases() {
    return {
        // Line ends matter only to strings and comments.
        {"msgstr \"a\" \"b\" on one line", entry + "msgstr \"Da\" \"tei\"\n", accepted},
        {"msgctxt and msgid on one line", "msgctxt \"106\" msgid \"Ring Ring Ring . . .$G\"\nmsgstr \"Es klingelt\"\n", accepted},
        {"a whole entry on one line", "msgctxt \"1\" msgid \"x\" msgstr \"Datei\"\n", accepted},
        {"no blank before the quote", "msgctxt\"1\"msgid\"x\"msgstr\"Datei\"\n", accepted},
        {"a comment behind a string", entry + "msgstr \"Datei\" # checked\n", accepted},
        {"continuation strings", entry + "msgstr \"\"\n\"Da\"\n\"tei\"\n", accepted},
        {"Windows line ends", "msgctxt \"1\"\r\nmsgid \"x\"\r\nmsgstr \"Datei\"\r\n", accepted},
        {"carriage returns between tokens", "msgctxt \"1\"\rmsgid \"x\"\rmsgstr \"Datei\"\r", accepted},
        {"tabs, form feeds, vertical tabs", "\tmsgctxt\f\"1\"\vmsgid \"x\"\n  msgstr\t\"Datei\"\n", accepted},
        {"a backslash joins lines inside a string", entry + "msgstr \"Da\\\ntei\"\n", accepted},
        {"a backslash joins lines inside a keyword", "msg\\\nctxt \"1\"\nmsgid \"x\"\nmsgstr \"Datei\"\n", accepted},
        {"C escapes", entry + "msgstr \"\\a\\b\\f\\r\\t\\v\\\\\\\"\"\n", accepted},
        {"line ends where msgid has them", "msgctxt \"1\"\nmsgid \"\\nx\\n\"\nmsgstr \"\\nDatei\\n\"\n", accepted},
        {"octal and hexadecimal escapes", entry + "msgstr \"\\101\\x42\\x414243\\7\"\n", accepted},
        {"UTF-8 spelled in octal", entry + "msgstr \"gef\\303\\274nden\"\n", accepted},
        {"UTF-8 spelled across two strings", entry + "msgstr \"gef\\303\" \"\\274nden\"\n", accepted},
        {"an obsolete entry", entry + "msgstr \"Datei\"\n\n#~ msgctxt \"2\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n", accepted},
        {"an obsolete entry on one line", entry + "msgstr \"Datei\"\n#~ msgctxt \"2\" msgid \"x\" msgstr \"y\"\n", accepted},
        {"#~ again within the line", entry + "msgstr \"Datei\"\n#~ msgctxt \"2\" #~ msgid \"x\" msgstr \"y\"\n", accepted},
        {"the previous msgid of a fuzzy entry",
         "#, fuzzy\n#| msgctxt \"1\"\n#| msgid \"old\" \"er\"\n#| msgid_plural \"olds\"\n" + entry + "msgstr \"Datei\"\n", accepted},
        {"a previous msgid of an obsolete entry", "#~| msgid \"old\"\n#~ msgctxt \"2\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n", accepted},
        {"comments at the end", entry + "msgstr \"Datei\"\n#, fuzzy\n# last words", accepted},
        {"no line end at the end", entry + "msgstr \"Datei\"", accepted},
        {"a domain line", "domain \"vl\"\n" + entry + "msgstr \"Datei\"\n", accepted},
        {"a string after the header continues it", "\"X-Note: more\\n\"\n" + entry + "msgstr \"Datei\"\n", accepted},
        {"an empty msgstr", entry + "msgstr \"\"\n", accepted},
        {"the same msgctxt in a fuzzy and in an obsolete entry with other msgids",
         entry + "msgstr \"Datei\"\n#, fuzzy\nmsgctxt \"1\"\nmsgid \"y\"\nmsgstr \"z\"\n#~ msgctxt \"1\"\n#~ msgid \"z\"\n#~ msgstr \"z\"\n",
         accepted},
        {"nothing but the header", "", accepted},

        // Refused by both, with the line.
        {"two msgstr in one entry", entry + "msgstr \"a\"\nmsgstr \"b\"\n", refused, {7, "a second msgstr in one entry"}},
        {"msgctxt after msgid", "msgid \"x\"\nmsgctxt \"1\"\nmsgstr \"a\"\n", refused, {5, "msgctxt must come before msgid"}},
        {"two msgctxt", "msgctxt \"1\"\nmsgctxt \"2\"\nmsgid \"x\"\nmsgstr \"a\"\n", refused, {5, "a second msgctxt in one entry"}},
        {"two msgid", entry + "msgid \"y\"\nmsgstr \"a\"\n", refused, {6, "a second msgid in one entry"}},
        {"a comment inside an entry", entry + "# note\nmsgstr \"a\"\n", refused, {6, "a comment cannot stand inside an entry"}},
        {"a comment between #| and the entry", "#| msgid \"old\"\n# note\n" + entry + "msgstr \"a\"\n", refused,
         {5, "a comment cannot stand inside an entry"}},
        {"msgstr after the header's msgstr", "msgstr \"a\"\n", refused, {4, "a second msgstr in one entry"}},
        {"msgstr before any msgid", "# c\nmsgstr \"a\"\n", refused, {5, "msgstr without msgid before it"}},
        {"a string without a keyword", entry + "msgstr \"a\"\n\n# c\n\"b\"\n", refused, {9, "a quoted string without a keyword before it"}},
        {"an unknown keyword", entry + "msgstring \"a\"\n", refused, {6, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        {"a character after a string", entry + "msgstr \"a\" ;\n", refused, {6, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        {"a number after a string", entry + "msgstr \"a\" 5\n", refused, {6, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        {"a bracket alone", entry + "msgstr \"a\"\n[\n", refused, {7, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        // Lines joined by a backslash still count: the problem's line is where it stands.
        {"a problem after a joined string", entry + "msgstr \"Da\\\ntei\"\nmsgstr \"b\"\n", refused, {8, "a second msgstr in one entry"}},
        {"a problem after a joined keyword", "msg\\\nctxt \"1\"\nmsgid \"x\"\nmsgstr \"a\"\n[\n", refused,
         {8, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        {"a letter outside ASCII between entries", entry + "msgstr \"a\"\n\xC3\xA4\n", refused, {7, "a keyword (msgctxt, msgid, msgstr) or a quoted string is expected"}},
        {"a string not closed on its line", entry + "msgstr \"a\n\"\n", refused, {6, "the string has no closing quote"}},
        {"a string not closed at the end", entry + "msgstr \"a", refused, {6, "the string has no closing quote"}},
        {"a backslash before a Windows line end", entry + "msgstr \"a\\\r\nb\"\n", refused, {6, "an unknown escape sequence"}},
        {"an unknown escape", entry + "msgstr \"Datei\\q\"\n", refused, {6, "an unknown escape sequence"}},
        {"an escape of a quote", entry + "msgstr \"it\\'s\"\n", refused, {6, "an unknown escape sequence"}},
        {"an escape of a question mark", entry + "msgstr \"what\\?\"\n", refused, {6, "an unknown escape sequence"}},
        {"a line end at the start of msgstr only", entry + "msgstr \"\\nDatei\"\n", refused,
         {6, "string 1: msgid and msgstr must both begin with a line end (\\n) or neither"}},
        {"a line end at the end of msgstr only", entry + "msgstr \"Datei\\n\"\n", refused,
         {6, "string 1: msgid and msgstr must both end with a line end (\\n) or neither"}},
        {"an escape of a digit 8", entry + "msgstr \"\\8\"\n", refused, {6, "an unknown escape sequence"}},
        {"\\x without digits", entry + "msgstr \"\\xg\"\n", refused, {6, "\\x without hexadecimal digits"}},
        {"the context separator", entry + "msgstr \"a\\004b\"\n", refused, {6, "a string holds the control character EOT (4), which PO files cannot carry"}},
        {"a lone UTF-8 lead byte", entry + "msgstr \"Datei \xC3\"\n", refused, {6, "string 1: the text is not valid UTF-8"}},
        {"bytes that are not UTF-8 in msgid", "msgctxt \"1\"\nmsgid \"\xFF\"\nmsgstr \"a\"\n", refused, {5, "string 1: the text is not valid UTF-8"}},
        {"bytes that are not UTF-8 in msgctxt", "msgctxt \"1\xC3\"\nmsgid \"x\"\nmsgstr \"a\"\n", refused, {4, "the text is not valid UTF-8"}},
        {"an overlong form", entry + "msgstr \"\xC0\xAF\"\n", refused, {6, "string 1: the text is not valid UTF-8"}},
        {"a surrogate", entry + "msgstr \"\xED\xA0\x80\"\n", refused, {6, "string 1: the text is not valid UTF-8"}},
        {"past U+10FFFF", entry + "msgstr \"\xF4\x90\x80\x80\"\n", refused, {6, "string 1: the text is not valid UTF-8"}},
        {"msgid without msgstr at the end", entry, refused, {4, "string 1: an entry without msgstr"}},
        {"msgctxt alone at the end", "msgctxt \"1\"\n", refused, {5, "msgctxt without msgid after it"}},
        {"msgstr without a string", entry + "msgstr\n", refused, {7, "msgstr needs a quoted string (msgstr[0] only after msgid_plural)"}},
        {"msgid_plural without msgstr[0]", entry + "msgid_plural \"Files\"\n", refused, {4, "string 1: msgid_plural without msgstr[0] after it"}},
        {"msgstr[0] without msgid_plural", entry + "msgstr[0] \"a\"\n", refused, {6, "msgstr needs a quoted string (msgstr[0] only after msgid_plural)"}},
        {"plural forms from 1", entry + "msgid_plural \"Files\"\nmsgstr[1] \"a\"\n", refused, {7, "the plural forms must be numbered from 0 in order"}},
        {"#~ on some lines only", "#~ msgctxt \"1\"\nmsgid \"x\"\n#~ msgstr \"a\"\n", refused, {5, "#~ stands before some lines of the entry but not before others"}},
        {"an obsolete entry with a bad escape", entry + "msgstr \"a\"\n#~ msgctxt \"2\"\n#~ msgid \"x\"\n#~ msgstr \"\\q\"\n", refused, {9, "an unknown escape sequence"}},
        {"an obsolete entry not closed", entry + "msgstr \"a\"\n#~ msgctxt \"2\"\n#~ msgid \"x\"\n", refused, {7, "string 2: an entry without msgstr"}},
        {"a comment inside an obsolete entry", entry + "msgstr \"a\"\n#~ msgctxt \"2\"\n#~ msgid \"x\" # c\n#~ msgstr \"y\"\n", refused, {8, "a comment cannot stand inside an entry"}},
        {"the same entry again, obsolete", entry + "msgstr \"a\"\n#~ msgctxt \"1\"\n#~ msgid \"File not found\"\n#~ msgstr \"b\"\n", refused,
         {7, "string 1 occurs a second time (the first is on line 6)"}},
        {"the same entry again, fuzzy", entry + "msgstr \"a\"\n#, fuzzy\n" + entry + "msgstr \"b\"\n", refused,
         {8, "string 1 occurs a second time (the first is on line 6)"}},
        {"a second header", "msgid \"\"\nmsgstr \"X-Note: two\\n\"\n", refused, {4, "an entry occurs a second time (the first is on line 2)"}},
        {"domain without a string", "domain\n" + entry + "msgstr \"a\"\n", refused, {5, "domain needs a quoted string"}},
        {"domain with two strings", "domain \"a\" \"b\"\n", refused, {4, "a quoted string without a keyword before it"}},

        // Judged otherwise on purpose.
        {"a byte-order mark", "\xEF\xBB\xBF" + entry + "msgstr \"Datei\"\n", accepted, {},
         "editors on Windows write one; msgfmt 0.21 calls it a syntax error"},
        {"one number, two msgids", entry + "msgstr \"a\"\n\nmsgctxt \"1\"\nmsgid \"y\"\nmsgstr \"b\"\n", refused,
         {8, "string 1 occurs a second time (the first is on line 6)"}, "a library has one text a number"},
        {"a NUL character", entry + std::string("msgstr \"a\0b\"\n", 13), refused,
         {6, "string 1: a NUL character cannot be stored: code page 437 has no such character"}, "msgfmt cuts the text there"},
        {"UTF-8 broken by an escape", entry + "msgstr \"\\303\"\n", refused, {6, "string 1: the text is not valid UTF-8"},
         "msgfmt checks only the bytes as written"},
        {"plural forms", entry + "msgid_plural \"Files\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n", refused,
         {4, "string 1: plural forms are not used in a string library"}, "VL's texts have no plural forms"},
    };
}

}  // namespace

// Puts the header before each row, imports the result and compares the problems, then lets msgfmt
// judge the same text. The two checks are separate, so a failure shows which side departs from the
// table.
TEST_F(PoSyntax, VerdictsAreMsgfmts) {
    // Three lines with the blank one, which the line numbers in the table count on. The blank line
    // does not end the header's entry: a row that starts with a string continues its msgstr, and
    // one that starts with msgstr gives it a second one. The character set is named so that msgfmt
    // checks the rows as UTF-8.
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (const Case& c : cases()) {
        // A byte-order mark counts only as the first bytes of a file. For a row that begins with
        // one, the mark is put before the header and its three bytes are taken off the body;
        // otherwise it would land in the middle of the file. rfind from position 0 tests for the
        // beginning only.
        std::string po = (c.body.rfind("\xEF\xBB\xBF", 0) == 0 ? "\xEF\xBB\xBF" + header + c.body.substr(3) : header + c.body);
        std::vector<Problem> problems = import(po);
        if (c.verdict == accepted) {
            EXPECT_EQ(problems, std::vector<Problem>{}) << c.what;
        } else {
            // This has to stop the test, since front() on an empty vector is undefined. The rows
            // after it are then not run, while the other checks let the loop go on.
            ASSERT_FALSE(problems.empty()) << c.what;
            EXPECT_EQ(problems.front(), c.first) << c.what;
        }
        // Also guards the output in the next check, where a null differs must not be written to
        // the stream.
        bool same = c.differs == nullptr;
        // The comparison turns the expected verdict round when the row has a reason to differ. The
        // byte-order mark is accepted by the import, so true == false gives false and msgfmt must
        // refuse it. The plural forms are refused by the import, so false == false gives true and
        // msgfmt must accept them. Without a reason, msgfmt must give the verdict of the row.
        EXPECT_EQ(msgfmtAccepts(po), (c.verdict == accepted) == same) << c.what << (same ? "" : ": ") << (same ? "" : c.differs);
    }
}
