#include "app/translate/text_replace.h"

#include <algorithm>
#include <string>

#include "app/translate/string_search.h"

namespace {

// Letters of code page 437 (the accented ones and sharp s included) and digits.
bool wordCharacter(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xA5) ||
           c == 0xE1;
}

// The search form of the text beside where each of its characters stood.
struct FoldedText {
    ShortString form;
    uint8_t at[256] = {};
};

FoldedText folded(const ShortString& text) {
    FoldedText f;
    f.form = searchForm(text);
    int k = 0;
    for (int i = 0; i < text.length(); ++i)
        if (text.at(static_cast<std::size_t>(i)) != '~') f.at[k++] = static_cast<uint8_t>(i);
    return f;
}

bool wholeWordAt(const ShortString& text, const FoldedText& f, int k, int length) {
    const int before = k > 0 ? f.at[k - 1] : -1;
    const int after = k + length < f.form.length() ? f.at[k + length] : -1;
    return (before < 0 || !wordCharacter(text.at(static_cast<std::size_t>(before)))) &&
           (after < 0 || !wordCharacter(text.at(static_cast<std::size_t>(after))));
}

bool hasTilde(const ShortString& text) { return text.view().find('~') != std::string_view::npos; }

}  // namespace

TextMatch findInText(const ShortString& text, const ShortString& wanted, int from, bool wholeWords) {
    const ShortString w = searchForm(wanted);
    if (w.empty()) return {};
    const FoldedText f = folded(text);
    const std::string_view form = f.form.view();
    for (std::size_t k = form.find(w.view()); k != std::string_view::npos; k = form.find(w.view(), k + 1)) {
        const int length = w.length();
        const int start = f.at[k];
        if (start < from || (wholeWords && !wholeWordAt(text, f, static_cast<int>(k), length))) continue;
        return {start, f.at[k + static_cast<std::size_t>(length) - 1] + 1};
    }
    return {};
}

ReplacedText replaceMatch(const ShortString& text, TextMatch match, const ShortString& replacement) {
    std::string out(text.view().substr(0, static_cast<std::size_t>(match.start)));
    std::string put(replacement.view());
    if (!hasTilde(replacement)) {
        int k = 0;
        int placed = 0;
        for (int i = match.start; i < match.end; ++i) {
            if (text.at(static_cast<std::size_t>(i)) != '~') {
                ++k;
                continue;
            }
            const int before = put.empty() ? 0 : std::min(k, static_cast<int>(replacement.length()) - 1) + placed;
            put.insert(static_cast<std::size_t>(before), 1, '~');
            ++placed;
        }
    }
    out += put;
    const int resumeAt = static_cast<int>(out.size());
    out += text.view().substr(static_cast<std::size_t>(match.end));
    return {ShortString(out), static_cast<int>(out.size()), resumeAt};
}
