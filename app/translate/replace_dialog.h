// Alt-R: a text replaced by another through the translations, each match shown and
// confirmed (Replace, Skip, All, Abort), and a box at the end that counts what was done.
// The whole run is one step for undo.
#pragma once

void replaceDialog();

// Test hook (README, "Test hooks"): the texts of the last run forgotten.
void resetReplaceState();
