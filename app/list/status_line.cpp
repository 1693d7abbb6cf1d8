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

constexpr uint8_t statusRow = 24;
constexpr uint8_t progressEnd = 78;  // the last column of the progress count
constexpr uint8_t warningWidth = 37;  // the left half, up to the divider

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

void drawStatusLine() {
    const uint8_t attr = colourScheme().statusline;
    fillRect(0, statusRow, 79, statusRow, ' ', attr);
    putCell(39, statusRow, 179, attr);
    // Put together in short strings: the status line is drawn after every edit, and must
    // never need memory that may be gone.
    if (!state.warning.empty()) {
        // Unsaved work with nowhere to go matters more than the count of marks.
        ShortString warning = state.warning;
        warning.cutTo(warningWidth);
        putText(1, statusRow, warningColour(), warning);
    } else {
        putText(1, statusRow, attr, leftColumnName());
        // How many strings are marked for review, at the end of the left half.
        ShortString toReview;
        if (reviewMarkCount() > 0) {
            toReview.appendNumber(static_cast<unsigned>(reviewMarkCount()));
            toReview.append(" to review");
        }
        if (!toReview.empty()) putText(static_cast<uint8_t>(38 - toReview.length()), statusRow, attr, toReview);
    }
    ShortString right = libraryLanguage();
    right.append(" (");
    right.append(libraryDisplayName());
    right.append(')');
    // The number and the progress keep their place; only the longest language and file
    // names together reach them, and lose their last cells to the number.
    const ShortString progress = progressText();
    const uint8_t progressLeft = static_cast<uint8_t>(progressEnd + 1 - progress.length());
    ShortString number;
    number.appendNumber(listState().selectedIndex);
    const uint8_t numberLeft = static_cast<uint8_t>(progressLeft - 1 - number.length());
    right.cutTo(static_cast<std::size_t>(numberLeft - 1 - 42));
    putText(42, statusRow, attr, right);
    if (libraryModified()) putCell(41, statusRow, '*', attr);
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
