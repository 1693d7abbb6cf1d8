// The crash policy: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT the cleanup steps the
// program registered run (a save's temporary file removed, the library's lock released),
// the terminal is given back, the prepared console line is written, and the program dies
// of the signal.
#pragma once
#include <string_view>

// A step for the crash to take first; it must be async-signal-safe. False when the
// table (a few steps) is full.
bool crashAddCleanup(void (*step)());
// The console line (code page 437) that a crash writes after it has given the terminal
// back and before it dies of the signal, on standard error when the terminal is gone.
// Prepared here, since the crash can only write it; "" for none.
void terminalSetCrashLine(std::string_view text);
// Writes the prepared line (an end by a signal writes its own line the same way).
void crashWriteLine();
// The line forgotten.
void crashClearLine();
// The handler of the crash signals.
void crashHandler(int sig);
