/*
 * Compares a translation with its original and gathers the differences as errors and notices in a
 * CheckResult of fixed size. checkString ties it together: it takes the reference and limits from
 * a CheckTable, stops early for an untranslated text, and otherwise runs the single checks, which
 * report through addFinding, before it sorts errors to the front. Texts arrive in escape notation.
 * The maximum length, the escape check and the test for sameness work on that notation; the other
 * checks decode first, so two spellings of one character count alike. The functions at the end
 * build a table over the loaded library and run the same checks on it.
 */
#include "checks/checks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "library/escapes.h"
#include "library/reference.h"

// ---- characters ----------------------------------------------------------------------

namespace {

// Plain ranges rather than the locale's idea of a letter: a byte above 127, such as an umlaut, is
// no letter here and so can be neither a hot key nor the letter of a placeholder.
bool isAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Hot keys are matched the way the program upper-cases names: only a to z change.
bool isHotKeyCharacter(uint8_t c) { return isAsciiLetter(c) || isDigit(c); }
bool isEndPunctuation(uint8_t c) {
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '?';
}

// A character as the translator sees it in the field: controls in escape notation.
struct CharName {
    // Sized for the longest name, "a blank", which takes seven characters and the NUL.
    char text[8];
};
// Codes 1 to 26 turn into letters by adding 64: 7 gives 71, which is G, so the name is "$G". Code
// 0 and codes 27 to 31 have no such letter and are named by number, as "$27".
CharName nameOf(uint8_t c) {
    CharName name{};
    // Tested before the letters, because 13 also lies between 1 and 26 and would otherwise be
    // named "$M".
    if (c == 13)
        std::snprintf(name.text, sizeof name.text, "$_");
    else if (c >= 1 && c <= 26)
        std::snprintf(name.text, sizeof name.text, "$%c", c + 64);
    else if (c < 32 || c == 127 || c == 255)  // no glyph a message could show plainly
        std::snprintf(name.text, sizeof name.text, "$%d", c);
    else if (c == ' ')
        std::snprintf(name.text, sizeof name.text, "a blank");
    else
        std::snprintf(name.text, sizeof name.text, "%c", c);
    return name;
}

const char* plural(int n) { return n == 1 ? "" : "s"; }

// How the translator typed the character that decodes from notation at position i: an
// escape as written ("$5", "$g"), a plain character by its name. `next` is where the
// following character's notation starts; `decoded` is -1 for an escape that stands for
// nothing.
struct TypedCharacter {
    CharName name;
    int decoded;
    std::size_t next;
};
TypedCharacter typedAt(const ShortString& notation, std::size_t i) {
    TypedCharacter typed{};
    // Decoding comes first for plain characters too, since it sets typed.next, which the copy
    // below and the callers' loops step by.
    typed.decoded = decodeEscapeAt(notation, i, typed.next);
    if (notation.at(i) != '$') {
        typed.name = nameOf(notation.at(i));
        return typed;
    }
    // One byte of the name is held back. The struct started as zeros, so that byte ends the text
    // after the copy, which adds no NUL itself.
    std::size_t n = std::min<std::size_t>(typed.next - i, sizeof typed.name.text - 1);
    std::memcpy(typed.name.text, notation.chars() + i, n);
    return typed;
}

// The name of character c as the translator first typed it in notation; nameOf(c) when
// it is not there.
CharName typedNameOf(const ShortString& notation, uint8_t c) {
    // Steps by whole escapes, not by bytes, so the digits or letter inside an escape are not
    // mistaken for characters of their own.
    for (std::size_t i = 0; i < notation.length();) {
        TypedCharacter typed = typedAt(notation, i);
        if (typed.decoded == c) return typed.name;
        i = typed.next;
    }
    return nameOf(c);
}

ShortString blockText(const uint8_t* block) { return heapStringValue(block); }

// True for any "~", even one that marks no key; textHotKey is the stricter test.
bool hasMarker(const ShortString& raw) { return raw.view().find('~') != std::string_view::npos; }

int countOf(const ShortString& raw, uint8_t c) {
    int n = 0;
    for (std::size_t i = 0; i < raw.length(); ++i) n += raw.at(i) == c;
    return n;
}

// ---- placeholders --------------------------------------------------------------------

// "#" alone, "#" with its digits, "%" with its letter: what VL fills in at run time.
struct Placeholders {
    // Only entries below count are set; the rest of both arrays is uninitialised. Tokens are
    // stored once each, and apart from a bare "#" each takes at least two characters of text: 1 +
    // 127 * 2 = 255, so 128 entries are just enough and addToken needs no test for a full array.
    int count = 0;
    char token[128][5];  // at most 255 characters give at most 128 placeholders
    int uses[128];
};

// Keeps the tokens distinct and in the order of their first use: a repeat only raises its uses.
// "#1 %d #1" ends with count 2, "#1" used twice and "%d" once.
void addToken(Placeholders& p, const char* token) {
    for (int i = 0; i < p.count; ++i)
        if (std::strcmp(p.token[i], token) == 0) {
            ++p.uses[i];
            return;
        }
    std::snprintf(p.token[p.count], sizeof p.token[0], "%s", token);
    p.uses[p.count++] = 1;
}

// Expects decoded text, so that a character written as an escape is seen as the character it
// stands for. A "%" without a letter after it is passed over: in "%%d" the first one is skipped
// and the second gives "%d".
Placeholders placeholdersOf(const ShortString& raw) {
    Placeholders p;
    std::size_t n = raw.length();
    for (std::size_t i = 0; i < n; ++i) {
        char token[5] = {};
        if (raw.at(i) == '#') {
            // Takes the whole run of digits, so "#12" is one token and is not confused with "#1"
            // followed by a 2.
            std::size_t j = i + 1;
            while (j < n && isDigit(raw.at(j))) ++j;
            // Numbers too long for the token still count as one placeholder of their prefix.
            std::size_t kept = std::min<std::size_t>(j - i, sizeof token - 1);
            // token is all zeros and at most four bytes are copied, so it stays terminated.
            // "#12345" is kept as "#123", which makes it equal to any other number that starts
            // with 123.
            std::memcpy(token, raw.chars() + i, kept);
            // Leaves i on the last digit; the loop's own step then moves to the character after
            // the run.
            i = j - 1;
        } else if (raw.at(i) == '%' && i + 1 < n && isAsciiLetter(raw.at(i + 1))) {
            token[0] = '%';
            token[1] = static_cast<char>(raw.at(i + 1));
            ++i;
        } else {
            continue;
        }
        addToken(p, token);
    }
    return p;
}

// Gives 0 for a token that is not there, which the callers read as missing or as added.
int usesOf(const Placeholders& p, const char* token) {
    for (int i = 0; i < p.count; ++i)
        if (std::strcmp(p.token[i], token) == 0) return p.uses[i];
    return 0;
}

// ---- blanks --------------------------------------------------------------------------

int leadingBlanks(const ShortString& raw) {
    std::size_t i = 0;
    while (i < raw.length() && raw.at(i) == ' ') ++i;
    return static_cast<int>(i);
}

int trailingBlanks(const ShortString& raw) {
    // Without this a text of three blanks would count as three leading and three trailing ones. It
    // also covers the empty text, where both lengths are 0.
    if (leadingBlanks(raw) == raw.length()) return 0;  // all blanks: counted as leading
    std::size_t n = raw.length();
    while (n > 0 && raw.at(n - 1) == ' ') --n;
    return static_cast<int>(raw.length() - n);
}

// Looks only between the blanks at the two edges, which checkEdgeBlanks reports. In "  a  b "
// first is 2 and last is 6, and the pair at 3 and 4 is found. For blanks alone first equals last
// and the loop does not run.
bool hasInnerDoubleBlank(const ShortString& raw) {
    std::size_t first = static_cast<std::size_t>(leadingBlanks(raw));
    std::size_t last = raw.length() - static_cast<std::size_t>(trailingBlanks(raw));
    for (std::size_t i = first; i + 1 < last; ++i)
        if (raw.at(i) == ' ' && raw.at(i + 1) == ' ') return true;
    return false;
}

// The last character before trailing blanks and control characters when it is one of
// . , : ; ! ?, else 0.
uint8_t endPunctuationOf(const ShortString& raw) {
    // Control characters are skipped along with blanks, so a line break after the full stop does
    // not hide it.
    std::size_t n = raw.length();
    while (n > 0 && (raw.at(n - 1) == ' ' || raw.at(n - 1) < 32)) --n;
    if (n == 0) return 0;
    return isEndPunctuation(raw.at(n - 1)) ? raw.at(n - 1) : 0;
}

bool validIndex(const CheckTable& table, int index) { return index >= 0 && index < table.count; }

// An index outside the table, or a table without texts, gives an empty text, so callers need no
// range test of their own.
ShortString textAt(const CheckTable& table, int index) {
    return validIndex(table, index) && table.texts ? blockText(table.texts[index]) : ShortString();
}

LengthEntry limitsAt(const CheckTable& table, int index) {
    return validIndex(table, index) && table.limits ? table.limits[index] : LengthEntry{};
}

// Also gives nullptr for -1 and for count, which is what stops the search for a menu's ends in
// checkHotKeyClash.
const uint8_t* referenceAt(const CheckTable& table, int index) {
    return validIndex(table, index) && table.references ? table.references[index] : nullptr;
}

}  // namespace

// The first "~" decides alone: if no letter or digit follows it the result is 0, even when a later
// "~" would mark a key. So "Sa~ve" gives V and "~-~A" gives 0. Stopping one short of the end keeps
// the look at i + 1 inside the text, so a closing "~" gives 0 as well. The text must be decoded
// already.
uint8_t textHotKey(const ShortString& raw) {
    for (std::size_t i = 0; i + 1 < raw.length(); ++i)
        if (raw.at(i) == '~') return isHotKeyCharacter(raw.at(i + 1)) ? upcaseChar(raw.at(i + 1)) : 0;
    return 0;
}

// ---- findings ------------------------------------------------------------------------

void addFinding(CheckResult& result, CheckKind kind, CheckSeverity severity, int otherString,
                const char* format, ...) {
    int slot = result.count;
    // When full, a notice is dropped, while an error looks backwards for the last notice and takes
    // its place, leaving count as it is. If all the entries are errors the new one is dropped too.
    // Either way hasError stays right, because an error is given up only when others are already
    // held.
    if (slot == maxFindings) {
        if (severity != severityError) return;
        slot = -1;
        for (int i = maxFindings - 1; i >= 0 && slot < 0; --i)
            if (result.findings[i].severity != severityError) slot = i;
        if (slot < 0) return;
    } else {
        ++result.count;
    }
    CheckFinding& f = result.findings[slot];
    f.kind = kind;
    f.severity = severity;
    f.otherString = otherString;
    va_list args;
    va_start(args, format);
    // A message longer than its field is cut off but still terminated.
    std::vsnprintf(f.message, sizeof f.message, format, args);
    va_end(args);
}

bool hasError(const CheckResult& result) {
    for (int i = 0; i < result.count; ++i)
        if (result.findings[i].severity == severityError) return true;
    return false;
}

// ---- the single checks ---------------------------------------------------------------

int maximumLength(LengthEntry limits) {
    // Both limits at zero mean unknown, so 255 applies. A pair such as (0, 20) is known and gives
    // 20.
    return limits.minLength == 0 && limits.maxLength == 0 ? 255 : limits.maxLength;
}

bool isTooLong(const ShortString& text, LengthEntry limits, const ShortString* reference) {
    return text.length() > maximumLength(limits) && !(reference && text == *reference);
}

// The two limits measure different things: the maximum counts the notation as typed, the minimum
// the decoded characters. With a minimum of 10, a text that decodes to 7 characters is told that 3
// blanks get added.
void checkLength(const ShortString& text, const ShortString* reference, LengthEntry limits,
                 CheckResult& result) {
    if (limits.minLength == 0 && limits.maxLength == 0) return;
    if (isTooLong(text, limits, reference))
        addFinding(result, findingTooLong, severityError, -1,
                   "Longer than its maximum: %d characters of %d", text.length(), limits.maxLength);
    int decoded = decodeEscapes(text).length();
    if (!text.empty() && decoded < limits.minLength)
        addFinding(result, findingShorterThanMinimum, severityNotice, -1,
                   "Shorter than its minimum of %d: VL gets %d blank%s added", limits.minLength,
                   limits.minLength - decoded, plural(limits.minLength - decoded));
}

// Compares counts per token and ignores order, since a translation may need to move its
// placeholders. The first loop goes over the original's tokens and reports lost or miscounted
// ones; the second reports only tokens the original lacks, so no token is reported twice. For the
// original "%d of #1", the text "#1 #1" gives a missing "%d" and "#1" twice instead of once.
void checkPlaceholders(const ShortString& text, const ShortString& reference, CheckResult& result) {
    Placeholders mine = placeholdersOf(decodeEscapes(text));
    Placeholders theirs = placeholdersOf(decodeEscapes(reference));
    for (int i = 0; i < theirs.count; ++i) {
        int have = usesOf(mine, theirs.token[i]), want = theirs.uses[i];
        if (have == 0)
            addFinding(result, findingPlaceholder, severityError, -1,
                       "Placeholder %s of the original is missing", theirs.token[i]);
        else if (have != want)
            addFinding(result, findingPlaceholder, severityError, -1,
                       "Placeholder %s occurs %d time%s instead of %d", theirs.token[i], have,
                       plural(have), want);
    }
    for (int i = 0; i < mine.count; ++i)
        if (usesOf(theirs, mine.token[i]) == 0)
            addFinding(result, findingPlaceholder, severityError, -1,
                       "Placeholder %s is not in the original", mine.token[i]);
}

void checkHotKeyMarker(const ShortString& text, const ShortString& reference, CheckResult& result) {
    ShortString raw = decodeEscapes(text);
    ShortString ref = decodeEscapes(reference);
    int have = countOf(raw, '~'), want = countOf(ref, '~');
    if (have < want)
        addFinding(result, findingHotKeyMarker, severityError, -1,
                   "Hot-key marker ~ of the original is missing");
    else if (have > want && want == 0)
        addFinding(result, findingHotKeyMarker, severityError, -1,
                   "Hot-key marker ~ is not in the original");
    else if (have > want)
        addFinding(result, findingHotKeyMarker, severityError, -1,
                   "Hot-key marker ~ occurs %d times instead of once", have);
    // A "~" that the original uses as a plain character (the umlaut tables) may stay one.
    if (want > 0 && textHotKey(ref) == 0) return;
    // Walked in notation, so that what follows the marker is named as it was typed.
    bool afterMarker = false;
    // Checks every "~", not only the first. An escape that decodes to nothing is stepped over with
    // afterMarker kept, so the character behind it is the one judged. In "~~A" the second "~" is
    // an error as the follower of the first, and then counts as a marker itself, which A
    // satisfies.
    for (std::size_t i = 0; i < text.length();) {
        TypedCharacter typed = typedAt(text, i);
        i = typed.next;
        if (typed.decoded < 0) continue;
        if (afterMarker && !isHotKeyCharacter(static_cast<uint8_t>(typed.decoded)))
            addFinding(result, findingHotKeyMarker, severityError, -1,
                       "~ is followed by %s, not a letter A to Z or a digit", typed.name.text);
        afterMarker = typed.decoded == '~';
    }
    if (afterMarker)
        addFinding(result, findingHotKeyMarker, severityError, -1, "Hot-key marker ~ at the end marks no key");
}

void checkControlCharacters(const ShortString& text, const ShortString& reference,
                            CheckResult& result) {
    ShortString raw = decodeEscapes(text);
    ShortString ref = decodeEscapes(reference);
    // Each of the 32 codes is counted separately, so exchanging one control character for another
    // gives two findings, one missing and one added. Position is not compared.
    for (int c = 0; c < 32; ++c) {
        int have = countOf(raw, static_cast<uint8_t>(c)), want = countOf(ref, static_cast<uint8_t>(c));
        if (have == want) continue;
        // Named as typed where the text has it, else as the original writes it.
        CharName held = typedNameOf(have > 0 ? text : reference, static_cast<uint8_t>(c));
        const char* name = held.text;
        if (have == 0)
            addFinding(result, findingControlCharacter, severityError, -1,
                       "Control character %s of the original is missing", name);
        else if (want == 0)
            addFinding(result, findingControlCharacter, severityError, -1,
                       "Control character %s is not in the original", name);
        else
            addFinding(result, findingControlCharacter, severityError, -1,
                       "Control character %s occurs %d time%s instead of %d", name, have,
                       plural(have), want);
    }
}

// Steps through the notation itself, because decoding would lose the escapes that stand for
// nothing. Each branch moves i to the last character of its escape and the loop steps past it.
void checkEscapes(const ShortString& text, CheckResult& result) {
    std::size_t n = text.length();
    for (std::size_t i = 0; i < n; ++i) {
        if (text.at(i) != '$') continue;
        if (i + 1 == n) {
            addFinding(result, findingBadEscape, severityError, -1,
                       "A lone $ at the end stands for nothing");
            return;
        }
        uint8_t next = text.at(i + 1);
        // The second character is used up here, so the "$" that ends "$$" does not start another
        // escape: "$$5" is one escape followed by a plain 5.
        if (isAsciiLetter(next) || next == '$' || next == '_') {
            ++i;
        } else if (isDigit(next)) {
            // At most three digits belong to an escape: "$1234" is read as 123 with a plain 4
            // after it, and "$300" as 300, which is past 255 and so an error.
            std::size_t j = i + 1;
            unsigned value = 0;
            while (j < n && j < i + 4 && isDigit(text.at(j))) value = value * 10 + (text.at(j++) - '0');
            if (value > 255)
                addFinding(result, findingBadEscape, severityError, -1,
                           "Escape $%u stands for nothing: codes end at $255", value);
            i = j - 1;
        } else {
            // For a blank the format takes no argument, and printf formatting ignores the extra
            // one. The temporary from nameOf lives until the whole call ends, so its text is still
            // there when the message is written.
            addFinding(result, findingBadEscape, severityError, -1,
                       next == ' ' ? "Escape $ with a blank stands for nothing"
                                   : "Escape $%s stands for nothing",
                       nameOf(next).text);
            ++i;
        }
    }
}

void checkSameAsOriginal(const ShortString& text, const ShortString& reference,
                         CheckResult& result) {
    if (!text.empty() && text == reference)
        addFinding(result, findingSameAsOriginal, severityNotice, -1, "Same as the original");
}

// Blanks are counted after decoding. A text of blanks alone has them all counted as leading and
// none as trailing.
void checkEdgeBlanks(const ShortString& text, const ShortString& reference, CheckResult& result) {
    ShortString raw = decodeEscapes(text);
    ShortString ref = decodeEscapes(reference);
    int have = leadingBlanks(raw), want = leadingBlanks(ref);
    if (have != want)
        addFinding(result, findingEdgeBlanks, severityNotice, -1,
                   "%d leading blank%s, the original has %d", have, plural(have), want);
    have = trailingBlanks(raw);
    want = trailingBlanks(ref);
    if (have != want)
        addFinding(result, findingEdgeBlanks, severityNotice, -1,
                   "%d trailing blank%s, the original has %d", have, plural(have), want);
}

// Only the very last mark is compared: "Wait..." and "Wait." agree, while "Wait" against "Wait."
// is reported.
void checkEndPunctuation(const ShortString& text, const ShortString& reference,
                         CheckResult& result) {
    uint8_t have = endPunctuationOf(decodeEscapes(text));
    uint8_t want = endPunctuationOf(decodeEscapes(reference));
    if (have == want) return;
    if (want == 0)
        addFinding(result, findingEndPunctuation, severityNotice, -1,
                   "Ends with \"%c\", the original has no end punctuation", have);
    else if (have == 0)
        addFinding(result, findingEndPunctuation, severityNotice, -1,
                   "Ends without the \"%c\" of the original", want);
    else
        addFinding(result, findingEndPunctuation, severityNotice, -1,
                   "Ends with \"%c\", the original with \"%c\"", have, want);
}

void checkDoubleBlank(const ShortString& text, const ShortString& reference, CheckResult& result) {
    if (hasInnerDoubleBlank(decodeEscapes(text)) && !hasInnerDoubleBlank(decodeEscapes(reference)))
        addFinding(result, findingDoubleBlank, severityNotice, -1,
                   "Double blank, the original has none");
}

void checkHotKeyClash(const CheckTable& table, int index, const ShortString& text,
                      CheckResult& result) {
    const uint8_t* ownReference = referenceAt(table, index);
    if (!ownReference) return;
    ShortString ref = decodeEscapes(blockText(ownReference));
    uint8_t key = textHotKey(decodeEscapes(text));
    // Without a marker in the original the string belongs to no menu, and without a key of its own
    // it cannot clash. Since key is not 0 from here on, a neighbour without a hot key can never
    // match it.
    if (!hasMarker(ref) || key == 0) return;
    uint8_t refKey = textHotKey(ref);
    // The menu: the run of consecutive strings whose originals all carry a marker.
    auto inMenu = [&](int k) {
        const uint8_t* r = referenceAt(table, k);
        return r && hasMarker(decodeEscapes(blockText(r)));
    };
    // Grows outwards from the string in both directions. If the originals 10 to 14 carry markers
    // and index is 12, first becomes 10 and last 14; a string without a marker or the end of the
    // table stops it.
    int first = index, last = index;
    while (inMenu(first - 1)) --first;
    while (inMenu(last + 1)) ++last;
    for (int k = first; k <= last; ++k) {
        if (k == index) continue;
        // Equal original keys: two states of one menu line (save on / save off).
        if (textHotKey(decodeEscapes(blockText(referenceAt(table, k)))) == refKey) continue;
        // The neighbours' texts come from the table, whereas the string's own is the one passed
        // in, which may not be stored yet. Both keys are upper case, so "~a" clashes with "~A".
        if (textHotKey(decodeEscapes(textAt(table, k))) == key)
            addFinding(result, findingHotKeyClash, severityError, k,
                       "Hot key %c is also used by string %d", key, k);
    }
}

// Untranslated strings are left out on both sides, so a repeated original with only one
// translation so far gives no notice. Each string that differs gets a finding of its own while
// there is room.
void checkTranslatedTwoWays(const CheckTable& table, int index, const ShortString& text,
                            CheckResult& result) {
    const uint8_t* ownReference = referenceAt(table, index);
    if (!ownReference || !isTranslated(text, limitsAt(table, index))) return;
    ShortString raw;
    bool decoded = false;
    for (int k = 0; k < table.count; ++k) {
        const uint8_t* r = referenceAt(table, k);
        // Blocks hold the length byte first: equal blocks are equal texts.
        if (k == index || !r || r[0] != ownReference[0] || std::memcmp(r + 1, ownReference + 1, r[0]) != 0)
            continue;
        ShortString other = textAt(table, k);
        if (!isTranslated(other, limitsAt(table, k))) continue;
        // The text is decoded only when another translated string shares its original, and then
        // once for all of them; for a string whose original is unique this is skipped.
        if (!decoded) {
            raw = decodeEscapes(text);
            decoded = true;
        }
        if (!(decodeEscapes(other) == raw))
            addFinding(result, findingTranslatedTwoWays, severityNotice, k,
                       "The same original is translated differently in string %d", k);
    }
}

// Lists in a fixed order: marker, placeholders by first use, control characters by first use. The
// same helpers as in the checks decide what counts, so the list agrees with what checkPlaceholders
// looks for.
ShortString keptFromOriginal(const ShortString& reference) {
    ShortString raw = decodeEscapes(reference);
    ShortString keep;
    auto item = [&](const char* what) {
        if (!keep.empty()) keep.append(", ");
        keep.append(what);
    };
    if (textHotKey(raw) != 0)
        item("~ (hot-key marker)");
    else if (countOf(raw, '~') > 0)
        item("~");
    Placeholders placeholders = placeholdersOf(raw);
    for (int i = 0; i < placeholders.count; ++i) {
        char what[32];
        if (placeholders.uses[i] > 1)
            std::snprintf(what, sizeof what, "%s (%d times)", placeholders.token[i], placeholders.uses[i]);
        else
            std::snprintf(what, sizeof what, "%s", placeholders.token[i]);
        item(what);
    }
    bool listed[32] = {};
    for (std::size_t i = 0; i < raw.length(); ++i) {
        uint8_t c = raw.at(i);
        // The range test must come first: it keeps c below 32, the size of listed.
        if (c >= 32 || listed[c]) continue;
        listed[c] = true;
        char what[32];
        std::snprintf(what, sizeof what, "%s%s", nameOf(c).text,
                      c == 7 ? " (bell)" : c == 13 ? " (line break)" : "");
        item(what);
    }
    return keep;
}

// ---- all checks ----------------------------------------------------------------------

bool isTranslated(const ShortString& text, LengthEntry limits) {
    // More characters than the minimum cannot be padding alone. With a minimum of 5, five blanks
    // are untranslated and six are a translation; an empty text falls through to false.
    if (text.length() > limits.minLength) return true;
    for (std::size_t i = 0; i < text.length(); ++i)
        if (text.at(i) != ' ') return true;
    return false;
}

// The text need not be the one in the table, so an edit can be checked before it is stored. Only
// the first count entries of the result are filled.
CheckResult checkString(const CheckTable& table, int index, const ShortString& text) {
    CheckResult result;
    LengthEntry limits = limitsAt(table, index);
    if (!isTranslated(text, limits)) {
        addFinding(result, findingUntranslated, severityNotice, -1, "Not translated");
        return result;
    }
    // Whether there is an original is told by block, not by ref: the checks that compare with it
    // run only when block is set, while length and escapes are checked without one too.
    const uint8_t* block = referenceAt(table, index);
    ShortString ref = blockText(block);
    checkLength(text, block ? &ref : nullptr, limits, result);
    checkEscapes(text, result);
    if (block) {
        checkPlaceholders(text, ref, result);
        checkHotKeyMarker(text, ref, result);
        checkControlCharacters(text, ref, result);
        checkSameAsOriginal(text, ref, result);
        checkEdgeBlanks(text, ref, result);
        checkEndPunctuation(text, ref, result);
        checkDoubleBlank(text, ref, result);
    }
    checkHotKeyClash(table, index, text, result);
    checkTranslatedTwoWays(table, index, text, result);
    // Needed because errors can come after notices, as a hot-key clash does, and because an error
    // may have taken a notice's place. severityError is the smaller value and so sorts first; the
    // stable sort keeps the order of the checks within each severity.
    std::stable_sort(result.findings, result.findings + result.count,
                     [](const CheckFinding& a, const CheckFinding& b) { return a.severity < b.severity; });
    return result;
}

// ---- the loaded library --------------------------------------------------------------

namespace {

// Built anew for each use and holding only pointers to the library's tables, so it costs little
// and copies no text.
CheckTable loadedTable() {
    CheckTable table;
    table.count = libraryStringCount();
    table.texts = libraryStringBlocks();
    table.references = reference().referenceStrings;
    table.limits = lengthTable().data();
    return table;
}

}  // namespace

// Only this string's text is replaced; the neighbours it is compared with are read as the library
// holds them.
CheckResult checkLibraryString(int index, const ShortString& text) {
    return checkString(loadedTable(), index, text);
}

int translatedCount() {
    CheckTable table = loadedTable();
    int count = 0;
    // One table serves the whole loop, and each true adds 1. Limits are read per string, since
    // they decide whether blanks alone count as padding.
    for (int i = 0; i < table.count; ++i) count += isTranslated(textAt(table, i), limitsAt(table, i));
    return count;
}

// Runs all the checks, including the pass over the whole table for repeated originals, so calling
// it for every string costs time that grows with the square of their number. An untranslated
// string gives only a notice and so counts as having no error, as does an index outside the table.
bool libraryStringHasError(int index) {
    CheckTable table = loadedTable();
    return hasError(checkString(table, index, textAt(table, index)));
}
