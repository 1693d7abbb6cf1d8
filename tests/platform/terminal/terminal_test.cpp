// The presenter's output, byte for byte where it matters: frames only for changes, one
// write per frame, colours in the three modes, scrolls, cursor, bell, console text.
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/heap.h"
#include "screen/scroll.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace {

// Runs the presenter with a pipe in place of a terminal: terminalStartOn gets the write end, and
// the tests read back what was sent from the other end. Each test begins in the 16 colour mode;
// start() can be called again to switch mode.
class Presenter : public ::testing::Test {
protected:
    void start(TerminalColourMode mode) {
        terminalStop();
        // Made once per test: a second start() keeps the same pair, so output() goes on reading
        // from the right pipe.
        if (pipeFds[0] < 0) {
            ASSERT_EQ(pipe(pipeFds), 0);
            // output() reads until nothing is left. The write end stays open, so a blocking read
            // would wait forever there instead of returning -1.
            fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
            // The same thread writes and then reads, so a whole frame has to fit in the pipe; a
            // write to a full one would block with nobody to drain it.
            fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);
        }
        heapReset(1 << 20);
        resetScreen(mode != coloursMonochrome);
        terminalStartOn(-1, pipeFds[1], mode);
        terminalAttachScreen(displayBase(), 80, 25);
    }
    void SetUp() override { start(colours16); }
    void TearDown() override {
        while (windowCount() > 0) closeWindow(false);
        // The presenter stops before its descriptor is closed.
        terminalStop();
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    // Everything written since the last call.
    std::string output() {
        std::string out;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    // A flushed frame and how many writes it took.
    std::string frame(uint64_t* writes = nullptr) {
        // terminalWrites() is a running count, so the difference belongs to this flush alone. The
        // returned text also holds anything still unread from before; tests that want the frame by
        // itself call output() first.
        uint64_t before = terminalWrites();
        terminalFlush();
        if (writes) *writes = terminalWrites() - before;
        return output();
    }
    int pipeFds[2] = {-1, -1};
};

// The parameter lists of every SGR sequence in the text.
std::vector<std::string> sgrParameters(const std::string& text) {
    std::vector<std::string> all;
    for (size_t i = text.find("\x1b["); i != std::string::npos; i = text.find("\x1b[", i + 1)) {
        // Skips digits and semicolons to reach the final byte: "\x1b[0;31;44m" yields "0;31;44",
        // while "\x1b[?25h" stops at the question mark and is passed over.
        size_t end = text.find_first_not_of("0123456789;", i + 2);
        if (end != std::string::npos && text[end] == 'm') all.push_back(text.substr(i + 2, end - i - 2));
    }
    return all;
}

// Compares whole parameters, so "4" is not found in "44". Position is ignored: "5" matches blink
// as well as the selector in "38;5;124".
bool hasParameter(const std::vector<std::string>& lists, const std::string& p) {
    for (const std::string& list : lists) {
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            if (list.compare(start, end - start, p) == 0) return true;
            start = end + 1;
        }
    }
    return false;
}

}  // namespace

TEST_F(Presenter, EnteringAndLeavingTheFullScreen) {
    terminalAddMode("\x1b[?1002h", "\x1b[?1002l");
    terminalAddMode("\x1b[?2004h", "\x1b[?2004l");
    EXPECT_TRUE(terminalAddMode("\x1b[?1002h", "\x1b[?1002l"));  // twice is once
    // Opening the window sends the entering sequences at once, without a flush, so output() is
    // enough to see them.
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    EXPECT_TRUE(terminalFullScreen());
    std::string enter = output();
    EXPECT_EQ(enter.find("\x1b[?1049h"), 0u);
    EXPECT_LT(enter.find("\x1b[?1002h"), enter.find("\x1b[?2004h"));
    frame();
    // Gives the terminal a cursor shape before leaving, which "\x1b[0 q" then has to put back to
    // the default.
    cursorUnderline();
    frame();
    closeWindow(true);
    EXPECT_FALSE(terminalFullScreen());
    std::string leave = output();
    // Reporting modes off first, in reverse order; the normal screen last.
    EXPECT_LT(leave.find("\x1b[?2004l"), leave.find("\x1b[?1002l"));
    EXPECT_LT(leave.find("\x1b[?1002l"), leave.find("\x1b[0 q"));
    EXPECT_LT(leave.find("\x1b[?25h"), leave.find("\x1b[?1049l"));
    // The sequence is 8 bytes long, so this position means nothing follows it.
    EXPECT_EQ(leave.rfind("\x1b[?1049l"), leave.size() - 8);
}

TEST_F(Presenter, OnlyChangesAreWrittenInOneWrite) {
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    output();
    uint64_t writes = 0;
    std::string first = frame(&writes);
    EXPECT_EQ(writes, 1u);
    EXPECT_GT(first.size(), 2000u);  // every cell once
    EXPECT_EQ(frame(&writes), "");
    EXPECT_EQ(writes, 0u);
    putCell(40, 12, 'Z', 0x07);
    std::string one = frame(&writes);
    EXPECT_EQ(writes, 1u);
    // Cell (40, 12) counts from 0 and the terminal from 1, hence row 13, column 41. No colour
    // sequence is expected, as 0x07 is already in effect.
    EXPECT_EQ(one, "\x1b[13;41HZ\x1b[1H");  // the cell, then the cursor back at (0, 0)
    putCell(40, 12, 'Z', 0x07);
    EXPECT_EQ(frame(), "");
    terminalRepaint();
    // The sizes are compared, not the text, because the Z now stands where another one-byte
    // character was.
    EXPECT_EQ(frame().size(), first.size());
}

TEST_F(Presenter, BlanksAreWrittenNotErased) {
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    output();
    frame();
    fillRect(0, 0, 79, 24, ' ', 0x1F);
    std::string text = frame();
    // No erase that would depend on the terminal keeping the background colour.
    for (const char* erase : {"K", "J", "X"}) {
        for (size_t i = text.find("\x1b["); i != std::string::npos; i = text.find("\x1b[", i + 1)) {
            size_t end = text.find_first_not_of("0123456789;", i + 2);
            EXPECT_NE(text.substr(end, 1), erase);
        }
    }
    EXPECT_GE(std::count(text.begin(), text.end(), ' '), 2000);
}

// The low four bits of an attribute are the foreground, the next three the background, the top one
// blink. The PC counts blue as 1 and red as 4, ANSI the other way round, so 0x14 becomes 31 and
// 44. In the 256-colour cube, AA is nearest to level 3 (175): red is 16 + 36 * 3 = 124, blue 16 +
// 3 = 19. Grey AAAAAA is closer to ramp entry 248 (168) than to the cube's 175.
TEST_F(Presenter, ColoursInPcOrderForEachMode) {
    struct Case {
        TerminalColourMode mode;
        uint8_t attr;
        std::vector<std::string> want, unwanted;
    } cases[] = {
        {colours16, 0x14, {"31", "44"}, {"38", "48", "5"}},          // red on blue
        {colours16, 0x61, {"34", "43"}, {}},                         // blue on brown
        {colours16, 0x0E, {"93", "40"}, {}},                         // yellow is bright brown
        {colours16, 0x9F, {"97", "44", "5"}, {}},                    // blinking white on blue
        {coloursTrue, 0x14, {"38", "2", "170", "0", "48"}, {"31", "44"}},
        {coloursTrue, 0x06, {"170", "85"}, {}},                      // brown is AA5500
        // The nearest entries of the 256-colour cube and its grey ramp.
        {colours256, 0x14, {"38", "5", "124", "48", "19"}, {"31", "44", "2"}},  // red on blue
        {colours256, 0x67, {"248", "130"}, {}},                      // grey on brown
        {colours256, 0x0E, {"227", "16"}, {}},                       // yellow on black
        {coloursMonochrome, 0x70, {"7"}, {"30", "47", "38", "48"}},  // reverse
        {coloursMonochrome, 0x0F, {"1"}, {"37", "97", "7"}},         // bright
        {coloursMonochrome, 0x01, {"4"}, {"34"}},                    // underline
        {coloursMonochrome, 0x87, {"5"}, {}},                        // blink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " attr " << std::hex << int(c.attr));
        start(c.mode);
        ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
        fillRect(0, 0, 79, 24, 'x', c.attr);
        // Drops the entering sequences, so the parameters checked come only from this case's
        // frame.
        output();
        std::vector<std::string> sgr = sgrParameters(frame());
        for (const std::string& p : c.want) EXPECT_TRUE(hasParameter(sgr, p)) << p;
        for (const std::string& p : c.unwanted) EXPECT_FALSE(hasParameter(sgr, p)) << p;
        // Closed before the next start() resets the heap and the screen under it.
        closeWindow(false);
    }
}

TEST_F(Presenter, ScrollOfTheListRowsScrollsTheTerminal) {
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    for (int y = 1; y <= 23; ++y) {
        std::string row = "string number " + std::to_string(y) + std::string(60, '.');
        putText(0, static_cast<uint8_t>(y), 0x1E, ShortString(row.substr(0, 79)));
        // The last column lies outside the scrolled rectangle, but a terminal scroll moves whole
        // rows. The cell is the same in every row, so it still looks right afterwards.
        putCell(79, static_cast<uint8_t>(y), 0xB1, 0x13);
    }
    output();
    frame();
    // Rows 2 to 23 move up to 1 to 22, so the rows touched are 1 to 23, which the terminal counts
    // as 2 to 24.
    scrollRegionUp(0, 2, 78, 23, 1, 0x1E);
    putText(0, 23, 0x1E, "string number 24");
    std::string text = frame();
    EXPECT_NE(text.find("\x1b[2;24r\x1b[S"), std::string::npos);
    // Redrawing the 23 rows would take at least 23 * 80 = 1840 bytes; a scroll and one new row
    // stay far below that.
    EXPECT_LT(text.size(), 400u);
    // Down again, by two: one scroll of two rows, in the region that stayed set.
    scrollRegionDown(0, 1, 78, 22, 1, 0x1E);
    scrollRegionDown(0, 1, 78, 22, 1, 0x1E);
    text = frame();
    EXPECT_NE(text.find("\x1b[2T"), std::string::npos);
    EXPECT_EQ(text.find("\x1b[2;24r"), std::string::npos) << "the region was set again";
}

TEST_F(Presenter, CursorPlaceVisibilityAndShape) {
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    frame();
    // One past the last column and row: a cursor off the screen is hidden.
    setCursorPos(80, 25);
    EXPECT_EQ(frame(), "\x1b[?25l");
    setCursorPos(5, 6);
    cursorBlock();
    EXPECT_EQ(frame(), "\x1b[7;6H\x1b[?25h\x1b[2 q");
    cursorUnderline();
    // Place and visibility are unchanged, so the shape goes out alone.
    EXPECT_EQ(frame(), "\x1b[4 q");
    EXPECT_EQ(frame(), "");
}

TEST_F(Presenter, BellGoesWithTheFrameAndConsoleTextStaysOffTheFullScreen) {
    deviceOpen();
    terminalConsoleText("A\x84\t\x1b\xC9\n\a");
    // Console text is written without a flush. Bytes are turned from code page 437 into UTF-8:
    // 0x84 is ä, and tab and escape come out as the glyphs ○ and ←, so they cannot act as
    // controls. Newline and bell pass through.
    EXPECT_EQ(output(), "A\xC3\xA4\xE2\x97\x8B\xE2\x86\x90\xE2\x95\x94\n\a");
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    frame();
    terminalConsoleText("hidden\n");
    terminalBell();
    // The text is dropped, not kept for later, and the bell rings with one frame only.
    EXPECT_EQ(frame(), "\a");
    EXPECT_EQ(frame(), "");
}

TEST_F(Presenter, TooSmallTerminalIsOnlyKnownOnARealTerminal) {
    // Started on plain descriptors the terminal counts as 80 by 25.
    ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    // The attached screen is 80 by 25 too, so it just fits.
    EXPECT_FALSE(terminalTooSmall());
    EXPECT_TRUE(terminalAvailable());
}
