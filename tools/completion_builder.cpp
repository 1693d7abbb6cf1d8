// Build step: the bash completion file from its template. "@OPTIONS@" becomes every option
// that --help names, "@LANGUAGES@" every language name the program knows, so that the
// completion offers exactly what the program takes.  completion_builder TEMPLATE OUTPUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/start/command_line.h"
#include "library/language_codes.h"

namespace {

// The words of the usage text that begin with "-" where a word may begin: after a blank,
// "[", "|" or the start of a line, so that "library-file" gives none.
std::string optionsOfUsage(const std::string& usage) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < usage.size(); ++i) {
        const bool wordStart = i == 0 || usage[i - 1] == ' ' || usage[i - 1] == '[' || usage[i - 1] == '|' ||
                               usage[i - 1] == '\n';
        if (usage[i] != '-' || !wordStart) continue;
        std::size_t end = i;
        while (end < usage.size() && (usage[end] == '-' || std::islower(static_cast<unsigned char>(usage[end])))) ++end;
        const std::string word = usage.substr(i, end - i);
        const bool named = word.size() >= 2 && word.back() != '-';
        bool known = false;
        for (const std::string& f : found) known = known || f == word;
        if (named && !known) found.push_back(word);
    }
    std::string words;
    for (const std::string& f : found) words += (words.empty() ? "" : " ") + f;
    return words;
}

std::string languageNames() {
    std::string words;
    for (const LanguageCode& code : languageCodes()) words += (words.empty() ? "" : " ") + std::string(code.name);
    return words;
}

bool replaceAll(std::string& text, const std::string& mark, const std::string& words) {
    bool any = false;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + words.size())) {
        text.replace(at, mark.size(), words);
        any = true;
    }
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "completion_builder: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!replaceAll(text, "@OPTIONS@", optionsOfUsage(usageText())) || !replaceAll(text, "@LANGUAGES@", languageNames())) {
        std::fprintf(stderr, "completion_builder: %s lacks @OPTIONS@ or @LANGUAGES@\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "completion_builder: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
