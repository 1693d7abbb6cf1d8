#include "app/translate/replace_dialog.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/list/status_line.h"
#include "app/list/list_view.h"
#include "app/translate/text_replace.h"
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
};

ReplaceState state;

// The texts are quoted in the boxes at the end, whose 59 cells they must fit into.
constexpr uint8_t textLength = 40;
constexpr uint16_t valueOk = 0, valueAbort = 1;
enum : uint16_t { answerReplace = 0, answerAbort = 1, answerSkip = 2, answerAll = 3 };
// The text of a match box: four rows of 64 cells hold the longest string.
constexpr uint8_t markedColumn = 3, markedRow = 2, markedWidth = 64;

// One run through the translations.
struct ReplaceRun {
    ShortString wanted, replacement;
    bool wholeWords = false;
    bool all = false;      // "All" was chosen: the remaining matches without asking
    bool aborted = false;
    int found = 0, replaced = 0, skippedByUser = 0, tooLong = 0, noMemory = 0;
};

bool askTexts(ReplaceRun& run) {
    Dialog dialog = newDialog(10, 6, 70, 17);
    InputLine findField = newInputLine(2, 2, textLength, textLength, "#Find:    ", state.findText);
    InputLine replaceField = newInputLine(2, 4, textLength, textLength, "#Replace: ", state.replaceText);
    ChoiceItem items[2] = {newChoiceItem(4, 6, "#Parts of words too"), newChoiceItem(4, 7, "#Whole words")};
    ChoiceControl words = newChoiceControl(2, items, state.wordChoice);
    Button buttons[2] = {newButton(3, 9, keyEnter, valueOk, "#OK"), newButton(46, 9, keyEsc, valueAbort, "#Abort")};
    ButtonControl buttonGroup = newButtonControl(1, 2, buttons);
    addControl(dialog, findField);
    addControl(dialog, replaceField);
    addControl(dialog, words);
    addControl(dialog, buttonGroup);
    drawEditorDialog(dialog, " Replace ");
    if (runEditorDialog(dialog, 1) != valueOk) return false;
    state.findText = findField.getText();
    state.replaceText = replaceField.getText();
    state.wordChoice = words.selected;
    run.wanted = state.findText;
    run.replacement = state.replaceText;
    run.wholeWords = state.wordChoice == 2;
    return true;
}

// The string's text on the box's rows, the match in the colour of the menu bar.
void drawMarkedText(const ShortString& text, TextMatch match) {
    for (int i = 0; i < text.length(); ++i) {
        const bool marked = i >= match.start && i < match.end;
        const uint8_t attr = marked ? colourScheme().menuselectbar : colourScheme().menues;
        ShortString cell;
        cell.append(text.at(static_cast<std::size_t>(i)));
        putText(winX(static_cast<int16_t>(markedColumn + i % markedWidth)),
                winY(static_cast<int16_t>(markedRow + i / markedWidth)), attr, cell);
    }
}

uint16_t askMatch(int index, const ShortString& text, TextMatch match) {
    Button buttons[4] = {
        newButton(3, 7, 'r', answerReplace, "#Replace"), newButton(17, 7, 's', answerSkip, "#Skip"),
        newButton(28, 7, 'a', answerAll, "#All"), newButton(38, 7, keyEsc, answerAbort, "A#bort"),
    };
    ButtonControl buttonGroup = newButtonControl(1, 4, buttons);
    Dialog dialog = newDialog(5, 7, 75, 16);
    addControl(dialog, buttonGroup);
    ShortString title(" Replace in string ");
    title.appendNumber(static_cast<unsigned>(index));
    title.append(' ');
    if (drawEditorDialog(dialog, title)) drawMarkedText(text, match);
    return runEditorDialog(dialog, 1);
}

// Whether this match is to be replaced; the string is selected so that the list shows it.
bool confirmed(int index, const ShortString& text, TextMatch match, ReplaceRun& run) {
    if (run.all) return true;
    selectString(static_cast<uint16_t>(index));
    switch (askMatch(index, text, match)) {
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

// Every match of one string in turn, the search going on behind each replacement; the
// string is stored once, with all of its replacements.
void replaceInString(int index, ReplaceRun& run) {
    const uint8_t limit = lengthTable()[index].maxLength;
    if (limit == 0) return;
    const ShortString before = libraryString(index);
    ShortString text = before;
    int from = 0;
    int replacedHere = 0;
    for (TextMatch m; !run.aborted && (m = findInText(text, run.wanted, from, run.wholeWords)).start >= 0;) {
        ++run.found;
        from = m.end;
        const ReplacedText r = replaceMatch(text, m, run.replacement);
        // Nothing to ask about a text that could not be stored.
        if (r.length > limit) {
            ++run.tooLong;
            continue;
        }
        if (!confirmed(index, text, m, run)) continue;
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
    redrawRowOf(index);
}

void appendCount(ShortString& text, int count, const char* what) {
    if (count == 0) return;
    if (text.length() > 9) text.append(", ");
    text.appendNumber(static_cast<unsigned>(count));
    text.append(what);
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
    showMessageBox("Replace", counts, why.length() > 9 ? why : ShortString());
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
