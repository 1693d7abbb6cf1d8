#include "app/files/recovery_offer.h"

#include <ctime>

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/files/file_dialogs.h"
#include "app/files/lock_question.h"
#include "app/files/overwrite_questions.h"
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/notes.h"
#include "library/recovery.h"
#include "platform/files/lock_file.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t boxLeft = 6, boxTop = 8, boxRight = 73, boxBottom = 14;
constexpr std::size_t lineWidth = 62;  // of the 66 cells inside the frame
constexpr uint16_t valueRecover = 0, valueNotNow = 1;

struct Offer {
    FoundRecovery found;      // the file to offer; path empty for none
    ShortString libraryPath;  // the library it belongs to, as named
    bool unreadable = false;  // the library itself did not load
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

// A library that did not load is only now the one edited: another editor on it is asked
// about first, and its lock is taken, as a load would.
bool takeLibraryName(const Offer& taken) {
    if (!taken.unreadable) return true;
    if (!mayOpenLibrary(taken.libraryPath)) return false;
    setLibraryFileName(taken.libraryPath);
    // The damaged file is what a save replaces, without the question about changes on disk.
    noteLibraryOnDisk(taken.libraryPath, fileStampAt(taken.libraryPath.view()));
    lockEditedLibrary(taken.libraryPath);
    return true;
}

// Recover: the file's strings and language in memory, as unsaved changes of the library.
void takeRecovery(const Offer& taken) {
    const std::string_view path = taken.found.path.view();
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
    if (!takeLibraryName(taken)) {
        releaseLibrarySet(set);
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
    // be keeping it (then this editor's changes go to a file of their own), or it is
    // another user's, which this one may neither rewrite nor remove.
    if (!heldLockPath().empty() && !taken.found.foreign) adoptRecoveryFile(path);
    showLoadedLibrary();
}

}  // namespace

ShortString noteRecoveryOffer(const ShortString& libraryPath, bool unreadable) {
    offer = Offer{newerRecoveryFile(libraryPath, unreadable), libraryPath, unreadable};
    // One older than the library is neither offered nor written again (the next changes
    // get a file of their own): it is only named.
    const FoundRecovery& found = offer.found;
    if (found.passedOver.empty()) return {};
    ShortString text("An older recovery file ");
    text.append(nameForScreen(found.passedOver.view()));
    text.append(" (");
    text.append(dateAndTime(found.passedOverTime));
    text.append(") was left as it is.");
    return text;
}

bool recoveryOfferNoted() { return !offer.found.path.empty(); }

ShortString recoveryOfferText(const ShortString& libraryPath, const FoundRecovery& found, bool unreadable) {
    const ShortString name = nameForScreen(recoveryBaseName(libraryPath).view());
    ShortString text;
    if (unreadable) {
        text.append(name);
        text.append(" could not be read; unsaved changes were kept in ");
    } else {
        text.append("Unsaved changes of ");
        text.append(name);
        text.append(" were kept in ");
    }
    text.append(nameForScreen(found.path.view()));
    text.append(" (");
    text.append(dateAndTime(found.modifiedTime));
    text.append(").");
    if (found.foreign) {
        text.append(" The file is kept by ");
        text.append(nameForScreen(found.owner));
        text.append(", not by you.");
    }
    return text;
}

void offerRecovery() {
    const Offer taken = offer;
    offer = Offer{};
    if (taken.found.path.empty()) return;
    // Another user's file is offered, since a colleague's kept work on a shared library may
    // be the one to recover, but never taken by Enter or Esc: Not now comes first in the
    // group, so it is current when the focus enters, and Recover has to be chosen on purpose.
    const bool foreign = taken.found.foreign;
    const Button recover = newButton(16, 5, foreign ? 0 : keyEnter, valueRecover, "#Recover");
    const Button notNow = newButton(38, 5, keyEsc, valueNotNow, "#Not now");
    Button buttons[2] = {foreign ? notNow : recover, foreign ? recover : notNow};
    ButtonControl group = newButtonControl(1, 2, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, boxBottom);
    addControl(dialog, group);
    const bool shown = drawEditorDialog(dialog, " Recovery ");
    if (shown) drawSentence(recoveryOfferText(taken.libraryPath, taken.found, taken.unreadable));
    // A box that found no room was never seen: nothing is taken unasked.
    if (runEditorDialog(dialog, 1) == valueRecover && shown) takeRecovery(taken);
}

void recoveryOfferReset() { offer = Offer{}; }
