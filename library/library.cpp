#include "library/library.h"

#include <cerrno>
#include <cstring>

#include "library/escapes.h"
#include "library/file_layout.h"
#include "library/history.h"
#include "library/notes.h"
#include "platform/heap.h"

namespace {

static_assert(noteSlots == maxStrings);
// The history notes a string's note and mark under its number past this.
constexpr int historyNoteBase = 1024;

struct LibraryState {
    LibraryModel model;   // the loaded library
    LengthTable lengths;  // limits per string, filled from the archive
    uint8_t status = 0;   // the status code of the last file operation
    FileStamp loaded;     // the file the last load read
    uint32_t changes = 0; // strings stored, languages set and libraries put in place so far
    // The raw records, as the file had them, of the strings whose notation was cut at 255
    // characters; nullptr for every other string.
    uint8_t* wholeRecords[maxStrings] = {};
};

LibraryState state;

constexpr std::size_t bannerSize = layoutBannerSize;
constexpr std::size_t checksumOffset = layoutChecksumOffset;
constexpr std::size_t headerSize = layoutHeaderSize;
constexpr std::size_t checksumBlock = 16384;
constexpr uint16_t referenceGroups[3] = {95, 64, 155};

// The banner every library file starts with; readers skip it.
struct Banner {
    uint8_t bytes[bannerSize];
    constexpr Banner() : bytes{} {
        constexpr const char title[] = "Vortex Linkage  Text Libary";
        constexpr const char notice[] = "Written with the VLT-Edit tool";
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < sizeof title; ++i) bytes[at++] = static_cast<uint8_t>(title[i]);
        bytes[at++] = 13;
        bytes[at++] = 10;
        for (std::size_t i = 0; i + 1 < sizeof notice; ++i) bytes[at++] = static_cast<uint8_t>(notice[i]);
        for (uint8_t c : {13, 10, 13, 10, 26}) bytes[at++] = c;
        while (at < bannerSize) bytes[at++] = ' ';
    }
};
constexpr Banner banner;

uint16_t get16(const uint8_t* p) { return layoutGet16(p); }
void put16(uint8_t* p, uint32_t v) { layoutPut16(p, v); }

// The language name of a header, cut to 12 characters.
ShortString languageOf(const uint8_t* header) {
    const uint8_t* field = header + layoutLanguageOffset;
    uint8_t nameLength = field[0] > layoutLanguageLength ? layoutLanguageLength : field[0];
    return ShortString(std::string_view(reinterpret_cast<const char*>(field + 1), nameLength));
}

// ---- checksum --------------------------------------------------------------------------

void feedByte(uint16_t& r, uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
        bool top = r & 0x8000;
        r = static_cast<uint16_t>((r << 1) | ((byte >> bit) & 1));
        if (top) r ^= 0x1021;
    }
}

enum class Checksum { ok, noMemory, readError };

// Over an open file from its start. A block read that returns nothing still feeds the
// buffer's first byte, which holds the previous block's first byte: files written and
// read here agree on it, so VL's files of a length that is a multiple of 16384 load.
Checksum checksumOf(FileHandle& file, uint16_t& result) {
    auto* buffer = static_cast<uint8_t*>(heapAllocate(checksumBlock));
    if (!buffer) return Checksum::noMemory;
    std::memset(buffer, 0, checksumBlock);
    Checksum outcome = Checksum::ok;
    uint16_t r = 0;
    if (!fileSeek(file, 0)) {
        outcome = Checksum::readError;
    } else {
        bool first = true;
        while (true) {
            long n = fileRead(file, buffer, checksumBlock);
            if (n < 0) {
                outcome = Checksum::readError;
                break;
            }
            if (n == 0) {
                feedByte(r, buffer[0]);
                break;
            }
            for (long i = 0; i < n; ++i)
                if (!(first && (i == checksumOffset || i == checksumOffset + 1))) feedByte(r, buffer[i]);
            first = false;
            if (static_cast<std::size_t>(n) < checksumBlock) break;
        }
    }
    heapRelease(buffer, checksumBlock);
    result = r;
    return outcome;
}

// ---- records ---------------------------------------------------------------------------

bool readAt(FileHandle& file, uint64_t position, void* buffer, std::size_t size) {
    return fileSeek(file, position) && fileRead(file, buffer, size) == static_cast<long>(size);
}

// The record at an offset of the table; false when it lies outside the file.
bool readRecordAt(FileHandle& file, int64_t size, uint64_t offset, ShortString& raw) {
    raw.clear();
    uint8_t length = 0;
    if (static_cast<int64_t>(offset + 1) > size || !readAt(file, offset, &length, 1)) return false;
    if (static_cast<int64_t>(offset + 1 + length) > size) return false;
    if (fileRead(file, raw.chars(), length) != length) return false;
    raw.data[0] = length;
    return true;
}

// Record k (from 1) through the offset table; false when the offset or the record lies
// outside the file.
bool readRecord(FileHandle& file, int64_t size, int k, ShortString& raw) {
    raw.clear();
    uint8_t entry[2];
    uint64_t at = layoutOffsetTable + 2u * static_cast<uint64_t>(k - 1);
    if (k < 1 || static_cast<int64_t>(at + 2) > size || !readAt(file, at, entry, 2)) return false;
    return readRecordAt(file, size, get16(entry), raw);
}

void releaseTable(uint8_t** table) {
    for (int i = 0; i < maxStrings; ++i) freeHeapString(table[i]);
}

// The strings of a load go in only once all of them are in hand.
void installStrings(uint8_t** fresh) {
    ++state.changes;
    releaseTable(state.model.libraryStrings);
    std::memcpy(state.model.libraryStrings, fresh, sizeof state.model.libraryStrings);
}

void putLanguage(const ShortString& language) {
    if (!(language == state.model.libraryLanguage)) ++state.changes;
    state.model.libraryLanguage = language;
    state.model.libraryLanguage.cutTo(layoutLanguageLength);
}

void installSet(uint8_t* (&strings)[maxStrings], const uint16_t groups[3], const ShortString& language) {
    releaseTable(state.wholeRecords);
    installStrings(strings);
    for (uint8_t*& block : strings) block = nullptr;
    LibraryModel& m = state.model;
    std::memcpy(m.groupCounts, groups, sizeof m.groupCounts);
    m.stringCount = static_cast<uint16_t>(groups[0] + groups[1] + groups[2]);
    putLanguage(language);
}

// Another library: nothing of the one before can be undone into it.
void installLoaded(uint8_t* (&strings)[maxStrings], const uint16_t groups[3], const ShortString& language) {
    installSet(strings, groups, language);
    releaseNotes();
    historyClear();
}

// The texts a step leaves behind, all in new blocks before any slot changes, so that a
// heap without room for them leaves the library as it was. Walking the step in the order
// it is applied, the last text a string gets is the one it keeps. The string selected
// after it is the one the step changed first.
bool applyStep(const HistoryChange* change, bool undo, int& changedIndex) {
    uint8_t* fresh[maxStrings] = {};
    uint8_t* freshNotes[maxStrings] = {};  // records of notes
    bool languageChanged = false;
    ShortString language;
    changedIndex = -1;
    for (; change; change = undo ? historyOlderInStep(change) : historyNewerInStep(change)) {
        const int index = historyChangeIndex(change);
        const ShortString text = undo ? historyChangeBefore(change) : historyChangeAfter(change);
        if (index == historyLanguage) {
            languageChanged = true;
            language = text;
            continue;
        }
        const bool isNote = index >= historyNoteBase;
        const int stringIndex = isNote ? index - historyNoteBase : index;
        uint8_t*& slot = isNote ? freshNotes[stringIndex] : fresh[stringIndex];
        freeHeapString(slot);
        slot = newHeapString(text);
        if (!slot) {
            releaseTable(fresh);
            releaseTable(freshNotes);
            return false;
        }
        if (undo || changedIndex < 0) changedIndex = stringIndex;
    }
    for (int i = 0; i < maxStrings; ++i) {
        if (freshNotes[i]) storeNote(i, noteFromRecord(heapStringValue(freshNotes[i])));
        if (!fresh[i]) continue;
        freeHeapString(state.wholeRecords[i]);
        freeHeapString(state.model.libraryStrings[i]);
        state.model.libraryStrings[i] = fresh[i];
    }
    releaseTable(freshNotes);
    if (languageChanged) putLanguage(language);
    ++state.changes;
    return true;
}

uint8_t finish(uint8_t status) {
    state.status = status;
    return status;
}

uint8_t makeEmptyLibrary() {
    uint8_t* fresh[maxStrings] = {};
    int count = referenceGroups[0] + referenceGroups[1] + referenceGroups[2];
    for (int i = 0; i < count; ++i) {
        fresh[i] = newHeapString(ShortString());
        if (!fresh[i]) {
            releaseTable(fresh);
            return finish(statusNoMemory);
        }
    }
    installLoaded(fresh, referenceGroups, ShortString("UNKNOWN"));
    state.model.libraryDisplayName = "UNKNOWN.VLT";
    return finish(statusNewLibrary);
}

// Every record through the offset table, in notation; with `whole`, a record whose
// notation does not fit is kept there as the file had it.
uint8_t readStrings(FileHandle& file, int64_t size, const uint8_t* table, uint32_t total, uint8_t** fresh,
                    uint8_t** whole) {
    for (uint32_t k = 1; k <= total; ++k) {
        ShortString raw;
        if (!readRecordAt(file, size, get16(table + 2 * (k - 1)), raw)) return statusCorrupt;
        fresh[k - 1] = newHeapString(encodeEscapes(raw));
        if (!fresh[k - 1]) return statusNoMemory;
        if (!whole || escapedLength(raw) <= 255) continue;
        whole[k - 1] = newHeapString(raw);
        if (!whole[k - 1]) return statusNoMemory;
    }
    return statusDone;
}

uint8_t readSet(FileHandle& file, LibrarySet& set, uint8_t** whole) {
    int64_t size = fileSize(file);
    uint8_t header[headerSize];
    // Too short for the checksum field: nothing to compare.
    if (size < static_cast<int64_t>(checksumOffset + 2) || !readAt(file, checksumOffset, header, 2))
        return statusCorrupt;
    uint16_t stored = get16(header);
    uint16_t computed = 0;
    switch (checksumOf(file, computed)) {
        case Checksum::noMemory: return statusNoMemory;
        case Checksum::readError: return statusCorrupt;
        case Checksum::ok: break;
    }
    if (stored != computed) return statusCorrupt;

    // The checksum matched; now the layout must fit the file as well.
    if (size < static_cast<int64_t>(headerSize) || !readAt(file, 0, header, headerSize)) return statusCorrupt;
    const uint8_t* groups = header + layoutGroupsOffset;
    uint16_t counts[3] = {get16(groups), get16(groups + 2), get16(groups + 4)};
    uint32_t total = uint32_t{counts[0]} + counts[1] + counts[2];
    if (total == 0 || total > maxStrings) return statusCorrupt;
    if (static_cast<int64_t>(headerSize + 2 * total) > size) return statusCorrupt;

    // The whole offset table at once, so that the records are then read front to back.
    uint8_t table[2 * maxStrings];
    if (!readAt(file, layoutOffsetTable, table, 2 * total)) return statusCorrupt;
    const uint8_t status = readStrings(file, size, table, total, set.strings, whole);
    if (status != statusDone) {
        releaseTable(set.strings);
        if (whole) releaseTable(whole);
        return status;
    }
    std::memcpy(set.groups, counts, sizeof set.groups);
    set.language = languageOf(header);
    return statusDone;
}

uint8_t loadFrom(FileHandle& file) {
    LibrarySet set;
    uint8_t* whole[maxStrings] = {};
    const uint8_t status = readSet(file, set, whole);
    if (status != statusDone) return status;
    installLoaded(set.strings, set.groups, set.language);
    std::memcpy(state.wholeRecords, whole, sizeof whole);
    return status;
}

// ---- save --------------------------------------------------------------------------------

bool writeLibrary(FileHandle& file, uint8_t** copies, const ShortString& language) {
    LibraryModel& m = state.model;
    uint8_t header[headerSize];
    std::memcpy(header, banner.bytes, bannerSize);
    put16(header + checksumOffset, 0);  // the checksum goes in once the file is complete
    for (int g = 0; g < 3; ++g) put16(header + layoutGroupsOffset + 2 * g, m.groupCounts[g]);
    uint8_t nameLength = language.length() > layoutLanguageLength ? layoutLanguageLength : language.length();
    m.languageField[0] = nameLength;
    std::memcpy(m.languageField + 1, language.chars(), nameLength);
    std::memcpy(header + layoutLanguageOffset, m.languageField, sizeof m.languageField);
    if (!fileWrite(file, header, headerSize)) return false;

    uint8_t table[2 * maxStrings];
    uint32_t offset = headerSize + 2u * m.stringCount;
    for (int i = 0; i < m.stringCount; ++i) {
        put16(table + 2 * i, offset);
        offset += copies[i][0] + 1u;
    }
    if (!fileWrite(file, table, 2u * m.stringCount)) return false;
    // The records gathered into few writes: a save, a recovery file above all, is then
    // a handful of system calls, not one per string.
    uint8_t gathered[8192];
    std::size_t used = 0;
    for (int i = 0; i < m.stringCount; ++i) {
        const std::size_t length = copies[i][0] + 1u;
        if (used + length > sizeof gathered) {
            if (!fileWrite(file, gathered, used)) return false;
            used = 0;
        }
        std::memcpy(gathered + used, copies[i], length);
        used += length;
    }
    return fileWrite(file, gathered, used);
}

// The reason of a failed write, taken before the clean-up can change errno.
uint8_t abandonWith(SafeSave& save, uint8_t status, SaveOutcome& outcome) {
    outcome.error = status == statusNoMemory ? 0 : (errno != 0 ? errno : EIO);
    outcome.damaged = save.inPlace;
    abandonSafeSave(save);
    return status;
}

// Raw copies first: a lack of memory must not cost the file on disk anything. False when
// a copy finds no room; the offsets are 16 bits, and a record starting beyond them could
// never be found again, so lastOffset says whether the file can be written at all.
bool makeRawCopies(uint8_t** copies, uint32_t& lastOffset, const LibraryCopy& how) {
    LibraryModel& m = state.model;
    lastOffset = headerSize + 2u * m.stringCount;
    for (int i = 0; i < m.stringCount; ++i) {
        const bool replaced = i == how.replacedIndex;
        const ShortString text = replaced ? how.replacedText : libraryString(i);
        const uint8_t* whole = replaced ? nullptr : state.wholeRecords[i];
        ShortString raw = whole && text == encodeEscapes(heapStringValue(whole)) ? heapStringValue(whole) : decodeEscapes(text);
        while (raw.length() < state.lengths[i].minLength) raw.append(' ');
        copies[i] = newHeapString(raw);
        if (!copies[i]) return false;
        if (i + 1 < m.stringCount) lastOffset += raw.length() + 1u;
    }
    return true;
}

uint8_t saveTo(std::string_view fileName, const ShortString& language, LibraryCopy& how, uint8_t** copies,
               SaveOutcome& outcome) {
    uint32_t lastOffset = 0;
    if (!makeRawCopies(copies, lastOffset, how)) return statusNoMemory;
    if (lastOffset > 0xFFFF) {
        outcome.error = EFBIG;
        return statusWriteError;
    }
    // The whole file's size, for a write in place to find room for first.
    const uint16_t count = state.model.stringCount;
    how.options.newSize = count == 0 ? lastOffset : lastOffset + heapStringValue(copies[count - 1]).length() + 1;
    SafeSave save;
    if (!beginSafeSave(save, fileName, how.options)) {
        outcome.error = save.error;
        outcome.needsInPlace = save.needsInPlace;
        how.nameTaken = save.nameTaken;
        return statusWriteError;
    }
    if (!writeLibrary(save.file, copies, language)) return abandonWith(save, statusWriteError, outcome);
    uint16_t sum = 0;
    switch (checksumOf(save.file, sum)) {
        case Checksum::noMemory: return abandonWith(save, statusNoMemory, outcome);
        case Checksum::readError: return abandonWith(save, statusWriteError, outcome);
        case Checksum::ok: break;
    }
    uint8_t field[2];
    put16(field, sum);
    if (!fileSeek(save.file, checksumOffset) || !fileWrite(save.file, field, 2))
        return abandonWith(save, statusWriteError, outcome);
    if (!commitSafeSave(save)) {
        outcome.error = save.error;
        outcome.damaged = save.inPlace;
        how.nameTaken = save.nameTaken;
        return statusWriteError;
    }
    outcome.written = save.written;
    return statusDone;
}

// The notes beside the file just written, through the same safe save.
uint8_t saveNotesBeside(std::string_view fileName, SaveOptions options, int& error) {
    const FilePath path = notesPathOf(fileName);
    const std::size_t slash = fileName.rfind('/');
    const ShortString name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    options.newFileOnly = false;
    if (!path.empty() && writeNotesFile(path.view(), name, options)) return statusDone;
    error = path.empty() ? ENAMETOOLONG : errno;
    return statusWriteError;
}

}  // namespace

uint8_t& statusCode() { return state.status; }
LengthTable& lengthTable() { return state.lengths; }
LibraryModel& library() { return state.model; }

void libraryReset() {
    releaseNotes();
    releaseTable(state.model.libraryStrings);
    releaseTable(state.wholeRecords);
    historyClear();
    state = LibraryState{};
}

uint16_t libraryChecksum(const ShortString& fileName) {
    FileHandle file;
    if (!fileOpenRead(file, fileName.view())) return 0;
    uint16_t sum = 0;
    checksumOf(file, sum);
    fileClose(file);
    return sum;
}

ShortString readLibraryString(FileHandle& file, int k) {
    ShortString raw;
    readRecord(file, fileSize(file), k, raw);
    state.status = statusDone;
    return raw;
}

uint8_t loadLibrary(const ShortString& fileName) {
    if (fileName.empty()) return makeEmptyLibrary();
    FileHandle file;
    if (!fileOpenRead(file, fileName.view())) return finish(statusNotFound);
    // The notes come with their library, or neither does.
    uint8_t* notes[maxStrings] = {};
    uint8_t status = readNotesTable(notesPathOf(fileName.view()).view(), notes);
    if (status == statusDone) status = loadFrom(file);
    if (status == statusDone) {
        state.loaded = fileStampOf(file);
        installNoteTable(notes);
    }
    releaseNoteTable(notes);
    fileClose(file);
    return finish(status);
}

uint8_t readLibraryFile(const ShortString& fileName, LibrarySet& set) {
    releaseLibrarySet(set);
    FileHandle file;
    if (fileName.empty() || !fileOpenRead(file, fileName.view())) return finish(statusNotFound);
    const uint8_t status = readSet(file, set, nullptr);
    fileClose(file);
    return finish(status);
}

void releaseLibrarySet(LibrarySet& set) {
    releaseTable(set.strings);
    set = LibrarySet{};
}

uint8_t saveLibrary(const ShortString& fileName, const ShortString& language) {
    return saveLibraryWith(fileName, language, SaveOptions{}).status;
}

SaveOutcome saveLibraryWith(const ShortString& fileName, const ShortString& language, SaveOptions options) {
    SaveOutcome outcome;
    if (fileName.empty()) {
        outcome.error = ENOENT;
        outcome.status = finish(statusWriteError);
        return outcome;
    }
    LibraryCopy how;
    how.options = options;
    uint8_t* copies[maxStrings] = {};
    const uint8_t status = saveTo(fileName.view(), language, how, copies, outcome);
    releaseTable(copies);
    outcome.status = finish(status == statusDone ? saveNotesBeside(fileName.view(), options, outcome.error) : status);
    return outcome;
}

uint8_t saveLibraryCopy(std::string_view fileName, const ShortString& language, LibraryCopy& copy) {
    copy.nameTaken = false;
    if (fileName.empty()) return finish(statusWriteError);
    uint8_t* copies[maxStrings] = {};
    SaveOutcome outcome;
    const uint8_t status = saveTo(fileName, language, copy, copies, outcome);
    releaseTable(copies);
    const uint8_t result = status == statusDone ? saveNotesBeside(fileName, copy.options, outcome.error) : status;
    copy.error = result == statusDone ? 0 : outcome.error;
    return finish(result);
}

uint32_t libraryChangeCount() { return state.changes; }

const FileStamp& lastLoadStamp() { return state.loaded; }

int libraryStringCount() { return state.model.stringCount; }

uint16_t libraryGroupCount(int group) { return group >= 0 && group < 3 ? state.model.groupCounts[group] : 0; }

ShortString libraryString(int index) {
    if (index < 0 || index >= maxStrings) return {};
    return heapStringValue(state.model.libraryStrings[index]);
}

const uint8_t* const* libraryStringBlocks() { return state.model.libraryStrings; }

bool replaceLibraryString(int index, const ShortString& text) {
    if (index < 0 || index >= maxStrings) return false;
    uint8_t*& slot = state.model.libraryStrings[index];
    const ShortString old = heapStringValue(slot);
    freeHeapString(slot);
    slot = newHeapString(text);
    // The history gives way before a change is refused.
    while (!slot && historyDropOldest()) slot = newHeapString(text);
    if (!slot) {
        slot = newHeapString(old);
        return false;
    }
    // The same text stored again over a record kept whole changes what a save writes.
    if (state.wholeRecords[index] && old == text) historyLeaveSaved();
    freeHeapString(state.wholeRecords[index]);
    historyRecord(index, old, text);
    ++state.changes;
    return true;
}

bool setStringNote(int index, const StringNote& note) {
    if (index < 0 || index >= state.model.stringCount) return false;
    const StringNote before = storedNote(index);
    StringNote after = note;
    after.note.cutTo(noteMaxLength);
    if (before == after) return true;
    if (!storeNote(index, after)) {
        storeNote(index, before);
        return false;
    }
    historyRecord(historyNoteBase + index, noteRecord(before), noteRecord(after));
    ++state.changes;
    return true;
}

uint8_t takeNotesFile(std::string_view path) {
    uint8_t* records[maxStrings] = {};
    uint8_t status = readNotesTable(path, records);
    historyBeginStep();
    for (int i = 0; status == statusDone && i < state.model.stringCount; ++i)
        if (!setStringNote(i, noteFromRecord(heapStringValue(records[i])))) status = statusNoMemory;
    historyEndStep();
    releaseNoteTable(records);
    return status;
}

bool libraryStringCut(int index) { return index >= 0 && index < maxStrings && state.wholeRecords[index]; }

const ShortString& libraryLanguage() { return state.model.libraryLanguage; }

void setLibraryLanguage(const ShortString& language) {
    const ShortString before = state.model.libraryLanguage;
    putLanguage(language);
    historyRecord(historyLanguage, before, state.model.libraryLanguage);
}

// One step that undo takes back whole: every string that differs, and the language.
void installLibrary(uint8_t* (&strings)[maxStrings], const uint16_t groups[3], const ShortString& language) {
    historyBeginStep();
    for (int i = 0; i < maxStrings; ++i)
        historyRecord(i, heapStringValue(state.model.libraryStrings[i]), heapStringValue(strings[i]));
    ShortString cut = language;
    cut.cutTo(layoutLanguageLength);
    historyRecord(historyLanguage, state.model.libraryLanguage, cut);
    historyEndStep();
    // The set replaces the groups and any records kept whole, which no step holds: even
    // one with the same texts is a change to save.
    historyLeaveSaved();
    installSet(strings, groups, language);
}

bool undoLibraryChange(int& changedIndex) {
    const HistoryChange* step = historyUndoStep();
    if (!step || !applyStep(step, true, changedIndex)) return false;
    historyStepUndone();
    return true;
}

bool redoLibraryChange(int& changedIndex) {
    const HistoryChange* step = historyRedoStep();
    if (!step || !applyStep(step, false, changedIndex)) return false;
    historyStepRedone();
    return true;
}

bool canUndoLibraryChange() { return historyUndoStep() != nullptr; }
bool canRedoLibraryChange() { return historyRedoStep() != nullptr; }
void beginLibraryStep() { historyBeginStep(); }
void endLibraryStep() { historyEndStep(); }
void markLibrarySaved() { historyMarkSaved(); }
bool libraryAtSavedState() { return historyAtSaved(); }
bool libraryModified() { return !historyAtSaved(); }

const ShortString& libraryDisplayName() { return state.model.libraryDisplayName; }

void setLibraryDisplayName(const ShortString& name) {
    state.model.libraryDisplayName = name;
    state.model.libraryDisplayName.cutTo(12);
}

// The history goes with the strings: its texts belong to a library that is no more.
void releaseLibraryStrings() {
    releaseNotes();
    releaseTable(state.model.libraryStrings);
    releaseTable(state.wholeRecords);
    historyClear();
}
