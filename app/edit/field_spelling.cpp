/*
 * Runs the edit dialog in rounds: whenever the field ends it with the spelling result, the
 * spelling box goes over the field's text and the dialog starts again from the same control.
 * Replacements gather in the question's own copy of the text and reach the field only after the
 * last question. The library itself is not written here.
 */
#include "app/edit/field_spelling.h"

#include "app/boxes/boxes.h"
#include "app/boxes/editor_dialog.h"
#include "app/translate/spelling_box.h"
#include "spell/spelling.h"

uint16_t runEditDialogWithSpelling(Dialog& dialog, uint8_t startIndex, uint16_t index, CheckedInputLine& field) {
    uint16_t result = runEditorDialogOnce(dialog, startIndex);
    while (result == resultSpellingWanted) {
        spellEditField(index, field);
        result = runEditorDialogOnce(dialog, startIndex);
    }
    return result;
}

void spellEditField(uint16_t index, CheckedInputLine& field) {
    if (!spellingReady()) {
        showNoDictionary();
        return;
    }
    SpellQuestion q;
    q.index = index;
    q.text = field.getText();
    bool asked = false;
    for (int from = 0; nextQuestion(q, from);) {
        asked = true;
        const SpellAnswer answer = askAbout(q);
        // Abort stops the questions only: replacements accepted before it stay in q.text and still
        // go into the field below.
        if (answer == answerAbort) break;
        if (answer == answerAdd) addWord(q.misspelling);
        bool replaced = false;
        if (answer == answerReplace) {
            const ShortString text = replacedWord(q.text, q.misspelling, q.chosen);
            // A refused replacement leaves q.text as it was, and goOnFrom is told so.
            replaced = text.length() <= field.maxLength;
            if (replaced) q.text = text;
            else showMessageBox("Spelling", "With that word the text would be longer than its maximum.");
        }
        from = goOnFrom(q, replaced);
    }
    if (!asked) showMessageBox("Spelling", "No misspelt word in this text.");
    // The field shows the text as it now stands, and its checks.
    field.text = q.text;
    field.draw();
    field.showChecks();
}
