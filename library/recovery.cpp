#include "library/recovery.h"

#include <cerrno>
#include <cstdio>

#include "library/library.h"
#include "library/notes.h"
#include "platform/files/directories.h"
#include "platform/files/file_trust.h"
#include "platform/files/state_dirs.h"

namespace {

constexpr int maxNumber = 99;          // .save, .save.1 ... .save.99
constexpr std::size_t nameMax = 255;   // the longest name a directory entry may have
constexpr std::size_t suffixMax = 8;   // ".save.99"

struct RecoveryState {
    FilePath owned;  // the recovery file of this program, empty for none
    int firstError = 0;  // why the last write found no place: the reason beside the library
};

RecoveryState state;

std::string_view leafOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// One place a recovery file of this library may be: the directory and the name to which
// ".save" and the number are added. Names spelling a whole path are matched exactly, the
// one beside the library in any letter case, as the library itself is found.
struct Place {
    FilePath base;
    bool exactCase = false;
};

constexpr int placeCount = 3;

// The whole path, "/" as %2F and "%" as %25, behind the directory. False when the name
// would be too long for a directory entry.
bool appendSpelledPath(FilePath& base, std::string_view whole) {
    std::size_t length = 0;
    for (char c : whole) length += c == '/' || c == '%' ? 3 : 1;
    if (length + suffixMax > nameMax) return false;
    for (char c : whole) {
        const std::string_view part = c == '/' ? "%2F" : c == '%' ? "%25" : std::string_view(&c, 1);
        if (!base.append(part)) return false;
    }
    return true;
}

// Place p (0 beside the library, 1 the state directory, 2 the private temporary one);
// make: the directory of 1 or 2 is made when missing (for a write, not for a look). False
// when that place cannot be had.
bool placeOf(const ShortString& libraryPath, int p, bool make, Place& place) {
    place = Place{};
    const ShortString base = recoveryBaseName(libraryPath);
    if (p == 0) return place.base.assign(base.view());
    FilePath whole;
    if (!wholePath(base.view(), whole)) return false;
    const bool found = p == 1 ? stateDirectory(place.base, make) : privateTempDirectory(place.base, make);
    place.exactCase = true;
    return found && appendSpelledPath(place.base, whole.view());
}

// Recovery file number n (0 for the plain ".save") of a place. False when it does not fit.
bool candidate(const Place& place, int n, FilePath& name) {
    if (!name.assign(place.base.view()) || !name.append(".save")) return false;
    if (n == 0) return true;
    char digits[3] = {'.', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    return n < 10 ? name.append(std::string_view{digits, 1}) && name.append(std::string_view{digits + 2, 1})
                  : name.append(std::string_view{digits, 3});
}

// What one reading of a place's directory shows: which numbers have a file there. Without
// a readable directory nothing is known and every number has to be asked after on its own.
struct PlaceScan {
    bool scanned = false;
    bool present[maxNumber + 1] = {};
};

bool sameName(std::string_view a, std::string_view b, bool exactCase) {
    return exactCase ? a == b : sameNameIgnoringCase(a, b);
}

// The number of the recovery file a directory entry names, -1 for any other name. The
// numbers are written as candidate writes them: 1 to 99 without leading zeros.
int numberOf(std::string_view name, std::string_view leaf, bool exactCase) {
    constexpr std::string_view suffix = ".save";
    const std::size_t stem = leaf.size() + suffix.size();
    if (name.size() < stem || !sameName(name.substr(0, leaf.size()), leaf, exactCase) ||
        !sameName(name.substr(leaf.size(), suffix.size()), suffix, exactCase))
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

void scanPlace(const Place& place, PlaceScan& scan) {
    scan = PlaceScan{};
    const std::string_view base = place.base.view();
    const std::string_view leaf = leafOf(base);
    DirectoryHandle directory;
    if (!directoryOpen(directory, base.substr(0, base.size() - leaf.size()))) return;
    std::string_view name;
    while (directoryNext(directory, name)) {
        const int n = numberOf(name, leaf, place.exactCase);
        if (n >= 0) scan.present[n] = true;
    }
    directoryClose(directory);
    scan.scanned = true;
}

// Whether recovery file n may be there: false only when the reading of the directory
// showed it is not. A place matched exactly is only believed when it could be read.
bool mayBeThere(const Place& place, const PlaceScan& scan, int n) {
    if (!scan.scanned) return !place.exactCase;
    return scan.present[n];
}

// The bits the library file has, with read and write for the owner, who rewrites the
// recovery file; -1 (what a new file gets) for a library that is not there.
int recoveryMode(const ShortString& libraryPath) {
    const int bits = libraryPath.empty() ? -1 : fileModeBits(libraryPath.view());
    return bits < 0 ? -1 : (bits & 0777) | 0600;
}

// The library under the given language, the open text in its string's place.
struct CopyText {
    const ShortString& language;
    const OpenText& open;
};

uint8_t writeTo(std::string_view path, const ShortString& libraryPath, const CopyText& text, bool newFile,
                bool exactName, bool& taken) {
    const OpenText& open = text.open;
    LibraryCopy copy;
    copy.options.exactName = exactName;
    copy.replacedIndex = open.index;
    copy.replacedText = open.text;
    copy.options.newMode = recoveryMode(libraryPath);
    copy.options.newFileOnly = newFile;
    const uint8_t status = saveLibraryCopy(path, text.language, copy);
    statusCode() = statusDone;
    taken = copy.nameTaken;
    if (status != statusDone && state.firstError == 0) state.firstError = status == statusNoMemory ? ENOMEM : copy.error;
    return status;
}

// Writes to the first free name of the first place that takes a file; false when none did.
bool claimNewFile(const ShortString& libraryPath, const CopyText& text, FilePath& claimed) {
    Place place;
    PlaceScan scan;
    for (int p = 0; p < placeCount; ++p) {
        if (!placeOf(libraryPath, p, true, place)) continue;
        scanPlace(place, scan);
        for (int n = 0; n <= maxNumber; ++n) {
            FilePath path;
            if (!candidate(place, n, path)) break;
            if ((scan.scanned ? scan.present[n] : fileExists(path.view()))) continue;
            bool taken = false;
            const uint8_t status = writeTo(path.view(), libraryPath, text, true, place.exactCase, taken);
            if (status == statusDone) {
                claimed = path;
                return true;
            }
            if (status == statusNoMemory) return false;
            if (!taken) break;  // this directory takes no file: the next place
        }
    }
    return false;
}

}  // namespace

ShortString recoveryBaseName(const ShortString& libraryPath) {
    return libraryPath.empty() ? ShortString("UNKNOWN.VLT") : libraryPath;
}

bool keepRecoveryFile(const ShortString& libraryPath, const OpenText& open) {
    state.firstError = 0;
    const CopyText text{libraryLanguage(), open};
    if (!state.owned.empty()) {
        bool taken = false;
        const uint8_t status = writeTo(state.owned.view(), libraryPath, text, false, true, taken);
        if (status == statusDone) return true;
        if (status == statusNoMemory) return false;
        // The place stopped taking it (its directory went, the disk filled): the previous
        // copy stays where it is, and the next place that takes one gets the new one.
        state.owned = FilePath{};
    }
    return claimNewFile(libraryPath, text, state.owned);
}

ShortString writeRecoveryFile(const ShortString& libraryPath, const ShortString& language) {
    FilePath written;
    const OpenText none;
    if (!claimNewFile(libraryPath, CopyText{language, none}, written)) return {};
    if (written.length <= 255) return ShortString(written.view());
    fileRemove(written.view());
    const FilePath notes = notesPathOf(written.view());
    if (!notes.empty()) fileRemove(notes.view());
    return {};
}

std::string_view ownedRecoveryFile() { return state.owned.view(); }

int recoveryFailure() { return state.firstError != 0 ? state.firstError : ENOENT; }

void adoptRecoveryFile(std::string_view path) {
    if (!state.owned.assign(path)) state.owned = FilePath{};
}

void removeRecoveryFile() {
    if (!state.owned.empty()) {
        fileRemove(state.owned.view());
        // The notes that a copy of the library carried beside it go with it.
        const FilePath notes = notesPathOf(state.owned.view());
        if (!notes.empty()) fileRemove(notes.view());
    }
    state.owned = FilePath{};
}

void recoveryReset() { state = RecoveryState{}; }

namespace {

// What the places hold for one library: the newest file of the user's own and of another
// user newer than the library, and the newest own one that is not.
struct RecoveryLook {
    int64_t libraryTime = -1;
    FoundRecovery own, foreign;
    FilePath older;
    int64_t olderTime = -1;
};

void weigh(RecoveryLook& look, const FilePath& found, int64_t time) {
    const FileOwner owner = fileOwnerOf(found.view());
    if (!owner.present || !owner.regular) return;  // a link or worse is never offered
    if (owner.own && time <= look.libraryTime) {
        if (time > look.olderTime) {
            look.older = found;
            look.olderTime = time;
        }
        return;
    }
    FoundRecovery& best = owner.own ? look.own : look.foreign;
    if (time <= look.libraryTime || time <= best.modifiedTime) return;
    best.path = found;
    best.modifiedTime = time;
    best.foreign = !owner.own;
    std::snprintf(best.owner, sizeof best.owner, "%s", owner.user);
}

}  // namespace

FoundRecovery newerRecoveryFile(const ShortString& libraryPath, bool libraryUnreadable) {
    FoundRecovery none;
    if (libraryPath.empty()) return none;
    RecoveryLook look;
    look.libraryTime = fileModifiedTime(libraryPath.view());
    if (look.libraryTime < 0) return none;
    if (libraryUnreadable) look.libraryTime = -1;
    Place place;
    PlaceScan scan;
    for (int p = 0; p < placeCount; ++p) {
        if (!placeOf(libraryPath, p, false, place)) continue;
        scanPlace(place, scan);
        for (int n = 0; n <= maxNumber; ++n) {
            if (!mayBeThere(place, scan, n)) continue;
            FilePath path;
            if (!candidate(place, n, path)) break;
            const int64_t time = fileModifiedTime(path.view());
            FilePath found;
            if (time >= 0 && resolveFileName(path.view(), found)) weigh(look, found, time);
        }
    }
    FoundRecovery result = look.own.path.empty() ? look.foreign : look.own;
    result.passedOver = look.older;
    result.passedOverTime = look.olderTime;
    return result;
}
