// The session's signals: end signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) noted for the main
// loop, Ctrl-Z's stop, SIGCONT and SIGWINCH noted, the crash signals given to the crash
// policy; each handler on a stack of its own, and every one put back as it was at the end.
// A signal ignored at the start stays ignored.
#pragma once

// Installs the handlers; crashes (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) go to onCrash.
void termInstallHandlers(void (*onCrash)(int));
// Every handler back to what it was before the start. Async-signal-safe.
void termRemoveHandlers();
// Gives the terminal back in a hurry (unless the program is doing that itself right now),
// puts every handler back and ends the program by the signal's own default action.
[[noreturn]] void termDieOf(int sig);
// Terminal back, stop; returns after SIGCONT. Re-entering is the program's part.
void termStopHere();
// SIGTSTP was ignored at the start: Ctrl-Z stops nothing.
bool termStopIgnored();
// What the handlers noted, each taken once (a stop that had to wait for a write, a
// continue after a stop, a change of size).
bool termTakePendingStop();
bool termTakeContinue();
bool termTakeResize();
// An end signal or a stop waits to be acted on.
bool termSignalPending();
// Nothing noted.
void termClearNoted();
