// Undo and redo on the main screen: the library's changes taken back and made again one
// step at a time, with the changed string selected and the list and status line redrawn.
#pragma once

void undoChange();  // Alt-U, Alt-Backspace
void redoChange();  // Alt-Y
