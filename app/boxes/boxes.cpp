/*
 * Shows the Info box, message and error boxes and a two-button question, each of which blocks
 * until the user answers. Every path gives the memory reserve back before it builds its dialog,
 * writes its texts only if drawEditorDialog succeeded, runs and closes the dialog, and then
 * retakes the reserve. The message and error calls all end in the array form of showOkBox, while
 * the Info box and the question go through the same steps themselves.
 */
#include "app/boxes/boxes.h"

#include <cstdio>
#include <string>

#include "app/boxes/editor_dialog.h"
#include "app/boxes/memory_reserve.h"
#include "app/boxes/program_name.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace {

constexpr uint16_t resultOk = 0;

// Dialog row dy, centred on the screen.
void centredLine(uint8_t dy, uint8_t attr, const ShortString& text) { putCentered(winY(dy), attr, text); }

// Every line makes the box one row taller.
void showOkBox(const ShortString& title, const ShortString* texts, uint8_t lines) {
    // A count of 0 still reads texts[0], so the array must hold at least one string. Lines past
    // messageLinesMax are dropped.
    if (lines < 1) lines = 1;
    if (lines > messageLinesMax) lines = messageLinesMax;
    releaseMemoryReserve();
    // One line gives screen rows 7 to 12 with the button on dialog row 4; five give rows 7 to 16
    // with the button on row 8. As the text starts on dialog row 2, one blank row stays above the
    // button in both cases.
    Dialog dialog = newDialog(10, 7, 70, static_cast<uint8_t>(11 + lines));
    // Enter presses the only button, as the current one; its own key is Esc, with which
    // users close a box that has one way out.
    Button ok = newButton(27, static_cast<uint8_t>(3 + lines), keyEsc, resultOk, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    addControl(dialog, group);
    if (drawEditorDialog(dialog, title))
        for (uint8_t i = 0; i < lines; ++i) centredLine(static_cast<uint8_t>(2 + i), colourScheme().menues, texts[i]);
    // This runs even when nothing was drawn, because it also closes and disposes the dialog.
    runEditorDialog(dialog, 1);
    retakeMemoryReserve();
}

void showOkBox(const ShortString& title, const ShortString& text, const ShortString& secondLine = {}) {
    const ShortString texts[2] = {text, secondLine};
    // An empty second line counts as none, so the box keeps its one-line height.
    showOkBox(title, texts, secondLine.empty() ? 1 : 2);
}

// The blanks keep the title clear of the frame line it is drawn over: "Note" becomes " Note ".
ShortString framedTitle(const ShortString& title) {
    ShortString framed(" ");
    framed.append(title);
    framed.append(' ');
    return framed;
}

struct InfoLine {
    uint8_t row;
    bool highlighted;  // Menuhighlight, else Menues
    const char* text;
};
constexpr InfoLine infoLines[] = {
    {4, false, "VLT-Edit is free to use and to pass on."},
    {5, false, "It comes without any warranty: keep a copy"},
    {6, false, "of your library files before you edit them."},
    {7, false, "Use it at your own risk."},
    {9, true, "The VLT-Edit project"},
    {10, true, "Report problems and suggestions"},
    {11, true, "in the project's issue tracker."},
};

ShortString freeMemoryText() {
    char figure[32];
    // Bytes become units of 1024 with one decimal, padded to four characters: 65536 gives "64.0"
    // and 5120 gives " 5.0".
    std::snprintf(figure, sizeof figure, "%4.1f", static_cast<double>(totalFree()) / 1024.0);
    ShortString text("Free memory : ");
    text.append(figure);
    text.append('k');
    return text;
}

// The box's window must be open, since centredLine counts rows from it. Rows 3, 8 and 12 stay
// blank between the groups, and the button stands on row 15.
void drawInfoTexts() {
    ShortString built(titleText);
    built.append(", released ");
    built.append(releaseDate());
    centredLine(1, colourScheme().menuhighlight, built);
    centredLine(2, colourScheme().menuhighlight, authorCredit());
    for (const InfoLine& line : infoLines)
        centredLine(line.row, line.highlighted ? colourScheme().menuhighlight : colourScheme().menues, line.text);
    // Measured now, with the reserve given back and the box's window taken.
    centredLine(13, colourScheme().menues, freeMemoryText());
}

}  // namespace

void showInfoBox() {
    releaseMemoryReserve();
    // Esc as in the message boxes.
    Button ok = newButton(26, 15, keyEsc, resultOk, "#OK");
    ButtonControl group = newButtonControl(1, 1, &ok);
    Dialog dialog = newDialog(10, 4, 70, 20);
    addControl(dialog, group);

    if (drawEditorDialog(dialog, " Info ")) drawInfoTexts();
    runEditorDialog(dialog, 1);
    retakeMemoryReserve();
}

void showMessageBox(const ShortString& title, const ShortString& text, const ShortString& secondLine) {
    showOkBox(framedTitle(title), text, secondLine);
}

void showMessageLines(const ShortString& title, const ShortString* lines, uint8_t count) {
    showOkBox(framedTitle(title), lines, count);
}

void showErrorBox(const ShortString& text, const ShortString& secondLine) { showOkBox(" Error ", text, secondLine); }

// Position in the group and place on the screen are independent here: the "no" button comes first
// in the array but stands at column 38, right of "yes" at column 12. The answer rests on the
// result values alone, and anything other than resultYes counts as no.
bool askChoice(const ShortString& title, const ShortString& text, const ShortString& secondLine,
               const ShortString& yesLabel, const ShortString& noLabel) {
    constexpr uint16_t resultYes = 0, resultNo = 1;
    releaseMemoryReserve();
    const uint8_t lines = secondLine.empty() ? 1 : 2;
    const uint8_t row = static_cast<uint8_t>(3 + lines);
    // The group's first button is current when the focus enters it: that is the safe
    // one, though it stands on the right; Tab and Shift-Tab both reach the other.
    Button buttons[2] = {
        newButton(38, row, keyEsc, resultNo, noLabel),
        newButton(12, row, 0, resultYes, yesLabel),
    };
    ButtonControl group = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(10, 7, 70, static_cast<uint8_t>(11 + lines));
    addControl(dialog, group);
    ShortString framed(" ");
    framed.append(title);
    framed.append(' ');
    if (drawEditorDialog(dialog, framed)) {
        centredLine(2, colourScheme().menues, text);
        if (lines == 2) centredLine(3, colourScheme().menues, secondLine);
    }
    const uint16_t result = runEditorDialog(dialog, 1);
    retakeMemoryReserve();
    return result == resultYes;
}
