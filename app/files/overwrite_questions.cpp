#include "app/files/overwrite_questions.h"

#include "app/boxes/boxes.h"
#include "library/file_names.h"
#include "platform/files/file_keeping.h"

namespace {

struct LibraryOnDisk {
    ShortString path;  // the file the stamp belongs to
    FileStamp stamp;   // as the editor last read or wrote it; not present for none
    FilePath end;      // the file the name led to then, every link followed
};

LibraryOnDisk onDisk;

// Where a name leads once letter case is matched and every link followed; "" when unknown.
FilePath endOfName(const ShortString& name) {
    FilePath named, end;
    if (name.empty() || !resolveFileName(name.view(), named) || !followLinks(named.c_str(), end.text)) return {};
    end.length = std::char_traits<char>::length(end.text);
    return end;
}

// A path on one line of the box: its end, which names the file, when the whole does not fit.
ShortString shownPath(std::string_view path) {
    constexpr std::size_t width = 59;
    ShortString shown = nameForScreen(path);
    if (shown.length() <= width) return shown;
    ShortString cut("...");
    cut.append(shown.view().substr(shown.length() - (width - 3)));
    return cut;
}

// The name of the library now leads to another file through a link (put there since the
// load or save): the box names where, so that a planted link is not written through unseen.
bool nowALinkElsewhere(const ShortString& name, FilePath& end) {
    if (!onDisk.stamp.present || !(name == onDisk.path) || onDisk.end.empty()) return false;
    FilePath named;
    end = endOfName(name);
    return !end.empty() && !(end.view() == onDisk.end.view()) && resolveFileName(name.view(), named) &&
           !(end.view() == named.view());
}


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

void noteLibraryOnDisk(const ShortString& path, const FileStamp& stamp) {
    onDisk = LibraryOnDisk{path, stamp, endOfName(path)};
}

void forgetLibraryOnDisk() { onDisk = LibraryOnDisk{}; }

bool overwriteAllowed(const ShortString& name, const FoundPath& target, bool& readOnlyAnswered) {
    readOnlyAnswered = false;
    const FileStamp now = fileStampAt(target);
    if (!now.present) return true;  // nothing there to lose
    FilePath end;
    if (nowALinkElsewhere(name, end)) {
        ShortString text = displayNameOf(name);
        text.append(" is now a link to");
        if (!askChoice("Save", text, shownPath(end.view()), "#Overwrite", "#Abort")) return false;
    } else if (isLibraryFile(name, now) && !(now == onDisk.stamp) &&
        !askOverwrite(name, " has been changed on disk since it was loaded."))
        return false;
    if (fileReadOnly(target)) {
        if (!askOverwrite(name, " is read-only.")) return false;
        readOnlyAnswered = true;
    }
    return true;
}
