/*
 * Keeps overlapping windows as a linked list of heap blocks, each a record followed by the screen
 * cells it covers. openWindow copies those cells, the current window and the cursor into a new
 * block and pushes it; closeWindow pops the top block and puts them back, the cells only on
 * request. openShadowWindow goes through openWindow with a larger rectangle that takes in the
 * shadow. The first window opened switches the terminal to full screen, and closing the last one
 * switches it back.
 */
#include "screen/windows.h"

#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "screen/screen.h"

const uint8_t frameChars[4][6] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
};

namespace {

WindowStack stack;

uint8_t* savedCells(WindowRecord* w) { return reinterpret_cast<uint8_t*>(w + 1); }

// Opening allocates this size and closing recomputes it from the record's corners for heapRelease,
// so the corners must not change while the window is open.
uint32_t blockBytes(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2) {
    return static_cast<uint32_t>(sizeof(WindowRecord)) + rectBytes(x1, y1, x2, y2);
}

bool idInUse(int id) { return (stack.windowIdMap[id / 8] >> (id % 8)) & 1; }

int lowestFreeId() {
    for (int id = 0; id < windowIdLimit; ++id)
        if (!idInUse(id)) return id;
    return -1;
}

}  // namespace

const WindowStack& windowStack() { return stack; }
uint16_t windowCount() { return stack.windowCount; }

void resetWindowStack() {
    stack = WindowStack{};
    setDialogLayer(false);
}

int16_t openWindow(uint16_t x1, uint8_t y1, uint16_t x2, uint8_t y2) {
    uint32_t size = blockBytes(x1, y1, x2, y2);
    int id = lowestFreeId();
    // Both shortages are found before any state is touched, so a refusal leaves the screen and the
    // stack as they were.
    if (id < 0 || largestFreeBlock() < size) return -1;
    auto* w = static_cast<WindowRecord*>(heapAllocate(size));
    if (!w) return -1;
    w->shadowed = 0;
    // windowCount is not raised yet, so the first window gets 0 and later ones 1. The layer is
    // switched before saveRect and setWindow because the new corners count in it.
    w->dialogLayer = stack.windowCount > 0 ? 1 : 0;
    setDialogLayer(w->dialogLayer != 0);
    w->x1 = x1;
    w->y1 = y1;
    w->x2 = x2;
    w->y2 = y2;
    w->savedCursorX = hardwareCursorX();
    w->savedCursorY = hardwareCursorY();
    w->savedLeft = windowLeft();
    w->savedTop = windowTop();
    w->savedRight = windowRight();
    w->savedBottom = windowBottom();
    w->below = stack.topWindow;
    w->above = nullptr;
    saveRect(x1, y1, x2, y2, savedCells(w));
    setWindow(x1, y1, x2, y2);
    if (stack.topWindow) stack.topWindow->above = w;
    else stack.bottomWindow = w;
    stack.topWindow = w;
    stack.windowCount++;
    stack.windowIdMap[id / 8] = static_cast<uint8_t>(stack.windowIdMap[id / 8] | (1 << (id % 8)));
    w->id = static_cast<uint8_t>(id);
    // The first window takes the terminal over; the console lines stay on its normal screen.
    if (stack.windowCount == 1) terminalEnterFullScreen();
    return static_cast<int16_t>(id);
}

void closeWindow(bool restore) {
    WindowRecord* w = stack.topWindow;
    if (!w) return;
    stack.windowIdMap[w->id / 8] = static_cast<uint8_t>(stack.windowIdMap[w->id / 8] & ~(1 << (w->id % 8)));
    // Runs before the dialog layer changes, since the saved corners count in this window's own
    // layer.
    if (restore) restoreRect(w->x1, w->y1, w->x2, w->y2, savedCells(w));
    stack.topWindow = w->below;
    if (stack.topWindow) stack.topWindow->above = nullptr;
    else stack.bottomWindow = nullptr;
    // The window and cursor kept at opening count as the window below counts.
    setDialogLayer(stack.topWindow && stack.topWindow->dialogLayer);
    setWindow(w->savedLeft, w->savedTop, w->savedRight, w->savedBottom);
    setCursorPos(w->savedCursorX, w->savedCursorY);
    heapRelease(w, blockBytes(w->x1, w->y1, w->x2, w->y2));
    stack.windowCount--;
    if (stack.windowCount == 0) terminalLeaveFullScreen();
}

// The saved rectangle includes the shadow, so a restoring close removes that too. For (10, 5)-(40,
// 12) the block covers (10, 5)-(42, 13), and the strips shaded are columns 41 to 42 in rows 6 to
// 13 and columns 12 to 40 in row 13.
int16_t openShadowWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    int16_t id = openWindow(x1, y1, static_cast<uint8_t>(x2 + shadowWidth),
                            static_cast<uint8_t>(y2 + shadowHeight));
    if (id < 0) return -1;
    stack.topWindow->shadowed = 1;
    setWindow(x1, y1, x2, y2);
    shadeRect(static_cast<uint8_t>(x2 + 1), static_cast<uint8_t>(y1 + 1),
              static_cast<uint8_t>(x2 + shadowWidth), static_cast<uint8_t>(y2 + shadowHeight));
    shadeRect(static_cast<uint8_t>(x1 + shadowWidth), static_cast<uint8_t>(y2 + 1), x2,
              static_cast<uint8_t>(y2 + shadowHeight));
    return id;
}

void drawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style, uint8_t attr) {
    if (style < 1 || style > 4) return;
    const uint8_t* c = frameChars[style - 1];
    putCell(x1, y1, c[0], attr);
    putCell(x2, y1, c[1], attr);
    putCell(x1, y2, c[2], attr);
    putCell(x2, y2, c[3], attr);
    // Adjacent corners leave no gap to fill; columns 10 and 40 need 29 characters.
    if (x2 > x1 + 1) {
        ShortString line = repeatChar(c[5], x2 - x1 - 1);
        putText(static_cast<uint8_t>(x1 + 1), y1, attr, line);
        putText(static_cast<uint8_t>(x1 + 1), y2, attr, line);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        putCell(x1, static_cast<uint8_t>(y), c[4], attr);
        putCell(x2, static_cast<uint8_t>(y), c[4], attr);
    }
}

void shadeRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    // The counters are int because an 8-bit one would wrap and never pass an end of 255.
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            uint8_t cx = static_cast<uint8_t>(x), cy = static_cast<uint8_t>(y);
            if (colourDisplay()) {
                uint8_t a = cellAttr(cx, cy);
                // The character stays and only the low four bits survive, less the intensity bit:
                // 1Fh becomes 0Fh, then 07h. With bit 7 set the result is 80h.
                a = (a & 0x80) ? 0x80 : (a & 0x0F);
                a &= static_cast<uint8_t>(~0x08);
                putCell(cx, cy, cellChar(cx, cy), a);
            } else {
                putCell(cx, cy, 0xB1, 0x07);
            }
        }
    }
}
