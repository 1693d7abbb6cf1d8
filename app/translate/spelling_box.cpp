/*
 * Walks through the misspelt words of the library's strings and asks about each one in a box. A
 * SpellQuestion carries the state: nextQuestion fills in the word and its suggestions, askAbout
 * adds the chosen one, and goOnFrom gives the place to search from next. These steps must run in
 * that order, since each reads what the one before left in the question. Positions in it are
 * offsets into the text in escape notation.
 */
#include "app/translate/spelling_box.h"

#include <algorithm>

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/list/list_view.h"
#include "checks/checks.h"
#include "dialogs/buttons.h"
#include "dialogs/choice_list.h"
#include "dialogs/dialog.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/escapes.h"
#include "library/library.h"
#include "screen/screen.h"
#include "spell/dictionary.h"

namespace {

constexpr uint8_t boxLeft = 5, boxTop = 5, boxRight = 75, boxBottom = 18;
// Five suggestions fill rows 6 to 10, which leaves row 11 free above the buttons.
constexpr uint8_t textLeft = 2, textRow = 3, textWidth = 67, firstChoiceRow = 6, buttonRow = 12;

// The text on one row, from where the word can be seen whole or at least begins, the word
// in Menuhighlight.
void drawTextWithWord(const SpellQuestion& q) {
    const Misspelling& m = q.misspelling;
    int first = 0;
    // The text moves left just far enough to show the word's end: a word from 70 to 80 gives 80 -
    // 67 = 13, so its last letter stands in the last cell.
    if (m.end > textWidth) first = std::min<int>(m.start, m.end - textWidth);
    // Keeps up to eight cells of text before the word. This takes effect for words longer than 59
    // cells, whose end may then be cut off.
    first = std::max(0, std::min<int>(first, std::max(0, static_cast<int>(m.start) - 8)));
    for (int k = 0; k < textWidth && first + k < q.text.length(); ++k) {
        const int at = first + k;
        const uint8_t attr = at >= m.start && at < m.end ? colourScheme().menuhighlight : colourScheme().menues;
        putCell(winX(static_cast<uint8_t>(textLeft + k)), winY(textRow), q.text.at(static_cast<std::size_t>(at)), attr);
    }
}

void drawQuestionTexts(const SpellQuestion& q) {
    ShortString line("Not in the dictionary ");
    line.append(spellingDictionaryName());
    line.append(':');
    putText(winX(textLeft), winY(2), colourScheme().menues, line);
    drawTextWithWord(q);
    putText(winX(textLeft), winY(5), colourScheme().menues, q.suggestionCount > 0 ? "Suggestions:" : "No suggestions.");
}

ShortString spellTitle(uint16_t index) {
    ShortString title(" Spelling ");
    title.appendNumber(index);
    title.append(' ');
    return title;
}

}  // namespace

void showNoDictionary() {
    const ShortString wanted = wantedDictionaryName();
    ShortString text("No dictionary is installed for ");
    if (wanted.empty()) {
        text.append("the language ");
        text.append(libraryLanguage());
    } else {
        text.append(wanted);
    }
    text.append('.');
    showMessageBox("Spelling", text, "Install one (hunspell-de-de, ...) or name it with --dict.");
}

SpellAnswer askAbout(SpellQuestion& q) {
    ChoiceItem items[maxSuggestions];
    for (int i = 0; i < q.suggestionCount; ++i) {
        ShortString label("#");
        label.appendNumber(static_cast<unsigned>(i + 1));
        label.append(' ');
        label.append(q.suggestions[i]);
        items[i] = newChoiceItem(4, static_cast<uint8_t>(firstChoiceRow + i), label);
    }
    // Without suggestions the control is still built, with a count of one, but it is not added to
    // the dialog below.
    ChoiceControl choices = newChoiceControl(static_cast<uint8_t>(std::max(q.suggestionCount, 1)), items, 1);
    const bool canReplace = q.suggestionCount > 0;
    Button buttons[4];
    uint8_t count = 0;
    if (canReplace) buttons[count++] = newButton(3, buttonRow, keyEnter, answerReplace, "#Replace");
    // Enter belongs to Replace when there is a suggestion and to Skip otherwise, so it has a
    // button in either case.
    buttons[count++] = newButton(17, buttonRow, canReplace ? 0 : keyEnter, answerSkip, "#Skip");
    buttons[count++] = newButton(28, buttonRow, 0, answerAdd, "A#dd");
    buttons[count++] = newButton(57, buttonRow, keyEsc, answerAbort, "#Abort");
    ButtonControl group = newButtonControl(1, count, buttons);
    Dialog dialog = newDialog(boxLeft, boxTop, boxRight, boxBottom);
    if (canReplace) addControl(dialog, choices);
    addControl(dialog, group);

    if (drawEditorDialog(dialog, spellTitle(q.index))) drawQuestionTexts(q);
    const uint16_t result = runEditorDialog(dialog, 1);
    // The choice counts from 1, the array from 0. The suggestion is set whatever the answer was,
    // so callers must look at the answer before they use it.
    if (canReplace) q.chosen = q.suggestions[std::clamp<int>(choices.selected, 1, q.suggestionCount) - 1];
    // A result beyond the four answers counts as Abort, which relies on answerAbort staying the
    // last in the enum.
    return result <= answerAbort ? static_cast<SpellAnswer>(result) : answerAbort;
}

// On false the suggestions in q are still those of the word before.
bool nextQuestion(SpellQuestion& q, int from) {
    if (!nextMisspelling(q.index, q.text, from, q.misspelling)) return false;
    q.suggestionCount = dictionarySuggestions(q.misspelling.word, q.suggestions, maxSuggestions);
    return true;
}

void addWord(const Misspelling& m) {
    if (addSpellingWord(m.word)) return;
    showErrorBox("Your word list could not be written; the word is known until you quit.");
}

// The "~" is placed by counting the letters before it: in "Da~tie" there are two, so "Datei" goes
// in as "Da~tei". With no "~" in the old word the marker stays -1 and none is inserted.
ShortString replacedWord(const ShortString& text, const Misspelling& m, const ShortString& word) {
    // Letters of the old word before its "~", if it holds one.
    int marker = -1, letters = 0;
    std::size_t next = m.start;
    // decodeEscapeAt sets next behind what it read, so an escape of several characters counts as
    // one letter. The loop ends at the first "~".
    for (std::size_t i = m.start; i < m.end && marker < 0; i = next) {
        const int c = decodeEscapeAt(text, i, next);
        if (c == '~') marker = letters;
        else if (c >= 0) ++letters;
    }
    ShortString result(text.view().substr(0, m.start));
    const ShortString notation = encodeEscapes(word);
    for (std::size_t k = 0; k < notation.length(); ++k) {
        if (static_cast<int>(k) == marker) result.append('~');
        result.append(notation.at(k));
    }
    // The loop above inserts only before a character, so a marker at or past the new word's end is
    // handled here: four letters before the "~" and a new word "abc" give "abc~".
    if (marker >= static_cast<int>(notation.length())) result.append('~');
    result.append(text.view().substr(std::min<std::size_t>(m.end, text.length())));
    return result;
}

namespace {

// The string's row and the status line again after a replacement stored in the library.
void redrawSpelledRow(uint16_t index) {
    const ListState& list = listState();
    drawListRow(index, static_cast<uint8_t>(index - list.topIndex + listFirstRow()));
    paintSelection(colourScheme().selectbar);
    drawStatusLine();
}

// Replace in a library string: false when the text would pass its maximum or the heap
// has no room, each said in a box; the string is left as it was then.
bool storeReplacement(const SpellQuestion& q, int maxLength) {
    const ShortString text = replacedWord(q.text, q.misspelling, q.chosen);
    if (text.length() > maxLength) {
        showMessageBox("Spelling", "With that word the text would be longer than its maximum.");
        return false;
    }
    if (!replaceLibraryString(q.index, text)) {
        showErrorBox("Not enough free memory to store that string!");
        return false;
    }
    redrawSpelledRow(q.index);
    return true;
}

}  // namespace

// After a replacement the old end no longer fits the text: with a word from 4 to 9 and a new one
// of 7 characters the search goes on from 11, not 9.
int goOnFrom(const SpellQuestion& q, bool replaced) {
    return replaced ? q.misspelling.start + encodeEscapes(q.chosen).length() : q.misspelling.end;
}

void spellLibraryFromSelection() {
    if (!spellingReady()) {
        showNoDictionary();
        return;
    }
    SpellQuestion q;
    // The index moves on only when a string has no further misspelt word; until then from advances
    // within the same string.
    for (int index = listState().selectedIndex, from = 0; index < libraryStringCount();) {
        q.index = static_cast<uint16_t>(index);
        // Read afresh on each pass, so that the search sees a replacement just stored.
        q.text = libraryString(index);
        if (!nextQuestion(q, from)) {
            ++index;
            from = 0;
            continue;
        }
        if (listState().selectedIndex != index) {
            selectString(q.index);
            drawStatusLine();
        }
        const SpellAnswer answer = askAbout(q);
        // Leaves without the closing box; replacements stored before this stay in the library.
        if (answer == answerAbort) return;
        if (answer == answerAdd) addWord(q.misspelling);
        // A replacement that could not be stored counts as not replaced, so the search goes on
        // behind the word instead of asking about it again.
        const bool replaced =
            answer == answerReplace && storeReplacement(q, maximumLength(lengthTable()[static_cast<std::size_t>(index)]));
        from = goOnFrom(q, replaced);
    }
    showMessageBox("Spelling", "No more misspelt words to the last string.");
}
