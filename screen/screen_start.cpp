/*
 * Starts or resets the screen layer's parts, cell buffer first.
 */
#include "screen/screen_start.h"

#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/scroll.h"
#include "screen/windows.h"

void startScreen() {
    startCellBuffer();
    resetWindowStack();
    deviceOpen();
}

void resetScreen(bool colour) {
    clearCellBuffer(colour);
    // Also forgets the paged window, a pointer into the old stack.
    resetScreenGeometry();
    resetWindowStack();
}
