// The program's entry: console start-up, main screen, shutdown. Returns the exit code (always 0).
#pragma once

int runEditor(int argc, char** argv);
