/*
 * Keeps one heap record for each string number that has a note or mark, and moves the records to
 * and from a text file. Reading fills a table of the caller's, which becomes the store only
 * through installNoteTable, so a failed read leaves the store as it was. Writing runs from the
 * store through a buffer into a safe save. A block belongs to one table at a time: the moves copy
 * the pointers and then clear the source.
 */
#include "library/notes.h"

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"

namespace {

struct NotesState {
    uint8_t* records[noteSlots] = {};  // heap blocks of noteRecord, nullptr for no note and no mark
};

NotesState state;

constexpr uint8_t markReview = 'R';
constexpr uint8_t markNone = ' ';

void releaseTable(uint8_t* (&records)[noteSlots]) {
    // Callers count on the slots being null afterwards, for a non-null slot means a stored record.
    for (uint8_t*& block : records) freeHeapString(block);
}

// ---- reading ---------------------------------------------------------------------------

// One UTF-8 character at i (i moves past it); -1 for bytes that are no UTF-8.
long nextCharacter(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow: 0x41 none, 0xC3 one, 0xE2 two, 0xF0 three. A
    // continuation byte such as 0x80 cannot start a character and gives -1.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0) return -1;
    // The mask keeps the lead's payload bits. For C3 A9 it is 0x1F, leaving 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    long ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k, ++i) {
        // On a bad byte i stays where it is, so that byte is read again as a start: C3 41 gives
        // "?" and then "A".
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return -1;
        ch = (ch << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return ch;
}

// UTF-8 to code page 437; a character that it lacks, or a control character, is a "?".
ShortString noteText(std::string_view utf8) {
    ShortString text;
    for (std::size_t i = 0; i < utf8.size() && text.length() < noteMaxLength;) {
        const long ch = nextCharacter(utf8, i);
        const int code = ch == 0xA0 ? 255 : ch < 32 || ch == 127 ? -1 : unicodeToCp437(static_cast<char32_t>(ch));
        text.append(static_cast<uint8_t>(code < 0 ? '?' : code));
    }
    return text;
}

// "115 review: text", "120: text", "7 review": the string and its note; false for any
// other line.
bool readLine(std::string_view line, int& index, StringNote& note) {
    std::size_t i = 0;
    // The digit loop stops once index reaches noteSlots, so a long number cannot overflow: "99999"
    // stops at 999 and is refused below.
    index = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && index < noteSlots) index = index * 10 + (line[i++] - '0');
    if (i == 0 || index >= noteSlots) return false;
    std::string_view rest = line.substr(i);
    note = StringNote{};
    if (rest.rfind(" review", 0) == 0) {
        note.review = true;
        rest.remove_prefix(7);
    }
    if (rest.empty()) return note.review;
    // Anything but a colon here refuses the line, so "7 reviewed" is no mark for string 7.
    if (rest[0] != ':') return false;
    rest.remove_prefix(rest.size() > 1 && rest[1] == ' ' ? 2 : 1);
    note.note = noteText(rest);
    return true;
}

// Every line of the file into records; false when the heap has no room.
bool readInto(FileHandle& file, uint8_t* (&records)[noteSlots]) {
    char buffer[4096];
    // Bytes past the buffer are dropped. A written note line fits: 254 characters of at most 3
    // bytes are 762, and number, mark and colon add at most 12.
    char line[2048];
    std::size_t length = 0;
    bool ok = true;
    auto finishLine = [&]() {
        int index = 0;
        StringNote note;
        if (readLine(std::string_view(line, length), index, note)) {
            // A later line for the same number replaces the earlier one, whose block must be freed
            // first.
            freeHeapString(records[index]);
            records[index] = newHeapString(noteRecord(note));
            ok = ok && records[index];
        }
        length = 0;
    };
    for (long n; (n = fileRead(file, buffer, sizeof buffer)) > 0;) {
        for (long k = 0; k < n; ++k) {
            if (buffer[k] == '\n') finishLine();
            else if (length < sizeof line) line[length++] = buffer[k];
        }
    }
    // The last line may lack its newline.
    if (length > 0) finishLine();
    return ok;
}

// ---- writing ---------------------------------------------------------------------------

struct Output {
    char bytes[8192];
    std::size_t used = 0;
    FileHandle* file = nullptr;
    bool ok = true;
};

void put(Output& out, std::string_view text) {
    for (char c : text) {
        // The buffer is flushed only when another character needs room, so the tail stays in it
        // for writeNotesFile to write.
        if (out.used == sizeof out.bytes) {
            // After one failed write no other is tried, so ok stays false to the end.
            out.ok = out.ok && fileWrite(*out.file, out.bytes, out.used);
            out.used = 0;
        }
        out.bytes[out.used++] = c;
    }
}

void putCp437(Output& out, const ShortString& text) {
    for (std::size_t i = 0; i < text.length(); ++i) {
        char bytes[4];
        const uint8_t code = text.at(i);
        // 255 is the no-break space, as in the PO files.
        const int n = code == 255 ? (bytes[0] = '\xC2', bytes[1] = '\xA0', 2)
                    : code >= 32 && code < 127 ? (bytes[0] = static_cast<char>(code), 1)
                                               : cp437ToUtf8(code, bytes);
        put(out, std::string_view(bytes, static_cast<std::size_t>(n)));
    }
}

void putNotes(Output& out, const ShortString& libraryName) {
    put(out, "# VLT-Edit notes of ");
    putCp437(out, libraryName);
    put(out, ": a string's number, \"review\" when it is marked, then its note\n");
    for (int i = 0; i < noteSlots; ++i) {
        if (!state.records[i]) continue;
        const StringNote note = storedNote(i);
        ShortString number;
        number.appendNumber(static_cast<unsigned>(i));
        put(out, number.view());
        if (note.review) put(out, " review");
        if (!note.note.empty()) {
            put(out, ": ");
            putCp437(out, note.note);
        }
        put(out, "\n");
    }
}

}  // namespace

ShortString noteRecord(const StringNote& note) {
    ShortString record;
    // The mark is there even when unset: a plain note "abc" becomes " abc", a bare mark "R". With
    // 254 characters of note the record has 255.
    record.append(note.review ? markReview : markNone);
    ShortString text = note.note;
    text.cutTo(noteMaxLength);
    record.append(text);
    return record;
}

StringNote noteFromRecord(const ShortString& record) {
    StringNote note;
    note.review = record.at(0) == markReview;
    if (record.length() > 1) note.note = ShortString(record.view().substr(1));
    return note;
}

StringNote storedNote(int index) {
    if (index < 0 || index >= noteSlots) return {};
    return noteFromRecord(heapStringValue(state.records[index]));
}

bool storeNote(int index, const StringNote& note) {
    if (index < 0 || index >= noteSlots) return false;
    uint8_t*& slot = state.records[index];
    // The old block goes before the new one is asked for, so after a failure the slot is empty.
    freeHeapString(slot);
    // An empty note without a mark takes no block, which keeps anyStoredNote true to its name.
    if (!note.review && note.note.empty()) return true;
    slot = newHeapString(noteRecord(note));
    return slot != nullptr;
}

int reviewMarkCount() {
    int count = 0;
    // This reads the heap block directly: byte 0 is the length, byte 1 the record's first
    // character, the mark.
    for (const uint8_t* block : state.records) count += block && block[0] > 0 && block[1] == markReview;
    return count;
}

bool anyStoredNote() {
    for (const uint8_t* block : state.records)
        if (block) return true;
    return false;
}

void releaseNotes() { releaseTable(state.records); }

FilePath notesPathOf(std::string_view libraryPath) {
    FilePath path;
    if (!path.assign(libraryPath) || !path.append(".notes")) return FilePath{};
    return path;
}

uint8_t readNotesTable(std::string_view path, uint8_t* (&records)[noteSlots]) {
    // The table must hold null or live blocks on entry, for they are freed here.
    releaseTable(records);
    FileHandle file;
    if (!fileOpenRead(file, path)) return 0;
    const bool ok = readInto(file, records);
    fileClose(file);
    if (ok) return 0;
    // A half-filled table is emptied, so status 5 leaves nothing to release.
    releaseTable(records);
    return 5;
}

void installNoteTable(uint8_t* (&records)[noteSlots]) {
    releaseTable(state.records);
    std::memcpy(state.records, records, sizeof records);
    // Without this both tables would own the same blocks and free them twice.
    std::memset(records, 0, sizeof records);
}

void releaseNoteTable(uint8_t* (&records)[noteSlots]) { releaseTable(records); }

void takeNoteTable(uint8_t* (&records)[noteSlots]) {
    releaseTable(records);
    std::memcpy(records, state.records, sizeof records);
    std::memset(state.records, 0, sizeof state.records);
}

bool writeNotesFile(std::string_view path, const ShortString& libraryName, SaveOptions options) {
    // With an empty store but a file present the write goes on and leaves just the heading, so
    // deleted notes do not come back at the next read.
    if (!anyStoredNote() && !existsAsNamed(path)) return true;
    SafeSave save;
    if (!beginSafeSave(save, path, options)) {
        errno = save.error;
        return false;
    }
    Output out;
    out.file = &save.file;
    putNotes(out, libraryName);
    out.ok = out.ok && fileWrite(save.file, out.bytes, out.used);
    if (!out.ok) {
        // abandonSafeSave may change errno, so the reason of the failed write is kept across it.
        const int error = errno;
        abandonSafeSave(save);
        errno = error;
        return false;
    }
    if (commitSafeSave(save)) return true;
    errno = save.error;
    return false;
}
