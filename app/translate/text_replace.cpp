/*
 * Finds a text and puts another in its place while passing over every "~". findInText searches a
 * folded copy, and a table of positions leads each hit back to the text as it stands, so its match
 * can go straight to replaceMatch. That one adapts the capitals first and puts the match's "~"s
 * back afterwards. No state is kept between calls.
 */
#include "app/translate/text_replace.h"

#include <algorithm>
#include <string>

#include "app/translate/string_search.h"
#include "checks/checks.h"

namespace {

// Letters of code page 437 (the accented ones and sharp s included) and digits.
bool wordCharacter(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xA5) ||
           c == 0xE1;
}

// The search form of the text beside where each of its characters stood.
struct FoldedText {
    ShortString form;
    // The place in the text of each character of form, by its index there. 256 entries cover the
    // 255 characters a text can hold; those past the form's length mean nothing.
    uint8_t at[256] = {};
};

// Without the "~"s; in capitals too unless case must match.
ShortString comparedForm(const ShortString& text, bool matchCase) {
    if (!matchCase) return searchForm(text);
    ShortString form;
    for (std::size_t i = 0; i < text.length(); ++i)
        if (text.at(i) != '~') form.append(text.at(i));
    return form;
}

// Both passes must drop exactly the "~"s, or form and at fall out of step: "A~bc" folds to "ABC"
// with at 0, 2, 3.
FoldedText folded(const ShortString& text, bool matchCase) {
    FoldedText f;
    f.form = comparedForm(text, matchCase);
    int k = 0;
    for (int i = 0; i < text.length(); ++i)
        if (text.at(static_cast<std::size_t>(i)) != '~') f.at[k++] = static_cast<uint8_t>(i);
    return f;
}

// Neighbours are picked in the form, so a "~" beside the match is passed over and the character
// beyond it decides. -1 marks an end of the text, which bounds a word.
bool wholeWordAt(const ShortString& text, const FoldedText& f, int k, int length) {
    const int before = k > 0 ? f.at[k - 1] : -1;
    const int after = k + length < f.form.length() ? f.at[k + length] : -1;
    return (before < 0 || !wordCharacter(text.at(static_cast<std::size_t>(before)))) &&
           (after < 0 || !wordCharacter(text.at(static_cast<std::size_t>(after))));
}

bool hasTilde(const ShortString& text) { return text.view().find('~') != std::string_view::npos; }

bool hasCase(uint8_t c) { return isCapital(c) || capitalOf(c) != c; }

// The capitals of a match, as emacs' replace reads them: all capitals (two letters at
// least), a capital first letter, or neither.
enum class Capitals { none, first, all };

// Characters without case are skipped, so "3D" has one letter and counts as first, not all; "FILe"
// is first too.
Capitals capitalsOf(std::string_view matched) {
    int letters = 0, capitals = 0;
    bool firstCapital = false;
    for (const char ch : matched) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if (!hasCase(c)) continue;
        if (letters == 0) firstCapital = isCapital(c);
        ++letters;
        if (isCapital(c)) ++capitals;
    }
    if (letters >= 2 && capitals == letters) return Capitals::all;
    return firstCapital ? Capitals::first : Capitals::none;
}

// The replacement with the match's capitals: all of its letters, or its first. Capitals
// typed in it stay.
std::string withCapitalsOf(std::string_view matched, std::string replacement) {
    const Capitals capitals = capitalsOf(matched);
    if (capitals == Capitals::none) return replacement;
    for (char& ch : replacement) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if (!hasCase(c)) continue;
        ch = static_cast<char>(capitalOf(c));
        if (capitals == Capitals::first) break;
    }
    return replacement;
}

}  // namespace

TextMatch findInText(const ShortString& text, const ShortString& wanted, int from, bool wholeWords,
                     bool matchCase) {
    const ShortString w = comparedForm(wanted, matchCase);
    // Also true of a wanted text of "~"s alone. An empty view would be found at once and make the
    // length - 1 below point before the hit.
    if (w.empty()) return {};
    const FoldedText f = folded(text, matchCase);
    const std::string_view form = f.form.view();
    for (std::size_t k = form.find(w.view()); k != std::string_view::npos; k = form.find(w.view(), k + 1)) {
        const int length = w.length();
        const int start = f.at[k];
        if (start < from || (wholeWords && !wholeWordAt(text, f, static_cast<int>(k), length))) continue;
        // The end follows the last matched character, and a "~" in front of the match stays
        // outside it: "file" in "~File" gives 1 to 5.
        return {start, f.at[k + static_cast<std::size_t>(length) - 1] + 1};
    }
    return {};
}

ReplacedText replaceMatch(const ShortString& text, TextMatch match, const ShortString& replacement,
                          bool matchCase) {
    std::string out(text.view().substr(0, static_cast<std::size_t>(match.start)));
    const std::string_view matched =
        text.view().substr(static_cast<std::size_t>(match.start), static_cast<std::size_t>(match.end - match.start));
    std::string put = matchCase ? std::string(replacement.view()) : withCapitalsOf(matched, std::string(replacement.view()));
    if (!hasTilde(replacement)) {
        int k = 0;
        int placed = 0;
        for (int i = match.start; i < match.end; ++i) {
            if (text.at(static_cast<std::size_t>(i)) != '~') {
                ++k;
                continue;
            }
            // k characters of the match stood before this "~", and placed makes up for those
            // already put in: "a~b~c" replaced by "xyz" inserts at 1, then at 2 + 1, giving
            // "x~y~z".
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

HotKeyChange hotKeyChange(const ShortString& before, const ShortString& after) {
    // Only the hot keys are compared, not their places; 0 stands for none, and none on both sides
    // counts as the same.
    const uint8_t was = textHotKey(before), is = textHotKey(after);
    if (was == is) return HotKeyChange::sameHotKey;
    if (was == 0) return HotKeyChange::addedHotKey;
    return is == 0 ? HotKeyChange::droppedHotKey : HotKeyChange::movedHotKey;
}
