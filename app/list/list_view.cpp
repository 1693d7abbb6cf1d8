#include "app/list/list_view.h"

#include "app/list/other_languages.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/notes.h"
#include "library/reference.h"
#include "platform/terminal/term_reader.h"
#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/scroll.h"

namespace {

ListState state;

constexpr uint8_t charDivider = 179;
constexpr uint8_t charReviewMark = '?';
constexpr uint8_t charTrack = 177;
constexpr uint8_t charThumb = 219;
constexpr uint8_t charUpArrow = 30;
constexpr uint8_t charDownArrow = 31;

uint8_t stringsColour() { return colourScheme().strings; }
uint8_t scrollbarColour() { return colourScheme().scrollbar; }
uint8_t selectbarColour() { return colourScheme().selectbar; }

// Counts as int so that the arithmetic near the ends of a short list cannot wrap.
int count() { return libraryStringCount(); }
int lastIndex() { return count() - 1; }
int lastTop() { return count() > listPageRows() ? count() - listPageRows() : 0; }

ShortString columnText(const uint8_t* block, uint16_t width) {
    ShortString text = heapStringValue(block);
    text.cutTo(width);
    return text;
}

uint8_t selectionRow() { return static_cast<uint8_t>(state.selectedIndex - state.topIndex + listFirstRow()); }

// The frame every move shares: old bar off, state and rows changed, new bar on, thumb follows.
template <class Change>
void moveSelection(Change change) {
    MainScreenDrawing main;
    hideMouse();
    paintSelection(stringsColour());
    change();
    paintSelection(selectbarColour());
    drawScrollbar(state.selectedIndex, false);
    showMouse();
}

enum class ScrollAction { none, lineUp, lineDown, pageUp, pageDown };

ScrollAction actionForRow(uint8_t row) {
    if (row == listFirstRow()) return ScrollAction::lineUp;
    if (row == listLastRow()) return ScrollAction::lineDown;
    if (row > listFirstRow() && row < state.thumbRow) return ScrollAction::pageUp;
    if (row > state.thumbRow && row < listLastRow()) return ScrollAction::pageDown;
    return ScrollAction::none;
}

bool rowStillQualifies(ScrollAction action, uint8_t row) {
    switch (action) {
        case ScrollAction::lineUp: return row == listFirstRow();
        case ScrollAction::lineDown: return row == listLastRow();
        case ScrollAction::pageUp: return row < state.thumbRow;
        case ScrollAction::pageDown: return row > state.thumbRow;
        case ScrollAction::none: break;
    }
    return false;
}

void performStep(ScrollAction action) {
    switch (action) {
        case ScrollAction::lineUp: lineUp(); pauseMilliseconds(100); break;
        case ScrollAction::lineDown: lineDown(); pauseMilliseconds(100); break;
        case ScrollAction::pageUp: pageUp(); pauseMilliseconds(200); break;
        case ScrollAction::pageDown: pageDown(); pauseMilliseconds(200); break;
        case ScrollAction::none: break;
    }
}

// A mouse event ends the repetition when the left button is up in it or the pointer has
// left the place where the step applies.
bool endsRepetition(const EventRecord& event, ScrollAction action) {
    return (event.kind & kindMouse) != 0 &&
           ((event.buttons & 1) == 0 || event.mouseX != scrollbarColumn() || !rowStillQualifies(action, event.mouseY));
}

// Whether the held button's step ends before it is done again. A key ends it as a release
// would: a terminal may lose the release, and the keyboard must never be locked out by a
// button it believes held; the key stays queued for the main loop. Otherwise every mouse
// event queued so far is looked at, oldest first, and none is taken (the peek itself takes
// in what the terminal has sent since), since a click that does not end the step may hide
// the release from a peek. Without any event the pointer is still where the last one put
// it, and the step also ends once the thumb has reached that row.
bool stepEnds(ScrollAction action, uint8_t& pointerRow) {
    peekEvent();
    if (const EventQueue* keys = keyboardQueue(); keys && queueCount(*keys) > 0) return true;
    if (const EventQueue* queue = mouseQueue()) {
        for (int slot = queue->head; slot != queue->tail; slot = slot == queueSlots ? 1 : slot + 1) {
            const EventRecord& event = queue->slots[slot - 1];
            if (endsRepetition(event, action)) return true;
            pointerRow = event.mouseY;
        }
    }
    return !rowStillQualifies(action, pointerRow);
}

}  // namespace

ListLayout listLayout() {
    const ScreenGeometry& g = screenGeometry();
    ListLayout l{};
    l.headRow = 0;
    l.statusRow = static_cast<uint8_t>(g.rows - 1);
    // On fewer than 25 rows the head line is not shown: the list starts on the first row shown.
    l.firstRow = static_cast<uint8_t>(g.shownRows >= 25 ? 1 : g.firstShownRow);
    l.lastRow = static_cast<uint8_t>(g.rows - 2);
    l.pageRows = static_cast<uint8_t>(l.lastRow - l.firstRow + 1);
    l.pageStep = static_cast<uint16_t>((l.pageRows * 10 + 11) / 23);
    if (l.pageStep < 1) l.pageStep = 1;
    l.scrollbarColumn = static_cast<uint16_t>(g.columns - 1);
    l.leftWidth = static_cast<uint16_t>((g.columns - 2) / 2);
    l.dividerColumn = l.leftWidth;
    l.rightWidth = static_cast<uint16_t>(g.columns - 2 - l.leftWidth);
    return l;
}

ListState& listState() { return state; }
void resetListState() { state = ListState{}; }

void drawListRow(uint16_t index, uint8_t row) {
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    const uint8_t attr = stringsColour();
    fillRect(0, row, static_cast<uint16_t>(l.scrollbarColumn - 1), row, ' ', attr);
    // Rows past the last string of a short library show only the divider.
    if (index < count()) {
        ShortString left = leftColumnText(index);
        left.cutTo(l.leftWidth);
        putText(0, row, attr, left);
        putText(static_cast<uint16_t>(l.dividerColumn + 1), row, attr,
                columnText(libraryStringBlocks()[index], l.rightWidth));
    }
    // A string marked for review shows it in the divider.
    putCell(l.dividerColumn, row, index < count() && storedNote(index).review ? charReviewMark : charDivider, attr);
}

void drawListPage(uint16_t top) {
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    for (uint8_t i = 0; i < l.pageRows; ++i) drawListRow(static_cast<uint16_t>(top + i), static_cast<uint8_t>(l.firstRow + i));
}

void paintSelection(uint8_t attr) {
    MainScreenDrawing main;
    const uint8_t row = selectionRow();
    paintRect(0, row, static_cast<uint16_t>(scrollbarColumn() - 1), row, attr);
}

void drawScrollbar(uint16_t index, bool full) {
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    const uint8_t attr = scrollbarColour();
    const int trackFirstRow = l.firstRow + 1, trackLastRow = l.lastRow - 1;
    if (full) {
        fillRect(l.scrollbarColumn, l.firstRow, l.scrollbarColumn, static_cast<uint8_t>(trackLastRow), charTrack, attr);
        putCell(l.scrollbarColumn, l.firstRow, charUpArrow, attr);
        putCell(l.scrollbarColumn, l.lastRow, charDownArrow, attr);
    }
    // trackFirstRow + index / count * (track rows - 1), rounded half up, in exact integer arithmetic.
    const long n = count() > 0 ? count() : 1;
    const long steps = trackLastRow - trackFirstRow;
    long t = trackFirstRow + (2L * index * steps + n) / (2L * n);
    if (t > trackLastRow) t = trackLastRow;
    if (t == state.thumbRow && !full) return;
    // A thumb row left from a page of another size is not on the track now.
    if (state.thumbRow >= trackFirstRow && state.thumbRow <= trackLastRow)
        putCell(l.scrollbarColumn, state.thumbRow, charTrack, attr);
    state.thumbRow = static_cast<uint8_t>(t);
    putCell(l.scrollbarColumn, state.thumbRow, charThumb, attr);
}

void keepSelectionShown() {
    const int rows = listPageRows();
    int top = state.topIndex;
    if (state.selectedIndex > top + rows - 1) top = state.selectedIndex - rows + 1;
    if (top > lastTop()) top = lastTop();
    if (top > state.selectedIndex) top = state.selectedIndex;
    state.topIndex = static_cast<uint16_t>(top < 0 ? 0 : top);
}

void lineUp() {
    if (state.selectedIndex == 0) return;
    moveSelection([] {
        --state.selectedIndex;
        if (state.selectedIndex < state.topIndex) {
            --state.topIndex;
            scrollRegionDown(0, listFirstRow(), static_cast<uint16_t>(scrollbarColumn() - 1), static_cast<uint8_t>(listLastRow() - 1), 1, stringsColour());
            drawListRow(state.topIndex, listFirstRow());
        }
    });
}

void lineDown() {
    if (state.selectedIndex >= lastIndex()) return;
    moveSelection([] {
        ++state.selectedIndex;
        if (state.selectedIndex > state.topIndex + listPageRows() - 1) {
            ++state.topIndex;
            scrollRegionUp(0, static_cast<uint8_t>(listFirstRow() + 1), static_cast<uint16_t>(scrollbarColumn() - 1), listLastRow(), 1, stringsColour());
            drawListRow(state.selectedIndex, listLastRow());
        }
    });
}

// The rows that stay on the screen in a page move go with the terminal's scrolling; the
// page drawn after it then differs only in the rows that came in.
void scrollListBy(int delta) {
    int rows = delta < 0 ? -delta : delta;
    if (rows == 0 || rows >= listPageRows()) return;
    const auto n = static_cast<uint8_t>(rows);
    if (delta > 0)
        scrollRegionUp(0, static_cast<uint8_t>(listFirstRow() + n), static_cast<uint16_t>(scrollbarColumn() - 1), listLastRow(), n, stringsColour());
    else
        scrollRegionDown(0, listFirstRow(), static_cast<uint16_t>(scrollbarColumn() - 1), static_cast<uint8_t>(listLastRow() - n), n, stringsColour());
}

void pageUp() {
    if (state.selectedIndex > listLayout().pageStep) {
        moveSelection([] {
            state.selectedIndex -= listLayout().pageStep;
            if (state.selectedIndex < state.topIndex) {
                scrollListBy(state.selectedIndex - state.topIndex);
                state.topIndex = state.selectedIndex;
                drawListPage(state.topIndex);
            }
        });
    } else if (state.selectedIndex > 0) {
        moveSelection([] {
            state.selectedIndex = 0;
            if (state.topIndex > 0) {
                scrollListBy(-state.topIndex);
                state.topIndex = 0;
                drawListPage(0);
            }
        });
    }
}

void pageDown() {
    if (state.selectedIndex < count() - (listLayout().pageStep + 1)) {
        moveSelection([] {
            state.selectedIndex += listLayout().pageStep;
            if (state.selectedIndex > state.topIndex + listPageRows() - 1) {
                int top = state.selectedIndex - (listPageRows() - 1);
                scrollListBy(top - state.topIndex);
                state.topIndex = static_cast<uint16_t>(top);
                drawListPage(state.topIndex);
            }
        });
    } else if (state.selectedIndex < lastIndex()) {
        moveSelection([] {
            state.selectedIndex = static_cast<uint16_t>(lastIndex());
            if (state.topIndex < lastTop()) {
                scrollListBy(lastTop() - state.topIndex);
                state.topIndex = static_cast<uint16_t>(lastTop());
                drawListPage(state.topIndex);
            }
        });
    }
}

void selectString(uint16_t index) {
    if (index >= count()) return;
    moveSelection([index] {
        state.selectedIndex = index;
        if (index < state.topIndex || index > state.topIndex + listPageRows() - 1) {
            state.topIndex = static_cast<uint16_t>(index < lastTop() ? index : lastTop());
            drawListPage(state.topIndex);
        }
    });
}

void scrollbarClick(uint8_t row) {
    const ScrollAction action = actionForRow(row);
    if (action == ScrollAction::none) return;
    performStep(action);
    uint8_t pointerRow = row;
    while (!stepEnds(action, pointerRow)) performStep(action);
}
