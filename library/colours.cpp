#include "library/colours.h"

#include "library/library.h"
#include "platform/files/file_paths.h"
#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "platform/files/own_path.h"
#include "platform/files/user_directories.h"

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

// A program run from its build directory (CMake's cache beside it) keeps its colours there;
// an installed one never writes beside itself, for /usr may be read-only and is the
// package's alone.
bool runFromBuildDirectory() {
    FilePath marker;
    return marker.assign(ownDirectory()) && marker.append("CMakeCache.txt") && fileExists(marker.view());
}

// The system's default for an installed program: PREFIX/bin/vltedit reads
// PREFIX/etc/vltedit/, and /usr/bin/vltedit /etc/vltedit/ (so also under a scratch root).
bool systemColourPathInto(FilePath& path) {
    std::string_view directory = ownDirectory();
    constexpr std::string_view bin = "bin/", usr = "usr/";
    if (directory.size() < bin.size() || directory.substr(directory.size() - bin.size()) != bin) return false;
    std::string_view prefix = directory.substr(0, directory.size() - bin.size());
    if (prefix.size() >= usr.size() && prefix.substr(prefix.size() - usr.size()) == usr &&
        (prefix.size() == usr.size() || prefix[prefix.size() - usr.size() - 1] == '/'))
        prefix.remove_suffix(usr.size());
    return path.assign(prefix) && path.append("etc/vltedit/") && path.append(colourFileName);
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

// The user's own directory is made for it when missing.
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

// The user's own file first; when the user has none, the one beside a program in its build
// directory, or the system's default of an installed program.
uint8_t loadColourFile() {
    FilePath path;
    uint8_t status = statusNotFound;
    if (userColourPathInto(path)) status = readColourFile(path);
    if (status != statusNotFound) return finish(status);
    bool other = runFromBuildDirectory() ? colourPathInto(path) : systemColourPathInto(path);
    if (other) status = readColourFile(path);
    return finish(status);
}

// Saved where the next start reads first: the user's own file when there is one (it hides
// the other); for a program in its build directory else beside it where that directory takes
// a file; in every other case the user's own, making its directory.
uint8_t saveColourFile() {
    FilePath path;
    bool written;
    if (userColourPathInto(path) && fileExists(path.view())) {
        written = writeColourFile(path);
    } else if (runFromBuildDirectory()) {
        written = (colourPathInto(path) && writeColourFile(path)) || writeUserColourFile();
    } else {
        written = writeUserColourFile();
    }
    return finish(written ? statusDone : statusWriteError);
}
