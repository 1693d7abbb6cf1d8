#include "app/start/startup.h"
#include "app/start/memory_options.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "app/start/command_line.h"
#include "app/files/file_dialogs.h"
#include "app/main/main_screen.h"
#include "app/files/overwrite_questions.h"
#include "app/boxes/memory_reserve.h"
#include "app/list/other_languages.h"
#include "app/main/other_languages_dialog.h"
#include "app/boxes/program_name.h"
#include "app/files/recovery_offer.h"
#include "app/main/startup_messages.h"
#include "app/files/recovery_keeping.h"
#include "archive/archive.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "library/colours.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/library_lock.h"
#include "library/reference.h"
#include "platform/files/file_paths.h"
#include "platform/heap.h"
#include "platform/files/safe_save.h"
#include "platform/files/own_path.h"
#include "platform/terminal/term_crash.h"
#include "platform/terminal/term_session.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "screen/screen_start.h"

namespace {

constexpr char bell = 7;
// A start that could not show the editor, after its reason: scripts can tell it from an end
// the user chose.
constexpr int exitStartFailed = 1;

// ---- command line ----------------------------------------------------------------------

struct CommandLine {
    bool haveName = false;
    ShortString name;  // the first argument that is not an option, as given
};

// Options start with "-" (a lone "--" makes every later argument a file name). A leading
// "/" is an absolute path here, not a switch.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (!optionsEnd && !arg.empty() && arg[0] == '-') {
            if (arg == "--") optionsEnd = true;
            if (optionTakesValue(arg)) ++i;
            continue;
        }
        if (!line.haveName) {
            line.haveName = true;
            line.name.assign(arg);
        }
    }
    return line;
}

// ---- console lines ---------------------------------------------------------------------

void writeWithBell(std::string_view text) {
    consoleWrite(text);
    consoleWrite(std::string_view(&bell, 1));
}

void writeColourResult(uint8_t status) {
    switch (status) {
        case statusDone: consoleWriteLine("done!"); break;
        case statusNotFound: writeWithBell("file not found!"); consoleWriteLine(); break;
        case statusReadError: writeWithBell("error reading file!"); consoleWriteLine(); break;
        case statusCorrupt: writeWithBell("file corrupted!"); consoleWriteLine(); break;
        default: break;
    }
    consoleWriteLine();
}

void writeToErrorOutput(std::string_view text) {
    if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

void writeUnavailable() {
    writeToErrorOutput("vltedit: ");
    writeToErrorOutput(terminalUnavailableReason());
    writeToErrorOutput("\n");
}

void writeNoMemoryToRun() {
    writeWithBell("  Not enough memory to run VLT-Edit!");
    consoleWriteLine();
    consoleWriteLine();
}

// ---- shutdown --------------------------------------------------------------------------

void releaseEverything() {
    unlockLibrary();
    discardStartupMessages();
    releaseReferenceStrings();
    releaseLibraryStrings();
    releaseOtherLanguages();
    releaseMemoryReserve();
}

// An end signal or a hang-up: the unsaved work is kept, and the library's lock goes.
ShortString endOfEditing(int signal) {
    const ShortString line = keepUnsavedWork(signal);
    unlockLibrary();
    return line;
}

// Whatever is thrown past the edges where the program catches (it should be nothing) ends
// it as a crash does: the unsaved work is kept first, so that the crash's console line
// names the recovery file.
[[noreturn]] void endByEscapedException() {
    keepUnsavedWork(SIGABRT);
    std::abort();
}

// A recovery file of the library to be offered on the main screen; one older than the
// library is named once, on the console and in a note there.
void noteRecovery(const ShortString& libraryPath, bool unreadable) {
    const ShortString olderOne = noteRecoveryOffer(libraryPath, unreadable);
    if (olderOne.empty()) return;
    consoleWrite("  ");
    consoleWriteName(olderOne);
    consoleWriteLine();
    consoleWriteLine();
    noteStartupMessage(olderOne);
}

// The named library, or a new empty one when it cannot be had (under the name given when
// the file is not there yet). False when not even the empty library fits into memory.
bool loadStartLibrary() {
    const ShortString& name = libraryFileName();
    const ShortString given = name;
    uint8_t status = loadLibrary(name);
    // Only a name with nothing at all behind it: a FIFO or a directory is no library to
    // save over.
    const bool notMadeYet = status == statusNotFound && !fileExists(name.view());
    if (status == statusNoMemory || status == statusNotFound || status == statusCorrupt) {
        consoleWriteLine();
        const ShortString shownName = nameForScreen(name.view());
        if (status == statusNoMemory) {
            consoleWrite(" Not enough free memory to load file ");
            consoleWriteName(shownName);
            consoleWrite(" !");
            noteStartupMessage(boxMessage("Not enough free memory to load file ", shownName, " !"));
        } else if (status == statusNotFound) {
            consoleWrite("  File ");
            consoleWriteName(shownName);
            writeWithBell(" not found!");
            noteStartupMessage(boxMessage("File ", shownName, " not found!"));
        } else {
            consoleWrite("  ");
            consoleWriteName(shownName);
            writeWithBell(" is not a valid VLT-file!");
        }
        consoleWriteLine();
        consoleWriteLine();
        // A save cut off while it wrote the file in place leaves it damaged, and the complete
        // library in a recovery file newer than it: that is offered in place of the note.
        if (status == statusCorrupt) {
            noteRecovery(name, true);
            if (!recoveryOfferNoted()) noteStartupMessage(boxMessage("", shownName, " is not a valid VLT-file!"));
        }
        setLibraryFileName(ShortString());
        status = loadLibrary(name);
        if (status == statusNoMemory) return false;
        // A library not made yet keeps the name it was given, as the one to save under.
        if (notMadeYet) setLibraryFileName(given);
    } else if (status == statusDone) {
        noteRecovery(name, false);
    }
    setLibraryDisplayName(name.empty() ? ShortString("UNKNOWN.VLT") : displayNameOf(name));
    if (status == statusNewLibrary)
        forgetLibraryOnDisk();
    else
        noteLibraryOnDisk(name, lastLoadStamp());
    return true;
}

}  // namespace

// ---- the run -------------------------------------------------------------------------------

namespace {

// A reason on its own console line, with the bell, and a blank line after it.
void writeReason(std::string_view reason) {
    consoleWriteLine();
    writeWithBell(reason);
    consoleWriteLine();
    consoleWriteLine();
}

// The lower layers, bottom up: the archive in the program's own file first, the screen,
// the events, the title lines and the memory reserve. False (and said) when memory lacks.
bool startLowerLayers(int argc, char** argv) {
    setOwnPath(argc > 0 ? argv[0] : nullptr);
    openArchive(ownPath());
    // A save cut off by a crash would leave its temporary file for ever; the library's
    // lock goes too, so that the next start need not judge it stale.
    crashAddCleanup(removeSaveInProgress);
    crashAddCleanup(unlockLibraryNow);
    startScreen();
    if (!startEvents(screenColumns(), screenRows()) || !reserveStack()) {
        writeNoMemoryToRun();
        return false;
    }
    resetDialogColours();

    consoleWriteLine();
    consoleWriteShort(titleLine());
    consoleWriteLine();
    consoleWriteLine();

    // The reserve that lets the message boxes appear when memory has run out.
    retakeMemoryReserve();
    if (!memoryReserveHeld()) {
        writeNoMemoryToRun();
        return false;
    }
    return true;
}

// The colours, the length limits and VL's own texts, each with its console line. False
// (and said, everything released) when the archive is damaged or memory lacks.
bool loadProgramData() {
    // Colours; the defaults stay when the file cannot be read.
    consoleWrite("Loading colorfile...");
    writeColourResult(loadColourFile());
    // The PC's colours would turn into the same reverse or normal on a monochrome display.
    if (!colourDisplay()) colourSchemeMonochrome();

    // Length limits from the archive; on damage the console line stays open for the reason.
    consoleWrite("Loading length of strings...");
    if (loadLengthTable() == statusCorrupt) {
        writeReason("  Internal text-overlay destroyed! Please use a intact version!");
        releaseEverything();
        return false;
    }
    consoleWriteLine("done!");
    consoleWriteLine();

    // VL's own texts from the archive.
    consoleWrite("Loading original VL-strings...");
    if (loadReferenceLibrary() == statusNoMemory) {
        writeReason("  Not enough free memory to load original VL-strings!");
        releaseEverything();
        return false;
    }
    consoleWriteLine("done!");
    consoleWriteLine();
    return true;
}

// The main screen and its loop, until the user confirms the exit. Without a terminal no
// key could ever reach it: the run ends after the start-up lines instead of waiting for
// ever, and says why where it does not disturb the program's output. False when the
// screen could not be had, for want of a terminal or of memory.
bool runMainScreenIfTerminal() {
    bool ran = false;
    if (terminalAvailable()) {
        // From here until the user confirms the exit, a hang-up or kill keeps the unsaved work.
        terminalSetEndHook(endOfEditing);
        setWaitHook(keepUnsavedWorkUpToDate);
        terminalSetStopHook(keepUnsavedWorkBeforeStop);
        const std::terminate_handler before = std::set_terminate(endByEscapedException);
        ran = runMainScreen();
        std::set_terminate(before);
        terminalSetStopHook(nullptr);
        setWaitHook(nullptr);
        terminalSetEndHook(nullptr);
    } else {
        writeUnavailable();
    }
    return ran;
}

}  // namespace

int runEditor(int argc, char** argv) {
    heapReset();
    // --help, --check, --export, --import and bad options end here, without the full screen.
    int commandExit = 0;
    if (runCommandLine(argc, argv, commandExit)) return commandExit;
    CommandLine line = readCommandLine(argc, argv);

    if (!startLowerLayers(argc, argv) || !loadProgramData()) return exitStartFailed;

    // The library named on the command line: load it, or make a new empty library.
    setLibraryFileName(line.haveName ? libraryPathFromName(line.name) : ShortString());
    if (!loadStartLibrary()) {
        writeNoMemoryToRun();
        releaseEverything();
        return exitStartFailed;
    }
    loadAlsoLibraries(argc, argv);
    prepareMemoryAtStart();

    const bool ran = runMainScreenIfTerminal();

    // Shutdown.
    releaseEverything();
    return ran ? 0 : exitStartFailed;
}
