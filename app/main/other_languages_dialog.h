// The other languages on the main screen: --also and the menu's "Also load" that read one
// more library to show beside the original, and F6 that switches the left column between VL's
// English and the first other language.
#pragma once

void alsoLoadDialog();
// The --also arguments of the command line (before a lone "--"), each read; what could not
// be read is told in the start-up messages.
void loadAlsoLibraries(int argc, char** argv);
void switchLeftColumn();  // F6
