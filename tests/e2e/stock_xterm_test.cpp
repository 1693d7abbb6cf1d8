// Debian's xterm with its stock resources (eightBitInput on, metaSendsEscape off) under a
// virtual X server: with the mode the program switches on, Alt-S arrives as Alt-S and not
// as the eight-bit character "ó". Skipped when no X server can be started here.
#include <gtest/gtest.h>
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

namespace {

const std::string echoProgram = std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo";

bool installed(const char* path) { return access(path, X_OK) == 0; }

pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    unsetenv("XENVIRONMENT");
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A virtual X server; its display name, or "" when none could start.
std::string startXvfb(pid_t& pid) {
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

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool waitFor(const std::string& path, const std::string& text, int ms) {
    for (int i = 0; i < ms / 50; ++i) {
        if (fileText(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int run(const std::string& display, const std::string& command) {
    return std::system(("DISPLAY=" + display + " " + command + " >/dev/null 2>&1").c_str());
}

}  // namespace

TEST(StockXterm, AltSArrivesAsAltS) {
    if (!installed("/usr/bin/Xvfb") || !installed("/usr/bin/xterm") || !installed("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    pid_t server = -1;
    const std::string display = startXvfb(server);
    if (display.empty()) {
        stop(server);
        GTEST_SKIP() << "no virtual X server could be started";
    }
    const std::string events = testing::TempDir() + "stock_xterm_events_" + std::to_string(getpid());
    std::remove(events.c_str());
    pid_t terminal = spawn({"/usr/bin/xterm", "-geometry", "80x25", "-e", echoProgram, events}, display);
    bool ready = waitFor(events, "ready", 10000);
    if (ready) {
        // No window manager: the focus is given to xterm's window, and the keys go in
        // through the XTEST extension as from a keyboard.
        EXPECT_EQ(run(display, "/usr/bin/xdotool search --sync --onlyvisible --class xterm windowfocus --sync"), 0);
        EXPECT_EQ(run(display, "/usr/bin/xdotool key alt+s"), 0);
        EXPECT_TRUE(waitFor(events, "key 287", 5000)) << fileText(events);
        EXPECT_EQ(fileText(events).find("key 162"), std::string::npos) << fileText(events);
        run(display, "/usr/bin/xdotool key ctrl+c");
    }
    stop(terminal);
    stop(server);
    std::string seen = fileText(events);
    std::remove(events.c_str());
    ASSERT_TRUE(ready) << "the program did not start in xterm: " << seen;
}
