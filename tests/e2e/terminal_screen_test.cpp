// What the terminal shows is the cell buffer: after random drawing, window and scroll
// operations the emulator's cells (characters and colours) and cursor equal the buffer
// the program holds, in 16 colours, in 24-bit colour and in monochrome.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/pty_harness.h"
#include "platform/cp437.h"

namespace {

// Lets a driver program draw random steps and compares the emulator's screen with the cell buffer
// the driver dumps to a file. Each "n" key asks for one step; the window title announces it,
// readDump loads the buffer, and screenMismatch checks the cells through cellMismatch and then the
// cursor. The colour mode of the test case selects both the environment of the driver and the
// rules for comparing colours.
const std::string driver = std::string(VLT_TEST_PROGRAM_DIR) + "/screen_driver";

enum class Colours { standard16, cube256, truecolour, monochrome };

// The cells are 80 by 25 pairs of character and attribute, 4000 bytes in all. A negative shape
// means that the cursor shape is not compared.
struct Dump {
    int step = -1, cursorX = 0, cursorY = 0, shape = -1;
    std::vector<uint8_t> cells;
};

// Returns false for a missing or short file, so a partly written dump is not compared.
bool readDump(const std::string& path, Dump& d) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head;
    if (!std::getline(in, head)) return false;
    std::istringstream fields(head);
    fields >> d.step >> d.cursorX >> d.cursorY >> d.shape;
    d.cells.assign(4000, 0);
    in.read(reinterpret_cast<char*>(d.cells.data()), 4000);
    return in.gcount() == 4000;
}

// The PC attribute has blue in bit 0 and red in bit 2, ANSI the other way round: PC 1 (blue)
// becomes 4, and PC 4 (red) becomes 1.
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Why the emulator's cell differs from what the attribute asks for, or empty.
std::string cellMismatch(const PtyCell& c, uint8_t ch, uint8_t attr, Colours colours) {
    // Attribute 0x9E, for example, gives foreground 14, background 1 and blink, as the top bit is
    // not part of the background.
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    bool blink = attr & 0x80;
    char32_t want = cp437ToUnicode(ch);
    std::ostringstream why;
    if (colours == Colours::monochrome) {
        // Attribute 0x01 asks for underline, and 0x70 for reverse because its background 7 is
        // greater than its foreground 0.
        bool bold = attr & 8, underline = (fg & 7) == 1 && bg == 0, reverse = bg > (fg & 7);
        // Equal foreground and background without bold would be invisible in colour, so a blank is
        // expected in monochrome.
        if ((fg & 7) == bg && !bold) want = U' ';
        if (c.bold != bold || c.underline != underline || c.reverse != reverse || c.blink != blink)
            why << "look b" << c.bold << "u" << c.underline << "r" << c.reverse << "k" << c.blink << " ";
        if (!c.fgDefault || !c.bgDefault) why << "colour in monochrome ";
    } else {
        if (c.blink != blink) why << "blink ";
        if (colours == Colours::standard16) {
            // Bright colours lie 8 higher: PC 12 gives 8 + 1 = 9.
            int wantFg = (fg < 8 ? 0 : 8) + ansiOfPc[fg & 7];
            if (c.fgIndex != wantFg) why << "fg " << c.fgIndex << "!=" << wantFg << " ";
            if (c.bgIndex != ansiOfPc[bg]) why << "bg " << c.bgIndex << "!=" << ansiOfPc[bg] << " ";
        } else if (colours == Colours::cube256) {
            if (c.fgIndex != cubeOfPc[fg]) why << "fg " << c.fgIndex << "!=" << cubeOfPc[fg] << " ";
            if (c.bgIndex != cubeOfPc[bg]) why << "bg " << c.bgIndex << "!=" << cubeOfPc[bg] << " ";
        } else {
            for (int i = 0; i < 3; ++i) {
                if (c.fg[i] != vgaPalette[fg][i]) why << "fg rgb ";
                if (c.bg[i] != vgaPalette[bg][i]) why << "bg rgb ";
            }
            // An index here means the colour was sent as a palette entry and not as 24-bit RGB.
            if (c.fgIndex >= 0 || c.bgIndex >= 0) why << "indexed colour ";
        }
    }
    if (c.ch != want) why << "char U+" << std::hex << static_cast<uint32_t>(c.ch) << "!=U+" << static_cast<uint32_t>(want);
    return why.str();
}

// Empty when the emulator shows exactly the dump; else the first differences.
std::string screenMismatch(const PtySession& s, const Dump& d, Colours colours) {
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < 25 && shown < 5; ++y) {
        for (int x = 0; x < 80 && shown < 5; ++x) {
            // Two bytes a cell, row by row: x 3, y 2 gives (160 + 3) * 2 = 326 for the character
            // and 327 for the attribute.
            size_t i = static_cast<size_t>((y * 80 + x) * 2);
            std::string why = cellMismatch(ptyCell(s, x, y), d.cells[i], d.cells[i + 1], colours);
            if (!why.empty()) {
                out << "(" << x << "," << y << ") ch " << int(d.cells[i]) << " attr " << std::hex
                    << int(d.cells[i + 1]) << std::dec << ": " << why << "\n";
                shown++;
            }
        }
    }
    // A cursor position outside the 80 by 25 cells stands for a hidden cursor.
    bool visible = d.cursorX < 80 && d.cursorY < 25;
    if (s.cursorVisible != visible) out << "cursor visible " << s.cursorVisible << "\n";
    if (visible && (ptyCursorX(s) != d.cursorX || ptyCursorY(s) != d.cursorY))
        out << "cursor at " << ptyCursorX(s) << "," << ptyCursorY(s) << " not " << d.cursorX << "," << d.cursorY << "\n";
    if (d.shape >= 0 && s.cursorShape != (d.shape == 0 ? 1 : 2)) out << "cursor shape " << s.cursorShape << "\n";
    return out.str();
}

struct RandomCase {
    uint32_t seed;
    Colours colours;
};

class RandomDrawing : public ::testing::TestWithParam<RandomCase> {};

}  // namespace

TEST_P(RandomDrawing, EmulatorShowsTheCellBuffer) {
    const RandomCase& c = GetParam();
    char dir[] = "/tmp/vlt_screen_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string dump = std::string(dir) + "/dump";
    std::vector<std::string> env;
    // The cube256 case adds no variable and runs with the environment ptyStart gives by default.
    if (c.colours == Colours::truecolour) env.push_back("COLORTERM=truecolor");
    if (c.colours == Colours::standard16) env.push_back("TERM=xterm-16color");
    if (c.colours == Colours::monochrome) env.push_back("NO_COLOR=1");
    const int steps = 40;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {driver, "random", std::to_string(c.seed), std::to_string(steps), dump}, env));
    uint64_t bytesBefore = 0;
    for (int step = 1; step <= steps; ++step) {
        ptySend(s, "n");
        Dump d;
        std::string mark = "step " + std::to_string(step);
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return s.title == mark; }, 5000)) << mark;
        // The step number in the dump must match the title, so that an older dump is not taken for
        // this step.
        ASSERT_TRUE(readDump(dump, d) && d.step == step) << mark;
        std::string why;
        // The lambda keeps the last differences in why, so a timeout can report them.
        bool same = ptyWaitUntil(s, [&] { return (why = screenMismatch(s, d, c.colours)).empty(); }, 3000);
        ASSERT_TRUE(same) << "seed " << c.seed << " step " << step << ":\n" << why;
        EXPECT_TRUE(s.altScreen);
        // A frame is written only when something changed; one frame is far below a repaint
        // of every cell in every colour.
        EXPECT_LT(s.bytesRead - bytesBefore, 80000u);
        bytesBefore = s.bytesRead;
    }
    // One more key after the last step lets the driver end.
    ptySend(s, "n");
    ASSERT_TRUE(ptyWaitExit(s, 5000));
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_FALSE(s.altScreen);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(ptyTermios(s), s.termiosBefore);
    std::remove(dump.c_str());
    rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomDrawing,
                         ::testing::Values(RandomCase{1, Colours::cube256}, RandomCase{2, Colours::standard16},
                                           RandomCase{3, Colours::standard16}, RandomCase{4, Colours::truecolour},
                                           RandomCase{5, Colours::truecolour}, RandomCase{6, Colours::monochrome},
                                           RandomCase{7, Colours::monochrome}));
