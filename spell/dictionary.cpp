/*
 * Finds, opens and queries one hunspell dictionary at a time. The handle and two iconv converters
 * share one static state, which openDictionary fills and closeDictionary empties. Words arrive in
 * code page 437 and pass through UTF-8 into the dictionary's encoding; suggestions take the same
 * path back. Opening, checking, suggesting and adding call hunspell through guarded, which turns
 * an exception into a closed dictionary and a flag that blocks further opening until
 * dictionaryReset.
 */
#include "spell/dictionary.h"

#include <hunspell.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/files/user_directories.h"

namespace {

struct DictionaryState {
    Hunhandle* handle = nullptr;                  // the open dictionary, or none
    char name[64] = {};                           // its name
    iconv_t toDictionary = reinterpret_cast<iconv_t>(-1);    // UTF-8 to its encoding, unless UTF-8
    iconv_t fromDictionary = reinterpret_cast<iconv_t>(-1);  // and back
};

DictionaryState state;
// hunspell ran out of memory once: no dictionary is opened again in this run.
bool memoryFailed = false;

// This is also what iconv_open returns on failure. In the state it means that no conversion is
// needed, so openDictionary looks for failure only when the encoding is not UTF-8.
const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

bool tryDirectory(std::string_view directory, std::string_view name, DictionaryFiles& files) {
    // An empty entry, as in "/a::/b", would otherwise search the root directory.
    if (directory.empty()) return false;
    for (FilePath* path : {&files.aff, &files.dic}) {
        if (!path->assign(directory) || !path->append("/") || !path->append(name) ||
            !path->append(path == &files.aff ? ".aff" : ".dic"))
            return false;
    }
    // Opened by the names the directory spells them with.
    return fileExists(files.aff.view()) && fileExists(files.dic.view()) &&
           resolveFileName(files.aff.view(), files.aff) && resolveFileName(files.dic.view(), files.dic);
}

bool tryUnderHome(std::string_view name, DictionaryFiles& files) {
    FilePath base;
    return userBaseDirectory(base, "XDG_DATA_HOME", ".local/share") && base.append("/hunspell") &&
           tryDirectory(base.view(), name, files);
}

// Hunspell's names of encodings, as iconv knows them.
iconv_t converter(const char* to, const char* from) {
    // The prefix is 12 characters long, so "microsoft-cp1251" becomes "CP1251"; the pointer
    // comparison below tells which side was renamed.
    if (std::strncmp(to, "microsoft-cp", 12) == 0 || std::strncmp(from, "microsoft-cp", 12) == 0) {
        char other[32];
        const char* named = std::strncmp(to, "microsoft-cp", 12) == 0 ? to : from;
        std::snprintf(other, sizeof other, "CP%s", named + 12);
        return named == to ? iconv_open(other, from) : iconv_open(to, other);
    }
    return iconv_open(to, from);
}

bool isUtf8(const char* encoding) { return std::strcmp(encoding, "UTF-8") == 0 || std::strcmp(encoding, "utf-8") == 0; }

// Through one of the two converters; without one (UTF-8 both sides) a copy. At most 255
// bytes: false when it does not fit or the text cannot be written on the other side.
bool convert(iconv_t cd, std::string_view in, char* out, std::size_t outSize, std::size_t& length) {
    if (cd == noConverter) {
        if (in.size() >= outSize) return false;
        std::memcpy(out, in.data(), in.size());
        length = in.size();
        out[length] = '\0';
        return true;
    }
    // The converter is reused for every word; this call returns it to its initial state, so that
    // nothing left by an earlier, perhaps failed, conversion affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    // One byte is held back for the closing '\0'.
    std::size_t inLeft = in.size(), outLeft = outSize - 1;
    char* outPtr = out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
    length = static_cast<std::size_t>(outPtr - out);
    out[length] = '\0';
    return true;
}

// The word in the dictionary's encoding, ended by '\0'.
bool inDictionaryEncoding(const ShortString& word, char* out, std::size_t outSize) {
    const ShortString utf8 = wordToUtf8(word);
    std::size_t length = 0;
    return convert(state.toDictionary, utf8.view(), out, outSize, length);
}

// hunspell is C++ inside, and an allocation it cannot get throws through its C interface.
// Every call into it goes through here, so that nothing is thrown past this module: the
// dictionary is given up instead (its memory with it), and spelling stays off.
template <class Call>
bool guarded(Call call) noexcept {
    // Callers preset their result variable: when the call throws, its assignment never happens and
    // the preset value stands as the answer. The flag is set for an exception of any type.
    try {
        call();
        return true;
    } catch (...) {
        memoryFailed = true;
    }
    // Closing calls hunspell again and may throw as well; leaving a noexcept function that way
    // would end the program.
    try {
        closeDictionary();
    } catch (...) {
        state = DictionaryState{};  // what it held is lost, but nothing is thrown on
    }
    return false;
}

}  // namespace

bool validDictionaryName(std::string_view name) {
    // 63 characters and the closing '\0' just fill state.name, into which openDictionary copies
    // without a further check.
    if (name.empty() || name.size() > 63 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '@' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool findDictionary(std::string_view name, DictionaryFiles& files) {
    if (!validDictionaryName(name)) return false;
    const char* dicPath = std::getenv("DICPATH");
    for (std::string_view rest = dicPath ? dicPath : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        if (tryDirectory(rest.substr(0, colon), name, files)) return true;
        // The last entry has no colon, and npos + 1 would wrap to 0 and try the same entry
        // forever. "/a:/b" gives "/a", then "/b", then an empty rest that ends the loop.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (tryUnderHome(name, files)) return true;
    for (const char* directory : {"/usr/local/share/hunspell", "/usr/share/hunspell", "/usr/share/myspell",
                                  "/usr/share/myspell/dicts"})
        if (tryDirectory(directory, name, files)) return true;
    return false;
}

bool openDictionary(std::string_view name) {
    // Clears state.name too, so the name passed in must not point there.
    closeDictionary();
    DictionaryFiles files;
    if (!findDictionary(name, files)) return false;
    if (memoryFailed) return false;
    Hunhandle* handle = nullptr;
    if (!guarded([&] { handle = Hunspell_create(files.aff.c_str(), files.dic.c_str()); }) || !handle) return false;
    const char* encoding = nullptr;
    // Stored before the next guarded call, so that closeDictionary destroys the handle if that
    // call throws.
    state.handle = handle;
    if (!guarded([&] { encoding = Hunspell_get_dic_encoding(handle); })) return false;
    state.handle = nullptr;
    if (!encoding) encoding = "ISO8859-1";  // hunspell's own default without a SET line
    if (!isUtf8(encoding)) {
        state.toDictionary = converter(encoding, "UTF-8");
        state.fromDictionary = converter("UTF-8", encoding);
        if (state.toDictionary == noConverter || state.fromDictionary == noConverter) {
            // Put back so that closeDictionary destroys it, along with whichever converter did
            // open.
            state.handle = handle;
            closeDictionary();
            return false;
        }
    }
    state.handle = handle;
    std::memcpy(state.name, name.data(), name.size());
    state.name[name.size()] = '\0';
    return true;
}

void closeDictionary() {
    // Each part is tested by itself, so a partly filled state can be closed, and closing twice
    // does no harm.
    if (state.handle) Hunspell_destroy(state.handle);
    if (state.toDictionary != noConverter) iconv_close(state.toDictionary);
    if (state.fromDictionary != noConverter) iconv_close(state.fromDictionary);
    state = DictionaryState{};
}

bool dictionaryIsOpen() { return state.handle != nullptr; }
bool dictionaryOutOfMemory() { return memoryFailed; }
void dictionaryReset() {
    closeDictionary();
    memoryFailed = false;
}
const char* openDictionaryName() { return state.name; }

bool dictionaryKnows(const ShortString& word) {
    char text[1024];
    // Every doubtful case counts as known, so no word is reported without a dictionary's verdict;
    // an exception below leaves the preset true as well.
    if (!state.handle || !inDictionaryEncoding(word, text, sizeof text)) return true;
    bool known = true;
    guarded([&] { known = Hunspell_spell(state.handle, text) != 0; });
    return known;
}

int dictionarySuggestions(const ShortString& word, ShortString* out, int max) {
    char text[1024];
    if (!state.handle || !inDictionaryEncoding(word, text, sizeof text)) return 0;
    char** list = nullptr;
    int n = 0;
    if (!guarded([&] { n = Hunspell_suggest(state.handle, &list, text); })) return 0;
    int count = 0;
    // count moves on only after a successful conversion, so out has no gaps: if the second of
    // three cannot be written, the third lands in out[1] and 2 is returned.
    for (int i = 0; i < n && count < max; ++i) {
        char utf8[1024];
        std::size_t length = 0;
        if (convert(state.fromDictionary, list[i], utf8, sizeof utf8, length) &&
            wordFromUtf8(std::string_view(utf8, length), out[count]))
            ++count;
    }
    // Freed with n, the length of hunspell's list, not with the number of entries taken.
    if (list) Hunspell_free_list(state.handle, &list, n);
    return count;
}

bool dictionaryAdd(const ShortString& word) {
    char text[1024];
    if (!state.handle || !inDictionaryEncoding(word, text, sizeof text)) return false;
    bool added = false;
    // Hunspell_add answers 0 on success.
    guarded([&] { added = Hunspell_add(state.handle, text) == 0; });
    return added;
}

ShortString wordToUtf8(const ShortString& word) {
    ShortString utf8;
    for (std::size_t i = 0; i < word.length(); ++i) {
        char bytes[4];
        const int n = cp437ToUtf8(word.at(i), bytes);
        // Stops before a character that would not fit whole, so a long word is cut but never ends
        // in half a sequence.
        if (utf8.length() + n > 255) break;
        utf8.append(std::string_view(bytes, static_cast<std::size_t>(n)));
    }
    return utf8;
}

bool wordFromUtf8(std::string_view utf8, ShortString& word) {
    word.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        // -1 marks a continuation byte (80h to BFh), which cannot begin a character.
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) return false;
        // The mask keeps the lead byte's payload: 1Fh, 0Fh or 07h for one, two or three further
        // bytes. For ü, C3h BCh, it leaves 3, and (3 << 6) | 3Ch is FCh, which is U+00FC.
        char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) ch = (ch << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        const int code = unicodeToCp437(ch);
        // Refuses control characters and any negative code; word then still holds the characters
        // before, so callers must heed the result.
        if (code < 32 || word.length() == 255) return false;
        word.append(static_cast<uint8_t>(code));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return !word.empty();
}
