// The other languages on the main screen: the menu's "Also load" that reads one more
// library to show beside the original, and F6 that switches the left column between VL's
// English and the first other language.
#pragma once

void alsoLoadDialog();
void switchLeftColumn();  // F6
