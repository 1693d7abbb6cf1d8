// A virtual X server with Debian's xterm at its stock resources (eightBitInput on,
// metaSendsEscape off), and keys typed into it through the XTEST extension, as from a
// keyboard. The tests skip where Xvfb, xterm or xdotool is missing.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace stock_xterm {

inline bool installed(const char* path) { return access(path, X_OK) == 0; }

inline bool xToolsInstalled() {
    return installed("/usr/bin/Xvfb") && installed("/usr/bin/xterm") && installed("/usr/bin/xdotool");
}

inline pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1,
                   const std::vector<std::string>& env = {}) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    unsetenv("XENVIRONMENT");
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("TMUX");
    unsetenv("STY");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

inline void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A virtual X server; its display name, or "" when none could start.
inline std::string startXvfb(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                 "1024x768x24"},
                "", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 5000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

template <class Text>
bool waitUntilText(Text text, const std::string& wanted, int ms) {
    for (int i = 0; i < ms / 50; ++i) {
        if (text().find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

inline bool waitFor(const std::string& path, const std::string& text, int ms) {
    return waitUntilText([&] { return fileText(path); }, text, ms);
}

inline int run(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY=" + display + " " + command + " >/dev/null 2>&1").c_str());
}

// No window manager: the focus is given to xterm's window, so that typed keys reach it.
inline int focusXterm(const std::string& display) {
    return run(display, "/usr/bin/xdotool search --sync --onlyvisible --class xterm windowfocus --sync");
}

}  // namespace stock_xterm
