// The list's place at each terminal size: the rows between the head line (from 25 rows)
// and the status line, the page step that grows with them (10 on the 23 rows of 80 by 25),
// the two columns sharing the width, the divider after the left one, the scrollbar last.
#include "app/list/list_view.h"

#include <gtest/gtest.h>

#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/screen_start.h"

TEST(ListLayout, RowsStepAndColumnsAtEachSize) {
    struct Case {
        int columns, rows;
        int firstRow, lastRow, pageStep, leftWidth, dividerColumn, rightWidth, scrollbarColumn;
    } cases[] = {
        {80, 25, 1, 23, 10, 39, 39, 39, 79},     {80, 24, 1, 23, 10, 39, 39, 39, 79},
        {80, 20, 5, 23, 8, 39, 39, 39, 79},      {100, 30, 1, 28, 12, 49, 49, 49, 99},
        {132, 43, 1, 41, 18, 65, 65, 65, 131},   {201, 60, 1, 58, 25, 99, 99, 100, 200},
    };
    heapReset(1 << 20);
    resetScreen();
    for (const Case& c : cases) {
        resizeScreen(c.columns, c.rows);
        const ListLayout l = listLayout();
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_EQ(l.firstRow, c.firstRow);
        EXPECT_EQ(l.lastRow, c.lastRow);
        EXPECT_EQ(l.pageRows, c.lastRow - c.firstRow + 1);
        EXPECT_EQ(l.pageStep, c.pageStep);
        EXPECT_EQ(l.leftWidth, c.leftWidth);
        EXPECT_EQ(l.dividerColumn, c.dividerColumn);
        EXPECT_EQ(l.rightWidth, c.rightWidth);
        EXPECT_EQ(l.scrollbarColumn, c.scrollbarColumn);
    }
    resetScreen();
}
