#include "app/list/status_line.h"

#include "app/list/list_view.h"
#include "app/list/other_languages.h"
#include "checks/checks.h"
#include "events/capture.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/notes.h"
#include "screen/screen.h"

namespace {


struct StatusLineState {
    ShortString warning;  // shown in the left half instead of the original's name; empty for none
};

StatusLineState state;

// Light red on the status line's background, white where that background is red itself.
uint8_t warningColour() {
    constexpr uint8_t red = 4, lightRed = 12, white = 15;
    const uint8_t background = colourScheme().statusline & 0x70;
    return static_cast<uint8_t>(background | (background == red << 4 ? white : lightRed));
}

}  // namespace

void setStatusWarning(const ShortString& warning) {
    if (warning == state.warning) return;
    state.warning = warning;
    drawStatusLine();
}

void statusLineReset() { state = StatusLineState{}; }

// The fields keep their places against the divider and the right edge, as the list's
// columns do: at 80 columns the divider is column 39, the review count ends on column 37
// and the progress on column 78.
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
    if (!state.warning.empty()) {
        // Unsaved work with nowhere to go matters more than the count of marks.
        ShortString warning = state.warning;
        warning.cutTo(static_cast<std::size_t>(l.dividerColumn - 2));  // the left half, up to the divider
        putText(1, statusRow, warningColour(), warning);
    } else {
        putText(1, statusRow, attr, leftColumnName());
        // How many strings are marked for review, at the end of the left half.
        ShortString toReview;
        if (reviewMarkCount() > 0) {
            toReview.appendNumber(static_cast<unsigned>(reviewMarkCount()));
            toReview.append(" to review");
        }
        if (!toReview.empty())
            putText(static_cast<uint16_t>(l.dividerColumn - 1 - toReview.length()), statusRow, attr, toReview);
    }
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
    if (libraryModified()) putCell(static_cast<uint16_t>(l.dividerColumn + 2), statusRow, '*', attr);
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

void redrawLibraryView() {
    hideMouse();
    drawListPage(listState().topIndex);
    paintSelection(colourScheme().selectbar);
    drawScrollbar(listState().selectedIndex, false);
    drawStatusLine();
    showMouse();
}
