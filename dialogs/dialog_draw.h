// What the toolkit's controls share beyond the public interface: the "#" marker of labels
// and the drawing calls that stay silent while a dialog that is not on screen is cancelled.
// Only the files of this folder include it.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

// 1-based position of the first "#" in text, 0 when there is none.
int hotKeyMarker(const ShortString& text);
// text with its first "#" removed.
ShortString withoutMarker(const ShortString& text);

void dialogPutText(uint8_t x, uint8_t y, uint8_t attr, const ShortString& text);
void dialogPutChar(uint8_t x, uint8_t y, uint8_t attr, uint8_t ch);
// One-cell moves of a row segment (x1..x2 on row y); the freed cell is blanked in attr.
// A segment of no cells moves nothing and clears nothing.
void dialogShiftLeft(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attr);
void dialogShiftRight(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attr);
