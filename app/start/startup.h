// The program's entry: the console start-up, the main screen, the shutdown.
#pragma once

// Whole run; returns the exit code: 0 for the editor, that of a command (command_line.h).
int runEditor(int argc, char** argv);
