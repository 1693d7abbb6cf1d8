#include "screen/console.h"

#include <unistd.h>

// Until the text device takes over, the console lines go to standard output unchanged.
void consoleWrite(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}
