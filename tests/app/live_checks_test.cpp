// The edit dialog's two check rows as texts: the length and the first finding.
#include "app/edit/live_checks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares the check rows' texts as whole strings, using findings built by hand. The helper zeroes
// the finding first, so strncpy, which gets one byte less than the array holds, leaves a
// terminating zero even when a long message is cut. Tests append findings through result.count++
// and expect a fresh CheckResult to count from 0.
CheckFinding finding(CheckSeverity severity, const char* message) {
    CheckFinding f{};
    f.severity = severity;
    f.otherString = -1;
    std::strncpy(f.message, message, sizeof f.message - 1);
    return f;
}

TEST(LiveChecks, LengthOfTheTextAndTheMaximum) {
    EXPECT_EQ(liveLengthText(23, 50).str(), "23 of 50");
    EXPECT_EQ(liveLengthText(0, 5).str(), "0 of 5");
    EXPECT_EQ(liveLengthText(255, 180).str(), "255 of 180");
}

TEST(LiveChecks, TheFirstFindingNamesItsSeverityAndIsCutToTheRow) {
    CheckResult none;
    EXPECT_TRUE(findingLine(none, 67).text.empty());

    CheckResult result;
    result.findings[result.count++] = finding(severityError, "Placeholder #1 of the original is missing");
    result.findings[result.count++] = finding(severityNotice, "Same as the original");
    FindingLine line = findingLine(result, 67);
    EXPECT_EQ(line.text.str(), "Error: Placeholder #1 of the original is missing");
    EXPECT_TRUE(line.error);
    // The cut includes the prefix: "Error: " takes 7 of the 12 columns, leaving 5 for "Place".
    EXPECT_EQ(findingLine(result, 12).text.str(), "Error: Place");

    CheckResult notice;
    notice.findings[notice.count++] = finding(severityNotice, "Not translated");
    line = findingLine(notice, 67);
    EXPECT_EQ(line.text.str(), "Notice: Not translated");
    EXPECT_FALSE(line.error);
}

}  // namespace
