#include "library/colours.h"

#include <climits>
#include <cstring>

#include "library/library.h"
#include "platform/files.h"
#include "platform/own_path.h"

namespace {

ColourScheme scheme;

constexpr char colourFileName[] = "ZADIZAR.COL";

constexpr const char* entryNames[colourEntryCount] = {
    "HeadLine", "Statusline", "Strings", "Scrollbar", "Selectbar", "Menues", "Menuselectbar", "Menuhighlight",
};

uint8_t finish(uint8_t status) { return statusCode() = status; }

}  // namespace

ColourScheme& colourScheme() { return scheme; }

uint8_t& colourEntry(int entry) {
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

const char* colourEntryName(int entry) { return entry >= 0 && entry < colourEntryCount ? entryNames[entry] : ""; }

void colourSchemeReset() { scheme = ColourScheme{}; }

namespace {

// Beside the executable; where the program cannot learn its own path, in the current
// directory. Built without the standard library's allocator, so that the colours load and
// save when memory is too short for anything but a fixed buffer.
bool colourPathInto(char (&path)[PATH_MAX]) {
    const std::string_view directory = ownDirectory();
    if (directory.size() + sizeof colourFileName > sizeof path) return false;
    std::memcpy(path, directory.data(), directory.size());
    std::memcpy(path + directory.size(), colourFileName, sizeof colourFileName);
    return true;
}

}  // namespace

std::string colourFilePath() { return std::string(ownDirectory()) + colourFileName; }

uint8_t loadColourFile() {
    char path[PATH_MAX];
    FileHandle file;
    if (!colourPathInto(path) || !fileOpenRead(file, path)) return finish(statusNotFound);
    if (fileSize(file) != colourEntryCount) {
        fileClose(file);
        return finish(statusCorrupt);
    }
    uint8_t bytes[colourEntryCount];
    long n = fileRead(file, bytes, sizeof bytes);
    fileClose(file);
    for (long i = 0; i < n; ++i) colourEntry(static_cast<int>(i)) = bytes[i];
    return finish(n == colourEntryCount ? statusDone : statusReadError);
}

uint8_t saveColourFile() {
    uint8_t bytes[colourEntryCount];
    for (int i = 0; i < colourEntryCount; ++i) bytes[i] = colourEntry(i);
    char path[PATH_MAX];
    SafeSave save;
    if (!colourPathInto(path) || !beginSafeSave(save, path)) return finish(statusWriteError);
    if (!fileWrite(save.file, bytes, sizeof bytes)) {
        abandonSafeSave(save);
        return finish(statusWriteError);
    }
    return finish(commitSafeSave(save) ? statusDone : statusWriteError);
}
