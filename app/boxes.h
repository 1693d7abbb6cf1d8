// The Info box and the message and error boxes through which the editor's dialogs report.
#pragma once

#include "platform/short_string.h"

void showInfoBox();
void showMessageBox(const ShortString& title, const ShortString& text);
void showErrorBox(const ShortString& text);
