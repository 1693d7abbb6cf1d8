// The Info box and the message and error boxes through which the editor's dialogs report.
#pragma once

#include "platform/short_string.h"

void showInfoBox();
// A second line stands under the first, in a box one row taller.
void showMessageBox(const ShortString& title, const ShortString& text, const ShortString& secondLine = {});
void showErrorBox(const ShortString& text);
