// The pop-up menu, the exit confirmation, the Info box and the message and error boxes
// through which the editor's dialogs report.
#pragma once

#include "platform/short_string.h"

// F10 or the right button: Save, Load, Info, Colors, Exit; runs the chosen entry.
void popupMenu();
// "Are you shure ?" with OK and Abort (and "#Save first" when the library is modified);
// OK sets quitRequested.
void exitDialog();
void showInfoBox();
void showMessageBox(const ShortString& title, const ShortString& text);
void showErrorBox(const ShortString& text);
