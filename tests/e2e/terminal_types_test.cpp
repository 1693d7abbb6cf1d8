// The editor on terminals that are not a UTF-8 xterm: a terminal that cannot place the
// cursor gets the start-up lines and a reason and no control sequence; an ASCII locale
// and an ISO-8859-1 locale get their own bytes only, frames in DEC line drawing, and the
// screen stays readable; typed text is read in the locale's set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

namespace {

using editor_e2e::EditorCopy;

bool bytesAtOrAbove(const std::string& bytes, unsigned low) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= low) return true;
    return false;
}

std::string cellsText(const PtySession& s, int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        char32_t ch = ptyCell(s, x + i, y).ch;
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else if (ch < 0x800) {
            text += static_cast<char>(0xC0 | (ch >> 6));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (ch >> 12));
            text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return text;
}

// Builds an ISO-8859-1 locale in a directory of its own; empty when localedef cannot.
std::string latin1Locales() {
    std::string dir = testing::TempDir() + "vlt_locale_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string command = "localedef -i en_US -f ISO-8859-1 " + dir + "/en_US.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return dir;
}

}  // namespace

TEST(TerminalTypes, WithoutCursorAddressingOnlyTheStartupLinesAndAReason) {
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, {"TERM=dumb"}, copy.dir.string()));
    ASSERT_TRUE(ptyWaitExit(s, 10000));
    EXPECT_EQ(s.exitCode, 1);  // a start that failed
    EXPECT_NE(s.output.find("Loading original VL-strings...done!"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("vltedit: the terminal cannot place the cursor"), std::string::npos) << s.output;
    EXPECT_EQ(s.output.find('\x1b'), std::string::npos) << s.output;
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
}

TEST(TerminalTypes, ATypeWithoutAnEntryGetsTheXtermScreen) {
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, {"TERM=vlt-no-such-terminal"}, copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 10000)) << ptyScreenText(s);
    EXPECT_TRUE(s.altScreen);
    EXPECT_EQ(cellsText(s, 39, 1, 1), "│");
}

// In the C locale the terminal gets ASCII only; frames and shades come from the DEC
// line-drawing set, the rest as the nearest ASCII character.
TEST(TerminalTypes, AsciiLocaleShowsAReadableScreenWithoutUtf8) {
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, {"LANG=C", "LC_ALL=", "LC_CTYPE="}, copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 10000)) << ptyScreenText(s);
    ptyPump(s, 200);
    EXPECT_EQ(cellsText(s, 0, 1, 23), "Invalid function number");
    EXPECT_EQ(cellsText(s, 39, 1, 1), "│");  // the divider, DEC line drawing
    EXPECT_EQ(cellsText(s, 79, 1, 1), "^");  // the scrollbar's arrow, as ASCII
    EXPECT_EQ(cellsText(s, 79, 3, 1), "▒");  // its track, the DEC shade
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "New string:[", 5000)) << ptyScreenText(s);
    ptySend(s, "Gr");
    ASSERT_TRUE(ptyWaitText(s, "New string:[Gr", 5000)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("┌"), std::string::npos) << ptyScreenText(s);  // the double frame, single
    EXPECT_FALSE(bytesAtOrAbove(s.output, 0x80));
}

// ISO-8859-1: the locale's bytes go out as such, and typed Latin-1 text reaches the field.
TEST(TerminalTypes, Latin1LocaleWritesAndReadsItsOwnBytes) {
    std::string locales = latin1Locales();
    if (locales.empty()) GTEST_SKIP() << "localedef cannot build an ISO-8859-1 locale";
    EditorCopy copy;
    PtySession s;
    s.keepOutput = true;
    s.latin1 = true;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, {"LOCPATH=" + locales, "LANG=en_US.ISO-8859-1", "LC_ALL="},
                         copy.dir.string()));
    ASSERT_TRUE(ptyWaitText(s, "UNKNOWN.VLT", 10000)) << ptyScreenText(s);
    ptySend(s, "\r");
    ASSERT_TRUE(ptyWaitText(s, "New string:[", 5000)) << ptyScreenText(s);
    ptySend(s, "Gr\xfc\xdf" "e");  // "Grüße" in ISO-8859-1
    ASSERT_TRUE(ptyWaitText(s, "New string:[Grüße", 5000)) << ptyScreenText(s);
    EXPECT_NE(s.output.find("Gr\xfc\xdf" "e"), std::string::npos);
    // No UTF-8 reaches the terminal: not one lead byte of a two- or three-byte form
    // followed by a continuation byte.
    bool utf8 = false;
    for (size_t i = 0; i + 1 < s.output.size(); ++i) {
        auto a = static_cast<unsigned char>(s.output[i]), b = static_cast<unsigned char>(s.output[i + 1]);
        if (a >= 0xC2 && a <= 0xEF && b >= 0x80 && b <= 0xBF) utf8 = true;
    }
    EXPECT_FALSE(utf8);
    std::filesystem::remove_all(locales);
}
