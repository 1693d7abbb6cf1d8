#include "library/recovery.h"

#include <string_view>

#include "library/library.h"
#include "platform/files.h"

namespace {

constexpr int maxNumber = 99;  // .save, .save.1 ... .save.99

std::string_view leafOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Recovery file number n (0 for the plain ".save") of the base path. Empty when it would
// be longer than a library path may be.
ShortString candidate(const FilePath& base, int n) {
    ShortString name;
    const std::size_t numberLength = n == 0 ? 0 : n < 10 ? 2 : 3;  // "." and the digits
    if (base.length + 5 + numberLength > 255) return name;
    name.assign(base.view());
    name.append(".save");
    if (n > 0) {
        name.append('.');
        name.appendNumber(static_cast<unsigned>(n));
    }
    return name;
}

// What one reading of a place's directory shows: which numbers have a file there, under
// the exact name or one differing in letter case. Without a readable directory nothing is
// known and every number has to be asked after on its own.
struct PlaceScan {
    bool scanned = false;
    bool present[maxNumber + 1] = {};
};

// The number of the recovery file a directory entry names, -1 for any other name. The
// numbers are written as candidate writes them: 1 to 99 without leading zeros.
int numberOf(std::string_view name, std::string_view leaf) {
    constexpr std::string_view suffix = ".save";
    const std::size_t stem = leaf.size() + suffix.size();
    if (name.size() < stem || !sameNameIgnoringCase(name.substr(0, leaf.size()), leaf) ||
        !sameNameIgnoringCase(name.substr(leaf.size(), suffix.size()), suffix))
        return -1;
    const std::string_view rest = name.substr(stem);
    if (rest.empty()) return 0;
    if (rest.size() < 2 || rest.size() > 3 || rest[0] != '.' || rest[1] < '1' || rest[1] > '9') return -1;
    int n = rest[1] - '0';
    if (rest.size() == 3) {
        if (rest[2] < '0' || rest[2] > '9') return -1;
        n = 10 * n + (rest[2] - '0');
    }
    return n;
}

void scanPlace(std::string_view place, PlaceScan& scan) {
    scan = PlaceScan{};
    const std::string_view leaf = leafOf(place);
    DirectoryHandle directory;
    if (!directoryOpen(directory, place.substr(0, place.size() - leaf.size()))) return;
    std::string_view name;
    while (directoryNext(directory, name)) {
        const int n = numberOf(name, leaf);
        if (n >= 0) scan.present[n] = true;
    }
    directoryClose(directory);
    scan.scanned = true;
}

// Whether recovery file n may be there: false only when the reading of the directory
// showed it is not.
bool mayBeThere(const PlaceScan& scan, int n) { return !scan.scanned || scan.present[n]; }

// The places a recovery file of this library may be, in the order they are tried. Built
// in fixed buffers: this runs at the end of the program, when memory may be short.
struct RecoveryPlaces {
    FilePath base[2];
    int count = 0;
};

RecoveryPlaces placesOf(const ShortString& libraryPath) {
    RecoveryPlaces places;
    const ShortString base = recoveryBaseName(libraryPath);
    places.base[0].assign(base.view());
    places.count = 1;
    FilePath& home = places.base[1];
    if (homeDirectory(home) && (home.text[home.length - 1] == '/' || home.append("/")) &&
        home.append(leafOf(base.view())))
        places.count = 2;
    return places;
}

}  // namespace

ShortString recoveryBaseName(const ShortString& libraryPath) {
    return libraryPath.empty() ? ShortString("UNKNOWN.VLT") : libraryPath;
}

ShortString writeRecoveryFile(const ShortString& libraryPath) {
    const RecoveryPlaces places = placesOf(libraryPath);
    const ShortString language = libraryLanguage();
    PlaceScan scan;
    for (int p = 0; p < places.count; ++p) {
        scanPlace(places.base[p].view(), scan);
        for (int n = 0; n <= maxNumber; ++n) {
            const ShortString path = candidate(places.base[p], n);
            if (path.empty()) break;
            if (mayBeThere(scan, n) && fileExists(path.view())) continue;
            const uint8_t status = saveLibrary(path, language);
            statusCode() = statusDone;
            if (status == statusDone) return path;
            if (status == statusNoMemory) return {};
            break;  // this directory takes no file: the next place
        }
    }
    return {};
}

ShortString newerRecoveryFile(const ShortString& libraryPath) {
    if (libraryPath.empty()) return {};
    const int64_t libraryTime = fileModifiedTime(libraryPath.view());
    if (libraryTime < 0) return {};
    const RecoveryPlaces places = placesOf(libraryPath);
    ShortString newest;
    int64_t newestTime = libraryTime;
    PlaceScan scan;
    for (int p = 0; p < places.count; ++p) {
        scanPlace(places.base[p].view(), scan);
        for (int n = 0; n <= maxNumber; ++n) {
            if (!mayBeThere(scan, n)) continue;
            const ShortString path = candidate(places.base[p], n);
            if (path.empty()) break;
            const int64_t time = fileModifiedTime(path.view());
            FilePath found;
            if (time > newestTime && resolveFileName(path.view(), found) && found.length <= 255) {
                newest.assign(found.view());
                newestTime = time;
            }
        }
    }
    return newest;
}
