// Colour set-up: a list of the eight screen elements and "Save!", and a picker of
// foreground and background for one element. The main screen takes a new colour at once.
#pragma once
#include <cstdint>

// Alt-C and the menu's "Colors": choose an element and its colours, or write the colour file.
void colourDialog();

// Foreground (16 colours) and background (8 colours) of an attribute; the attribute
// unchanged when the picker is left with Abort or Esc. An attribute with the blink bit
// opens with its background colour without the blink; OK then gives that colour unblinking.
uint8_t colourPicker(uint8_t attribute);
