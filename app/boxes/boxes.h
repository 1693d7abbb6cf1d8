// The Info box and the message and error boxes through which the editor's dialogs report.
#pragma once

#include "platform/short_string.h"

void showInfoBox();
// A second line stands under the first, in a box one row taller.
void showMessageBox(const ShortString& title, const ShortString& text, const ShortString& secondLine = {});
// Lines under each other, at most messageLinesMax, in a box as tall as they need.
constexpr uint8_t messageLinesMax = 5;
void showMessageLines(const ShortString& title, const ShortString* lines, uint8_t count);
// A second line, such as the system's reason for a failure, stands under the first.
void showErrorBox(const ShortString& text, const ShortString& secondLine = {});
// A question before something that cannot be undone, with two buttons: true when the
// first (yesLabel) was pressed. The second (noLabel) is current at the start, so Enter
// and Esc both choose it.
bool askChoice(const ShortString& title, const ShortString& text, const ShortString& secondLine,
               const ShortString& yesLabel, const ShortString& noLabel);
