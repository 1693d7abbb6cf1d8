#include "app/boxes/menu_list.h"

#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

constexpr uint8_t arrowUp = 24, arrowDown = 25;

struct MenuView {
    const MenuList& menu;
    uint8_t barLeft, barRight;  // the inside of the frame, which the bar paints
    uint8_t firstRow;           // the first item row on the screen
    uint8_t rows;               // item rows shown
    int first = 0;              // the item on the first row shown
    int bar = 0;                // the current item
};

// The rows that fit above the last screen row, which the shadow may cover.
uint8_t rowsShown(const MenuList& menu) {
    const int room = layoutRows - 3 - menu.top;  // the dialogs' 80 by 25 area, whatever the screen
    const int rows = menu.itemCount < room ? menu.itemCount : room;
    return static_cast<uint8_t>(rows < 1 ? 1 : rows);
}

uint8_t screenRowOf(const MenuView& v, int item) { return static_cast<uint8_t>(v.firstRow + item - v.first); }

void drawItems(const MenuView& v) {
    const MenuList& m = v.menu;
    fillRect(v.barLeft, v.firstRow, v.barRight, v.firstRow + v.rows - 1, ' ', colourScheme().menues);
    for (int i = v.first; i < v.first + v.rows; ++i) {
        const uint8_t row = screenRowOf(v, i);
        putText(static_cast<uint8_t>(m.left + 2), row, colourScheme().menues, m.items[i]);
        if (m.keys != nullptr) putText(static_cast<uint8_t>(m.left + m.keyColumn), row, colourScheme().menues, m.keys[i]);
    }
    const uint8_t lastRow = static_cast<uint8_t>(v.firstRow + v.rows - 1);
    constexpr uint8_t frameSide = 179;
    putCell(m.right, v.firstRow, v.first > 0 ? arrowUp : frameSide, colourScheme().menues);
    if (v.first + v.rows < m.itemCount) putCell(m.right, lastRow, arrowDown, colourScheme().menues);
    else if (lastRow != v.firstRow) putCell(m.right, lastRow, frameSide, colourScheme().menues);
    paintRect(v.barLeft, screenRowOf(v, v.bar), v.barRight, screenRowOf(v, v.bar), colourScheme().menuselectbar);
}

void moveBar(MenuView& v, int item) {
    const int before = v.first;
    paintRect(v.barLeft, screenRowOf(v, v.bar), v.barRight, screenRowOf(v, v.bar), colourScheme().menues);
    v.bar = item;
    if (v.bar < v.first) v.first = v.bar;
    if (v.bar >= v.first + v.rows) v.first = v.bar - v.rows + 1;
    if (v.first != before) drawItems(v);
    paintRect(v.barLeft, screenRowOf(v, v.bar), v.barRight, screenRowOf(v, v.bar), colourScheme().menuselectbar);
}

// One event; true when the menu ends, with choice set to the item or menuCancelled.
bool takeEvent(MenuView& v, const EventRecord& event, int& choice) {
    const int last = v.menu.itemCount - 1;
    if (event.kind == kindLeftDown) {
        // A press beside the rows or on the frame leaves the menu open. The menu counts
        // cells from the corner of the dialogs' layout area.
        const uint8_t mx = layoutX(event.mouseX), my = layoutY(event.mouseY);
        const bool inside = mx >= v.barLeft && mx <= v.barRight && my >= v.firstRow && my < v.firstRow + v.rows;
        if (!inside) return false;
        moveBar(v, v.first + my - v.firstRow);
        choice = v.bar;
        return true;
    }
    if (event.kind == kindRightDown) return true;
    if (event.kind != kindKey) return false;
    switch (event.keyCode) {
        case keyEnter: choice = v.bar; return true;
        case keyEsc:
        case keyF10: return true;
        case keyUp: moveBar(v, v.bar == 0 ? last : v.bar - 1); break;
        case keyDown: moveBar(v, v.bar == last ? 0 : v.bar + 1); break;
        case keyHome: moveBar(v, 0); break;
        case keyEnd: moveBar(v, last); break;
        default: break;
    }
    return false;
}

}  // namespace

int runMenuList(const MenuList& menu) {
    MenuView v{menu, static_cast<uint8_t>(menu.left + 1), static_cast<uint8_t>(menu.right - 1),
               static_cast<uint8_t>(menu.top + 1), rowsShown(menu)};
    const uint8_t bottom = static_cast<uint8_t>(v.firstRow + v.rows);
    hideMouse();
    // Without room for the window nothing may be drawn, and closing it would take down
    // the main screen instead.
    if (openShadowWindow(menu.left, menu.top, menu.right, bottom) < 0) {
        showMouse();
        return menuCancelled;
    }
    drawFrame(menu.left, menu.top, menu.right, bottom, 1, colourScheme().menues);
    drawItems(v);
    showMouse();

    int choice = menuCancelled;
    bool done = false;
    while (!done) {
        const EventRecord event = waitEvent(kindCommand);
        hideMouse();
        done = takeEvent(v, event, choice);
        showMouse();
    }
    hideMouse();
    closeWindow(true);
    showMouse();
    return choice;
}
