// Debian's xterm with its stock resources (eightBitInput on, metaSendsEscape off) under a
// virtual X server: with the mode the program switches on, Alt-S arrives as Alt-S and not
// as the eight-bit character "ó". Skipped when no X server can be started here.
#include <gtest/gtest.h>

#include "e2e/stock_xterm.h"

namespace {

using namespace stock_xterm;

const std::string echoProgram = std::string(VLT_TEST_PROGRAM_DIR) + "/event_echo";

}  // namespace

TEST(StockXterm, AltSArrivesAsAltS) {
    if (!xToolsInstalled())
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
        EXPECT_EQ(focusXterm(display), 0);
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
