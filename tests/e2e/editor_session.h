// Starting the built editor in the pseudo-terminal the way a user would, from a copy in a
// directory of its own (so no colour file of another test or of the user is found), and
// reading the main screen back.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/pty_harness.h"
#include "library/library.h"

namespace editor_e2e {

// A fresh directory with a copy of the built program (the archive behind it included).
struct EditorCopy {
    std::filesystem::path dir;
    std::filesystem::path binary;

    EditorCopy() {
        char pattern[] = "/tmp/vltedit-e2e-XXXXXX";
        dir = ::mkdtemp(pattern);
        binary = dir / "vltedit";
        std::filesystem::copy_file(VLT_BINARY, binary);
        std::filesystem::permissions(binary, std::filesystem::perms::owner_all);
    }
    // As the program in its build directory (CMake's cache beside it), which keeps its
    // colour file beside itself; without it the copy counts as installed.
    void markAsBuildDirectory() const { std::ofstream(dir / "CMakeCache.txt").flush(); }
    ~EditorCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// The editor's colours arrive as 24-bit VGA colours, so cells compare against the palette.
inline const std::vector<std::string> trueColourEnv = {"COLORTERM=truecolor", "NO_COLOR="};

inline bool sameRgb(const uint8_t a[3], const uint8_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The PC attribute a cell shows (foreground 0-15, background 0-7), or -1 when its colours
// are not two palette colours.
inline int cellAttribute(const PtySession& s, int x, int y) {
    const PtyCell c = ptyCell(s, x, y);
    int fg = -1, bg = -1;
    for (int i = 0; i < 16; ++i) {
        if (fg < 0 && sameRgb(c.fg, vgaPalette[i])) fg = i;
        if (bg < 0 && i < 8 && sameRgb(c.bg, vgaPalette[i])) bg = i;
    }
    if (c.fgDefault || c.bgDefault || fg < 0 || bg < 0) return -1;
    return bg << 4 | fg;
}

// n cells from (x, y) as text; characters outside ASCII read as "?".
inline std::string cellText(const PtySession& s, int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const char32_t c = ptyCell(s, x + i, y).ch;
        text += c < 128 ? static_cast<char>(c) : '?';
    }
    return text;
}

// A text without the blanks that fill its cells to the right.
inline std::string trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The list row whose cells carry the selection bar in the standard colours, or -1.
inline int selectedListRow(const PtySession& s) {
    constexpr int selectBar = 0x30;
    for (int r = 1; r <= 23; ++r)
        if (cellAttribute(s, 0, r) == selectBar && cellAttribute(s, 78, r) == selectBar) return r;
    return -1;
}

// The main screen is complete when the status line and the bottom of the list stand.
inline bool mainScreenComplete(const PtySession& s) {
    return ptyRowText(s, 24).find("UNKNOWN (UNKNOWN.VLT)") != std::string::npos &&
           ptyCell(s, 79, 23).ch == U'\u25BC' && ptyCell(s, 39, 23).ch == U'\u2502';
}

// The system call the process is in now, or -1 while it runs.
inline long currentSystemCall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(in >> first) || first == "running") return -1;
    return std::stol(first);
}

// SGR mouse report, cells counted from 0 as the program counts them.
inline std::string mouseReport(int button, int x, int y, bool press) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
           (press ? "M" : "m");
}

// A library file made in the test's own process: the given texts, the rest empty.
inline void writeLibraryFile(const std::string& path, const char* language,
                             const std::vector<std::pair<int, std::string>>& texts) {
    libraryReset();
    ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    for (const auto& [index, text] : texts) ASSERT_TRUE(replaceLibraryString(index, ShortString(text)));
    ASSERT_EQ(saveLibrary(ShortString(path), language), statusDone);
    libraryReset();
}

}  // namespace editor_e2e
