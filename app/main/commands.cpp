/*
 * Turns one table of commands into the main screen's key handling, its pop-up menu and its help
 * lines. A key goes through commandForKey to its row's run function; popupMenu lists the rows that
 * have a label and runs the chosen one; showKeysHelp makes a line from each row with a help text
 * and the rows joined to it. Menu and help both take their key names from commandKeyText, so the
 * order and the null fields of the table decide what is shown.
 */
#include "app/main/commands.h"

#include <iterator>

#include "app/boxes/boxes.h"
#include "app/boxes/menu_list.h"
#include "app/edit/edit_dialog.h"
#include "app/files/colour_dialog.h"
#include "app/files/file_dialogs.h"
#include "app/list/list_view.h"
#include "app/main/exit_dialog.h"
#include "app/main/help_box.h"
#include "app/main/other_languages_dialog.h"
#include "app/main/undo.h"
#include "app/translate/navigation.h"
#include "app/translate/replace_dialog.h"
#include "app/translate/review_keys.h"
#include "app/translate/spelling_box.h"
#include "dialogs/dialog.h"
#include "events/events.h"

namespace {

// Ctrl with a letter is that letter's control code.
constexpr uint16_t ctrl(char letter) { return static_cast<uint16_t>(letter - 'A' + 1); }

void save() { saveDialog(); }  // the main screen goes on whether or not it saved

// The table holds functions without arguments, so these wrappers fix the kind and the step: 1 for
// the next, -1 for the previous.
void nextError() { selectNextWanted(Wanted::wantError, 1); }
void previousError() { selectNextWanted(Wanted::wantError, -1); }
void nextToReview() { selectNextWanted(Wanted::wantReview, 1); }
void previousToReview() { selectNextWanted(Wanted::wantReview, -1); }
void toggleSelectedMark() { toggleReviewMark(listState().selectedIndex); }
void selectedNote() { noteDialog(listState().selectedIndex); }

// Keys of the boxes, which the help box names beside the main screen's.
const HelpLine boxHelpLines[] = {
    {"Ctrl-B, F8 (Edit box)", "VL's original; a glossary term"},
};

// A true result from the edit dialog leads straight on to the menu, once the dialog has returned.
void editSelected() {
    if (editDialog(listState().selectedIndex)) popupMenu();
}

constexpr uint8_t menuLeft = 10, menuTop = 5;

}  // namespace

// The order is the menu's and the help box's. The Ctrl keys are those that terminals and
// multiplexers leave alone: not Ctrl-A (GNU screen's prefix), Ctrl-B (tmux's), Ctrl-C
// (refused, so that a stray one costs nothing), Ctrl-Z (suspend), nor those that are
// other keys already (Ctrl-H Backspace, Ctrl-I Tab, Ctrl-M Enter, Ctrl-J).
const Command commands[] = {
    {nullptr, "the previous or the next string", {keyUp}, nullptr, lineUp},
    {nullptr, nullptr, {keyDown}, nullptr, lineDown},
    {nullptr, "ten strings, more on more rows", {keyPgUp}, nullptr, pageUp},
    {nullptr, nullptr, {keyPgDn}, nullptr, pageDown},
    {nullptr, "the first or the last string", {keyHome}, nullptr, selectFirstString},
    {nullptr, nullptr, {keyEnd}, nullptr, selectLastString},
    {nullptr, "edit the string", {keyEnter}, "left click", editSelected},
    {nullptr, "the menu", {keyF10, keyAlt0}, "right button", popupMenu},
    {"Save", "save, load another library", {keyAltS, ctrl('S')}, nullptr, save},
    {"Load", nullptr, {keyAltL, ctrl('O')}, nullptr, loadDialog},
    {"Info", "the Info box, set the colours", {keyAltI}, nullptr, showInfoBox},
    {"Colors", nullptr, {keyAltC}, nullptr, colourDialog},
    {"Also load", "another language beside the original", {keyAltA}, nullptr, alsoLoadDialog},
    {"Find", "find a text, find it again", {keyAltF, ctrl('F')}, nullptr, findDialog},
    {"Find next", nullptr, {keyF3}, nullptr, findAgain},
    {"Go to", "go to a string by its number", {keyAltG, ctrl('G')}, nullptr, goToDialog},
    {"Replace", "replace a text in the translations", {keyAltR, ctrl('R')}, nullptr, replaceDialog},
    {"Next empty", "next or previous empty string", {keyAltN, ctrl('N')}, nullptr, selectNextNeedingWork},
    {"Previous empty", nullptr, {keyAltP, ctrl('P')}, nullptr, selectPreviousNeedingWork},
    {"Next error", "next or previous string with an error", {keyF8}, nullptr, nextError},
    {"Previous error", nullptr, {keyShiftF8}, nullptr, previousError},
    {"Next to review", "next or previous string to review", {keyF9}, nullptr, nextToReview},
    {"Previous to review", nullptr, {keyShiftF9}, nullptr, previousToReview},
    {"Review mark", "review mark on or off, the note", {keyAltM}, nullptr, toggleSelectedMark},
    {"Note", nullptr, {keyAltK}, nullptr, selectedNote},
    {"Spelling", "spelling; the other language at left", {keyF7}, nullptr, spellLibraryFromSelection},
    {"Left column", nullptr, {keyF6}, nullptr, switchLeftColumn},
    {"Undo", "undo the last change, redo it", {keyAltU, ctrl('U')}, nullptr, undoChange, keyAltBackspace},
    {"Redo", nullptr, {keyAltY, ctrl('Y')}, nullptr, redoChange},
    {"Help", "this help", {keyF1, keyAltH}, nullptr, showKeysHelp},
    {"Exit", "leave the editor", {keyEsc, keyAltX, keyAltE, ctrl('Q')}, nullptr, exitDialog},
};
// Counted from the table, so a new row needs no change here.
const int commandCount = static_cast<int>(std::size(commands));

const Command* commandForKey(uint16_t key) {
    // Zero fills the unused key places and is the default alias, so without this test it would
    // match the first row.
    if (key == 0) return nullptr;
    // The first row that has the key wins; a code given to two rows would run only the upper one.
    for (const Command& c : commands) {
        if (c.alias == key) return &c;
        for (uint16_t k : c.keys)
            if (k == key) return &c;
    }
    return nullptr;
}

bool runCommandForKey(uint16_t key) {
    const Command* c = commandForKey(key);
    if (c == nullptr) return false;
    c->run();
    return true;
}

ShortString keyName(uint16_t key) {
    struct Named {
        uint16_t key;
        const char* name;
    };
    // Looked up before the ranges below, so that a key listed here keeps its own name even if its
    // code lies in one of them.
    static constexpr Named named[] = {
        {keyEnter, "Enter"}, {keyEsc, "Esc"},   {keyUp, "Up"},   {keyDown, "Down"},
        {keyPgUp, "PgUp"},   {keyPgDn, "PgDn"}, {keyHome, "Home"}, {keyEnd, "End"},
        {keyAltBackspace, "Alt-Backspace"},
    };
    for (const Named& n : named)
        if (n.key == key) return n.name;
    ShortString name;
    // The reverse of ctrl(): 'S' is stored as 19, and 'A' + 19 - 1 is 'S' again, which gives
    // "Ctrl-S".
    if (key >= 1 && key <= 26) {
        name.assign("Ctrl-");
        name.append(static_cast<uint8_t>('A' + key - 1));
    } else if (key >= keyF1 && key <= keyF10) {
        // Relies on the function keys having consecutive codes: keyF1 + 2 is named "F3". The
        // shifted ones below work the same way.
        name.assign("F");
        name.appendNumber(key - keyF1 + 1);
    } else if (key >= keyShiftF1 && key <= keyShiftF1 + 9) {
        name.assign("Shift-F");
        name.appendNumber(key - keyShiftF1 + 1);
    } else {
        // A key's place in hotKeyTable is its character's distance from '0', so place 17 is 'A'
        // (48 + 17 = 65). A key found nowhere leaves the name empty.
        for (int i = 0; i < static_cast<int>(std::size(hotKeyTable)); ++i)
            if (hotKeyTable[i] == key) {
                name.assign("Alt-");
                name.append(static_cast<uint8_t>('0' + i));
            }
    }
    return name;
}

ShortString commandKeyText(const Command& command) {
    ShortString text;
    for (uint16_t k : command.keys) {
        // Ends at the first unused place; a row with all four filled, such as Exit, ends with the
        // array. The alias is not named.
        if (k == 0) break;
        if (!text.empty()) text.append(", ");
        text.append(keyName(k));
    }
    return text;
}

ShortString helpKeyText(int index) {
    ShortString text;
    if (index < 0 || index >= commandCount || commands[index].help == nullptr) return text;
    // Takes the row itself, then those after it up to the next with a help text. From the Save row
    // it goes on to Load and gives "Alt-S, Ctrl-S, Alt-L, Ctrl-O".
    for (int i = index; i < commandCount && (i == index || commands[i].help == nullptr); ++i) {
        if (!text.empty()) text.append(", ");
        text.append(commandKeyText(commands[i]));
        if (commands[i].mouse != nullptr) {
            text.append(", ");
            text.append(commands[i].mouse);
        }
    }
    return text;
}

void popupMenu() {
    // Sized for the whole table, so the labelled rows fit however many there are.
    const char* labels[std::size(commands)];
    ShortString keys[std::size(commands)];
    const Command* chosen[std::size(commands)];
    uint8_t count = 0, widest = 0;
    for (const Command& c : commands) {
        if (c.menuLabel == nullptr) continue;
        labels[count] = c.menuLabel;
        keys[count] = commandKeyText(c);
        // The menu answers with a place among the labelled rows, not in the table: Save is item 0
        // but commands[8]. This array leads back to the row.
        chosen[count] = &c;
        const ShortString label(c.menuLabel);
        if (label.length() > widest) widest = label.length();
        ++count;
    }
    uint8_t widestKeys = 0;
    for (uint8_t i = 0; i < count; ++i)
        if (keys[i].length() > widestKeys) widestKeys = keys[i].length();
    // The widest label with two cells on either side: "Previous to review" has 18, so the keys
    // start at 22. With Exit's 25 cells of keys the right edge is then 10 + 22 + 25 + 1 = 58.
    const uint8_t keyColumn = static_cast<uint8_t>(2 + widest + 2);
    const MenuList menu{menuLeft, menuTop, static_cast<uint8_t>(menuLeft + keyColumn + widestKeys + 1), count, labels,
                        keys, keyColumn};
    const int item = runMenuList(menu);
    // The command runs only after the menu has returned, and cancelling runs nothing.
    if (item != menuCancelled) chosen[item]->run();
}

void showKeysHelp() {
    HelpLine lines[maxHelpLines];
    int count = 0;
    for (int i = 0; i < commandCount && count < maxHelpLines; ++i) {
        // A joined row makes no line of its own; helpKeyText puts its keys on the line above.
        if (commands[i].help == nullptr) continue;
        lines[count++] = HelpLine{helpKeyText(i), commands[i].help};
    }
    // The table's lines go first, and the box keys take what room is left; lines past maxHelpLines
    // are dropped.
    for (const HelpLine& line : boxHelpLines)
        if (count < maxHelpLines) lines[count++] = line;
    showHelpBox(lines, count);
}
