#include "library/colours.h"

#include "library/library.h"
#include "platform/files.h"
#include "platform/own_path.h"
#include "platform/user_directories.h"

namespace {

ColourScheme scheme;

constexpr char colourFileName[] = "ZADIZAR.COL";

constexpr const char* entryNames[colourEntryCount] = {
    "HeadLine", "Statusline", "Strings", "Scrollbar", "Selectbar", "Menues", "Menuselectbar", "Menuhighlight",
};

uint8_t finish(uint8_t status) { return statusCode() = status; }

}  // namespace

const ColourScheme& colourScheme() { return scheme; }

namespace {

uint8_t& entryOf(int entry) {
    switch (entry) {
        case 0: return scheme.headLine;
        case 1: return scheme.statusline;
        case 2: return scheme.strings;
        case 3: return scheme.scrollbar;
        case 4: return scheme.selectbar;
        case 5: return scheme.menues;
        case 6: return scheme.menuselectbar;
        default: return scheme.menuhighlight;
    }
}

}  // namespace

uint8_t colourEntry(int entry) { return entryOf(entry); }
void setColourEntry(int entry, uint8_t attr) { entryOf(entry) = attr; }

const char* colourEntryName(int entry) { return entry >= 0 && entry < colourEntryCount ? entryNames[entry] : ""; }

void colourSchemeReset() { scheme = ColourScheme{}; }

void colourSchemeMonochrome() {
    scheme.headLine = 0x70;
    scheme.statusline = 0x70;
    scheme.strings = 0x07;
    scheme.scrollbar = 0x70;
    scheme.selectbar = 0x70;
    scheme.menues = 0x70;
    scheme.menuselectbar = 0x07;
    scheme.menuhighlight = 0x0F;  // bright: hot letters still show on the normal bar
}

namespace {

// Beside the executable; where the program cannot learn its own path, in the current
// directory. Built without the standard library's allocator, so that the colours load and
// save when memory is too short for anything but a fixed buffer.
bool colourPathInto(FilePath& path) { return path.assign(ownDirectory()) && path.append(colourFileName); }

// The user's own: $XDG_CONFIG_HOME/vltedit/, by default ~/.config/vltedit/.
bool userColourDirectoryInto(FilePath& path) {
    return userBaseDirectory(path, "XDG_CONFIG_HOME", ".config") && path.append("/vltedit");
}

bool userColourPathInto(FilePath& path) {
    return userColourDirectoryInto(path) && path.append("/") && path.append(colourFileName);
}

// Status 1 when the file cannot be opened, else what its bytes give.
uint8_t readColourFile(const FilePath& path) {
    FileHandle file;
    if (!fileOpenRead(file, path.view())) return statusNotFound;
    if (fileSize(file) != colourEntryCount) {
        fileClose(file);
        return statusCorrupt;
    }
    uint8_t bytes[colourEntryCount];
    long n = fileRead(file, bytes, sizeof bytes);
    fileClose(file);
    for (long i = 0; i < n; ++i) setColourEntry(static_cast<int>(i), bytes[i]);
    return n == colourEntryCount ? statusDone : statusReadError;
}

bool writeColourFile(const FilePath& path) {
    uint8_t bytes[colourEntryCount];
    for (int i = 0; i < colourEntryCount; ++i) bytes[i] = colourEntry(i);
    SafeSave save;
    if (!beginSafeSave(save, path.view())) return false;
    if (!fileWrite(save.file, bytes, sizeof bytes)) {
        abandonSafeSave(save);
        return false;
    }
    return commitSafeSave(save);
}

// Where the program's directory takes no file (an installed editor), the user's own
// directory is made for it.
bool writeUserColourFile() {
    FilePath directory, path;
    return userColourDirectoryInto(directory) && makeDirectories(directory.view()) && userColourPathInto(path) &&
           writeColourFile(path);
}

}  // namespace

std::string colourFilePath() { return std::string(ownDirectory()) + colourFileName; }

std::string userColourFilePath() {
    FilePath path;
    return userColourPathInto(path) ? std::string(path.view()) : std::string();
}

// The user's own file first; the one beside the program only when the user has none.
uint8_t loadColourFile() {
    FilePath path;
    uint8_t status = statusNotFound;
    if (userColourPathInto(path)) status = readColourFile(path);
    if (status == statusNotFound && colourPathInto(path)) status = readColourFile(path);
    return finish(status);
}

// Saved where the next start reads first: the user's own file when there is one (it hides
// the other), else beside the program, else the user's own.
uint8_t saveColourFile() {
    FilePath path;
    bool written;
    if (userColourPathInto(path) && fileExists(path.view())) {
        written = writeColourFile(path);
    } else {
        written = (colourPathInto(path) && writeColourFile(path)) || writeUserColourFile();
    }
    return finish(written ? statusDone : statusWriteError);
}
