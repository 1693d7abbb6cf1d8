// The main screen's two-column string list: reference text left, library text right,
// a selection bar, and the scrollbar in the last column. It fills the rows between the
// head line and the status line at the terminal's size; the two columns share the width
// as they do at 80 (39 cells each there, the divider between them).
#pragma once
#include <cstdint>

struct ListLayout {
    uint8_t headRow;           // the head line (left out on fewer than 25 rows)
    uint8_t firstRow;          // the list's rows
    uint8_t lastRow;
    uint8_t pageRows;
    uint8_t statusRow;         // the status line
    uint16_t pageStep;         // what PgUp and PgDn move: 10 on 23 rows, more as rows grow
    uint16_t leftWidth;        // the reference column, from column 0
    uint16_t dividerColumn;    // then the divider
    uint16_t rightWidth;       // then the library column
    uint16_t scrollbarColumn;  // the last column
};

// The layout at the screen's present size.
ListLayout listLayout();
inline uint8_t listFirstRow() { return listLayout().firstRow; }
inline uint8_t listLastRow() { return listLayout().lastRow; }
inline uint8_t listPageRows() { return listLayout().pageRows; }
inline uint16_t scrollbarColumn() { return listLayout().scrollbarColumn; }

struct ListState {
    uint16_t topIndex = 0;       // string shown on list row 1
    uint16_t selectedIndex = 0;  // the selected string, always on the visible page
    uint8_t thumbRow = 0;        // row of the thumb last drawn; 0 before the first draw
};

ListState& listState();
void resetListState();  // the list at its start (test hook, app/test_hook.h)

void drawListRow(uint16_t index, uint8_t row);
void drawListPage(uint16_t top);
void paintSelection(uint8_t attr);
void drawScrollbar(uint16_t index, bool full);

void lineUp();
void lineDown();
void pageUp();
void pageDown();
// Moves the selection to the string at index. A string off the visible page comes to its
// top row, or as near to it as the end of the list allows. An index past the last
// string does nothing.
void selectString(uint16_t index);

// The selection kept on the page after the page changed size (a resize).
void keepSelectionShown();

// A left press on the scrollbar at the given row; repeats its step until the button is let go.
void scrollbarClick(uint8_t row);
