// Finding a text in a translation and putting another in its place, as the replace dialog
// does it: letters compared as the find dialog compares them (upper and lower case alike)
// unless case must match, every "~" passed over in the text and the wanted text, and a "~"
// inside a match kept where it stood in the replacement. Where case need not match, the
// replacement takes the match's capitals, as emacs' replace does: a match in capitals gets
// it in capitals, a match with a capital first letter gets a capital first letter.
// Pure functions of their arguments.
#pragma once

#include "platform/short_string.h"

// Characters start to end - 1 of the text as it stands ("~" inside included); start is -1
// when there is no match.
struct TextMatch {
    int start = -1;
    int end = -1;
};

// The first match of wanted in text that starts at character from or later. With
// wholeWords, a match with a letter or digit right before or after it does not count;
// with matchCase, only the same letters in the same case match.
TextMatch findInText(const ShortString& text, const ShortString& wanted, int from, bool wholeWords,
                     bool matchCase = false);

struct ReplacedText {
    ShortString text;  // the text with the replacement in place of the match
    int length = 0;    // its length in full, which may pass the 255 a text can hold
    int resumeAt = 0;  // the character after the replacement, where the search goes on
};
// A "~" that stood in the match before its k-th character stands before the replacement's
// k-th character (its last, when it is shorter); when the replacement has a "~" of its own,
// the match's is dropped. With matchCase the replacement goes in exactly as given.
ReplacedText replaceMatch(const ShortString& text, TextMatch match, const ShortString& replacement,
                          bool matchCase = false);

// What a replace did to a text's hot key (the letter or digit after its first "~", as the
// checks read it).
enum class HotKeyChange { sameHotKey, movedHotKey, addedHotKey, droppedHotKey };
HotKeyChange hotKeyChange(const ShortString& before, const ShortString& after);
