#include "app/boxes/menu_list.h"

#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "library/colours.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

struct MenuGeometry {
    uint8_t barLeft, barRight;      // the inside of the frame, which the bar paints
    uint8_t firstRow, lastRow;      // the item rows
};

MenuGeometry geometryOf(const MenuList& menu) {
    const uint8_t firstRow = static_cast<uint8_t>(menu.top + 1);
    return {static_cast<uint8_t>(menu.left + 1), static_cast<uint8_t>(menu.right - 1), firstRow,
            static_cast<uint8_t>(firstRow + menu.itemCount - 1)};
}

void paintBar(const MenuGeometry& g, uint8_t row, uint8_t attr) { paintRect(g.barLeft, row, g.barRight, row, attr); }

void moveBar(const MenuGeometry& g, uint8_t& bar, uint8_t row) {
    paintBar(g, bar, colourScheme().menues);
    bar = row;
    paintBar(g, bar, colourScheme().menuselectbar);
}

}  // namespace

int runMenuList(const MenuList& menu) {
    const MenuGeometry g = geometryOf(menu);
    const uint8_t bottom = static_cast<uint8_t>(g.lastRow + 1);
    hideMouse();
    // Without room for the window nothing may be drawn, and closing it would take down
    // the main screen instead.
    if (openShadowWindow(menu.left, menu.top, menu.right, bottom) < 0) {
        showMouse();
        return menuCancelled;
    }
    drawFrame(menu.left, menu.top, menu.right, bottom, 1, colourScheme().menues);
    fillRect(g.barLeft, g.firstRow, g.barRight, g.lastRow, ' ', colourScheme().menues);
    for (uint8_t i = 0; i < menu.itemCount; ++i)
        putText(static_cast<uint8_t>(menu.left + 2), g.firstRow + i, colourScheme().menues, menu.items[i]);
    uint8_t bar = g.firstRow;
    paintBar(g, bar, colourScheme().menuselectbar);
    showMouse();

    int choice = menuCancelled;
    bool done = false;
    while (!done) {
        const EventRecord event = waitEvent(kindCommand);
        hideMouse();
        if (event.kind == kindLeftDown) {
            // A press beside the rows or on the frame leaves the menu open.
            // The menu counts cells from the corner of the dialogs' layout area.
            const uint8_t mx = layoutX(event.mouseX), my = layoutY(event.mouseY);
            if (mx >= g.barLeft && mx <= g.barRight && my >= g.firstRow && my <= g.lastRow) {
                moveBar(g, bar, my);
                choice = bar - g.firstRow;
                done = true;
            }
        } else if (event.kind == kindRightDown) {
            done = true;
        } else if (event.kind == kindKey) {
            switch (event.keyCode) {
                case keyEnter: choice = bar - g.firstRow; done = true; break;
                case keyEsc:
                case keyF10: done = true; break;
                case keyUp: moveBar(g, bar, bar == g.firstRow ? g.lastRow : bar - 1); break;
                case keyDown: moveBar(g, bar, bar == g.lastRow ? g.firstRow : bar + 1); break;
                default: break;
            }
        }
        showMouse();
    }
    hideMouse();
    closeWindow(true);
    showMouse();
    return choice;
}
