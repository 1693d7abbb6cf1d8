#include "app/translate/replace_dialog.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/list/list_view.h"
#include "app/translate/text_replace.h"
#include "checks/checks.h"
#include "dialogs/buttons.h"
#include "dialogs/choice_list.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "events/events.h"
#include "library/colours.h"
#include "library/library.h"
#include "screen/screen.h"

namespace {

struct ReplaceState {
    ShortString findText;     // what the dialog was last given
    ShortString replaceText;
    uint8_t wordChoice = 1;   // 1 parts of words too, 2 whole words
    uint8_t caseChoice = 1;   // 1 any case, the match's capitals kept; 2 match case
};

ReplaceState state;

// The texts are quoted in the boxes at the end, whose 59 cells they must fit into.
constexpr uint8_t textLength = 40;
constexpr uint16_t valueOk = 0, valueAbort = 1;
enum : uint16_t { answerReplace = 0, answerAbort = 1, answerSkip = 2, answerAll = 3 };
// The texts of a match box, before and after: four rows of 64 cells hold the longest string.
constexpr uint8_t markedColumn = 3, markedRow = 2, resultRow = 7, markedWidth = 64;

// String numbers for the box at the end: the first few, and how many in all.
struct StringNumbers {
    static constexpr int kept = 16;
    uint16_t first[kept] = {};
    int count = 0;
    void add(int index) {
        if (count < kept) first[count] = static_cast<uint16_t>(index);
        ++count;
    }
};

// One run through the translations.
struct ReplaceRun {
    ShortString wanted, replacement;
    bool wholeWords = false;
    bool matchCase = false;
    bool all = false;      // "All" was chosen: the remaining matches without asking
    bool aborted = false;
    int found = 0, replaced = 0, skippedByUser = 0, tooLong = 0, noMemory = 0;
    StringNumbers hotKeyMoved, hotKeyAdded, hotKeyDropped;  // strings whose "~" the replace changed
};

bool askTexts(ReplaceRun& run) {
    Dialog dialog = newDialog(10, 6, 70, 17);
    InputLine findField = newInputLine(2, 2, textLength, textLength, "#Find:    ", state.findText);
    InputLine replaceField = newInputLine(2, 4, textLength, textLength, "#Replace: ", state.replaceText);
    ChoiceItem items[2] = {newChoiceItem(4, 6, "#Parts of words too"), newChoiceItem(4, 7, "#Whole words")};
    ChoiceControl words = newChoiceControl(2, items, state.wordChoice);
    ChoiceItem caseItems[2] = {newChoiceItem(32, 6, "#Keep capitals"), newChoiceItem(32, 7, "#Match case")};
    ChoiceControl cases = newChoiceControl(2, caseItems, state.caseChoice);
    Button buttons[2] = {newButton(3, 9, keyEnter, valueOk, "#OK"), newButton(46, 9, keyEsc, valueAbort, "#Abort")};
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    addControl(dialog, findField);
    addControl(dialog, replaceField);
    addControl(dialog, words);
    addControl(dialog, cases);
    addControl(dialog, buttonGroup);
    drawEditorDialog(dialog, " Replace ");
    if (runEditorDialog(dialog, 1) != valueOk) return false;
    state.findText = findField.getText();
    state.replaceText = replaceField.getText();
    state.wordChoice = words.selected;
    state.caseChoice = cases.selected;
    run.wanted = state.findText;
    run.replacement = state.replaceText;
    run.wholeWords = state.wordChoice == 2;
    run.matchCase = state.caseChoice == 2;
    return true;
}

// A string's text on the box's rows from `row`, the part start to end - 1 in the colour of
// the menu bar.
void drawMarkedText(uint8_t row, const ShortString& text, int start, int end) {
    for (int i = 0; i < text.length(); ++i) {
        const bool marked = i >= start && i < end;
        const uint8_t attr = marked ? colourScheme().menuselectbar : colourScheme().menues;
        ShortString cell;
        cell.append(text.at(static_cast<std::size_t>(i)));
        putText(winX(static_cast<int16_t>(markedColumn + i % markedWidth)),
                winY(static_cast<int16_t>(row + i / markedWidth)), attr, cell);
    }
}

// What this replacement would do to the string's hot key, said before it is done.
ShortString hotKeyNote(const ShortString& text, const ShortString& result) {
    const uint8_t was = textHotKey(text), is = textHotKey(result);
    ShortString note("The hot key ");
    switch (hotKeyChange(text, result)) {
        case HotKeyChange::movedHotKey:
            note.append(was);
            note.append(" becomes ");
            note.append(is);
            break;
        case HotKeyChange::addedHotKey: note.append(is); note.append(" is added"); break;
        case HotKeyChange::droppedHotKey: note.append(was); note.append(" is dropped"); break;
        default: return {};
    }
    note.append('.');
    return note;
}

// The match in the text as it is, and the text as the replacement would leave it.
void drawMatchTexts(const ShortString& text, TextMatch match, const ReplacedText& result) {
    drawMarkedText(markedRow, text, match.start, match.end);
    putText(winX(markedColumn), winY(resultRow - 1), colourScheme().menuhighlight, "After the replacement:");
    drawMarkedText(resultRow, result.text, match.start, result.resumeAt);
    const ShortString note = hotKeyNote(text, result.text);
    if (!note.empty()) putText(winX(markedColumn), winY(resultRow + 4), errorColour(), note);
}

uint16_t askMatch(int index, const ShortString& text, TextMatch match, const ReplacedText& result) {
    constexpr uint8_t row = 13;
    Button buttons[4] = {
        newButton(3, row, 'r', answerReplace, "#Replace"), newButton(17, row, 's', answerSkip, "#Skip"),
        newButton(28, row, 'a', answerAll, "#All"), newButton(38, row, keyEsc, answerAbort, "A#bort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 4, buttons);
    Dialog dialog = newDialog(5, 7, 75, 21);
    addControl(dialog, buttonGroup);
    ShortString title(" Replace in string ");
    title.appendNumber(static_cast<unsigned>(index));
    title.append(' ');
    if (drawEditorDialog(dialog, title)) drawMatchTexts(text, match, result);
    return runEditorDialog(dialog, 1);
}

// Whether this match is to be replaced; the string is selected so that the list shows it.
bool confirmed(int index, const ShortString& text, TextMatch match, const ReplacedText& result, ReplaceRun& run) {
    if (run.all) return true;
    selectString(static_cast<uint16_t>(index));
    switch (askMatch(index, text, match, result)) {
        case answerReplace: return true;
        case answerAll: run.all = true; return true;
        case answerSkip: ++run.skippedByUser; return false;
        default: run.aborted = true; return false;
    }
}

void redrawRowOf(int index) {
    const ListState& list = listState();
    if (index < list.topIndex || index >= list.topIndex + listPageRows()) return;
    drawListRow(static_cast<uint16_t>(index), static_cast<uint8_t>(index - list.topIndex + listFirstRow()));
}

// A string whose hot key the replace moved, added or dropped is named in the box at the end.
void noteHotKey(int index, const ShortString& before, const ShortString& after, ReplaceRun& run) {
    switch (hotKeyChange(before, after)) {
        case HotKeyChange::movedHotKey: run.hotKeyMoved.add(index); break;
        case HotKeyChange::addedHotKey: run.hotKeyAdded.add(index); break;
        case HotKeyChange::droppedHotKey: run.hotKeyDropped.add(index); break;
        default: break;
    }
}

// Every match of one string in turn, the search going on behind each replacement; the
// string is stored once, with all of its replacements.
void replaceInString(int index, ReplaceRun& run) {
    const uint8_t limit = lengthTable()[index].maxLength;
    if (limit == 0) return;
    const ShortString before = libraryString(index);
    ShortString text = before;
    int from = 0;
    int replacedHere = 0;
    for (TextMatch m;
         !run.aborted && (m = findInText(text, run.wanted, from, run.wholeWords, run.matchCase)).start >= 0;) {
        ++run.found;
        from = m.end;
        const ReplacedText r = replaceMatch(text, m, run.replacement, run.matchCase);
        // Nothing to ask about a text that could not be stored.
        if (r.length > limit) {
            ++run.tooLong;
            continue;
        }
        if (!confirmed(index, text, m, r, run)) continue;
        text = r.text;
        from = r.resumeAt;
        ++replacedHere;
    }
    if (text == before) return;
    if (!replaceLibraryString(index, text)) {
        run.noMemory += replacedHere;
        return;
    }
    run.replaced += replacedHere;
    noteHotKey(index, before, text, run);
    redrawRowOf(index);
}

void appendCount(ShortString& text, int count, const char* what) {
    if (count == 0) return;
    if (text.length() > 9) text.append(", ");
    text.appendNumber(static_cast<unsigned>(count));
    text.append(what);
}

// "Hot key moved in 12, 40, 115", cut to the box's 59 cells with how many more there are.
ShortString numbersLine(const char* what, const StringNumbers& numbers) {
    constexpr int room = 59;
    ShortString line(what);
    for (int i = 0; i < numbers.count && i < StringNumbers::kept; ++i) {
        ShortString next = line;
        if (i > 0) next.append(", ");
        next.appendNumber(numbers.first[i]);
        // Room must stay for " and N more" after the numbers shown.
        const int left = numbers.count - i - 1;
        if (next.length() + (left > 0 ? 14 : 0) > room) {
            line.append(" and ");
            line.appendNumber(static_cast<unsigned>(numbers.count - i));
            line.append(" more");
            return line;
        }
        line = next;
    }
    if (numbers.count > StringNumbers::kept) {
        line.append(" and ");
        line.appendNumber(static_cast<unsigned>(numbers.count - StringNumbers::kept));
        line.append(" more");
    }
    return line;
}

void showSummary(const ReplaceRun& run) {
    if (run.found == 0) {
        showMessageBox("Replace", ShortString("\"") + run.wanted + ShortString("\" is in no translation."));
        return;
    }
    ShortString counts;
    counts.appendNumber(static_cast<unsigned>(run.replaced));
    counts.append(" replaced, ");
    counts.appendNumber(static_cast<unsigned>(run.skippedByUser + run.tooLong + run.noMemory));
    counts.append(run.aborted ? " skipped, then aborted." : " skipped.");
    ShortString why("Skipped: ");
    appendCount(why, run.skippedByUser, " by you");
    appendCount(why, run.tooLong, run.tooLong == 1 ? " too long for its string" : " too long for their strings");
    appendCount(why, run.noMemory, " for lack of memory");
    ShortString lines[messageLinesMax] = {counts};
    uint8_t count = 1;
    if (why.length() > 9) lines[count++] = why;
    const struct {
        const char* what;
        const StringNumbers& numbers;
    } changes[] = {{"Hot key moved in ", run.hotKeyMoved},
                   {"Hot key added in ", run.hotKeyAdded},
                   {"Hot key dropped in ", run.hotKeyDropped}};
    for (const auto& change : changes)
        if (change.numbers.count > 0) lines[count++] = numbersLine(change.what, change.numbers);
    showMessageLines("Replace", lines, count);
}

}  // namespace

void replaceDialog() {
    ReplaceRun run;
    if (!askTexts(run) || run.wanted.empty()) return;
    const int count = libraryStringCount();
    const int first = listState().selectedIndex;
    beginLibraryStep();
    for (int n = 0; n < count && !run.aborted; ++n) replaceInString((first + n) % count, run);
    endLibraryStep();
    redrawLibraryView();
    showSummary(run);
}

void resetReplaceState() { state = ReplaceState{}; }
