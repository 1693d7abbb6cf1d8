/*
 * Asks for a file name in a save or a load dialog, writes or reads the string library under it,
 * and brings the main screen up to date. Both dialogs loop: draw the directory line and frame, run
 * the controls, and on OK turn the typed text into a path and try the file. A failed attempt
 * leaves the dialog open for another try, while success or Abort ends the loop. The file name,
 * display name and modified flag are set only after the file operation has succeeded. With unsaved
 * changes, the load dialog can open the save dialog first.
 */
#include "app/file_dialogs.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/boxes.h"
#include "app/list_view.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 20, boxTop = 4, boxRight = 60;
constexpr uint8_t saveBoxBottom = 12;
constexpr uint8_t loadBoxBottomModified = 12, loadBoxBottom = 10;
constexpr uint8_t fileNameLength = 128, fileNameWidth = 24;
constexpr uint8_t languageLength = 12;
constexpr uint8_t displayNameLength = 12;
// Counted in screen characters, not bytes. After the 13 cells of "Current Dir: " from column 2, 24
// more end on column 38, inside the right frame line of the 41-column box.
constexpr std::size_t directoryShown = 24;
// The message and error boxes have 59 cells between their frame lines; a longer text would
// run over the frame and stay on the screen after the box has closed.
constexpr std::size_t boxTextWidth = 59;
constexpr std::string_view ellipsis = "...";
constexpr uint16_t valueOK = 0, valueAbort = 1, valueSaveFirst = 128;

// The directory comes from the system in UTF-8; the screen shows code page 437.
ShortString directoryForDisplay(const std::string& path) {
    ShortString shown;
    std::size_t i = 0;
    while (i < path.size() && shown.length() < directoryShown) {
        unsigned char lead = static_cast<unsigned char>(path[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character. For example, C3 A9 gives one extra byte and the bits 3, then (3 << 6)
        // | 0x29 = 0xE9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // The length check keeps a sequence cut off at the end of the path from being read past
        // its last byte.
        bool valid = extra >= 0 && i + extra < path.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(path[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            ch = (ch << 6) | (next & 0x3F);
        }
        int code = valid ? unicodeToCp437(ch) : -1;
        // Control characters in a directory name would be shown as glyphs anyway; a
        // character the screen cannot show becomes "?".
        shown.append(static_cast<uint8_t>(code >= 0 ? code : '?'));
        // After a bad sequence only one byte is skipped, so decoding picks up again at the next
        // valid lead byte; each byte skipped this way costs one "?".
        i += valid ? extra + 1 : 1;
    }
    return shown;
}

// The root directory already ends in "/" and gets no second one. An empty result becomes "/", and
// the empty test also keeps back() from being called on an empty string.
std::string workingDirectoryWithSlash() {
    std::string directory = currentDirectory();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}


// Step 2 of every pass: the directory line, the frame and the title.
void drawPassTexts(const Dialog& dialog, const char* title) {
    // Window coordinates refer to the current window, so without the dialog's own window these
    // texts would land somewhere else on the screen.
    if (!dialogShown(dialog)) return;
    putText(winX(2), winY(2), colourScheme().menuhighlight, ShortString("Current Dir: ") + currentDirectoryText());
    drawEditorDialogFrame(title);
}

// Writes the library; true when it was written. Failures are reported here.
bool saveUnder(const ShortString& name, const ShortString& language) {
    switch (saveLibrary(name, language)) {
        case statusDone: {
            LibraryModel& model = library();
            model.libraryLanguage = language;
            model.libraryLanguage.cutTo(languageLength);
            ShortString& fileName = libraryFileName();
            fileName = name;
            fileName.cutTo(fileNameLength);
            model.libraryDisplayName = displayNameOf(name);
            model.libraryDisplayName.cutTo(displayNameLength);
            appState().libraryModified = false;
            // Drawn last, because the status line shows the names set above and a "*" for as long
            // as libraryModified is set.
            drawStatusLine();
            return true;
        }
        case statusNoMemory:
            // The failure is reported here, so the shared status is set back to done and does not
            // linger after the box.
            statusCode() = statusDone;
            showErrorBox(boxMessage("Not enough free memory to save file ", name, " !"));
            return false;
        default:
            statusCode() = statusDone;
            showErrorBox(boxMessage("Error writing file ", name, " !"));
            return false;
    }
}

// Reads the library; true when it replaced the one in memory. On every failure the strings,
// the list and the modified flag stay as they were.
bool loadFrom(const ShortString& path) {
    switch (loadLibrary(path)) {
        case statusDone: {
            // Nothing is drawn here: the dialog still covers the screen, and loadDialog shows the
            // new library once it has closed.
            ShortString& fileName = libraryFileName();
            fileName = path;
            fileName.cutTo(fileNameLength);
            LibraryModel& model = library();
            model.libraryDisplayName = displayNameOf(path);
            model.libraryDisplayName.cutTo(displayNameLength);
            appState().libraryModified = false;
            return true;
        }
        case statusNotFound:
            showErrorBox(boxMessage("File ", path, " not found!"));
            return false;
        case statusCorrupt:
            showErrorBox(boxMessage("File ", path, " is not a VLT-file!"));
            return false;
        case statusNoMemory:
            showErrorBox(boxMessage("Not enough free memory to load file ", path, " !"));
            return false;
        default:
            return false;
    }
}

void showLoadedLibrary() {
    ListState& list = listState();
    drawStatusLine();
    drawListPage(0);
    drawScrollbar(0, false);
    list.topIndex = 0;
    list.selectedIndex = 0;
    paintSelection(colourScheme().selectbar);
}

}  // namespace

// Fits the message into the box by shortening only the path; before and after are kept whole. With
// "File " and " not found!" (16 characters) the room is 43, so a path of 60 keeps its first 13 and
// last 27 characters around the "...". When three cells or fewer are left, a path that does not
// fit is dropped altogether.
ShortString boxMessage(std::string_view before, const ShortString& path, std::string_view after) {
    // The min stops the unsigned subtraction from wrapping round to a huge room when the fixed
    // texts alone exceed the box.
    const std::size_t room = boxTextWidth - std::min(boxTextWidth, before.size() + after.size());
    ShortString text(before);
    if (path.length() <= room) {
        text.append(path);
    } else if (room > ellipsis.size()) {
        // The end names the file, so it keeps the larger part.
        const std::size_t head = (room - ellipsis.size()) / 3;
        const std::size_t tail = room - ellipsis.size() - head;
        text.append(path.view().substr(0, head));
        text.append(ellipsis);
        text.append(path.view().substr(path.length() - tail));
    }
    text.append(after);
    return text;
}

ShortString currentDirectoryText() { return directoryForDisplay(workingDirectoryWithSlash()); }

ShortString saveFileName(const ShortString& typed) {
    if (typed.empty()) return typed;
    return libraryPathFromName(typed);
}

// A name typed with a directory is used as it stands; a bare name gets the working directory in
// front. Empty input stays empty.
ShortString loadFilePath(const ShortString& typed) {
    if (typed.empty()) return typed;
    if (!splitPath(typed).directory.empty()) return libraryPathFromName(typed);
    ShortString path = libraryPathFromName(typed);
    std::string full = workingDirectoryWithSlash() + path.str();
    // A working directory too long for the 128 characters of a library path: the name
    // alone still finds the file, since the program never changes its directory.
    if (full.size() > fileNameLength) return path;
    // With a directory of 119 characters and a name of 9 the full path is exactly 128 and is still
    // used; one more character falls back to the bare name.
    return ShortString(full);
}

void saveDialog() {
    Button buttons[2] = {
        newButton(3, 7, keyEnter, valueOK, "#OK"),
        newButton(29, 7, keyEsc, valueAbort, "#Abort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, saveBoxBottom);
    InputLine fileNameField = newInputLine(2, 3, fileNameLength, fileNameWidth, "#Filename: ", libraryFileName());
    InputLine languageField =
        newInputLine(2, 5, languageLength, languageLength, "#Speechname: ", library().libraryLanguage);
    addControl(dialog, fileNameField);
    addControl(dialog, languageField);
    addControl(dialog, buttonGroup);
    bool done = false;

    hideMouse();
    drawDialog(dialog);
    showMouse();
    while (!done) {
        hideMouse();
        drawPassTexts(dialog, " Save ");
        showMouse();
        uint16_t result = runDialog(dialog, 1);
        hideMouse();
        if (result == valueAbort) {
            done = true;
        } else if (result == valueOK) {
            // The mouse is shown while saveUnder may put up an error box, then hidden again, so
            // that this branch meets the showMouse below in the same state as the others.
            showMouse();
            ShortString name = saveFileName(fileNameField.getText());
            ShortString language = upcaseText(languageField.getText());
            // A failed save leaves done false, so the next pass draws the texts again and runs the
            // same dialog.
            done = saveUnder(name, language);
            hideMouse();
        }
        showMouse();
    }
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    showMouse();
}

void loadDialog() {
    // Read once, because the button row, the number of buttons and the window height all depend on
    // it and must agree while the dialog is open.
    const bool modified = appState().libraryModified;
    const uint8_t buttonRow = modified ? 7 : 5;
    Button buttons[3] = {
        newButton(3, buttonRow, keyEnter, valueOK, "#OK"),
        newButton(12, buttonRow, keyAltS, valueSaveFirst, "#Save first"),
        newButton(29, buttonRow, keyEsc, valueAbort, "#Abort"),
    };
    // The control takes the first two buttons when nothing was modified, so Abort moves into the
    // place of "Save first".
    if (!modified) buttons[1] = buttons[2];
    ButtonControl buttonGroup = newButtonControl(1, modified ? 3 : 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, modified ? loadBoxBottomModified : loadBoxBottom);
    InputLine fileNameField = newInputLine(2, 3, fileNameLength, fileNameWidth, "#Filename: ", "");
    addControl(dialog, fileNameField);
    addControl(dialog, buttonGroup);
    bool done = false;
    bool loaded = false;

    hideMouse();
    drawDialog(dialog);
    showMouse();
    while (!done) {
        hideMouse();
        drawPassTexts(dialog, " Load ");
        if (modified && dialogShown(dialog)) putCentered(winY(5), colourScheme().menuhighlight, "WARNING: File has been modified!");
        showMouse();
        uint16_t result = runDialog(dialog, 1);
        hideMouse();
        if (result == valueAbort) {
            done = true;
        } else if (result == valueSaveFirst) {
            // Saving does not end the loop: the user comes back to this dialog and still has to
            // confirm the load.
            saveDialog();
        } else if (result == valueOK) {
            showMouse();
            ShortString typed = fileNameField.getText();
            if (typed.empty()) {
                // OK without a name closes the dialog like Abort; loaded stays false, so the list
                // is not reset.
                done = true;
            } else {
                loaded = loadFrom(loadFilePath(typed));
                done = loaded;
            }
            hideMouse();
        }
        showMouse();
    }
    hideMouse();
    closeDialog(dialog);
    disposeDialog(dialog);
    // Waits until the dialog is closed, so that the list and status line are not drawn over its
    // window or overwritten when it goes.
    if (loaded) showLoadedLibrary();
    showMouse();
}
