#include "app/files/overwrite_questions.h"

#include "app/boxes/boxes.h"
#include "library/file_names.h"

namespace {

struct LibraryOnDisk {
    ShortString path;  // the file the stamp belongs to
    FileStamp stamp;   // as the editor last read or wrote it; not present for none
};

LibraryOnDisk onDisk;

// The file last read or written, by its name or (typed another way) by what it is.
bool isLibraryFile(const ShortString& name, const FileStamp& now) {
    if (!onDisk.stamp.present) return false;
    if (name == onDisk.path) return true;
    return now.device == onDisk.stamp.device && now.inode == onDisk.stamp.inode;
}

// The file by the name the status line gives it (twelve characters at most), so that
// the question fits on one line of the box.
bool askOverwrite(const ShortString& name, const char* after) {
    ShortString text = displayNameOf(name);
    text.append(after);
    return askChoice("Save", text, {}, "#Overwrite", "#Abort");
}

}  // namespace

void noteLibraryOnDisk(const ShortString& path, const FileStamp& stamp) { onDisk = LibraryOnDisk{path, stamp}; }

void forgetLibraryOnDisk() { onDisk = LibraryOnDisk{}; }

bool overwriteAllowed(const ShortString& name, bool& readOnlyAnswered) {
    readOnlyAnswered = false;
    const FileStamp now = fileStampAt(name.view());
    if (!now.present) return true;  // nothing there to lose
    if (isLibraryFile(name, now) && !(now == onDisk.stamp) &&
        !askOverwrite(name, " has been changed on disk since it was loaded."))
        return false;
    if (fileReadOnly(name.view())) {
        if (!askOverwrite(name, " is read-only.")) return false;
        readOnlyAnswered = true;
    }
    return true;
}
