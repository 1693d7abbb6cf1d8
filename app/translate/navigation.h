// The main screen's ways to reach a string besides the arrows and pages: the next or the
// previous string that wants work, finding a text, going to a string by its number, and
// the first and the last string. Each moves the selection, or says in a message box why
// it could not.
#pragma once

// The next or previous empty string (errors and marks have keys of their own).
void selectNextNeedingWork();      // Alt-N
void selectPreviousNeedingWork();  // Alt-P
// Asks for a text and selects the next string that holds it in either column.
void findDialog();  // Alt-F
// The last search again from the selection on; the find dialog when there was none.
void findAgain();   // F3
// Asks for a string number and selects that string.
void goToDialog();  // Alt-G
void selectFirstString();  // Home
void selectLastString();   // End

// No search text remembered (test hook, app/test_hook.h).
void resetNavigationState();
