// Every message of every check, with the longest numbers and texts it can be given, fits
// the 67 cells of the edit dialog's finding row whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/edit/live_checks.h"
#include "checks/checks.h"

namespace {

std::string repeated(const std::string& part, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += part;
    return all.substr(0, 255);
}

// 768 strings, the most a library may have, so that the numbers of others reach 767.
// Every one has the reference given for it and the limits (1, 255) unless a case says.
struct WideTable {
    std::vector<ShortString> references, texts;
    std::vector<LengthEntry> limits;
    std::vector<const uint8_t*> referenceBlocks, textBlocks;

    WideTable() : references(768, ShortString("x")), texts(768), limits(768, LengthEntry{1, 255}) {}
    CheckTable table() {
        referenceBlocks.clear();
        textBlocks.clear();
        for (const ShortString& s : references) referenceBlocks.push_back(s.data);
        for (const ShortString& s : texts) textBlocks.push_back(s.data);
        return CheckTable{768, textBlocks.data(), referenceBlocks.data(), limits.data()};
    }
};

struct Case {
    std::string reference;
    std::string text;
    LengthEntry limits;
    CheckKind kind;  // the finding the case is after
};

// One row per message, each with its numbers at their largest: 255 characters, counts as
// high as 255 characters allow, string number 767.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"x", repeated("x", 255), {1, 254}, findingTooLong},
        {"x", "x", {255, 255}, findingShorterThanMinimum},
        {"#1234 x", "x", {1, 255}, findingPlaceholder},                    // missing
        {"# x", repeated("#", 255), {1, 255}, findingPlaceholder},         // 255 times
        {"#123 x", repeated("#123", 63), {1, 255}, findingPlaceholder},    // the longest token
        {"x", repeated("%y", 127), {1, 255}, findingPlaceholder},         // not in the original
        {"~Ja", "Ja", {1, 255}, findingHotKeyMarker},
        {"Ja", "~Ja", {1, 255}, findingHotKeyMarker},
        {"~Ja", repeated("~", 255), {1, 255}, findingHotKeyMarker},
        {"~Ja", "~$255Ja", {1, 255}, findingHotKeyMarker},
        {"~Ja", "~ Ja", {1, 255}, findingHotKeyMarker},
        {"~Ja", "Ja~", {1, 255}, findingHotKeyMarker},
        {"x$31", "x", {1, 255}, findingControlCharacter},
        {"x", repeated("$031", 63), {1, 255}, findingControlCharacter},
        {"x$G", repeated("$G", 127), {1, 255}, findingControlCharacter},
        {"x$031$031", repeated("$031", 63), {1, 255}, findingControlCharacter},
        {"x", "x$999", {1, 255}, findingBadEscape},
        {"x", "x$@", {1, 255}, findingBadEscape},
        {"x", "x$ ", {1, 255}, findingBadEscape},
        {"x", "x$", {1, 255}, findingBadEscape},
        {"x", "", {1, 255}, findingUntranslated},
        {"x", "x", {1, 255}, findingSameAsOriginal},
        {"x", repeated(" ", 254) + "y", {1, 255}, findingEdgeBlanks},
        {"x", "y" + repeated(" ", 254), {1, 255}, findingEdgeBlanks},
        {"x", "y.", {1, 255}, findingEndPunctuation},
        {"x.", "y", {1, 255}, findingEndPunctuation},
        {"x.", "y!", {1, 255}, findingEndPunctuation},
        {"a b", "a  b", {1, 255}, findingDoubleBlank},
    };
    return all;
}

void expectFits(const CheckResult& result, const std::string& what, std::set<int>& seen) {
    for (int i = 0; i < result.count; ++i) {
        CheckResult one;
        one.findings[one.count++] = result.findings[i];
        const FindingLine line = findingLine(one, 255);
        seen.insert(result.findings[i].kind);
        EXPECT_LE(line.text.length(), findingRowWidth) << what << ": " << line.text.str();
    }
}

}  // namespace

TEST(FindingFit, EveryMessageOfEveryCheckFitsTheRow) {
    std::set<int> seen;
    for (const Case& c : cases()) {
        WideTable wide;
        wide.references[0] = ShortString(c.reference);
        wide.limits[0] = c.limits;
        const CheckResult result = checkString(wide.table(), 0, ShortString(c.text));
        bool found = false;
        for (int i = 0; i < result.count; ++i) found = found || result.findings[i].kind == c.kind;
        EXPECT_TRUE(found) << c.text;
        expectFits(result, c.text, seen);
    }

    // The two that name another string, named by the highest number there can be.
    WideTable menu;
    menu.references[766] = ShortString("~Ja");
    menu.references[767] = ShortString("~Nein");
    menu.texts[767] = ShortString("~Jein");
    CheckResult result = checkString(menu.table(), 766, ShortString("~Jawohl"));
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.findings[0].otherString, 767);
    expectFits(result, "hot key clash", seen);

    WideTable twice;
    twice.references[766] = twice.references[767] = ShortString("Ja");
    twice.texts[767] = ShortString("Jein");
    result = checkString(twice.table(), 766, ShortString("Jawohl"));
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.findings[0].otherString, 767);
    expectFits(result, "translated two ways", seen);

    // No kind of finding without its row in the table.
    for (int kind = findingTooLong; kind <= findingTranslatedTwoWays; ++kind)
        EXPECT_TRUE(seen.count(kind)) << "no case for the finding of kind " << kind;
}
