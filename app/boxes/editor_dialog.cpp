/*
 * Gives dialogs a common frame, title and error colour, and hides or shows the mouse around
 * drawing, running and closing. A caller draws the dialog, adds its own texts while the mouse is
 * still hidden, then runs and closes it.
 */
#include "app/boxes/editor_dialog.h"

#include "events/capture.h"
#include "library/colours.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

constexpr uint8_t lightRed = 0x0C, white = 0x0F, red = 0x04;

}  // namespace

void putCentered(uint8_t y, uint8_t attr, const ShortString& text) {
    // A text of 10 characters starts at column 35. The sum is signed so that an overlong text
    // gives a negative column, held at 0 rather than wrapping in uint8_t.
    const int x = (81 - text.length()) / 2;
    putText(static_cast<uint8_t>(x > 0 ? x : 0), y, attr, text);
}

void drawEditorDialogFrame(const ShortString& title) {
    drawFrame(winX(0), winY(0), winRight(0), winBottom(0), 1, colourScheme().menues);
    putCentered(winY(0), colourScheme().menuhighlight, title);
}

uint8_t errorColour() {
    const uint8_t menues = colourScheme().menues;
    // The mask drops the blink bit. Menues 0x1F gives 0x1C, while 0x1C gives 0x1F and 0x4F stays
    // 0x4F.
    const uint8_t background = menues & 0x70;
    const bool clashes = (menues & 0x0F) == lightRed || background == red << 4;
    return static_cast<uint8_t>(background | (clashes ? white : lightRed));
}

bool drawEditorDialog(Dialog& dialog, const ShortString& title) {
    hideMouse();
    drawDialog(dialog);
    if (!dialogShown(dialog)) return false;
    drawEditorDialogFrame(title);
    return true;
}

uint16_t runEditorDialogOnce(Dialog& dialog, uint8_t startIndex) {
    showMouse();
    const uint16_t result = runDialog(dialog, startIndex);
    hideMouse();
    return result;
}

void closeEditorDialog(Dialog& dialog) {
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    showMouse();
}

uint16_t runEditorDialog(Dialog& dialog, uint8_t startIndex) {
    const uint16_t result = runEditorDialogOnce(dialog, startIndex);
    closeEditorDialog(dialog);
    return result;
}
