#include "app/files/recovery_offer.h"

#include <ctime>

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/files/file_dialogs.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/notes.h"
#include "library/recovery.h"
#include "platform/lock_file.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 6, boxTop = 8, boxRight = 73, boxBottom = 14;
constexpr std::size_t lineWidth = 62;  // of the 66 cells inside the frame
constexpr uint16_t valueRecover = 0, valueNotNow = 1;

struct Offer {
    FoundRecovery found;  // the file to offer; path empty for none
};

Offer offer;

void appendTwoDigits(ShortString& text, int value) {
    text.append(static_cast<uint8_t>('0' + value / 10 % 10));
    text.append(static_cast<uint8_t>('0' + value % 10));
}

// The local date and time to the minute, as 2026-12-25 09:31.
ShortString dateAndTime(int64_t nanoseconds) {
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return ShortString("?");
    ShortString text;
    text.appendNumber(static_cast<unsigned>(local.tm_year + 1900));
    text.append('-');
    appendTwoDigits(text, local.tm_mon + 1);
    text.append('-');
    appendTwoDigits(text, local.tm_mday);
    text.append(' ');
    appendTwoDigits(text, local.tm_hour);
    text.append(':');
    appendTwoDigits(text, local.tm_min);
    return text;
}

// The sentence in lines of the box, broken at blanks (inside a word where none lets a line
// fit); what a third line cannot hold is cut.
void drawSentence(const ShortString& sentence) {
    std::string_view rest = sentence.view();
    for (uint8_t row = 2; row <= 4 && !rest.empty(); ++row) {
        std::size_t end = rest.size();
        if (end > lineWidth) {
            const std::size_t blank = rest.rfind(' ', lineWidth);
            end = blank != std::string_view::npos && blank > 0 ? blank : lineWidth;
        }
        putCentered(winY(row), colourScheme().menues, ShortString(rest.substr(0, end)));
        rest = rest.substr(end);
        if (!rest.empty() && rest[0] == ' ') rest = rest.substr(1);
    }
}

// Recover: the file's strings and language in memory, as unsaved changes of the library.
void takeRecovery(std::string_view path) {
    const ShortString shown = nameForScreen(path);
    LibrarySet set;
    switch (readLibraryFile(ShortString(path), set)) {
        case statusDone: break;
        case statusNoMemory:
            showErrorBox(boxMessage("Not enough free memory to load file ", shown, " !"));
            return;
        default:
            showErrorBox(boxMessage("File ", shown, " is not a VLT-file!"));
            return;
    }
    // One change of the loaded library, which undo takes back whole; the library's own
    // file stays the one that was loaded.
    beginLibraryStep();
    installLibrary(set.strings, set.groups, set.language);
    // The notes and marks that the recovery file carried beside it come with it.
    if (takeNotesFile(notesPathOf(path).view()) != statusDone) showErrorBox("Not enough free memory to take the notes!");
    endLibraryStep();
    setLibraryDisplayName(libraryFileName().empty() ? ShortString("UNKNOWN.VLT") : displayNameOf(libraryFileName()));
    // Kept up to date from now on, unless another editor that holds the library may still
    // be keeping it: then this editor's changes go to a file of their own.
    if (!heldLockPath().empty()) adoptRecoveryFile(path);
    showLoadedLibrary();
}

}  // namespace

void noteRecoveryOffer(const ShortString& libraryPath) { offer.found = newerRecoveryFile(libraryPath); }

ShortString recoveryOfferText(const ShortString& libraryPath, std::string_view recoveryPath, int64_t modifiedTime) {
    ShortString text("Unsaved changes of ");
    text.append(nameForScreen(recoveryBaseName(libraryPath).view()));
    text.append(" were kept in ");
    text.append(nameForScreen(recoveryPath));
    text.append(" (");
    text.append(dateAndTime(modifiedTime));
    text.append(").");
    return text;
}

void offerRecovery() {
    const FoundRecovery found = offer.found;
    offer = Offer{};
    if (found.path.empty()) return;
    Button buttons[2] = {
        newButton(16, 5, keyEnter, valueRecover, "#Recover"),
        newButton(38, 5, keyEsc, valueNotNow, "#Not now"),
    };
    ButtonControl group = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, boxBottom);
    addControl(dialog, group);
    const bool shown = drawEditorDialog(dialog, " Recovery ");
    if (shown) drawSentence(recoveryOfferText(libraryFileName(), found.path.view(), found.modifiedTime));
    // A box that found no room was never seen: nothing is taken unasked.
    if (runEditorDialog(dialog, 1) == valueRecover && shown) takeRecovery(found.path.view());
}

void recoveryOfferReset() { offer = Offer{}; }
