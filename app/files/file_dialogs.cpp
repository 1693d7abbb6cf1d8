#include "app/files/file_dialogs.h"
#include "app/files/own_memory.h"

#include <climits>
#include <cstring>

#include <algorithm>
#include <string_view>

#include "app/boxes/boxes.h"
#include "app/list/list_view.h"
#include "app/files/lock_question.h"
#include "app/files/overwrite_questions.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/keeping_save.h"
#include "library/library.h"
#include "platform/files/file_paths.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 20, boxTop = 4, boxRight = 60;
constexpr uint8_t saveBoxBottom = 12;
constexpr uint8_t loadBoxBottomModified = 12, loadBoxBottom = 10;
constexpr uint8_t fileNameLength = 128, fileNameWidth = 24;
constexpr uint8_t languageLength = 12;
constexpr std::size_t directoryShown = 24;
// The message and error boxes have 59 cells between their frame lines; a longer text would
// run over the frame and stay on the screen after the box has closed.
constexpr std::size_t boxTextWidth = 59;
constexpr std::string_view ellipsis = "...";
constexpr uint16_t valueOK = 0, valueAbort = 1, valueSaveFirst = 128;

// The working directory with its "/", in a fixed buffer: the dialogs must work when the
// process has no memory left beyond its own heap.
struct WorkingDirectory {
    char text[PATH_MAX + 1] = {};
    std::size_t length = 0;
    std::string_view view() const { return {text, length}; }
};

WorkingDirectory workingDirectoryWithSlash() {
    WorkingDirectory directory;
    directory.length = currentDirectory(directory.text, sizeof directory.text - 1);
    if (directory.length == 0 || directory.text[directory.length - 1] != '/') directory.text[directory.length++] = '/';
    return directory;
}

// Every control in place and the window open: the dialog can be used.
bool dialogComplete(const Dialog& dialog) { return dialogShown(dialog) && dialog.nodesMissing == 0; }

// Drawn before every run of the dialog, which stays open after a failed save or load:
// the directory line, the frame and the title.
void drawPassTexts(const Dialog& dialog, const char* title) {
    if (!dialogShown(dialog)) return;
    putText(winX(2), winY(2), colourScheme().menuhighlight, ShortString("Current Dir: ") + currentDirectoryText());
    drawEditorDialogFrame(title);
}

// The model after a save under this name and language.
void takeSavedName(const ShortString& name, const ShortString& language, const FileStamp& written) {
    // A new language is a change to undo like any other; the library is then as written.
    setLibraryLanguage(language);
    markLibrarySaved();
    keepInOwnMemory(language);
    setLibraryFileName(name);
    const ShortString& fileName = libraryFileName();
    setLibraryDisplayName(displayNameOf(name));
    noteLibraryOnDisk(fileName, written);
    keepLockOnlyFor(fileName);
    drawStatusLine();
}

// The second line of the box about a failed write: the system's reason, or why the name
// was refused before anything was written.
ShortString writeFailureReason(const ShortString& name, int error) {
    if (name.empty()) return "No file name was given.";
    if (error == 0) return {};
    return nameForScreen(std::strerror(error));
}

// A write in place that failed half way: the file is damaged, and the box says so and
// where the complete library is.
void showDamagedFile(const ShortString& name, int error) {
    ShortString after(" is damaged: ");
    after.append(nameForScreen(std::strerror(error)));
    showErrorBox(boxMessage("", nameForScreen(name.view()), after.view()),
                 boxMessage("The whole library is in ", nameForScreen(keepingSaveCompleteCopy().view()), ""));
}

// Writes the library; true when it was written. Failures are reported here. A name that
// lost characters as it was typed (code page 437 has no codes for them) is not the name
// the user meant, and one whose name part is empty (".VLT") would only make a hidden
// file: neither can be written. Nor can an empty one, which is refused before any write.
bool saveUnder(const ShortString& name, bool nameWhole, const ShortString& language) {
    const bool refused = name.empty() || !nameWhole || splitPath(name).name.empty();
    // Found once: the questions and every write of this save are about the same file.
    FoundPath target;
    if (!refused) findPath(name.view(), target);  // a ShortString always fits
    bool readOnlyAnswered = false;
    if (!refused && !overwriteAllowed(name, target, readOnlyAnswered)) return false;  // Abort: nothing written
    SaveOutcome saved;
    saved.status = statusWriteError;
    if (!refused) saved = saveLibraryKeeping(name, target, language, readOnlyAnswered);
    statusCode() = statusDone;
    switch (saved.status) {
        case statusDone: takeSavedName(name, language, saved.written); return true;
        case statusNoMemory:
            showErrorBox(boxMessage("Not enough free memory to save file ", nameForScreen(name.view()), " !"));
            return false;
        default:
            if (!refused && saved.damaged && !keepingSaveCompleteCopy().empty()) {
                showDamagedFile(name, saved.error);
                return false;
            }
            showErrorBox(boxMessage("Error writing file ", nameForScreen(name.view()), " !"),
                         writeFailureReason(name, saved.error));
            return false;
    }
}

// Reads the library; true when it replaced the one in memory. On every failure the strings,
// the list and the modified flag stay as they were. A name that lost characters as it was
// typed names a file that cannot be found: another one that happens to match what is left
// must not be opened in its place.
bool loadFrom(const ShortString& path, bool nameWhole) {
    if (nameWhole && !mayOpenLibrary(path)) return false;  // Abort: the library in memory stays
    switch (nameWhole ? loadLibrary(path) : uint8_t{statusNotFound}) {
        case statusDone: {
            setLibraryFileName(path);
            const ShortString& fileName = libraryFileName();
            setLibraryDisplayName(displayNameOf(path));
            noteLibraryOnDisk(fileName, lastLoadStamp());
            lockEditedLibrary(fileName);
            return true;
        }
        case statusNotFound:
            showErrorBox(boxMessage("File ", nameForScreen(path.view()), " not found!"));
            return false;
        case statusCorrupt:
            showErrorBox(boxMessage("File ", nameForScreen(path.view()), " is not a VLT-file!"));
            return false;
        case statusNoMemory:
            showErrorBox(boxMessage("Not enough free memory to load file ", nameForScreen(path.view()), " !"));
            return false;
        default:
            return false;
    }
}

}  // namespace

void showLoadedLibrary() {
    ListState& list = listState();
    drawStatusLine();
    drawListPage(0);
    drawScrollbar(0, false);
    list.topIndex = 0;
    list.selectedIndex = 0;
    paintSelection(colourScheme().selectbar);
}

ShortString boxMessage(std::string_view before, const ShortString& path, std::string_view after) {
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

ShortString currentDirectoryText() {
    ShortString shown = nameForScreen(workingDirectoryWithSlash().view());
    shown.cutTo(directoryShown);
    return shown;
}

ShortString saveFileName(const ShortString& typed) {
    if (typed.empty()) return typed;
    return libraryPathFromName(typed);
}

ShortString loadFilePath(const ShortString& typed) {
    if (typed.empty()) return typed;
    if (!splitPath(typed).directory.empty()) return libraryPathFromName(typed);
    ShortString path = libraryPathFromName(typed);
    const WorkingDirectory directory = workingDirectoryWithSlash();
    // A working directory too long for the 128 characters of a library path: the name
    // alone still finds the file, since the program never changes its directory.
    if (directory.length + path.length() > fileNameLength) return path;
    ShortString full(directory.view());
    full.append(path);
    return full;
}

bool saveDialog() {
    Button buttons[2] = {
        newButton(3, 7, keyEnter, valueOK, "#OK"),
        newButton(29, 7, keyEsc, valueAbort, "#Abort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, saveBoxBottom);
    const ShortString shownFileName = nameForScreen(libraryFileName().view());
    InputLine fileNameField = newInputLine(2, 3, fileNameLength, fileNameWidth, "#Filename: ", shownFileName);
    InputLine languageField =
        newInputLine(2, 5, languageLength, languageLength, "#Speechname: ", libraryLanguage());
    addControl(dialog, fileNameField);
    addControl(dialog, languageField);
    addControl(dialog, buttonGroup);
    bool done = false;

    drawEditorDialog(dialog, " Save ");
    // Without the whole dialog the user could not type a name; saying so beats closing
    // without a word, since the user may be about to lose the changes.
    if (!dialogComplete(dialog)) {
        closeEditorDialog(dialog);
        const ShortString& current = libraryFileName();
        showErrorBox(boxMessage("Not enough free memory to save file ",
                                current.empty() ? libraryDisplayName() : nameForScreen(current.view()), " !"));
        return false;
    }
    bool saved = false;
    while (!done) {
        drawPassTexts(dialog, " Save ");
        if (runEditorDialogOnce(dialog, 1) == valueOK) {
            // A name left as shown keeps the characters that the screen could not show.
            const ShortString typed = fileNameField.getText();
            ShortString name = saveFileName(typed == shownFileName ? libraryFileName() : nameForSystem(typed));
            ShortString language = upcaseText(languageField.getText());
            done = saveUnder(name, !fileNameField.charLost, language);
            saved = done;
        } else {
            done = true;  // Abort, or a run that could not be shown
        }
    }
    closeEditorDialog(dialog);
    return saved;
}

void loadDialog() {
    const bool modified = libraryModified();
    const uint8_t buttonRow = modified ? 7 : 5;
    // With changes at stake Enter saves them first; loading over them takes OK's own key
    // or a click.
    Button buttons[3] = {
        modified ? newHotKeyButton(3, buttonRow, valueOK, "#OK") : newButton(3, buttonRow, keyEnter, valueOK, "#OK"),
        newButton(12, buttonRow, keyAltS, valueSaveFirst, "#Save first"),
        newButton(29, buttonRow, keyEsc, valueAbort, "#Abort"),
    };
    if (!modified) buttons[1] = buttons[2];
    ButtonControl buttonGroup = newButtonControl(modified ? 2 : 1, modified ? 3 : 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, modified ? loadBoxBottomModified : loadBoxBottom);
    InputLine fileNameField = newInputLine(2, 3, fileNameLength, fileNameWidth, "#Filename: ", "");
    addControl(dialog, fileNameField);
    addControl(dialog, buttonGroup);
    bool done = false;
    bool loaded = false;

    drawEditorDialog(dialog, " Load ");
    while (!done) {
        drawPassTexts(dialog, " Load ");
        if (modified && dialogShown(dialog)) putCentered(winY(5), colourScheme().menuhighlight, "WARNING: File has been modified!");
        const uint16_t result = runEditorDialogOnce(dialog, 1);
        if (result == valueSaveFirst) {
            // Once saved, nothing is at stake: Enter loads again.
            if (saveDialog() && buttonGroup.defaultButton != 1) {
                buttonGroup.defaultButton = 1;
                buttonGroup.draw();
            }
        } else if (result == valueOK) {
            ShortString typed = fileNameField.getText();
            if (typed.empty()) {
                done = true;
            } else {
                loaded = loadFrom(loadFilePath(nameForSystem(typed)), !fileNameField.charLost);
                done = loaded;
            }
        } else {
            done = true;  // Abort, or a run that could not be shown
        }
    }
    closeEditorDialog(dialog);
    if (loaded) showLoadedLibrary();
}
