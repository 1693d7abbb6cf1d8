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

// Recovery file number n (0 for the plain ".save") of the base path.
std::string candidate(const std::string& base, int n) {
    std::string name = base + ".save";
    if (n > 0) name += "." + std::to_string(n);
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

// The places a recovery file of this library may be, in the order they are tried.
int placesOf(const ShortString& libraryPath, std::string places[2]) {
    const std::string base(recoveryBaseName(libraryPath).view());
    places[0] = base;
    const std::string home = homeDirectory();
    if (home.empty()) return 1;
    places[1] = home + (home.back() == '/' ? "" : "/") + std::string(leafOf(base));
    return 2;
}

}  // namespace

ShortString recoveryBaseName(const ShortString& libraryPath) {
    return libraryPath.empty() ? ShortString("UNKNOWN.VLT") : libraryPath;
}

std::string writeRecoveryFile(const ShortString& libraryPath) {
    std::string places[2];
    const int count = placesOf(libraryPath, places);
    const ShortString language = library().libraryLanguage;
    PlaceScan scan;
    for (int p = 0; p < count; ++p) {
        scanPlace(places[p], scan);
        for (int n = 0; n <= maxNumber; ++n) {
            const std::string path = candidate(places[p], n);
            if (path.size() > 255) break;
            if (mayBeThere(scan, n) && fileExists(path)) continue;
            const uint8_t status = saveLibrary(ShortString(path), language);
            statusCode() = statusDone;
            if (status == statusDone) return path;
            if (status == statusNoMemory) return {};
            break;  // this directory takes no file: the next place
        }
    }
    return {};
}

std::string newerRecoveryFile(const ShortString& libraryPath) {
    if (libraryPath.empty()) return {};
    const int64_t libraryTime = fileModifiedTime(libraryPath.view());
    if (libraryTime < 0) return {};
    std::string places[2];
    const int count = placesOf(libraryPath, places);
    std::string newest;
    int64_t newestTime = libraryTime;
    PlaceScan scan;
    for (int p = 0; p < count; ++p) {
        scanPlace(places[p], scan);
        for (int n = 0; n <= maxNumber; ++n) {
            if (!mayBeThere(scan, n)) continue;
            const std::string path = candidate(places[p], n);
            const int64_t time = fileModifiedTime(path);
            if (time > newestTime) {
                newest = resolveFileName(path);
                newestTime = time;
            }
        }
    }
    return newest;
}
