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
    for (int p = 0; p < count; ++p) {
        for (int n = 0; n <= maxNumber; ++n) {
            const std::string path = candidate(places[p], n);
            if (path.size() > 255) break;
            if (fileExists(path)) continue;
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
    for (int p = 0; p < count; ++p) {
        for (int n = 0; n <= maxNumber; ++n) {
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
