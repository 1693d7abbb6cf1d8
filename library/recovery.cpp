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
    const ShortString language = library().libraryLanguage;
    for (int p = 0; p < places.count; ++p) {
        for (int n = 0; n <= maxNumber; ++n) {
            const ShortString path = candidate(places.base[p], n);
            if (path.empty()) break;
            if (fileExists(path.view())) continue;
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
    for (int p = 0; p < places.count; ++p) {
        for (int n = 0; n <= maxNumber; ++n) {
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
