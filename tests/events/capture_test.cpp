// Keyboard and mouse capture: key transitions and mouse reports against the event records
// they queue; the pointer operations, the owner map, start and stop; and the path from
// terminal bytes to events.
#include "events/capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

#include "events/event_source.h"
#include "events/events.h"
#include "platform/clock.h"
#include "platform/terminal/term_reader.h"
#include "platform/heap.h"
#include "platform/terminal/term_session.h"
#include "tests/events/events_running.h"

namespace {

// "key 97", "raw 38/08" (scan, shift state), "shift 02" (change), "move 40,12 b0 o255 r40,12"
std::string describe(const EventRecord& e) {
    // Sized with room to spare: even a mouse line with three-digit positions and a five-digit
    // button word stays under 40 characters, and snprintf would cut a longer one short instead of
    // running past the buffer.
    char text[64];
    switch (e.kind) {
        case kindKey: std::snprintf(text, sizeof text, "key %u", e.keyCode); break;
        case kindRawKey: std::snprintf(text, sizeof text, "raw %02X/%02X", e.scanCode, e.shiftState); break;
        case kindShiftKey: std::snprintf(text, sizeof text, "shift %02X", e.shiftChange); break;
        // Each kind not named above is printed as a mouse event, so an unexpected one appears as
        // "?" with its fields and fails the comparison instead of going unnoticed.
        default: {
            const char* name = e.kind == kindMouseMove ? "move"
                               : e.kind == kindLeftDown ? "ldown"
                               : e.kind == kindLeftUp ? "lup"
                               : e.kind == kindRightDown ? "rdown"
                               : e.kind == kindRightUp ? "rup" : "?";
            std::snprintf(text, sizeof text, "%s %u,%u b%u o%u r%u,%u", name, e.mouseX, e.mouseY, e.buttons,
                          e.owner, e.relX, e.relY);
        }
    }
    return text;
}

// Empties one queue directly, without the merge by time that takeEvent does, so a test sees just
// what that queue holds and in which order. The pointer must not be null, as keyboardQueue() is
// after stopEvents.
std::string drain(EventQueue* q, bool withTime = false) {
    std::string text;
    for (EventRecord e = queueTake(*q); e.kind != kindNone; e = queueTake(*q)) {
        if (!text.empty()) text += "; ";
        text += describe(e);
        if (withTime) text += " @" + std::to_string(e.time);
    }
    return text;
}

// Reads through the public calls instead, so events of both queues come out merged by their
// stamps. Bytes fed to the terminal input also become events on this path, which is why the
// terminal tests use it and not drain.
std::string takeAll(bool withTime = false) {
    std::string text;
    while (peekEvent().kind != kindNone) {
        EventRecord e = takeEvent();
        if (!text.empty()) text += "; ";
        text += describe(e);
        if (withTime) text += " @" + std::to_string(e.time);
    }
    return text;
}

using Capture = EventsRunning;

// A key transition as the PC keyboard reported it.
struct Transition {
    // Bit 0x80 marks the key going up; the low seven bits name the key.
    std::uint8_t scan;
    // True when the transition also delivers a keystroke. The two bytes below carry it and are
    // left at zero otherwise.
    bool keystroke;
    std::uint8_t charCode, keyScan;
    std::uint8_t flags;  // shift flags byte after the transition
};

constexpr Transition press(std::uint8_t scan, std::uint8_t flags) { return {scan, false, 0, 0, flags}; }
// Sets the release bit, so 0x1E becomes 0x9E. The cast is needed because the "or" yields an int,
// which the braces would refuse to narrow.
constexpr Transition release(std::uint8_t scan, std::uint8_t flags) {
    return {static_cast<std::uint8_t>(scan | 0x80), false, 0, 0, flags};
}
constexpr Transition typed(std::uint8_t scan, std::uint8_t ch, std::uint8_t keyScan, std::uint8_t flags) {
    return {scan, true, ch, keyScan, flags};
}

constexpr std::uint8_t lShift = 0x2A, ctrl = 0x1D, alt = 0x38, numLock = 0x45, capsLock = 0x3A,
                       insert = 0x52;

}  // namespace

TEST_F(Capture, KeyTransitionsGiveTheEventsOfThePcKeyboard) {
    struct Case {
        const char* name;
        std::vector<Transition> transitions;
        const char* events;
    };
    // A shift event carries only the bits that were newly set: flags going from 0x20 to 0x22 give
    // "shift 02", and a cleared bit gives nothing. Alt pressed again with unchanged flags gives a
    // raw key instead. A key without a character is numbered 256 plus its scan code, so 0x44 gives
    // 324 and insert, 0x52, gives 338. The insert bit changing alone makes no shift event, but it
    // is reported when alt arrives with it, as 88.
    const Case cases[] = {
        {"a and b", {typed(0x1E, 'a', 0x1E, 0), release(0x1E, 0), typed(0x30, 'b', 0x30, 0), release(0x30, 0)},
         "key 97; key 98"},
        {"key without character", {typed(0x44, 0, 0x44, 0)}, "key 324"},
        {"left shift pressed and released", {press(lShift, 0x02), release(lShift, 0x00)}, "shift 02"},
        {"num lock on, then shift", {press(numLock, 0x20), release(numLock, 0x20), press(lShift, 0x22)},
         "shift 20; shift 02"},
        {"alt held, num lock off", {press(alt, 0x08), press(numLock, 0x28), release(numLock, 0x28),
                                    press(numLock, 0x08)},
         "shift 08; shift 20"},
        {"alt, then ctrl", {press(alt, 0x08), press(ctrl, 0x0C)}, "shift 08; shift 04"},
        {"ctrl, then alt", {press(ctrl, 0x04), press(alt, 0x0C)}, "shift 04; shift 08"},
        {"alt held repeats", {press(alt, 0x08), press(alt, 0x08), press(alt, 0x08), release(alt, 0)},
         "shift 08; raw 38/08; raw 38/08"},
        {"alt released gives nothing", {press(alt, 0x08), release(alt, 0x00), press(alt, 0x08)},
         "shift 08; shift 08"},
        {"caps lock on and off", {press(capsLock, 0x40), release(capsLock, 0x40), press(capsLock, 0x00)},
         "shift 40"},
        {"insert on", {typed(insert, 0, insert, 0x80), release(insert, 0x80)}, "key 338"},
        {"insert on and off, then alt",
         {typed(insert, 0, insert, 0x80), release(insert, 0x80), typed(insert, 0, insert, 0x00),
          release(insert, 0x00), press(alt, 0x08)},
         "key 338; key 338; shift 08"},
        {"insert bit with alt is no longer insert alone", {press(alt, 0x88)}, "shift 88"},
        {"key up without change", {release(0x1E, 0)}, ""},
    };
    for (const Case& c : cases) {
        // The shift flags of the last transition carry over from call to call, so each case needs
        // a fresh start. Without it "ctrl, then alt" would begin at the 0x0C left by the case
        // before, and its 0x04 would set no new bit and give no event.
        stopEvents();
        ASSERT_TRUE(startEvents(80, 25));
        for (const Transition& t : c.transitions)
            keyboardEvent(t.scan, t.keystroke, Keystroke{t.charCode, t.keyScan}, t.flags, 7);
        EXPECT_EQ(drain(keyboardQueue()), c.events) << c.name;
        EXPECT_EQ(queueCount(*mouseQueue()), 0) << c.name;
    }
}

// The two stamps differ from each other and are printed, so a stamp taken from the clock or shared
// between the keystrokes would show.
TEST_F(Capture, KeystrokeKeepsItsOwnTime) {
    keyboardEvent(0x1E, true, Keystroke{'a', 0x1E}, 0, 100);
    keyboardEvent(0x30, true, Keystroke{'b', 0x30}, 0, 103);
    EXPECT_EQ(drain(keyboardQueue(), true), "key 97 @100; key 98 @103");
}

TEST_F(Capture, MouseReportsGiveOneEventPerConditionInOrder) {
    struct Report {
        // One bit per condition: 1 moved, 2 left down, 4 left up, 8 right down, 16 right up, 32
        // and 64 for the middle button. In the button word 1 is left, 2 right and 4 middle, as
        // held after the report.
        std::uint16_t conditions, buttons;
        std::uint8_t x, y;
    };
    struct Case {
        const char* name;
        bool setPosition;  // setMousePos(40, 12) first
        std::vector<Report> reports;
        const char* events;
    };
    // Conditions of one report become events in the order of their bits, moves first. Positions
    // are limited to column 79 and row 24, and a move is queued only if the limited cell differs
    // from the last one. In the drag case 85 and 90 both become 79, the cell already known, so no
    // move follows. A press beyond the edge is dropped, but a release there is kept, so that a
    // button pressed on the screen is also seen to come up.
    const Case cases[] = {
        {"first report always moves", false, {{1, 0, 0, 0}}, "move 0,0 b0 o255 r0,0 @5"},
        {"move and press at a new cell", true, {{3, 1, 10, 10}},
         "move 10,10 b1 o255 r10,10 @5; ldown 10,10 b1 o255 r10,10 @5"},
        {"move and press at the last cell", true, {{3, 1, 40, 12}}, "ldown 40,12 b1 o255 r40,12 @5"},
        {"same cell after set position", true, {{1, 0, 40, 12}}, ""},
        {"next cell after set position", true, {{1, 0, 41, 12}}, "move 41,12 b0 o255 r41,12 @5"},
        {"several moves in one cell", true, {{1, 1, 41, 12}, {1, 1, 41, 12}, {1, 1, 42, 12}},
         "move 41,12 b1 o255 r41,12 @5; move 42,12 b1 o255 r42,12 @5"},
        {"all five conditions", true, {{31, 3, 1, 2}},
         "move 1,2 b3 o255 r1,2 @5; ldown 1,2 b3 o255 r1,2 @5; lup 1,2 b3 o255 r1,2 @5; "
         "rdown 1,2 b3 o255 r1,2 @5; rup 1,2 b3 o255 r1,2 @5"},
        {"right click", true, {{9, 2, 40, 12}, {17, 0, 40, 12}},
         "rdown 40,12 b2 o255 r40,12 @5; rup 40,12 b0 o255 r40,12 @5"},
        {"press beyond the screen is ignored, its move is at the edge", true, {{3, 1, 200, 30}},
         "move 79,24 b1 o255 r79,24 @5"},
        {"drag and release beyond the screen", true, {{3, 1, 79, 5}, {1, 1, 85, 5}, {1, 1, 90, 5}, {5, 0, 90, 5}},
         "move 79,5 b1 o255 r79,5 @5; ldown 79,5 b1 o255 r79,5 @5; lup 79,5 b0 o255 r79,5 @5"},
        {"right press below the screen", true, {{9, 2, 10, 25}}, "move 10,24 b2 o255 r10,24 @5"},
        {"middle button changes are not asked for", true, {{32 | 64, 4, 40, 12}}, ""},
    };
    for (const Case& c : cases) {
        stopEvents();
        ASSERT_TRUE(startEvents(80, 25));
        // Makes 40,12 the last known cell, so a report there gives no move. Without this call the
        // first report counts as a move wherever it is, as the first case shows.
        if (c.setPosition) setMousePos(40, 12);
        for (const Report& r : c.reports) mouseEvent(r.conditions, r.buttons, r.x, r.y, 5);
        EXPECT_EQ(drain(mouseQueue(), true), c.events) << c.name;
        EXPECT_EQ(queueCount(*keyboardQueue()), 0) << c.name;
    }
}

TEST_F(Capture, SetMousePosIsTheLastCell) {
    // Cells have columns 0 to 79, so no report can equal 81, and even a first report at 0,0 counts
    // as a move.
    EXPECT_EQ(lastMouseX(), 81);  // a column no cell has, until the first report
    setMousePos(40, 12);
    EXPECT_EQ(lastMouseX(), 40);
    EXPECT_EQ(lastMouseY(), 12);
    mouseEvent(kindMouseMove, 0, 3, 4, 1);
    EXPECT_EQ(lastMouseX(), 3);
    EXPECT_EQ(lastMouseY(), 4);
}

TEST_F(Capture, OwnerMapNamesTheWindowUnderThePointer) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(cellOwner(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)), 255);
    // Both corners belong to the rectangle: columns 10 to 20 and rows 5 to 10 now have owner 1,
    // while 255 stands for a cell nobody claimed.
    claimCells(10, 5, 20, 10, 1);
    EXPECT_EQ(cellOwner(10, 5), 1);
    EXPECT_EQ(cellOwner(20, 10), 1);
    EXPECT_EQ(cellOwner(21, 10), 255);
    EXPECT_EQ(cellOwner(9, 5), 255);
    // Without an origin table positions stay absolute.
    mouseEvent(kindLeftDown, 1, 12, 7, 1);
    EXPECT_EQ(drain(mouseQueue()), "ldown 12,7 b1 o1 r12,7");
    // Four bytes for each owner, the first two being its left column and top row, so owner 1 finds
    // 10,5 at index 4. The click at 12,7 then gets the relative position 2,2. The click at 30,7
    // lies on an unclaimed cell and keeps its absolute position.
    const std::uint8_t origins[] = {0, 0, 0, 0, 10, 5, 0, 0};
    setOwnerOrigins(origins, 2);
    mouseEvent(kindLeftDown, 1, 12, 7, 1);
    mouseEvent(kindLeftDown, 1, 30, 7, 1);
    EXPECT_EQ(drain(mouseQueue()), "ldown 12,7 b1 o1 r2,2; ldown 30,7 b1 o255 r30,7");
    // Rectangles reaching past the screen are clipped to it.
    claimCells(70, 20, 255, 255, 2);
    EXPECT_EQ(cellOwner(79, 24), 2);
    // A position outside the map has no owner, even though the rectangle just claimed was given
    // 255,255 as its corner.
    EXPECT_EQ(cellOwner(255, 255), 255);
    // Nothing of a row runs on into the next.
    EXPECT_EQ(cellOwner(0, 21), 255);
    // Column 69 is just left of the claimed area in the last row, and 0,21 above is where a row
    // starting at column 70 would spill over if its right edge were not clipped.
    EXPECT_EQ(cellOwner(69, 24), 255);
}

TEST_F(Capture, PointerShowAndHideKeepNoCount) {
    EXPECT_FALSE(mouseShown());
    showMouse();
    showMouse();
    // One hide undoes both shows. With a nesting count the pointer would still be shown here.
    hideMouse();
    EXPECT_FALSE(mouseShown());
    showMouse();
    EXPECT_TRUE(mouseShown());
    EXPECT_FALSE(mousePresent());  // no terminal in the unit tests
}

TEST(CaptureStart, FailsCleanlyWhenTheHeapIsShort) {
    terminalStop();
    stopEvents();
    // The start has to fail at each of these sizes. The last has room for one whole queue and 2100
    // bytes more, so memory may already be taken when the start gives up, and all of it must be
    // returned for totalFree to match again.
    for (std::size_t size : {std::size_t{64}, std::size_t{2000}, sizeof(EventQueue) + 2100}) {
        heapReset(size);
        std::size_t before = totalFree();
        EXPECT_FALSE(startEvents(80, 25)) << size;
        EXPECT_FALSE(eventsStarted());
        EXPECT_EQ(totalFree(), before) << size;
        EXPECT_EQ(keyboardQueue(), nullptr);
    }
    heapReset();
    std::size_t before = totalFree();
    ASSERT_TRUE(startEvents(80, 25));
    // Shows that a successful start does take heap memory; otherwise the equality after the stop
    // would prove nothing.
    EXPECT_LT(totalFree(), before);
    stopEvents();
    stopEvents();  // twice is harmless
    EXPECT_EQ(totalFree(), before);
    EXPECT_EQ(keyboardQueue(), nullptr);
    // Captures after the stop touch nothing.
    keyboardEvent(0x1E, true, Keystroke{'a', 0x1E}, 0, 1);
    mouseEvent(kindLeftDown, 1, 1, 1, 1);
}

// ---- From terminal bytes to events ----

namespace {

// Only hands the bytes over with their arrival time. The events are fetched afterwards through the
// peek and take calls.
void typeBytes(const std::string& bytes, std::int64_t now) {
    feedTerminalInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
}

}  // namespace

TEST_F(Capture, TerminalBytesBecomeEvents) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* events;
    };
    // Terminal mouse positions count from 1, so 41;13 is cell 40,12. The two UTF-8 bytes of the
    // umlaut become the single page 437 code 132. A terminal sends no separate alt press for
    // "\x1bs", so a shift event is put before the key, here 287, which is 256 plus scan code 31.
    const Case cases[] = {
        {"letters and umlaut", "ab\xc3\xa4", "key 97; key 98; key 132"},
        {"alt-s shows alt first", "\x1bs", "shift 08; key 287"},
        {"two alt keys give two alt presses", "\x1bs\x1bl", "shift 08; key 287; shift 08; key 294"},
        {"f10 shift-tab ctrl-home", "\x1b[21~\x1b[Z\x1b[1;5H", "key 324; key 271; key 375"},
        {"click", "\x1b[<0;41;13M\x1b[<0;41;13m",
         "move 40,12 b1 o255 r40,12; ldown 40,12 b1 o255 r40,12; lup 40,12 b0 o255 r40,12"},
        {"kitty alt alone", "\x1b[57443u\x1b[57443;1:3u", "shift 08"},
    };
    for (const Case& c : cases) {
        stopEvents();
        ASSERT_TRUE(startEvents(80, 25));
        typeBytes(c.bytes, 100);
        EXPECT_EQ(takeAll(), c.events) << c.name;
    }
}

TEST_F(Capture, KeysAndClicksKeepTheOrderTheTerminalSentThem) {
    // At equal stamps the keyboard queue goes first, so with 100 on everything "b" would overtake
    // the click. The stamp therefore rises by one whenever input changes from one queue to the
    // other: 100 for "a", 101 for the move and its press, 102 for "b". The next input, fed with
    // time 50, goes on from there at 103.
    typeBytes("a\x1b[<0;41;13Mb", 100);
    EXPECT_EQ(takeAll(true),
              "key 97 @100; move 40,12 b1 o255 r40,12 @101; ldown 40,12 b1 o255 r40,12 @101; key 98 @102");
    typeBytes("\x1b[<0;41;13mc", 50);  // a clock that seems to go back is not believed
    EXPECT_EQ(takeAll(true), "lup 40,12 b0 o255 r40,12 @103; key 99 @104");
}

TEST_F(Capture, StampsSurviveTheCountWrapping) {
    typeBytes("a", 0x7FFFFFFF);            // the mark of the no-event record is never a stamp
    // As a 32-bit stamp this is -2147483643. Seen as a difference it is only 7 after the
    // 2147483646 given to "a", so it still sorts later.
    typeBytes("b", 0x80000005);            // 24 days on, the count wraps to negative values
    typeBytes("\x1b[<0;1;1M", 0x80000005);  // the other queue at the same tick: one later
    EXPECT_EQ(takeAll(true), "key 97 @2147483646; key 98 @-2147483643; move 0,0 b1 o255 r0,0 @-2147483642; "
                             "ldown 0,0 b1 o255 r0,0 @-2147483642");
}

TEST_F(Capture, LongPasteWaitsForRoomInsteadOfBeingLost) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    typeBytes("\x1b[200~" + text + "\x1b[201~", 10);
    std::string got;
    // Three hundred letters cannot fit into a queue that holds 99, so the rest has to wait and
    // move up as the loop takes events out. A dropped letter would make the result shorter than
    // the text.
    for (EventRecord e = peekEvent(); e.kind != kindNone; e = peekEvent()) {
        EXPECT_LE(queueCount(*keyboardQueue()), 99);
        got += static_cast<char>(takeEvent().keyCode);
    }
    EXPECT_EQ(got, text);
}

TEST_F(Capture, WaitEventIgnoresMovesBeforeEnter) {
    // Code 32 is a drag with the left button held, here across three cells, followed by Enter.
    typeBytes("\x1b[<32;5;5M\x1b[<32;6;5M\x1b[<32;7;5M\r", 10);
    EventRecord e = waitEvent(kindCommand);
    EXPECT_EQ(e.kind, kindKey);
    EXPECT_EQ(e.keyCode, keyEnter);
    // The moves were thrown away while waiting, not put back for a later caller.
    EXPECT_EQ(peekEvent().kind, kindNone);
}

TEST(Clock, TicksAreMillisecondsThatNeverGoBack) {
    // The 32 bits of the event time stamps, and the whole clock.
    std::int32_t a = static_cast<std::int32_t>(monotonicMilliseconds());
    std::int64_t m = monotonicMilliseconds();
    // Only a lower limit is checked afterwards, because the system may wake the process later than
    // asked.
    pauseMilliseconds(5);
    std::int32_t b = static_cast<std::int32_t>(monotonicMilliseconds());
    EXPECT_GE(b - a, 5);
    EXPECT_GE(monotonicMilliseconds() - m, 5);
    EXPECT_EQ(ticksPerSecond, 1000);
}

namespace {

// The capture with the full screen shown on a pipe: what it makes the terminal do.
class CaptureOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // Events are stopped before the heap is reset, since the queues live in it.
        stopEvents();
        terminalStop();
        heapReset();
        ASSERT_EQ(pipe(pipeFds), 0);
        // The write end stays open in this process, so the pipe never reports its end. Without
        // O_NONBLOCK the read loop in frame() would hang once the pipe is empty.
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        terminalStartOn(-1, pipeFds[1], colours16);
        terminalAttachScreen(cells, 80, 25);
        terminalEnterFullScreen();
        ASSERT_TRUE(startEvents(80, 25));
        // Reads away what entering the full screen wrote, so later frames contain only what the
        // test caused.
        frame();
    }
    void TearDown() override {
        stopEvents();
        terminalStop();
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    // Bytes typed at time now, taken in, and the frame that follows.
    std::string typeAndShow(const std::string& bytes, std::int64_t now) {
        feedTerminalInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
        // Turns the bytes into events before the flush, so that a bell they cause is already part
        // of the frame returned here.
        takeInInput(false);
        return frame();
    }
    std::string frame() {
        terminalFlush();
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        return out;
    }
    static long bells(const std::string& text) { return std::count(text.begin(), text.end(), '\a'); }
    // Two bytes for each of the 2000 cells. The terminal is attached to this array, so it must
    // last until terminalStop.
    std::uint8_t cells[80 * 25 * 2] = {};
    int pipeFds[2] = {-1, -1};
};

}  // namespace

TEST_F(CaptureOnTerminal, CharacterCodePage437LacksRingsTheBellOncePerPaste) {
    EXPECT_EQ(bells(typeAndShow("\xe2\x82\xac", 10)), 1);  // the euro sign
    EXPECT_EQ(bells(typeAndShow("a\xc5\x91\xe2\x82\xac", 20)), 2);
    // Three characters are missing from page 437 here, but the paste rings once and queues one
    // 512, at the first of them; "x" still arrives as 120.
    EXPECT_EQ(bells(typeAndShow("\x1b[200~\xe2\x82\xac\xc5\x91x\xe2\x82\xac\x1b[201~", 30)), 1);
    EXPECT_EQ(bells(typeAndShow("\xc3\xa4", 40)), 0);
    // Each bell comes with a key event that no real key gives, for fields that must know
    // that their text lost a character.
    EXPECT_EQ(takeAll(), "key 512; key 97; key 512; key 512; key 512; key 120; key 132");
}

// GNU screen holds a lone Esc back while it reports the mouse: the mouse goes off again
// once the terminal has said it is screen; other terminals keep it.
TEST_F(CaptureOnTerminal, MouseReportingEndsWhenTheTerminalHoldsEscBack) {
    EXPECT_EQ(typeAndShow("\x1b[>0;100;0c", 10).find("\x1b[?1002l"), std::string::npos);
    EXPECT_TRUE(mousePresent());
    // The first number of the reply names the terminal: 83 is GNU screen, while the 0 above is
    // not. Mode 1002 is the mouse reporting, and the final "l" turns it off.
    EXPECT_NE(typeAndShow("\x1b[>83;40900;0c", 20).find("\x1b[?1002l"), std::string::npos);
    EXPECT_FALSE(mousePresent());
}
