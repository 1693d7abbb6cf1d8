// The main screen's two-column string list: reference text left, library text right,
// a selection bar, and the scrollbar on column 79. Rows 1 to 23 of the screen belong to it.
#pragma once
#include <cstdint>

constexpr uint8_t listFirstRow = 1;
constexpr uint8_t listLastRow = 23;
constexpr uint8_t listPageRows = 23;
constexpr uint16_t listPageStep = 10;
constexpr uint8_t scrollbarColumn = 79;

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

// A left press on column 79 at the given row; repeats its step until the button is let go.
void scrollbarClick(uint8_t row);
