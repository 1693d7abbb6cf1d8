// The screen at the terminal's size, from 80 by 20 up: the list fills the rows between the
// head line (from 25 rows up) and the status line, the two columns share the width, the
// scrollbar stands in the last column on every row; dialogs keep their layout in an 80 by
// 25 area centred in the terminal (on fewer rows, shown from the bottom, a taller dialog
// paged), and mouse clicks land on the cells shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "harness/pty_harness.h"

using namespace editor_e2e;

namespace {

constexpr int waitMs = 5000;

struct Size {
    int columns, rows;
};

// Where things are on a terminal of that size.
struct Layout {
    int columns, rows;
    int firstListRow, lastListRow, statusRow, divider, scrollbar;
    int originX;        // the dialog area's left column
    int hiddenRows;     // rows of the 25-row layout above the terminal (fewer than 25 rows)
    int originY;        // the dialog area's top row (25 rows or more)
};

Layout layoutOf(Size size) {
    Layout l{};
    l.columns = size.columns;
    l.rows = size.rows;
    l.firstListRow = size.rows >= 25 ? 1 : 0;
    l.lastListRow = size.rows - 2;
    l.statusRow = size.rows - 1;
    l.divider = (size.columns - 2) / 2;
    l.scrollbar = size.columns - 1;
    l.originX = (size.columns - 80) / 2;
    l.hiddenRows = size.rows < 25 ? 25 - size.rows : 0;
    l.originY = size.rows >= 25 ? (size.rows - 25) / 2 : 0;
    return l;
}

// The terminal row of a row of the dialogs' 80 by 25 layout, for a dialog that fits the
// rows shown from the bottom.
int terminalRow(const Layout& l, int y) { return y + l.originY - l.hiddenRows; }

std::string why(const PtySession& s, const std::string& what) { return what + "\n" + ptyScreenText(s); }

// The scrollbar: arrows on the list's first and last rows, track and one thumb between, all
// in the last column, and none of its characters one column to the left (the diagonal of
// a screen drawn for another width).
std::string scrollbarFault(const PtySession& s, const Layout& l) {
    int thumbs = 0;
    for (int y = l.firstListRow; y <= l.lastListRow; ++y) {
        const char32_t c = ptyCell(s, l.scrollbar, y).ch, left = ptyCell(s, l.scrollbar - 1, y).ch;
        const char32_t want = y == l.firstListRow ? U'\u25B2' : (y == l.lastListRow ? U'\u25BC' : 0);
        if (want ? c != want : c != U'\u2592' && c != U'\u2588') return "scrollbar cell on row " + std::to_string(y);
        if (left == U'\u2592' || left == U'\u2588' || left == U'\u25B2' || left == U'\u25BC')
            return "scrollbar character left of the last column on row " + std::to_string(y);
        thumbs += c == U'\u2588';
    }
    return thumbs == 1 ? "" : "thumbs: " + std::to_string(thumbs);
}

// The whole main screen: the list on every row with its divider, the selected row shown,
// the status line's fields in their places, the head line centred where it is shown.
struct Frame {
    int left = -1, top = -1, right = -1, bottom = -1;
    // The cell lies under the frame or its shadow.
    bool covers(int x, int y) const { return x >= left && x <= right + 2 && y >= top && y <= bottom + 1; }
};

// Cells under an open dialog (over) are left out.
std::string mainScreenFault(const PtySession& s, const Layout& l, const Frame& over = {}) {
    if (std::string f = scrollbarFault(s, l); !f.empty()) return f;
    for (int y = l.firstListRow; y <= l.statusRow; ++y)
        if (!over.covers(l.divider, y) && ptyCell(s, l.divider, y).ch != U'\u2502')
            return "no divider on row " + std::to_string(y);
    const std::string status = ptyRowText(s, l.statusRow);
    if (status.find(" (Original)") == std::string::npos || cellText(s, 1, l.statusRow, 1) == " ")
        return "the reference language";
    if (cellText(s, l.divider + 3, l.statusRow, 21) != "UNKNOWN (UNKNOWN.VLT)") return "the library's name";
    // The progress ends on the column before the scrollbar's.
    if (cellText(s, l.scrollbar - 5, l.statusRow, 5) != "0/314") return "the progress";
    if (l.rows >= 25) {
        const std::string head = ptyRowText(s, 0);
        const size_t first = head.find_first_not_of(' '), last = head.find_last_not_of(' ');
        if (head.find("VLT-Edit") == std::string::npos) return "the head line";
        const int leftGap = static_cast<int>(first), rightGap = l.columns - 1 - static_cast<int>(last);
        if (leftGap - rightGap > 1 || rightGap - leftGap > 1) return "the head line is not centred";
    }
    bool selected = false;
    for (int y = l.firstListRow; y <= l.lastListRow; ++y)
        selected = selected || (cellAttribute(s, 0, y) == 0x30 && cellAttribute(s, l.scrollbar - 1, y) == 0x30);
    return selected ? "" : "no selected row";
}

// The single-line frame around the first cell that shows text (the dialog's title on its
// top edge, or a text inside it).
Frame frameAround(const PtySession& s, const std::string& text) {
    const int n = static_cast<int>(text.size());
    for (int y = 0; y < s.rows; ++y) {
        if (ptyRowText(s, y).find(text) == std::string::npos) continue;
        int x = 0;
        while (x < s.columns && cellText(s, x, y, n) != text) x++;
        if (x == s.columns) continue;
        // A title sits on the top edge; a text inside has the edge above it.
        int top = y;
        if (x == 0 || ptyCell(s, x - 1, y).ch != U'\u2500') {
            top = y - 1;
            while (top >= 0 && ptyCell(s, x, top).ch != U'\u2500') top--;
            if (top < 0) return {};
        }
        int left = x, right = x;
        while (left > 0 && ptyCell(s, left, top).ch != U'\u250C') left--;
        while (right < s.columns - 1 && ptyCell(s, right, top).ch != U'\u2510') right++;
        int bottom = top + 1;
        while (bottom < s.rows && ptyCell(s, left, bottom).ch != U'\u2514') bottom++;
        if (ptyCell(s, left, top).ch != U'\u250C' || ptyCell(s, right, top).ch != U'\u2510' || bottom >= s.rows ||
            ptyCell(s, right, bottom).ch != U'\u2518')
            return {};
        return Frame{left, top, right, bottom};
    }
    return {};
}

std::string frameText(const Frame& f) {
    return "(" + std::to_string(f.left) + "," + std::to_string(f.top) + ")-(" + std::to_string(f.right) + "," +
           std::to_string(f.bottom) + ")";
}

struct DialogCase {
    const char* name;
    const char* keys;
    const char* text;  // on the frame's top edge or inside it
    int x1, y1, x2, y2;  // its frame in the 80 by 25 layout
    int closeKeys;       // Esc keys that close it and what opened it
};

const DialogCase dialogs[] = {
    {"edit", "\r", " Edit ", 5, 6, 75, 15, 1},
    {"menu", "\x1b[21~", "Also load", 10, 5, 58, 23, 1},
    {"exit", "\x1bx", " Exit ", 20, 6, 60, 11, 1},
    {"save", "\x1bs", " Save ", 20, 4, 60, 12, 1},
    {"load", "\x1bl", " Load ", 20, 4, 60, 10, 1},
    {"info", "\x1bi", " Info ", 10, 4, 70, 20, 1},
    {"find", "\x1b" "f", " Find ", 14, 8, 66, 14, 1},
    {"go to", "\x1bg", " Go to ", 24, 8, 56, 14, 1},
    {"replace", "\x1br", " Replace ", 10, 6, 70, 17, 1},
    {"colour list", "\x1b" "c", "Menuselectbar", 10, 5, 30, 15, 1},
    {"colour picker", "\x1b" "c\r", " Colors ", 20, 1, 60, 22, 1},
    {"help", "\x1bOP", " Help ", 2, 1, 77, 23, 1},
};

// The dialog whole and where its layout puts it in the centred area; a dialog taller than
// the rows shown is paged: its title first, its bottom after PgDn.
std::string dialogFault(PtySession& s, const Layout& l, const DialogCase& d) {
    const int height = d.y2 - d.y1 + 2;  // with the shadow
    const bool paged = l.rows < 25 && height > l.rows;
    const int shownTop = l.rows >= 25 || d.y1 >= l.hiddenRows ? terminalRow(l, d.y1) : 0;
    if (paged) {
        // The cursor stands on the button at the bottom: PgUp shows the top.
        ptySend(s, "\x1b[5~");
        if (!ptyWaitText(s, d.text, waitMs)) return "no paged title";
    }
    Frame want{d.x1 + l.originX, shownTop, d.x2 + l.originX, shownTop + d.y2 - d.y1};
    if (paged) {
        // The top of the frame on the first row, its sides down to the last row.
        const bool topShown = ptyWaitUntil(s, [&] {
            return ptyCell(s, want.left, 0).ch == U'\u250C' && ptyCell(s, want.right, 0).ch == U'\u2510' &&
                   ptyCell(s, want.left, l.rows - 2).ch == U'\u2502' && ptyCell(s, want.right, l.rows - 2).ch == U'\u2502';
        }, waitMs);
        if (!topShown) return "the top after PgUp";
        ptySend(s, "\x1b[6~");
        const bool bottomShown = ptyWaitUntil(s, [&] {
            return ptyCell(s, want.left, l.rows - 2).ch == U'\u2514' && ptyCell(s, want.right, l.rows - 2).ch == U'\u2518';
        }, waitMs);
        return bottomShown ? "" : "the bottom after PgDn";
    }
    Frame got;
    ptyWaitUntil(s, [&] {
        got = frameAround(s, d.text);
        return got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom;
    }, waitMs);
    if (got.left != want.left || got.top != want.top || got.right != want.right || got.bottom != want.bottom)
        return std::string(d.name) + " at " + frameText(got) + ", not " + frameText(want);
    return "";
}

class TerminalSize : public ::testing::TestWithParam<Size> {};

// Every row of the list has the scrollbar in the last column, before and after Down, PgDn,
// End and a resize; every dialog is whole and centred; a click on a list row opens that
// string, a click on a dialog's button presses it.
TEST_P(TerminalSize, TheScreenFillsTheTerminalAndDialogsAreCentred) {
    const Layout l = layoutOf(GetParam());
    EditorCopy copy;
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string(), l.columns, l.rows));
    std::string fault;
    auto settled = [&] { return ptyWaitUntil(s, [&] { return (fault = mainScreenFault(s, l)).empty(); }, waitMs); };
    ASSERT_TRUE(settled()) << why(s, fault);
    for (const char* key : {"\x1b[B", "\x1b[6~", "\x1b[F", "\x1b[5~"}) {
        ptySend(s, key);
        ptyPump(s, 200, 50);
        EXPECT_TRUE(settled()) << why(s, fault);
    }
    // End selects the last string, on the list's last row.
    ptySend(s, "\x1b[F");
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return cellAttribute(s, 0, l.lastListRow) == 0x30 && settled(); }, waitMs))
        << why(s, "End: " + fault);
    ptySend(s, "\x1b[H");
    for (const DialogCase& d : dialogs) {
        ptySend(s, d.keys);
        EXPECT_EQ(dialogFault(s, l, d), "") << d.name << "\n" << ptyScreenText(s);
        for (int k = 0; k < d.closeKeys; ++k) {
            ptySend(s, "\x1b");
            ptyPump(s, 150, 100);  // a lone Esc, not Alt with the next
        }
        EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find(d.text) == std::string::npos; }, waitMs));
        EXPECT_TRUE(settled()) << why(s, std::string("after ") + d.name + ": " + fault);
    }
    // A click on the list's third row opens its string; a click on Abort closes the dialog.
    const int row = l.firstListRow + 2;
    ptySend(s, mouseReport(0, l.divider + 5, row, true) + mouseReport(0, l.divider + 5, row, false));
    ASSERT_TRUE(ptyWaitText(s, " Edit ", waitMs)) << ptyScreenText(s);
    EXPECT_EQ(cellAttribute(s, 0, row), 0x30) << ptyScreenText(s);
    const Frame edit = frameAround(s, " Edit ");
    // Abort at (59, 8) of the dialog: its label begins one cell in.
    const int abortX = edit.left + 59 + 2, abortY = edit.top + 8;
    ASSERT_EQ(cellText(s, abortX, abortY, 5), "Abort") << ptyScreenText(s);
    ptySend(s, mouseReport(0, abortX, abortY, true) + mouseReport(0, abortX, abortY, false));
    EXPECT_TRUE(settled()) << why(s, "the click on Abort: " + fault);
    // A resize to a larger terminal and back: the screen whole at each size.
    ptyResize(s, l.columns + 20, l.rows + 5);
    const Layout larger = layoutOf({l.columns + 20, l.rows + 5});
    EXPECT_TRUE(ptyWaitUntil(s, [&] { return (fault = mainScreenFault(s, larger)).empty(); }, waitMs))
        << why(s, "larger: " + fault);
    ptyResize(s, l.columns, l.rows);
    EXPECT_TRUE(settled()) << why(s, "back: " + fault);
    EXPECT_EQ(cellAttribute(s, 0, row), 0x30) << ptyScreenText(s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSize,
                         ::testing::Values(Size{80, 20}, Size{80, 23}, Size{80, 24}, Size{100, 30}, Size{132, 43},
                                           Size{200, 60}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

struct Opened {
    const char* name;
    const char* keys;  // opens it, with text typed into it
    const char* text;  // on its frame
    int x1, y1, x2, y2;
    const char* typed;  // shown in it, "" for none
};

// A resize from 80 by 24 to 132 by 43 and back with a dialog open: the main screen whole
// around the dialog after each step, the dialog at its place in the centred area, the
// selected string still on the list, what was typed still in the field.
TEST(TerminalResize, AnOpenDialogFollowsWithWhatWasTyped) {
    const Opened cases[] = {
        {"edit", "\x1b[B\x1b[B\x1b[B\rNeu", " Edit ", 5, 6, 75, 15, "Neu"},
        {"menu", "\x1b[B\x1b[B\x1b[B\x1b[21~\x1b[B", "Also load", 10, 5, 58, 23, ""},
    };
    for (const Opened& c : cases) {
        EditorCopy copy;
        PtySession s;
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()}, trueColourEnv, copy.dir.string(), 80, 24));
        Layout l = layoutOf({80, 24});
        ASSERT_TRUE(ptyWaitUntil(s, [&] { return mainScreenFault(s, l).empty(); }, waitMs)) << ptyScreenText(s);
        ptySend(s, c.keys);
        ASSERT_TRUE(ptyWaitText(s, c.text, waitMs)) << ptyScreenText(s);
        for (Size size : {Size{132, 43}, Size{80, 24}}) {
            ptyResize(s, size.columns, size.rows);
            l = layoutOf(size);
            const Frame want{c.x1 + l.originX, terminalRow(l, c.y1), c.x2 + l.originX, terminalRow(l, c.y2)};
            std::string fault;
            const bool whole = ptyWaitUntil(s, [&] {
                const Frame got = frameAround(s, c.text);
                if (got.left != want.left || got.top != want.top || got.right != want.right || got.bottom != want.bottom)
                    fault = "the " + std::string(c.name) + " at " + frameText(got) + ", not " + frameText(want);
                else if (ptyScreenText(s).find(c.typed) == std::string::npos)
                    fault = "the typed text";
                else
                    fault = mainScreenFault(s, l, want);
                // The selected string is the fourth: on the list's fourth row, beside the dialog.
                if (fault.empty() && cellAttribute(s, 0, l.firstListRow + 3) != 0x30) fault = "the selection";
                return fault.empty();
            }, waitMs);
            EXPECT_TRUE(whole) << c.name << " at " << size.columns << "x" << size.rows << ": " << why(s, fault);
        }
        // Closed, it leaves the main screen whole at the size it has now.
        ptySend(s, "\x1b");
        EXPECT_TRUE(ptyWaitUntil(s, [&] { return ptyScreenText(s).find(c.text) == std::string::npos; }, waitMs));
        EXPECT_TRUE(ptyWaitUntil(s, [&] { return mainScreenFault(s, l).empty(); }, waitMs)) << ptyScreenText(s);
    }
}

// A terminal without a stack of titles (rxvt-unicode, st, or an xterm-like one that does
// not say it is xterm) never gets a window title, so none is left behind at the end.
TEST(WindowTitle, NoneIsSentWhereItCouldNotBeGivenBack) {
    for (const char* type : {"TERM=rxvt-unicode-256color", "TERM=st-256color", "TERM=xterm-256color"}) {
        EditorCopy copy;
        PtySession s;
        s.keepOutput = true;
        ASSERT_TRUE(ptyStart(s, {copy.binary.string()},
                             {type, "XTERM_VERSION=", "VTE_VERSION=", "KITTY_WINDOW_ID=", "TMUX=", "STY="},
                             copy.dir.string(), 80, 24));
        ASSERT_TRUE(ptyWaitText(s, "UNKNOWN (UNKNOWN.VLT)", waitMs)) << type << "\n" << ptyScreenText(s);
        ptySend(s, "\x1bx");
        ASSERT_TRUE(ptyWaitText(s, "Are you shure ?", waitMs)) << ptyScreenText(s);
        ptySend(s, "\r");
        ASSERT_TRUE(ptyWaitExit(s, waitMs));
        EXPECT_EQ(s.output.find("\x1b]0;"), std::string::npos) << type;
        EXPECT_EQ(s.output.find("\x1b]2;"), std::string::npos) << type;
        EXPECT_EQ(s.output.find("\x1b[22;0t"), std::string::npos) << type;
        EXPECT_EQ(s.title, "") << type;
    }
}

}  // namespace
