#include "app/startup.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/file_dialogs.h"
#include "app/main_screen.h"
#include "app/recovery_offer.h"
#include "app/startup_messages.h"
#include "app/unsaved_work.h"
#include "archive/archive.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/own_path.h"
#include "platform/term_session.h"
#include "screen/console.h"
#include "screen/screen.h"

namespace {

struct StartupState {
    ShortString libraryFileName;    // the current library file, empty for a new library
    void* memoryReserve = nullptr;  // the 4096-byte block, or nullptr while given back
};

StartupState state;

constexpr std::size_t reserveSize = 4096;
constexpr std::size_t maxFileNameLength = 128;
constexpr char bell = 7;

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
    discardStartupMessages();
    releaseReferenceStrings();
    releaseLibraryStrings();
    releaseMemoryReserve();
}

// The named library, or a new empty one when it cannot be had. False when not
// even the empty library fits into memory.
bool loadStartLibrary() {
    ShortString& name = state.libraryFileName;
    uint8_t status = loadLibrary(name);
    if (status == statusNoMemory || status == statusNotFound || status == statusCorrupt) {
        consoleWriteLine();
        const ShortString shownName = nameForScreen(name.view());
        if (status == statusNoMemory) {
            consoleWrite(" Not enough free memory to load file ");
            consoleWriteShort(shownName);
            consoleWrite(" !");
            noteStartupMessage(boxMessage("Not enough free memory to load file ", shownName, " !"));
        } else if (status == statusNotFound) {
            consoleWrite("  File ");
            consoleWriteShort(shownName);
            writeWithBell(" not found!");
            noteStartupMessage(boxMessage("File ", shownName, " not found!"));
        } else {
            consoleWrite("  ");
            consoleWriteShort(shownName);
            writeWithBell(" is not a valid VLT-file!");
            noteStartupMessage(boxMessage("", shownName, " is not a valid VLT-file!"));
        }
        consoleWriteLine();
        consoleWriteLine();
        name.clear();
        status = loadLibrary(name);
        if (status == statusNoMemory) return false;
    }
    if (status == statusNewLibrary)
        library().libraryDisplayName = "UNKNOWN.VLT";
    else
        library().libraryDisplayName = displayNameOf(name);
    return true;
}

}  // namespace

// ---- text helpers ------------------------------------------------------------------------

ShortString& libraryFileName() { return state.libraryFileName; }

ShortString buildDate() {
    // __DATE__ reads "Mmm dd yyyy".
    constexpr std::string_view date = __DATE__;
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::size_t month = months.find(date.substr(0, 3)) / 3 + 1;
    ShortString text(date.substr(7, 4));
    text.append('-');
    text.append(static_cast<uint8_t>('0' + month / 10));
    text.append(static_cast<uint8_t>('0' + month % 10));
    text.append('-');
    text.append(static_cast<uint8_t>(date[4] == ' ' ? '0' : date[4]));
    text.append(static_cast<uint8_t>(date[5]));
    return text;
}

ShortString authorCredit() { return ShortString("by the VLT-Edit project"); }

ShortString titleLine() {
    ShortString line(titleText);
    line.append(" (");
    line.append(buildDate());
    line.append(") ");
    line.append(authorCredit());
    return line;
}

ShortString upcaseText(const ShortString& text) {
    ShortString out = text;
    for (std::size_t i = 0; i < out.length(); ++i)
        if (out.chars()[i] >= 'a' && out.chars()[i] <= 'z') out.chars()[i] = static_cast<uint8_t>(out.chars()[i] - 32);
    return out;
}

PathParts splitPath(const ShortString& path) {
    std::string_view text = path.view();
    std::size_t cut = text.find_last_of("/\\:");
    std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    std::string_view leaf = text.substr(nameStart);
    std::size_t dot = leaf.find('.');
    PathParts parts;
    parts.directory.assign(text.substr(0, nameStart));
    parts.name.assign(leaf.substr(0, dot));
    if (dot != std::string_view::npos) parts.extension.assign(leaf.substr(dot));
    return parts;
}

ShortString libraryPathFromName(const ShortString& name) {
    ShortString given = name;
    given.cutTo(maxFileNameLength);
    PathParts parts = splitPath(given);
    ShortString path = parts.directory;
    path.append(upcaseText(parts.name));
    path.append(upcaseText(parts.extension));
    // A path that ends in its directory names no file; ".VLT" alone would make a hidden one.
    if (!parts.name.empty() && parts.extension.empty()) path.append(".VLT");
    path.cutTo(maxFileNameLength);
    return path;
}

ShortString displayNameOf(const ShortString& path) {
    PathParts parts = splitPath(path);
    ShortString name = upcaseText(nameForScreen((parts.name + parts.extension).view()));
    name.cutTo(12);
    return name;
}

ShortString nameForScreen(std::string_view path) {
    ShortString shown;
    std::size_t i = 0;
    while (i < path.size() && shown.length() < 255) {
        unsigned char lead = static_cast<unsigned char>(path[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + extra < path.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(path[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            ch = (ch << 6) | (next & 0x3F);
        }
        int code = valid ? unicodeToCp437(ch) : -1;
        shown.append(static_cast<uint8_t>(code >= 0 ? code : '?'));
        i += valid ? extra + 1 : 1;
    }
    return shown;
}

ShortString nameForSystem(const ShortString& typed) {
    ShortString name;
    for (std::size_t i = 0; i < typed.length(); ++i) {
        const uint8_t code = typed.chars()[i];
        char bytes[4] = {static_cast<char>(code)};
        // Below 128 the codes are ASCII; the glyphs of the control codes are never typed.
        const int length = code < 0x80 ? 1 : cp437ToUtf8(code, bytes);
        if (name.length() + length > 255) break;
        name.append(std::string_view(bytes, static_cast<std::size_t>(length)));
    }
    return name;
}

// ---- memory reserve ----------------------------------------------------------------------

void releaseMemoryReserve() {
    if (!state.memoryReserve) return;
    heapRelease(state.memoryReserve, reserveSize);
    state.memoryReserve = nullptr;
}

void retakeMemoryReserve() {
    if (!state.memoryReserve) state.memoryReserve = heapAllocate(reserveSize);
}

bool memoryReserveHeld() { return state.memoryReserve != nullptr; }

void startupReset() {
    discardStartupMessages();
    releaseMemoryReserve();
    state = StartupState{};
}

// ---- the run -------------------------------------------------------------------------------

int runEditor(int argc, char** argv) {
    heapReset();
    // --help, --check, --export, --import and bad options end here, without the full screen.
    int commandExit = 0;
    if (runCommandLine(argc, argv, commandExit)) return commandExit;
    CommandLine line = readCommandLine(argc, argv);

    // The lower layers, bottom up: the archive in the program's own file first.
    setOwnPath(argc > 0 ? argv[0] : nullptr);
    openArchive(ownPath());
    startScreen();
    if (!startEvents(screenColumns(), screenRows())) {
        writeNoMemoryToRun();
        return 0;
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
        return 0;
    }

    // Colours; the defaults stay when the file cannot be read.
    consoleWrite("Loading colorfile...");
    writeColourResult(loadColourFile());

    // Length limits from the archive.
    if (loadLengthTable() == statusCorrupt) {
        consoleWriteLine();
        writeWithBell("  Internal text-overlay destroyed! Please use a intact version!");
        consoleWriteLine();
        consoleWriteLine();
        releaseEverything();
        return 0;
    }
    consoleWriteLine();

    // VL's own texts from the archive.
    if (loadReferenceLibrary() == statusNoMemory) {
        consoleWriteLine();
        writeWithBell("  Not enough free memory to load original VL-strings!");
        consoleWriteLine();
        consoleWriteLine();
        releaseEverything();
        return 0;
    }
    consoleWriteLine();

    // The library named on the command line.
    state.libraryFileName = line.haveName ? libraryPathFromName(line.name) : ShortString();

    // Load it, or make a new empty library.
    if (!loadStartLibrary()) {
        writeNoMemoryToRun();
        releaseEverything();
        return 0;
    }
    if (!state.libraryFileName.empty()) noteRecoveryOffer(state.libraryFileName);

    // The main screen and its loop, until the user confirms the exit. Without a terminal
    // no key could ever reach it: the run ends after the start-up lines instead of waiting
    // for ever, and says why where it does not disturb the program's output.
    if (terminalAvailable()) {
        // From here until the user confirms the exit, a hang-up or kill keeps the unsaved work.
        terminalSetEndHook(keepUnsavedWork);
        setWaitHook(keepUnsavedWorkUpToDate);
        runMainScreen();
        setWaitHook(nullptr);
        terminalSetEndHook(nullptr);
    } else {
        writeUnavailable();
    }

    // Shutdown.
    releaseEverything();
    return 0;
}
