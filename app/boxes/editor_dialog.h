// The look every dialog of the editor shares: its frame in the colour scheme with the
// title centred on it, centred texts, the error colour, and the steps that draw, run and
// close it, the mouse hidden and shown there alone.
#pragma once
#include <cstdint>

#include "dialogs/dialog.h"
#include "platform/short_string.h"

// Writes text on screen row y centred on the 80-column screen (from column (81 - length) div 2).
void putCentered(uint8_t y, uint8_t attr, const ShortString& text);

// The frame again along the current window's edges in Menues, so that frames follow the
// colour scheme while the toolkit keeps its start-up colours, and the title centred on
// its top row in Menuhighlight.
void drawEditorDialogFrame(const ShortString& title);

// Light red on the background of Menues, for what the translator has to mend; white when
// Menues already writes in light red or on red.
uint8_t errorColour();

// Hides the mouse and draws the dialog, its frame and its title. False when the heap had
// no room for the dialog's window: nothing is drawn then, and running it cancels it.
bool drawEditorDialog(Dialog& dialog, const ShortString& title);
// Once the dialog's own texts are drawn: runs it from control startIndex, closes and
// disposes it, and returns the value of the button that ended it.
uint16_t runEditorDialog(Dialog& dialog, uint8_t startIndex);

// The two halves of it, for a dialog that stays open across runs (a failed save, the
// spelling box over the edit dialog). A run shows the mouse while it waits and hides it
// again, so that the caller may draw; the close takes the dialog away and shows the mouse.
uint16_t runEditorDialogOnce(Dialog& dialog, uint8_t startIndex);
void closeEditorDialog(Dialog& dialog);
