// The main screen's status line, row 24: what is edited, whether it has unsaved changes,
// which string is selected and how much is translated.
#pragma once

#include "platform/short_string.h"

// Row 24: reference language, library language, display name, "*" when modified, and the
// progress right-aligned in columns 70 to 78. While a warning is set, the left half shows
// it in light red instead of the original's name.
void drawStatusLine();
// The warning (drawn at once when it changes); empty for none. Unsaved work that no
// recovery file holds is told here ("Not kept: " and the system's reason).
void setStatusWarning(const ShortString& warning);
void statusLineReset();  // test support: no warning
// After a change of many strings at once (undo, redo, a replace): the visible rows, the
// selection and the status line drawn anew.
void redrawLibraryView();
// The progress: how many strings of the library are translated (not empty) of all its
// strings, as "287/314".
ShortString progressText();
