#include "spell/personal_words.h"

#include <string>

#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "platform/files/user_directories.h"
#include "spell/dictionary.h"

namespace {

constexpr long largestFile = 1 << 20;  // a list of words, not a dictionary of its own

bool configDirectory(FilePath& directory) {
    return userBaseDirectory(directory, "XDG_CONFIG_HOME", ".config") && directory.append("/vltedit");
}

// The whole file, empty when there is none. False when it cannot be read to its end:
// a file that is not read whole is never written back.
bool readWhole(const FilePath& path, std::string& text) {
    text.clear();
    if (!fileExists(path.view())) return true;
    FileHandle file;
    if (!fileOpenRead(file, path.view())) return false;
    char block[4096];
    long n = 0;
    while ((n = fileRead(file, block, sizeof block)) > 0 && static_cast<long>(text.size()) <= largestFile)
        text.append(block, static_cast<std::size_t>(n));
    fileClose(file);
    // The loop also ends with n above 0 once the text has passed largestFile, so too long a file
    // counts as not read and addPersonalWord leaves it as it is.
    return n == 0;
}

}  // namespace

bool personalWordsPath(std::string_view dictionaryName, FilePath& path) {
    return configDirectory(path) && path.append("/words.") && path.append(dictionaryName);
}

namespace {

// The list is read and written through the standard library's strings, whose allocations
// throw when memory runs out: caught here, so that the words known so far stay, and the
// file is not written.
void loadWords(std::string_view dictionaryName, int& count) {
    FilePath path;
    if (!personalWordsPath(dictionaryName, path)) return;
    std::string text;
    readWhole(path, text);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ShortString word;
        if (wordFromUtf8(line, word) && dictionaryAdd(word)) ++count;
        start = end + 1;
    }
}

bool writeWordAdded(std::string_view dictionaryName, const ShortString& word) {
    FilePath path, directory;
    if (!personalWordsPath(dictionaryName, path) || !configDirectory(directory) || !makeDirectories(directory.view()))
        return false;
    std::string text;
    if (!readWhole(path, text)) return false;
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += wordToUtf8(word).str();
    text += '\n';
    SafeSave save;
    if (!beginSafeSave(save, path.view())) return false;
    if (!fileWrite(save.file, text.data(), text.size())) {
        abandonSafeSave(save);
        return false;
    }
    return commitSafeSave(save);
}

}  // namespace

int loadPersonalWords(std::string_view dictionaryName) {
    int count = 0;
    try {
        loadWords(dictionaryName, count);
    } catch (...) {
    }
    return count;
}

bool addPersonalWord(std::string_view dictionaryName, const ShortString& word) {
    dictionaryAdd(word);
    try {
        return writeWordAdded(dictionaryName, word);
    } catch (...) {
        return false;  // known for this session, not written
    }
}
