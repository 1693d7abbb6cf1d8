// The presenter's frames read back through a terminal emulator: after drawing, scrolling
// and repainting, every cell the emulator shows equals the cell buffer, character and
// colours, for the capabilities of several terminals and in a character set without
// line-drawing characters. Blank cells count by their background.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>

#include "harness/pty_harness.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/terminal/term_caps.h"
#include "platform/terminal/term_charset.h"
#include "platform/terminal/term_io.h"
#include "platform/terminal/term_session.h"
#include "screen/scroll.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

namespace {

constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The character the emulator shows for a byte of the DEC line-drawing set.
char32_t decLineDrawing(char c) {
    switch (c) {
        case 'j': return U'\u2518';
        case 'k': return U'\u2510';
        case 'l': return U'\u250C';
        case 'm': return U'\u2514';
        case 'n': return U'\u253C';
        case 'q': return U'\u2500';
        case 't': return U'\u251C';
        case 'u': return U'\u2524';
        case 'v': return U'\u2534';
        case 'w': return U'\u252C';
        case 'x': return U'\u2502';
        case 'a': return U'\u2592';
        case '`': return U'\u25C6';
        case 'f': return U'\u00B0';
        case 'g': return U'\u00B1';
        case 'y': return U'\u2264';
        case 'z': return U'\u2265';
        case '{': return U'\u03C0';
        case '}': return U'\u00A3';
        case '~': return U'\u00B7';
        default: return U'?';
    }
}

struct CapsCase {
    const char* name;  // a terminfo entry, or "" for the sequences used without one
    const char* codeset;
};

class PresenterEmulator : public ::testing::TestWithParam<CapsCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(pipeFds), 0);
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);
        heapReset(1 << 20);
        resetScreen(true);
        ASSERT_TRUE(termCharsetUse(GetParam().codeset));
        terminalStartOn(-1, pipeFds[1], colours16);
        caps = *GetParam().name ? termCapsRead(GetParam().name, pipeFds[1]) : termCapsXterm();
        terminalSetCaps(caps);
        terminalAttachScreen(displayBase(), 80, 25);
        ASSERT_TRUE(ptyEmulatorOnly(emulator));
        ASSERT_EQ(openWindow(0, 0, 79, 24), 0);
    }
    void TearDown() override {
        while (windowCount() > 0) closeWindow(false);
        terminalStop();
        termCharsetUse("UTF-8");
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    // One frame into the emulator; returns its bytes.
    std::string show() {
        terminalFlush();
        std::string out;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        ptyFeed(emulator, out);
        return out;
    }
    char32_t expectedChar(uint8_t ch) {
        if (termCharsetIsUtf8()) return cp437ToUnicode(ch);
        const OutputGlyph& g = termGlyph(ch);
        if (g.set == glyphLineDrawing) return decLineDrawing(g.text[0]);
        return static_cast<unsigned char>(g.text[0]);
    }
    // The first cells where the emulator differs from the buffer, or empty.
    std::string mismatches() {
        std::ostringstream why;
        int found = 0;
        const uint8_t* cells = displayBase();
        for (int y = 0; y < 25 && found < 5; ++y) {
            for (int x = 0; x < 80 && found < 5; ++x) {
                uint8_t ch = cells[2 * (y * 80 + x)], attr = cells[2 * (y * 80 + x) + 1];
                PtyCell c = ptyCell(emulator, x, y);
                char32_t want = expectedChar(ch);
                bool blank = want == U' ';
                int fg = (attr & 8 ? 8 : 0) + ansiOfPc[attr & 7], bg = ansiOfPc[(attr >> 4) & 7];
                bool wrong = c.ch != want || c.bgIndex != bg || (!blank && c.fgIndex != fg);
                if (!wrong) continue;
                found++;
                why << "(" << x << "," << y << ") shows U+" << std::hex << static_cast<uint32_t>(c.ch) << " fg "
                    << std::dec << c.fgIndex << " bg " << c.bgIndex << ", buffer U+" << std::hex
                    << static_cast<uint32_t>(want) << " fg " << std::dec << fg << " bg " << bg << "; ";
            }
        }
        return why.str();
    }
    int pipeFds[2] = {-1, -1};
    TermCaps caps{};
    PtySession emulator;
};

TEST_P(PresenterEmulator, RandomDrawingScrollsAndRepaintsShowTheCellBuffer) {
    std::mt19937 random(12);
    const uint8_t glyphs[] = {' ', 'A', 'z', '_', '~', 0x84, 0x9A, 0xB0, 0xB1, 0xB3, 0xC4, 0xC9, 0xCD, 0xDB, 0x18, 0x1F, 0xFE, 0xE1};
    for (int step = 0; step < 60; ++step) {
        auto pick = [&](int n) { return static_cast<uint8_t>(random() % static_cast<unsigned>(n)); };
        uint8_t x1 = pick(80), y1 = pick(25);
        uint8_t x2 = static_cast<uint8_t>(x1 + pick(80 - x1)), y2 = static_cast<uint8_t>(y1 + pick(25 - y1));
        uint8_t attr = pick(128);
        switch (step % 5) {
            case 0: fillRect(x1, y1, x2, y2, glyphs[pick(sizeof glyphs)], attr); break;
            case 1: for (uint8_t x = x1; x <= x2; ++x) putCell(x, y1, glyphs[pick(sizeof glyphs)], attr); break;
            case 2: scrollRegionUp(0, y1, 79, y2, static_cast<uint8_t>(1 + pick(5)), attr); break;
            case 3: scrollRegionDown(x1, y1, x2, y2, static_cast<uint8_t>(1 + pick(5)), attr); break;
            case 4: drawFrame(x1, y1, x2, y2, pick(3), attr); break;
        }
        show();
        ASSERT_EQ(mismatches(), "") << "step " << step;
    }
    terminalRepaint();
    show();
    EXPECT_EQ(mismatches(), "");
}

// A page move of a list: the rows that stay come from the terminal's scroll, the rest
// is drawn; nothing of the old page may stay behind.
TEST_P(PresenterEmulator, PageScrollLeavesNoStaleRow) {
    auto drawList = [](int top) {
        for (int row = 1; row <= 23; ++row) {
            fillRect(0, static_cast<uint8_t>(row), 78, static_cast<uint8_t>(row), ' ', 0x70);
            // Rows of different texts, as a list has, and some blanks at their ends.
            int index = top + row;
            for (int i = 0; i < 70 - index % 9; ++i)
                putCell(static_cast<uint8_t>(i), static_cast<uint8_t>(row), static_cast<uint8_t>('A' + (index * 7 + i * 3) % 26), 0x70);
            putCell(39, static_cast<uint8_t>(row), 0xB3, 0x70);
            // A scrollbar that does not scroll with the list.
            putCell(79, static_cast<uint8_t>(row), row == 1 + top / 12 ? 0xDB : 0xB1, 0x17);
        }
    };
    // A terminal whose entry has left and right margins and that reports the mode scrolls
    // the list's columns alone.
    terminalModeReport(69, 2);
    drawList(0);
    show();
    int top = 0, step = 0;
    for (int delta : {10, 10, -7, 22, -22}) {
        top += delta;
        if (delta > 0) scrollRegionUp(0, static_cast<uint8_t>(1 + delta), 78, 23, static_cast<uint8_t>(delta), 0x70);
        else scrollRegionDown(0, 1, 78, static_cast<uint8_t>(23 + delta), static_cast<uint8_t>(-delta), 0x70);
        drawList(top);
        // In the frame that sets the margins: cells at the right margin (78), beyond it (79),
        // at the start of the next row and left of the margin in other colours, so that the
        // cursor's place after a write at the margin is relied on by what follows.
        for (int row = 3; row <= 21; row += 6) {
            putCell(78, static_cast<uint8_t>(row), static_cast<uint8_t>('a' + step), 0x70);
            if (row > 3) putCell(79, static_cast<uint8_t>(row), static_cast<uint8_t>('0' + step), row > 9 ? 0x70 : 0x17);
            putCell(0, static_cast<uint8_t>(row + 1), static_cast<uint8_t>('A' + step), 0x70);
            putCell(1, static_cast<uint8_t>(row + 1), static_cast<uint8_t>('B' + step), 0x70);
            // A cell left of the margin in another colour, drawn after it: a move back from
            // where the write at the margin left the cursor.
            putCell(75, static_cast<uint8_t>(row), static_cast<uint8_t>('p' + step), row % 2 ? 0x1E : 0x4F);
            putCell(76, static_cast<uint8_t>(row + 2), static_cast<uint8_t>('q' + step), 0x70);
            putCell(78, static_cast<uint8_t>(row + 2), static_cast<uint8_t>('r' + step), 0x1E);
        }
        std::string bytes = show();
        ASSERT_EQ(mismatches(), "") << "delta " << delta;
        if (caps.scrollRegion && delta == 10) {
            EXPECT_NE(bytes.find("\x1b[10S"), std::string::npos) << "scrolled";
            // The margins and the region are set for the first scroll and kept for the next.
            EXPECT_EQ(bytes.find("\x1b[?69h") != std::string::npos, caps.leftRightMargins && step == 0) << "margins";
            EXPECT_EQ(bytes.find("\x1b[2;24r") != std::string::npos, step == 0) << "region";
        }
        step++;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PresenterEmulator,
                         ::testing::Values(CapsCase{"", "UTF-8"}, CapsCase{"xterm-256color", "UTF-8"},
                                           CapsCase{"linux", "UTF-8"}, CapsCase{"tmux-256color", "UTF-8"},
                                           CapsCase{"vt100", "UTF-8"}, CapsCase{"xterm-256color", "ANSI_X3.4-1968"},
                                           CapsCase{"screen", "ANSI_X3.4-1968"}),
                         [](const auto& info) {
                             std::string name = *info.param.name ? info.param.name : "none";
                             name += info.param.codeset[0] == 'U' ? "_utf8" : "_ascii";
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A control sequence CSI digits final is in the bytes.
bool hasControl(const std::string& bytes, char final) {
    for (size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
        size_t end = bytes.find_first_not_of("0123456789;", i + 2);
        if (end != std::string::npos && bytes[end] == final) return true;
    }
    return false;
}

// The full screen on a pipe, for reading the frames as bytes.
struct PipeScreen {
    int fds[2] = {-1, -1};
    explicit PipeScreen(const TermCaps& caps) {
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        heapReset(1 << 20);
        resetScreen(true);
        terminalStartOn(-1, fds[1], colours16);
        terminalSetCaps(caps);
        terminalAttachScreen(displayBase(), 80, 25);
        openWindow(0, 0, 79, 24);
        frame();
    }
    ~PipeScreen() {
        while (windowCount() > 0) closeWindow(false);
        terminalStop();
        close(fds[0]);
        close(fds[1]);
    }
    std::string frame() {
        terminalFlush();
        std::string out;
        char buffer[65536];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        return out;
    }
};

// The runs of equal cells cost little: REP where the terminal has it, ECH where it
// erases in the current colour, and neither where it has none.
TEST(PresenterRuns, RepeatOrEraseOnlyWhereTheTerminalHasThem) {
    struct Case {
        const char* entry;
        bool repeat, erase;
    } cases[] = {{"xterm-256color", true, false}, {"linux", false, true}, {"tmux-256color", false, false}};
    for (const Case& c : cases) {
        PipeScreen screen(termCapsRead(c.entry, STDOUT_FILENO));
        fillRect(0, 3, 79, 3, ' ', 0x1F);
        fillRect(0, 5, 39, 5, '=', 0x1F);
        std::string out = screen.frame();
        EXPECT_EQ(hasControl(out, 'b'), c.repeat) << c.entry;
        EXPECT_EQ(hasControl(out, 'X'), c.erase) << c.entry;
        if (c.repeat) {
            EXPECT_LT(out.size(), 60u) << c.entry;
        }
        // Only an ASCII character is repeated: tmux repeats nothing else, whatever TERM says.
        fillRect(0, 7, 39, 7, 0xC4, 0x1F);
        EXPECT_FALSE(hasControl(screen.frame(), 'b')) << c.entry;
        if (!c.repeat && !c.erase) {
            EXPECT_GE(std::count(out.begin(), out.end(), ' '), 80) << c.entry;
        }
    }
}

// Frames go out whole where the terminal reports synchronized output, and as before
// where it does not know the mode.
TEST(PresenterSync, FramesWrappedOnceTheTerminalReportsTheMode) {
    PipeScreen screen(termCapsXterm());
    auto frameAfter = [&](uint8_t ch) {
        putCell(5, 5, ch, 0x1F);
        return screen.frame();
    };
    terminalModeReport(2026, 0);  // not known
    EXPECT_EQ(frameAfter('b').find("2026"), std::string::npos);
    terminalModeReport(2026, 2);  // known, reset
    std::string wrapped = frameAfter('c');
    EXPECT_EQ(wrapped.rfind("\x1b[?2026h", 0), 0u) << wrapped;
    EXPECT_EQ(wrapped.substr(wrapped.size() - 8), "\x1b[?2026l") << wrapped;
    EXPECT_NE(wrapped.find('c'), std::string::npos);
    EXPECT_EQ(frameAfter('c'), "");  // no change, no frame
}

// The states of a mode report: 1 set, 2 reset and 3 permanently set say that the terminal
// can take the mode; 0 not known and 4 permanently reset, that it cannot.
TEST(PresenterSync, ModeReportStatesThatTurnSynchronizedOutputOn) {
    const struct {
        int state;
        bool wrapped;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        PipeScreen screen(termCapsXterm());
        terminalModeReport(2026, c.state);
        putCell(5, 5, 'x', 0x1F);
        std::string frame = screen.frame();
        EXPECT_EQ(frame.rfind("\x1b[?2026h", 0) == 0, c.wrapped) << "state " << c.state << ": " << frame;
    }
}

}  // namespace
