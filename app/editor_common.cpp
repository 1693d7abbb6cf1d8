#include "app/editor_common.h"

#include <string>

#include "app/list_view.h"
#include "app/other_languages.h"
#include "checks/checks.h"
#include "events/capture.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/reference.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

AppState state;

constexpr uint8_t lightRed = 0x0C, white = 0x0F, red = 0x04;

}  // namespace

AppState& appState() { return state; }
void resetAppState() { state = AppState{}; }

void putCentered(uint8_t y, uint8_t attr, const ShortString& text) {
    const int x = (81 - text.length()) / 2;
    putText(static_cast<uint8_t>(x > 0 ? x : 0), y, attr, text);
}

void drawEditorDialogFrame(const ShortString& title) {
    drawFrame(winX(0), winY(0), winRight(0), winBottom(0), 1, colourScheme().menues);
    putCentered(winY(0), colourScheme().menuhighlight, title);
}

// The fields keep their places against the divider and the right edge, as the list's
// columns do: at 80 columns the divider is column 39 and the progress ends on column 78.
void drawStatusLine() {
    MainScreenDrawing main;
    const ListLayout l = listLayout();
    const uint8_t statusRow = l.statusRow;
    const auto progressEnd = static_cast<uint16_t>(l.scrollbarColumn - 1);
    const auto rightLeft = static_cast<uint16_t>(l.dividerColumn + 3);
    const uint8_t attr = colourScheme().statusline;
    fillRect(0, statusRow, l.scrollbarColumn, statusRow, ' ', attr);
    putCell(l.dividerColumn, statusRow, 179, attr);
    // Put together in short strings: the status line is drawn after every edit, and must
    // never need memory that may be gone.
    putText(1, statusRow, attr, leftColumnName());
    ShortString right = libraryLanguage();
    right.append(" (");
    right.append(libraryDisplayName());
    right.append(')');
    // The number and the progress keep their place; only the longest language and file
    // names together reach them, and lose their last cells to the number.
    const ShortString progress = progressText();
    const auto progressLeft = static_cast<uint16_t>(progressEnd + 1 - progress.length());
    ShortString number;
    number.appendNumber(listState().selectedIndex);
    const auto numberLeft = static_cast<uint16_t>(progressLeft - 1 - number.length());
    right.cutTo(static_cast<std::size_t>(numberLeft - 1 - rightLeft));
    putText(rightLeft, statusRow, attr, right);
    if (state.libraryModified) putCell(static_cast<uint16_t>(l.dividerColumn + 2), statusRow, '*', attr);
    putText(numberLeft, statusRow, attr, number);
    putText(progressLeft, statusRow, attr, progress);
}

ShortString progressText() {
    // Blanks alone, as a save pads an empty fixed-width string, are not a translation.
    ShortString text;
    text.appendNumber(static_cast<unsigned>(translatedCount()));
    text.append('/');
    text.appendNumber(static_cast<unsigned>(libraryStringCount()));
    return text;
}

uint8_t errorColour() {
    const uint8_t menues = colourScheme().menues;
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

uint16_t runEditorDialog(Dialog& dialog, uint8_t startIndex) {
    showMouse();
    const uint16_t result = runDialog(dialog, startIndex);
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    showMouse();
    return result;
}

void redrawLibraryView() {
    hideMouse();
    drawListPage(listState().topIndex);
    paintSelection(colourScheme().selectbar);
    drawScrollbar(listState().selectedIndex, false);
    drawStatusLine();
    showMouse();
}
