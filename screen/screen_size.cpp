#include "screen/screen_size.h"

#include <cstring>

#include "platform/terminal/term_presenter.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

ScreenGeometry geometry;
ScreenRedrawHook redrawHook = nullptr;

// The windows above the main screen's, while a resize takes them off and puts them back:
// each one's own cells, in the save format, in the dialog area.
constexpr int keptWindows = 8;
constexpr int areaBytes = layoutColumns * layoutRows * 2;
uint8_t keptCells[keptWindows][areaBytes];
uint8_t areaImage[areaBytes];

ScreenGeometry geometryFor(int columns, int rows) {
    ScreenGeometry g;
    g.terminalColumns = columns;
    g.terminalRows = rows;
    g.columns = columns < layoutColumns ? layoutColumns : (columns > maxScreenColumns ? maxScreenColumns : columns);
    g.rows = rows < layoutRows ? layoutRows : (rows > maxScreenRows ? maxScreenRows : rows);
    g.shownRows = rows < g.rows ? (rows < 1 ? 1 : rows) : g.rows;
    g.firstShownRow = g.rows - g.shownRows;
    g.originX = (g.columns - layoutColumns) / 2;
    g.originY = g.shownRows >= layoutRows ? (g.rows - layoutRows) / 2 : 0;
    return g;
}

// A window's cells copied between an image of the dialog area and a buffer in the save
// format; what lies outside the area is left out.
void copyRect(const WindowRecord& w, uint8_t* image, uint8_t* cells, bool toImage) {
    int width = (w.x2 - w.x1 + 1) * 2;
    for (int y = w.y1; y <= w.y2 && y < layoutRows; ++y) {
        uint8_t* row = image + (y * layoutColumns + w.x1) * 2;
        uint8_t* kept = cells + (y - w.y1) * width;
        int n = w.x2 < layoutColumns ? width : (layoutColumns - w.x1) * 2;
        if (n <= 0) continue;
        if (toImage) std::memcpy(row, kept, static_cast<size_t>(n));
        else std::memcpy(kept, row, static_cast<size_t>(n));
    }
}

uint8_t* savedCellsOf(WindowRecord* w) { return reinterpret_cast<uint8_t*>(w + 1); }

// The dialog windows from the bottom up; 0 when there are more than can be kept.
int dialogWindows(WindowRecord* list[keptWindows]) {
    int n = 0;
    for (WindowRecord* w = windowStack().bottomWindow; w; w = w->above) {
        if (!w->dialogLayer) continue;
        // A window larger than the area could not be kept whole (nor can any be).
        if (n == keptWindows || rectBytes(w->x1, w->y1, w->x2, w->y2) > areaBytes) return -1;
        list[n++] = w;
    }
    return n;
}

// Each window's own cells: the area as shown for the top one, then, with that one's saved
// cells put back in the image, for the one below, and so on.
void takeWindowsOff(WindowRecord* list[], int n) {
    bool was = setDialogLayer(true);
    saveRect(0, 0, layoutColumns - 1, layoutRows - 1, areaImage);
    setDialogLayer(was);
    for (int k = n - 1; k >= 0; --k) {
        copyRect(*list[k], areaImage, keptCells[k], false);
        copyRect(*list[k], areaImage, savedCellsOf(list[k]), true);
    }
}

// Bottom up: what is beneath becomes the window's saved cells, then its own cells go back;
// a shadow darkens what is beneath it now.
void putWindowsBack(WindowRecord* list[], int n) {
    for (int k = 0; k < n; ++k) {
        WindowRecord& w = *list[k];
        saveRect(w.x1, w.y1, w.x2, w.y2, savedCellsOf(&w));
        if (!w.shadowed) {
            restoreRect(w.x1, w.y1, w.x2, w.y2, keptCells[k]);
            continue;
        }
        // The window without its shadow, row by row from the kept cells.
        const int width = (w.x2 - w.x1 + 1) * 2;
        for (int y = w.y1; y <= w.y2 - shadowHeight; ++y)
            restoreRect(w.x1, static_cast<uint8_t>(y), static_cast<uint16_t>(w.x2 - shadowWidth),
                        static_cast<uint8_t>(y), keptCells[k] + (y - w.y1) * width);
        const auto x2 = static_cast<uint16_t>(w.x2 - shadowWidth);
        const auto y2 = static_cast<uint8_t>(w.y2 - shadowHeight);
        shadeRect(static_cast<uint8_t>(x2 + 1), static_cast<uint8_t>(w.y1 + 1), static_cast<uint8_t>(w.x2), w.y2);
        shadeRect(static_cast<uint8_t>(w.x1 + shadowWidth), static_cast<uint8_t>(y2 + 1), static_cast<uint8_t>(x2), w.y2);
    }
}

void onResize(int columns, int rows) { resizeScreen(columns, rows); }

void beforeFrame() { placeShownRows(); }

}  // namespace

const ScreenGeometry& screenGeometry() { return geometry; }

void setScreenRedrawHook(ScreenRedrawHook hook) { redrawHook = hook; }

void fitScreenToTerminal() {
    int columns = layoutColumns, rows = layoutRows;
    terminalSize(columns, rows);
    terminalSetResizeHook(onResize);
    terminalSetFrameHook(beforeFrame);
    resizeScreen(columns, rows);
}

void resizeScreen(int columns, int rows) {
    WindowRecord* list[keptWindows];
    const int n = dialogWindows(list);
    if (n > 0) takeWindowsOff(list, n);
    // The current window and the cursor as the program last set them, in their own layer.
    const ScreenState& s = screenState();
    const uint16_t left = s.windowLeft, right = s.windowRight;
    const uint8_t top = s.windowTop, bottom = s.windowBottom;
    const bool layer = s.dialogLayer;
    geometry = geometryFor(columns, rows);
    setDialogLayer(false);
    setCellBufferSize(geometry.columns, geometry.rows, geometry.originX, geometry.originY);
    presenterSetTerminalRows(geometry.terminalRows);
    if (redrawHook) redrawHook();
    setDialogLayer(true);
    if (n > 0) putWindowsBack(list, n);
    setDialogLayer(layer);
    // A window of the main screen's layer spans the screen it had: it spans this one.
    if (!layer) setWindow(0, 0, static_cast<uint16_t>(geometry.columns - 1), static_cast<uint8_t>(geometry.rows - 1));
    else setWindow(left, top, right, bottom);
    setCursorPos(s.hardwareCursorX, s.hardwareCursorY);
    terminalRepaint();
}

namespace {

// A dialog taller than the terminal: the rows the user paged to, kept while its cursor
// stays where it was then.
struct PagedView {
    const WindowRecord* window = nullptr;
    int top = -1;
    int cursorX = -1, cursorY = -1;
};
PagedView paged;
int shownTop = -1;  // the first buffer row shown by the last frame, -1 the bottom ones

bool cursorOnLayout() {
    const ScreenState& s = screenState();
    return s.hardwareCursorY < layoutRows && s.hardwareCursorX < layoutColumns;
}

int clampTop(int top, int y1, int y2) {
    const int last = y2 - geometry.shownRows + 1;
    return top < y1 ? y1 : (top > last ? last : top);
}

// The first row to show for the top window, or -1 for the main screen's bottom rows.
int topFor(const WindowRecord* w) {
    if (!w || !w->dialogLayer || geometry.shownRows >= geometry.rows) return -1;
    const int y1 = w->y1 + geometry.originY, y2 = w->y2 + geometry.originY;
    if (y1 >= geometry.firstShownRow) return -1;
    if (y2 - y1 + 1 <= geometry.shownRows) return y1;
    const ScreenState& s = screenState();
    if (paged.window == w && paged.cursorX == s.hardwareCursorX && paged.cursorY == s.hardwareCursorY)
        return clampTop(paged.top, y1, y2);
    paged.window = nullptr;
    // Taller than the terminal: the rows around the cursor, within the window.
    if (!cursorOnLayout()) return y1;
    return clampTop(s.hardwareCursorY + geometry.originY - geometry.shownRows / 2, y1, y2);
}

}  // namespace

void placeShownRows() {
    shownTop = topFor(windowStack().topWindow);
    terminalSetViewTop(shownTop);
}

bool pageShownRows(int direction) {
    const WindowRecord* w = windowStack().topWindow;
    if (!w || !w->dialogLayer || geometry.shownRows >= geometry.rows) return false;
    const int y1 = w->y1 + geometry.originY, y2 = w->y2 + geometry.originY;
    if (y2 - y1 + 1 <= geometry.shownRows) return false;
    const int from = topFor(w) < 0 ? y1 : topFor(w);
    const ScreenState& s = screenState();
    paged = PagedView{w, clampTop(from + direction, y1, y2), s.hardwareCursorX, s.hardwareCursorY};
    return true;
}

void resetScreenGeometry() {
    geometry = ScreenGeometry{};
    paged = PagedView{};
}
