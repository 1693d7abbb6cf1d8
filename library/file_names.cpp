/*
 * Splits, completes and converts library file paths, and holds the path of the library being
 * edited in one shared state. splitPath is the common step: libraryPathFromName rebuilds a path
 * from its parts, and displayNameOf drops the directory. nameForScreen and nameForSystem convert
 * in opposite directions, but the "?" of the first is a loss that the second cannot turn back.
 */
#include "library/file_names.h"

#include "platform/cp437.h"

namespace {

struct FileNameState {
    ShortString libraryFile;  // the library being edited, empty for a new library
};

FileNameState state;

}  // namespace

const ShortString& libraryFileName() { return state.libraryFile; }

void setLibraryFileName(const ShortString& path) {
    state.libraryFile = path;
    state.libraryFile.cutTo(maxFileNameLength);
}

PathParts splitPath(const ShortString& path) {
    std::string_view text = path.view();
    std::size_t cut = text.find_last_of("/\\:");
    std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    std::string_view leaf = text.substr(nameStart);
    // The first dot counts, and only after the last separator: "a.b/C.D.VLT" gives "a.b/", "C" and
    // ".D.VLT".
    std::size_t dot = leaf.find('.');
    PathParts parts;
    parts.directory.assign(text.substr(0, nameStart));
    parts.name.assign(leaf.substr(0, dot));
    if (dot != std::string_view::npos) parts.extension.assign(leaf.substr(dot));
    return parts;
}

ShortString libraryPathFromName(const ShortString& name) {
    ShortString given = name;
    given.cutTo(maxFileNameLength);
    PathParts parts = splitPath(given);
    ShortString path = parts.directory;
    path.append(upcaseText(parts.name));
    path.append(upcaseText(parts.extension));
    // A path that ends in its directory names no file; ".VLT" alone would make a hidden one.
    if (!parts.name.empty() && parts.extension.empty()) path.append(".VLT");
    // The added extension can pass the limit again: 126 characters without a dot become 130 and
    // are cut back to 128.
    path.cutTo(maxFileNameLength);
    return path;
}

ShortString displayNameOf(const ShortString& path) {
    PathParts parts = splitPath(path);
    // Converted before the cut, so that the 12 count screen characters and not UTF-8 bytes.
    ShortString name = upcaseText(nameForScreen((parts.name + parts.extension).view()));
    name.cutTo(12);
    return name;
}

ShortString nameForScreen(std::string_view path) {
    ShortString shown;
    std::size_t i = 0;
    while (i < path.size() && shown.length() < 255) {
        unsigned char lead = static_cast<unsigned char>(path[i]);
        // The lead byte tells how many bytes follow; -1 marks one that cannot start a character.
        // For C3 A9, extra is 1 and ch goes from 3 to E9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + extra < path.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(path[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            ch = (ch << 6) | (next & 0x3F);
        }
        int code = valid ? unicodeToCp437(ch) : -1;
        shown.append(static_cast<uint8_t>(code >= 0 ? code : '?'));
        // After a malformed sequence only one byte is skipped, so a good character right behind it
        // is still read.
        i += valid ? extra + 1 : 1;
    }
    return shown;
}

ShortString nameForSystem(const ShortString& typed) {
    ShortString name;
    for (std::size_t i = 0; i < typed.length(); ++i) {
        const uint8_t code = typed.chars()[i];
        char bytes[4] = {static_cast<char>(code)};
        // Below 128 the codes are ASCII; the glyphs of the control codes are never typed.
        const int length = code < 0x80 ? 1 : cp437ToUtf8(code, bytes);
        if (name.length() + length > 255) break;
        name.append(std::string_view(bytes, static_cast<std::size_t>(length)));
    }
    return name;
}
