#include "events/capture.h"

#include <cstdlib>
#include <cstring>

#include "events/events.h"
#include "platform/heap.h"
#include "platform/terminal/term_charset.h"
#include "platform/terminal/term_reader.h"
#include "platform/terminal/term_session.h"

// ==== State =============================================================================

namespace {

struct InputState {
    bool started = false;                  // between startEvents and stopEvents
    std::uint8_t inputColumns = 0;         // screen size given to startEvents
    std::uint8_t inputRows = 0;
    std::uint16_t pointerColumns = 0;      // the screen the pointer moves on (setPointerBounds)
    std::uint8_t pointerRows = 0;
    std::uint8_t* screenOwnerMap = nullptr;  // one owner byte per cell, row by row
    const std::uint8_t* ownerOrigins = nullptr;  // four bytes per owner: left, top, unused
    int originCount = 0;                   // owners the origin table covers
    bool mousePresent = false;             // a terminal that reports the mouse is attached
    bool mouseShown = false;               // the program's pointer is shown
    std::uint16_t lastMouseX = 0;          // last reported or set mouse cell
    std::uint8_t lastMouseY = 0;
    std::uint8_t storedShiftState = 0;     // shift flags as the keyboard capture last saw them
    bool stopRegistered = false;           // stopEvents is in the exit chain
    bool modesRegistered = false;          // mouse, paste and the kitty query are terminal modes
    bool kittyRegistered = false;          // the kitty keyboard protocol is a terminal mode
    bool mouseWithdrawn = false;           // the terminal holds Esc back while it reports the mouse
};

InputState& inputState() {
    static InputState state;
    return state;
}

std::size_t mapSize(const InputState& s) {
    return static_cast<std::size_t>(s.inputColumns) * s.inputRows;
}

void releaseOwnerMap(InputState& s) {
    if (s.screenOwnerMap != nullptr) heapRelease(s.screenOwnerMap, mapSize(s));
    s.screenOwnerMap = nullptr;
}

// Button-motion tracking with SGR reports (coordinates of any size), and bracketed paste.
constexpr const char* mouseOn = "\x1b[?1002h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1002l";
constexpr const char* pasteOn = "\x1b[?2004h";
constexpr const char* pasteOff = "\x1b[?2004l";
// The kitty keyboard protocol: disambiguated keys, press/repeat/release, shifted keys,
// every key as CSI u (bare modifiers included) and the text each key types.
constexpr const char* kittyQuery = "\x1b[?u";
constexpr const char* kittyOn = "\x1b[>31u";
constexpr const char* kittyOff = "\x1b[<u";
// The secondary device attributes name the terminal. GNU screen (83, "S") holds a lone Esc
// back while it reports the mouse, until the next key comes: Esc would never act on its
// own and would stick to the key after it, Esc F10 arriving as Alt-F10.
constexpr const char* identityQuery = "\x1b[>c";
constexpr std::uint32_t holdsEscWithTheMouse[] = {83};

void exitStop() { stopEvents(); }

int freeSlots(const EventQueue* q) { return q == nullptr ? 0 : queueSlots - 1 - queueCount(*q); }

int bitCount(unsigned v) {
    int n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

// A terminal that answers the kitty protocol's query gets the protocol switched on, so
// that the Alt key itself is reported.
void kittyReply(InputState& s) {
    if (s.kittyRegistered) return;
    s.kittyRegistered = true;
    // Switched on at once when the full screen is already shown. The decoder understands
    // both forms of every key, so nothing else changes.
    terminalAddMode(kittyOn, kittyOff);
}

// A terminal that would hold Esc back gets no mouse reporting: the keyboard reaches
// everything, the mouse does not reach Esc. The reporting goes off at once, as a mode of
// its own after the one that switched it on, so that a return from a suspend ends with
// it off as well.
void identityReply(InputState& s, std::uint32_t terminal) {
    if (s.mouseWithdrawn) return;
    for (std::uint32_t holds : holdsEscWithTheMouse)
        if (terminal == holds) {
            s.mouseWithdrawn = true;
            s.mousePresent = false;
            terminalAddMode(mouseOff, "");
        }
}

void terminalReply(const InputItem& item) {
    InputState& s = inputState();
    if (item.replyPrivate == '?' && item.replyIntermediate == '$' && item.replyFinal == 'y') {
        terminalModeReport(static_cast<int>(item.replyValue), static_cast<int>(item.replySecond));
        return;
    }
    if (item.replyPrivate == '?' && item.replyFinal == 'u') kittyReply(s);
    if (item.replyPrivate == '>' && item.replyFinal == 'c') identityReply(s, item.replyValue);
}

}  // namespace

// ==== Start and stop ====================================================================

bool startEvents(std::uint8_t columns, std::uint8_t rows) {
    InputState& s = inputState();
    if (s.started) stopEvents();
    s.inputColumns = columns;
    s.inputRows = rows;
    s.pointerColumns = columns;
    s.pointerRows = rows;
    if (mapSize(s) > 0) {
        s.screenOwnerMap = static_cast<std::uint8_t*>(heapAllocate(mapSize(s)));
        if (s.screenOwnerMap == nullptr) return false;
    }
    if (!createEventQueues()) {
        releaseOwnerMap(s);
        return false;
    }
    s.started = true;
    s.ownerOrigins = nullptr;
    s.originCount = 0;
    if (columns > 0 && rows > 0)
        claimCells(0, 0, static_cast<std::uint8_t>(columns - 1), static_cast<std::uint8_t>(rows - 1), ownerNone);
    s.mouseShown = false;
    // A column no cell has, so that the first report always gives a move.
    s.lastMouseX = static_cast<std::uint8_t>(columns + 1);
    s.lastMouseY = 0;
    s.storedShiftState = 0;  // terminals report no modifier state before the first key
    termInputReset();
    // Typed text comes in the character set the terminal writes in.
    termInputSetByteMap(termCharsetByteMap(), termCharsetUnreadableBytes());
    s.mousePresent = terminalAvailable();
    s.mouseWithdrawn = false;  // until the terminal has said who it is
    if (s.mousePresent && !s.modesRegistered) {
        s.modesRegistered = true;
        terminalAddMode(mouseOn, mouseOff);
        terminalAddMode(pasteOn, pasteOff);
        // The query goes out with the modes, when the full screen is entered: its answer is
        // then read while the program runs or drained at its end, and never reaches the
        // shell after an early end on the console. It asks for nothing to be undone.
        terminalAddMode(kittyQuery, "");
        terminalAddMode(identityQuery, "");
    }
    if (!s.stopRegistered) {
        s.stopRegistered = true;
        std::atexit(exitStop);
    }
    return true;
}

void stopEvents() {
    InputState& s = inputState();
    if (!s.started) return;
    hideMouse();
    s.started = false;
    s.mousePresent = false;
    releaseEventQueues();
    releaseOwnerMap(s);
    s.ownerOrigins = nullptr;
    s.originCount = 0;
}

bool eventsStarted() { return inputState().started; }

// ==== Pointer ===========================================================================

void showMouse() { inputState().mouseShown = true; }
void hideMouse() { inputState().mouseShown = false; }
bool mouseShown() { return inputState().mouseShown; }
bool mousePresent() { return inputState().mousePresent; }

void setPointerBounds(std::uint16_t columns, std::uint8_t rows) {
    InputState& s = inputState();
    s.pointerColumns = columns;
    s.pointerRows = rows;
}

void setMousePos(std::uint16_t x, std::uint8_t y) {
    InputState& s = inputState();
    s.lastMouseX = x;
    s.lastMouseY = y;
}

std::uint16_t lastMouseX() { return inputState().lastMouseX; }
std::uint8_t lastMouseY() { return inputState().lastMouseY; }

// ==== Owner map =========================================================================

void claimCells(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t owner) {
    InputState& s = inputState();
    if (s.screenOwnerMap == nullptr || s.inputColumns == 0 || s.inputRows == 0) return;
    if (x2 >= s.inputColumns) x2 = static_cast<std::uint8_t>(s.inputColumns - 1);
    if (y2 >= s.inputRows) y2 = static_cast<std::uint8_t>(s.inputRows - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) s.screenOwnerMap[y * s.inputColumns + x] = owner;
}

std::uint8_t cellOwner(std::uint8_t x, std::uint8_t y) {
    const InputState& s = inputState();
    if (s.screenOwnerMap == nullptr || x >= s.inputColumns || y >= s.inputRows) return ownerNone;
    return s.screenOwnerMap[y * s.inputColumns + x];
}

void setOwnerOrigins(const std::uint8_t* table, int owners) {
    InputState& s = inputState();
    s.ownerOrigins = owners > 0 ? table : nullptr;
    s.originCount = table != nullptr && owners > 0 ? owners : 0;
}

// ==== Captures ==========================================================================

void keyboardEvent(std::uint8_t scan, bool keystrokeWaiting, Keystroke keystroke,
                   std::uint8_t shiftFlags, std::int32_t time, std::uint8_t paste) {
    InputState& s = inputState();
    EventQueue* q = keyboardQueue();
    if (!s.started || q == nullptr) return;
    EventRecord e;
    e.time = time;
    if (keystrokeWaiting) {
        // The keystroke path leaves the stored flags alone, as the PC's capture did.
        e.kind = kindKey;
        e.keyCode = keystroke.charCode != 0 ? keystroke.charCode
                                            : static_cast<std::uint16_t>(256 + keystroke.scanCode);
        e.paste = paste;
        queuePut(*q, e);
        return;
    }
    if (shiftFlags == s.storedShiftState) {
        if (scan < 0x80) {
            e.kind = kindRawKey;
            e.scanCode = scan;
            e.shiftState = shiftFlags;
            queuePut(*q, e);
        }
    } else if (s.storedShiftState < shiftFlags) {
        std::uint8_t change = static_cast<std::uint8_t>(s.storedShiftState ^ shiftFlags);
        if (change != 0x80) {
            e.kind = kindShiftKey;
            e.shiftChange = change;
            queuePut(*q, e);
        }
    }
    s.storedShiftState = shiftFlags;
}

void foreignCharEvent(std::int32_t time, bool unreadable) {
    EventQueue* q = keyboardQueue();
    if (!inputState().started || q == nullptr) return;
    EventRecord e;
    e.kind = kindKey;
    e.time = time;
    e.keyCode = unreadable ? keyUnreadableChar : keyForeignChar;
    queuePut(*q, e);
}

void mouseEvent(std::uint16_t conditions, std::uint16_t buttons, std::uint16_t x, std::uint8_t y,
                std::int32_t time) {
    InputState& s = inputState();
    EventQueue* q = mouseQueue();
    if (!s.started || q == nullptr || s.screenOwnerMap == nullptr) return;
    // In a terminal larger than the screen the pointer can leave it. A press there is not
    // on the screen and is ignored; moves and releases count as on the nearest edge cell,
    // so that a drag begun on the screen still sees where it went and when it ended.
    if (x >= s.pointerColumns || y >= s.pointerRows) {
        conditions &= static_cast<std::uint16_t>(~(kindLeftDown | kindRightDown));
        if (x >= s.pointerColumns) x = static_cast<std::uint16_t>(s.pointerColumns - 1);
        if (y >= s.pointerRows) y = static_cast<std::uint8_t>(s.pointerRows - 1);
    }
    std::uint8_t o = x < s.inputColumns && y < s.inputRows ? s.screenOwnerMap[y * s.inputColumns + x] : ownerNone;
    EventRecord e;
    e.time = time;
    e.relX = x;
    e.relY = y;
    if (o != ownerNone && s.ownerOrigins != nullptr && o < s.originCount) {
        e.relX = static_cast<std::uint8_t>(x - s.ownerOrigins[o * 4]);
        e.relY = static_cast<std::uint8_t>(y - s.ownerOrigins[o * 4 + 1]);
    }
    e.mouseX = x;
    e.mouseY = y;
    e.owner = o;
    e.buttons = static_cast<std::uint8_t>(buttons & 0xFF);
    for (std::uint16_t b = 1; b <= 16; b = static_cast<std::uint16_t>(b << 1)) {
        if ((conditions & b) == 0) continue;
        if (b == kindMouseMove && x == s.lastMouseX && y == s.lastMouseY) continue;
        e.kind = b;
        queuePut(*q, e);
    }
    s.lastMouseX = x;
    s.lastMouseY = y;
}

std::uint8_t storedShiftState() { return inputState().storedShiftState; }

void takeInInput(bool readPending) {
    if (!inputState().started) return;
    if (readPending) readTerminalInput(0);
    InputItem item;
    // Items wait in the reader until their queue has room, as keystrokes waited in the
    // PC's keyboard buffer: a long paste fills the queue but loses nothing.
    while (peekInputItem(item)) {
        if (item.kind == itemMouse && freeSlots(mouseQueue()) < bitCount(item.conditions)) break;
        if ((item.kind == itemKey || item.kind == itemForeignChar) && freeSlots(keyboardQueue()) < 1) break;
        takeInputItem(item);
        switch (item.kind) {
            case itemKey:
                keyboardEvent(item.scan, item.keystroke, Keystroke{item.charCode, item.keyScan},
                              item.shiftFlags, item.time, item.paste);
                break;
            case itemMouse:
                mouseEvent(item.conditions, item.buttons,
                           static_cast<std::uint16_t>(item.x),
                           static_cast<std::uint8_t>(item.y > 255 ? 255 : item.y), item.time);
                break;
            case itemReply:
                terminalReply(item);
                break;
            case itemForeignChar:
                terminalBell();  // the character was not taken
                foreignCharEvent(item.time, item.unreadable);
                break;
            default:
                break;
        }
    }
}
