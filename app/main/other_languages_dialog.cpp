/*
 * Lets the user show further libraries beside the original, either from a dialog or from --also on
 * the command line, and switches the left column. Both ways end in addOtherLanguage, whose status
 * decides what is reported. They differ in how a failure is told: the dialog opens an error box at
 * once, while the command line queues a note that the main screen shows later.
 */
#include "app/main/other_languages_dialog.h"

#include <string_view>

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/files/file_dialogs.h"
#include "app/list/other_languages.h"
#include "app/main/startup_messages.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/events.h"
#include "library/file_names.h"
#include "library/library.h"

namespace {

constexpr uint8_t nameLength = 128, nameWidth = 40;
constexpr uint16_t valueOk = 0, valueAbort = 1;

// The typed file name, or false after Abort.
bool askFileName(ShortString& path, bool& nameWhole) {
    // Both results are written only after OK with a name in the field; an empty name counts as
    // Abort, and the caller's variables keep their values.
    Dialog dialog = newDialog(10, 8, 70, 14);
    InputLine field = newInputLine(2, 2, nameLength, nameWidth, "#Filename: ", "");
    Button buttons[2] = {newButton(3, 4, keyEnter, valueOk, "#OK"), newButton(46, 4, keyEsc, valueAbort, "#Abort")};
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    addControl(dialog, field);
    addControl(dialog, buttonGroup);
    drawEditorDialog(dialog, " Also load ");
    if (runEditorDialog(dialog, 1) != valueOk || field.getText().empty()) return false;
    path = loadFilePath(nameForSystem(field.getText()));
    nameWhole = !field.charLost;
    return true;
}

// The box for a failure in the dialog. A status other than not found or no memory is told as a
// file that is no VLT-file.
void reportUnread(uint8_t status, const ShortString& path) {
    const ShortString shown = nameForScreen(path.view());
    switch (status) {
        case statusNotFound: showErrorBox(boxMessage("File ", shown, " not found!")); break;
        case statusNoMemory: showErrorBox(boxMessage("Not enough free memory to load file ", shown, " !")); break;
        default: showErrorBox(boxMessage("File ", shown, " is not a VLT-file!")); break;
    }
}

void noteUnreadable(uint8_t status, const ShortString& path) {
    // The same three messages as reportUnread, joined into one text: with statusNotFound and the
    // name X.VLT it reads "File X.VLT not found!".
    ShortString note(status == statusNoMemory ? "Not enough free memory to load file " : "File ");
    note.append(nameForScreen(path.view()));
    note.append(status == statusNotFound ? " not found!" : status == statusNoMemory ? " !" : " is not a VLT-file!");
    noteStartupMessage(note);
}

}  // namespace

void alsoLoadDialog() {
    // Tested before the name is asked for, so that nobody types a name that could not be used.
    if (otherLanguageCount() == maxOtherLanguages) {
        showMessageBox("Also load", "Two other libraries are shown already.");
        return;
    }
    ShortString path;
    bool nameWhole = true;
    if (!askFileName(path, nameWhole)) return;
    // A name that lost characters as it was typed names a file that was not meant.
    const uint8_t status = nameWhole ? addOtherLanguage(path) : uint8_t{statusNotFound};
    // The outcome is kept in status, and the shared code is put back to done whether or not the
    // library was read.
    statusCode() = statusDone;
    if (status != statusDone) {
        reportUnread(status, path);
        return;
    }
    // The library just added is the last one: when the count has become 2, its index is 1. The F6
    // hint below appears for the first library alone, since that is the one F6 shows.
    ShortString shown = otherLanguageName(otherLanguageCount() - 1);
    shown.append(" is shown beside the original.");
    showMessageBox("Also load", shown, otherLanguageCount() == 1 ? "F6 shows it in the left column." : "");
}

void switchLeftColumn() {
    if (otherLanguageCount() == 0) {
        showMessageBox("Other language", "No other library is loaded.", "Use --also or the menu's \"Also load\".");
        return;
    }
    // Turns the setting over first, because the redraw that follows shows the column according to
    // it.
    setLeftColumnShowsOther(!leftColumnShowsOther());
    redrawLibraryView();
}

void loadAlsoLibraries(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, which matches neither form and is passed
        // over.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--") return;
        ShortString path;
        // The ++i takes the next argument as the value whatever it looks like, so "--also --"
        // names a file "--" and does not end the options. A last "--also" without a value is
        // skipped.
        if (arg == "--also" && i + 1 < argc) path = libraryPathFromName(ShortString(std::string_view(argv[++i])));
        else if (arg.rfind("--also=", 0) == 0) path = libraryPathFromName(ShortString(arg.substr(7)));
        else continue;
        // A library that fails does not stop the loop; each failure gets a note and the next
        // --also is still read.
        const uint8_t status = addOtherLanguage(path);
        if (status != statusDone) noteUnreadable(status, path);
    }
}
