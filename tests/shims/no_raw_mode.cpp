// Preloaded into a program so that its terminal refuses every change of settings, as a
// terminal that cannot be put into raw mode does.
#include <termios.h>

#include <cerrno>

extern "C" int tcsetattr(int, int, const struct termios*) {
    errno = EIO;
    return -1;
}
