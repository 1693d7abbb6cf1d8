#include "review/merge.h"

#include "library/library.h"
#include "library/notes.h"

namespace {

struct Sides {
    LibrarySet base, theirs;
    uint8_t* theirNotes[maxStrings] = {};
};

void releaseSides(Sides& s) {
    releaseLibrarySet(s.base);
    releaseLibrarySet(s.theirs);
    releaseNoteTable(s.theirNotes);
}

bool sameGroups(const LibrarySet& a) {
    for (int g = 0; g < 3; ++g)
        if (a.groups[g] != libraryGroupCount(g)) return false;
    return true;
}

// The note of a conflict: both texts, ours first, as far as a note holds them.
ShortString conflictNote(const ShortString& ours, const ShortString& theirs) {
    ShortString note("merge: ours \"");
    note.append(ours);
    note.append("\" theirs \"");
    note.append(theirs);
    note.append("\"");
    if (note.length() <= noteMaxLength) return note;
    // Ours is the text the string keeps: theirs is the one that must not be lost.
    note = ShortString("merge: ours kept, theirs \"");
    note.append(theirs);
    note.append("\"");
    return note;
}

void mergeString(int i, Sides& s, MergeOutcome& out) {
    const ShortString base = heapStringValue(s.base.strings[i]);
    const ShortString ours = libraryString(i);
    const ShortString theirs = heapStringValue(s.theirs.strings[i]);
    if (ours == theirs || theirs == base) return;
    if (ours == base) {
        replaceLibraryString(i, theirs);
        ++out.taken;
        // Their note of a string taken from them comes with it.
        if (s.theirNotes[i]) setStringNote(i, noteFromRecord(heapStringValue(s.theirNotes[i])));
        return;
    }
    if (out.conflicts < 5) out.firstConflicts[out.conflicts] = i;
    ++out.conflicts;
    StringNote note = storedNote(i);
    note.review = true;
    note.note = conflictNote(ours, theirs);
    setStringNote(i, note);
}

// Ours with its notes in the model, the other two beside it.
bool readSides(const MergeFiles& files, Sides& s, MergeOutcome& out) {
    const uint8_t statuses[3] = {
        readLibraryFile(ShortString(files.base), s.base),
        loadLibrary(ShortString(files.ours)),
        readLibraryFile(ShortString(files.theirs), s.theirs),
    };
    for (int k = 0; k < 3; ++k) {
        if (statuses[k] == statusDone) continue;
        out.status = statuses[k];
        out.failedFile = k + 1;
        return false;
    }
    if (!sameGroups(s.base) || !sameGroups(s.theirs)) {
        out.status = statusCorrupt;
        out.failedFile = sameGroups(s.base) ? 3 : 1;
        return false;
    }
    return readNotesTable(notesPathOf(files.theirs).view(), s.theirNotes) == statusDone;
}

// Ours is written without notes beside it (git's file for it is a temporary one); the
// notes go beside the library they belong to.
void writeResult(const MergeFiles& files, MergeOutcome& out) {
    uint8_t* notes[maxStrings] = {};
    takeNoteTable(notes);
    SaveOptions asNamed;
    asNamed.exactName = true;
    out.status = saveLibraryWith(ShortString(files.ours), libraryLanguage(), asNamed).status;
    installNoteTable(notes);
    if (out.status != statusDone) {
        out.failedFile = 4;
        return;
    }
    const std::string_view library = files.notesOf.empty() ? files.ours : files.notesOf;
    const std::size_t slash = library.rfind('/');
    const ShortString name(slash == std::string_view::npos ? library : library.substr(slash + 1));
    if (writeNotesFile(notesPathOf(library).view(), name, SaveOptions{})) return;
    out.status = statusWriteError;
    out.failedFile = 5;
}

}  // namespace

MergeOutcome mergeLibraries(const MergeFiles& files) {
    MergeOutcome out;
    Sides s;
    if (readSides(files, s, out)) {
        // Our notes are those of the library in the work tree, where git has ours.
        if (!files.notesOf.empty()) {
            uint8_t* notes[maxStrings] = {};
            if (readNotesTable(notesPathOf(files.notesOf).view(), notes) == statusDone) installNoteTable(notes);
        }
        const ShortString baseLanguage = s.base.language;
        if (libraryLanguage() == baseLanguage && !(s.theirs.language == baseLanguage)) {
            setLibraryLanguage(s.theirs.language);
            ++out.taken;
        }
        for (int i = 0; i < libraryStringCount(); ++i) mergeString(i, s, out);
        writeResult(files, out);
    }
    releaseSides(s);
    return out;
}
